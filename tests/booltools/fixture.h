// Helpers of the toolkit tests: an open work data base on an empty host, solids loaded by
// istchx, the points of a ring, where a vertex lies in space (from its model edge's curve,
// not from the work data base), and the link checker run with one piece per twin pair.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "booltools/booltools.h"
#include "booltools/state.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "workbase/diagnostics.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace bttest {

inline I4 num(I4 pointer) { return hostmodel::num(pointer); }

// Loads a solid (element pointer) with istchx; the VOL record.
inline I4 load(I4 solid, I4 nf = 0, const I4* faces = nullptr) {
  I4 vol = 0, ier = -1;
  EXPECT_EQ(istchx(num(solid), nf, faces, vol, 0, ier), 0);
  EXPECT_EQ(ier, 0);
  return vol;
}

// The ring of p in link order from p; empty when it does not come back to p.
inline std::vector<I4> ringOf(I4 p) {
  std::vector<I4> ring{p};
  for (I4 m = wb::pnt(p).I4PEQU; m != p; m = wb::pnt(m).I4PEQU) {
    if (m < 1 || m > wb::pntTable().NBX || I4(ring.size()) > wb::pntTable().NBX) return {};
    ring.push_back(m);
  }
  return ring;
}

// The sizes of the distinct rings of the given points, in increasing order; -1 for a point
// whose ring does not close.
inline std::vector<std::size_t> ringSizes(const std::vector<I4>& points) {
  std::vector<std::size_t> sizes;
  std::set<I4> seen;
  for (const I4 p : points) {
    if (seen.count(p)) continue;
    const std::vector<I4> ring = ringOf(p);
    if (ring.empty()) {
      sizes.push_back(std::size_t(-1));
      seen.insert(p);
      continue;
    }
    seen.insert(ring.begin(), ring.end());
    sizes.push_back(ring.size());
  }
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

// The end points of the edges of records 1 .. NBX(ARE) that lie on a face.
inline std::vector<I4> facePoints() {
  std::vector<I4> out;
  for (I4 a = 1; a <= wb::areTable().NBX; ++a)
    if (wb::are(a).I4ANF > 0) {
      out.push_back(wb::are(a).I4AEX1);
      out.push_back(wb::are(a).I4AEX2);
    }
  return out;
}

inline const std::byte* zoneOf(I4 pointer, I4 zone) {
  I4 address = 0, words = 0;
  if (adres1(pointer, zone, address, words) != 0) return nullptr;
  return blk::zoneStart(address);
}

// The start and end in space of a model edge's curve (its own direction).
inline std::array<rec::Point3, 2> curveEnds(I4 edgeNumber) {
  const I4 pointer = hostmodel::ptr(edgeNumber);
  I4 support = 0, supportType = 0;
  EXPECT_EQ(recfon(pointer, support, supportType), 0);
  const std::byte* curve = zoneOf(pointer, 2);
  const std::byte* limits = zoneOf(pointer, 3);
  const std::byte* supportRecord = zoneOf(support, 2);
  std::array<rec::Point3, 2> ends{};
  I4 a1 = 0, a2 = 0;
  R8 t1 = 0, t2 = 0;
  EXPECT_TRUE(curve && limits && supportRecord);
  if (curve && limits && supportRecord) {
    EXPECT_EQ(mnpext(249, curve, limits, supportType, supportRecord, a1, a2, t1, t2, ends[0].data(), ends[1].data()),
              0);
  }
  return ends;
}

// Where vertex p lies: I4AEX1 of its edge at the start of the model edge's curve, I4AEX2
// at its end (exchanged for the edges in `turned`).
inline rec::Point3 positionOf(I4 p, const std::set<I4>& turned = {}) {
  const I4 a = wb::pnt(p).I4PARE;
  const auto ends = curveEnds(wb::are(a).IAJELO);
  const bool first = (wb::are(a).I4AEX1 == p) != (turned.count(a) != 0);
  return ends[first ? 0 : 1];
}

inline R8 distance(const rec::Point3& a, const rec::Point3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Every ring of the points holds exactly the points at one place: its members coincide,
// and points of different rings lie apart.
inline void expectRingsArePlaces(const std::vector<I4>& points, const std::set<I4>& turned = {}) {
  std::map<I4, rec::Point3> at;
  for (const I4 p : points) at[p] = positionOf(p, turned);
  for (const I4 p : points) {
    const std::vector<I4> ring = ringOf(p);
    ASSERT_FALSE(ring.empty()) << "ring of " << p << " does not close";
    const std::set<I4> members(ring.begin(), ring.end());
    for (const I4 q : points) {
      const bool together = distance(at[p], at[q]) < 1e-9;
      EXPECT_EQ(members.count(q) != 0, together) << "points " << p << " and " << q;
    }
  }
}

// One intersection piece per twin pair (kind 3), so that the link checker looks at the
// rings and links rather than at the missing pieces of a load without them.
inline void layPieces() {
  I4 block = 0, ier = 0;
  ASSERT_EQ(isgwrb(1, 0, block, ier), 0);
  for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
    const I4 twin = wb::are(a).I4AJUM;
    if (wb::are(a).I4AZM != 0 || twin < a) continue;
    I4 piece = 0;
    ASSERT_EQ(isgwrz(block, 3, 0, 0, 0, piece, ier), 0);
    wb::are(a).I4AZM = piece;
    if (twin <= wb::areTable().NBX && wb::are(twin).I4AZM == 0) wb::are(twin).I4AZM = piece;
  }
}

// Every loaded edge on a face gets its model edge recorded as an intersection piece
// (isgjar) on its face's support, the piece's two end points the I4PEXT of its I4AEX1 and
// I4AEX2 vertices (what the loader does with its pieces).
inline void layEdgePieces() {
  for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
    AreRecord& e = wb::are(a);
    if (e.I4ANF < 1 || e.IAJELO < 1 || e.I4AZM != 0) continue;
    I4 piece = 0, first = 0, second = 0, ier = 0;
    ASSERT_EQ(isgjar(hostmodel::ptr(e.IAJELO), wb::fon(e.I4AS1).ISJEL, piece, first, second, ier), 0);
    e.I4AZM = piece;
    wb::pnt(e.I4AEX1).I4PEXT = first;
    wb::pnt(e.I4AEX2).I4PEXT = second;
  }
}

