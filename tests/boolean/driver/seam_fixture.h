// Helpers of the seam tests: faces laid by hand on the plane z = 0 (PlanarFaces), carriers
// on the plane's support, vertices put on edges at a parameter, the work-area block of a
// run, the edges of a face's loop of cutting edges, where edges run, and the link checks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/request.h"
#include "booltools/repair_fixture.h"
#include "platform/rt.h"

namespace seamtest {

using namespace bttest;

inline R8 gap(XY a, XY b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// A box holding everything laid in these tests.
inline XyzRecord wholeBox() { return XyzRecord{-1e6f, 1e6f, -1e6f, 1e6f, -1e6f, 1e6f}; }

class Seam : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    faces = std::make_unique<PlanarFaces>();
    block.reset();
    R8 t = 0.0;
    issgsg(2, t);
  }
  void TearDown() override {
    block.release();
    WorkBase::TearDown();
  }

  // A carrier on the plane from a to b: on its own piece, alone, on no face.
  I4 carrier(XY a, XY b) {
    const I4 e = faces->edge(a, b);
    wb::are(e).I4APRC = wb::are(e).I4ASUI = 0;
    wb::are(e).IAJEL = 0;
    return e;
  }

  // A vertex of edge x at parameter t of its piece (its one arc), at the head of its point
  // list, in the ring of `ringWith` when given (else alone).
  static I4 pending(I4 x, R8 t, I4 ringWith = 0) {
    I4 ext = 0, p = 0, ier = 0;
    EXPECT_EQ(isgwre(wb::are(x).I4AZM, 1, t, ext, ier), 0);
    EXPECT_EQ(istnps(p, ringWith, ier), 0);
    PntRecord& r = wb::pnt(p);
    r.I4PARE = x;
    r.I4PEXT = ext;
    if (ringWith == 0) r.I4PEQU = p;
    r.I4PSUI = wb::are(x).I4APPR;
    wb::are(x).I4APPR = p;
    return p;
  }

  // The edges of face f's loop of cutting edges, from its first along I4ASUI.
  static std::vector<I4> cutting(I4 f) {
    std::vector<I4> out;
    const I4 l = wb::fac(f).I4FCOU;
    if (l < 1) return out;
    for (I4 a = wb::loo(l).I4LAPR; a >= 1 && I4(out.size()) <= wb::areTable().NBX; a = wb::are(a).I4ASUI)
      out.push_back(a);
    return out;
  }

  // Edge x runs from `from` to `to` (its I4AEX1 then I4AEX2), within 1e-9.
  static void expectRuns(I4 x, XY from, XY to) {
    EXPECT_LT(gap(xyOf(wb::are(x).I4AEX1), from), 1e-9) << "start of " << x;
    EXPECT_LT(gap(xyOf(wb::are(x).I4AEX2), to), 1e-9) << "end of " << x;
  }
  // Edge x lies between a and b, in either direction.
  static bool between(I4 x, XY a, XY b) {
    const XY p = xyOf(wb::are(x).I4AEX1), q = xyOf(wb::are(x).I4AEX2);
    return (gap(p, a) < 1e-9 && gap(q, b) < 1e-9) || (gap(p, b) < 1e-9 && gap(q, a) < 1e-9);
  }
  static R8 length(I4 x) { return gap(xyOf(wb::are(x).I4AEX1), xyOf(wb::are(x).I4AEX2)); }

  static bool live(I4 x) { return wb::are(x).I4ASUI != -1; }

  // The live edges of records from..NBX(ARE).
  static std::vector<I4> liveEdgesFrom(I4 from) {
    std::vector<I4> out;
    for (I4 a = from; a <= wb::areTable().NBX; ++a)
      if (live(a)) out.push_back(a);
    return out;
  }

  // The lines written on the standard output while f runs.
  template <class F>
  static std::string output(F&& f) {
    rt::capture(6);
    f();
    return rt::captured(6);
  }

  std::unique_ptr<PlanarFaces> faces;
  WorkAreaBlock block{};
};

}  // namespace seamtest