// The link checker's fault count at a level (0 by tables, 1 by volumes), its listing
// captured and dropped.
inline I4 checkerFaults(I4 level) {
  I4 faults = -1;
  const std::string caller = "TEST;";
  rt::capture(6);
  issije(level, 0, caller.data(), faults, I4(caller.size()));
  rt::captured(6);
  return faults;
}

inline I4 consistencyFault() {
  I4 ier = -1;
  rt::capture(6);
  const I4 result = iskbdd(1, ier);
  rt::captured(6);
  return result == 0 ? ier : (ier == 0 ? -1 : ier);
}

inline const hostlog::Entry* lastTrace() { return hostlog::last(hostlog::Kind::Trace); }

// The traces with a given text, in order, as their codes.
inline std::vector<I4> traceCodes(const std::string& text) {
  std::vector<I4> codes;
  for (const hostlog::Entry& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.text == text) codes.push_back(e.code);
  return codes;
}

// Turns a loop over: senses negated, links exchanged.
inline void turnLoop(I4 loop) {
  I4 a = wb::loo(loop).I4LAPR;
  for (I4 k = 0; k < wb::areTable().NBX; ++k) {
    AreRecord& e = wb::are(a);
    const I4 next = e.I4ASUI;
    e.I2ASNS = I2(-e.I2ASNS);
    std::swap(e.I4APRC, e.I4ASUI);
    a = next;
    if (a == wb::loo(loop).I4LAPR) break;
  }
}

// The box with a hole (its faces from FAC record `first` on) as the complete loader will lay
// it: the present loader takes no loop flags and so turns the hole's face (sense -1) round,
// and the face senses settle the bottom face's loop of two half circles by a tie that runs
// it the wrong way round.  Both mistakes are undone here.
inline void layHoleLoopsRight(I4 first = 1) {
  turnLoop(wb::fac(first + 6).I4FLPR);
  turnLoop(wb::loo(wb::fac(first + 4).I4FLPR).I4LSUI);
}

// Each test starts from an empty host with an open work data base.
class WorkBase : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    istini();
  }
  void TearDown() override {
    while (wb::WorkBaseNesting > 0) istdel();
    for (I4& s : bt::DebugSwitchTable) s = 0;
  }
};

}  // namespace bttest
