// Pieces for the tests of the intersection layer: the edges of the host's test solids
// recorded as pieces (isgjar), pieces whose curves are written by hand into work tables the
// lists own, and a look at the lists.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace isgtest {

using Words = std::vector<std::uint64_t>;
using P3 = std::array<R8, 3>;

inline I4 num(I4 pointer) { return hostmodel::num(pointer); }

inline P3 sub(P3 a, P3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline R8 dist(P3 a, P3 b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
inline P3 at(const R8* v) { return {v[0], v[1], v[2]}; }

// The newest trace has this code and name text.
inline void expectLastTrace(I4 code, std::string_view text) {
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, code);
  EXPECT_EQ(e->text, text);
}

// A recorded edge: its piece and end points.
struct Recorded {
  I4 piece = 0, first = 0, last = 0;
};

// The counts of the five lists.
struct Counts {
  I4 blo, zbl, ext, vuv, xyz;
  bool operator==(const Counts&) const = default;
};
inline Counts counts() {
  const IsgLists& l = wb::isgLists;
  return {l.BLO.count, l.ZBL.count, l.EXT.count, l.VUV.count, l.XYZ.count};
}

// Every test starts from an empty host with the work data base open.
class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    istini();
  }
  void TearDown() override {
    istdel();
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    EXPECT_TRUE(hosttest::checkMemory().empty());
  }

  // The model edge (pointer) recorded as a piece on its support.
  Recorded record(I4 edge) {
    I4 support = 0, type = 0;
    EXPECT_EQ(recfon(edge, support, type), 0);
    Recorded r;
    I4 ier = 0;
    EXPECT_EQ(isgjar(edge, num(support), r.piece, r.first, r.last, ier), 0);
    EXPECT_EQ(ier, 0);
    return r;
  }

  // A piece of kind `kind` in a new block on the support (element number) whose curve is a
  // copy of the record in a work table the lists own.
  I4 piece(I4 support, const Words& curve, I4 kind = 1) {
    I4 block = 0, ier = 0, position = 0, handle = 0, index = 0;
    EXPECT_EQ(isgwrb(1, 0, block, ier), 0);
    EXPECT_EQ(altes(blk::data().base, 3, static_cast<I4>(curve.size()), position, handle), 0);
    std::memcpy(blk::dataWord(position), curve.data(), curve.size() * 8);
    EXPECT_EQ(isgwrz(block, kind, support, position, handle, index, ier), 0);
    return index;
  }
  I4 point(I4 z, I4 arc, R8 t) {
    I4 index = 0, ier = 0;
    EXPECT_EQ(isgwre(z, arc, t, index, ier), 0);
    return index;
  }

  // Point, tangent and normal at a point of a piece (isgeva mode 7).
  struct Eval {
    P3 point, tangent, normal;
  };
  Eval eval(I4 z, I4 p) {
    R8 v[9] = {};
    I4 ier = 0;
    EXPECT_EQ(isgeva(z, 1, &p, 7, v, ier), 0);
    EXPECT_EQ(ier, 0);
    return {at(v), at(v + 3), at(v + 6)};
  }
  P3 pointAt(I4 z, I4 p) { return eval(z, p).point; }

  // The plane z = 0 in (x, y).
  I4 groundPlane() { return num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0})); }
};

// Fixture with the box 2 x 3 x 4 at the origin and every edge of every face recorded.
class BoxPieces : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    box_ = hostmodel::box({0, 0, 0}, {2, 3, 4});
    for (std::size_t f = 0; f < 6; ++f)
      for (std::size_t k = 0; k < 4; ++k) pieces_[f][k] = record(box_.edges[f][k]);
  }
  // The corners of face f's loop, in model space, from its plane's frame.
  P3 corner(std::size_t f, std::size_t k) const { return kCorners[f][k]; }
  // The piece of the other face's edge on the same model edge as edges[f][k].
  Recorded twinOf(std::size_t f, std::size_t k) {
    I4 g = 0;
    EXPECT_EQ(recbpl(box_.edges[f][k], g), 0);
    for (std::size_t f2 = 0; f2 < 6; ++f2)
      for (std::size_t k2 = 0; k2 < 4; ++k2) {
        I4 g2 = 0;
        if (f2 != f && recbpl(box_.edges[f2][k2], g2) == 0 && g2 == g) return pieces_[f2][k2];
      }
    ADD_FAILURE() << "no twin";
    return {};
  }
  // Face index of the neighbour across edge k of face f.
  std::size_t neighbourOf(std::size_t f, std::size_t k) {
    const Recorded t = twinOf(f, k);
    for (std::size_t f2 = 0; f2 < 6; ++f2)
      for (std::size_t k2 = 0; k2 < 4; ++k2)
        if (pieces_[f2][k2].piece == t.piece) return f2;
    return 6;
  }

  // Loop corners of the six faces (frames of the box builder: origin, then along U by its
  // extent a, then V by b): x = 0 (U z, V y), x = 2 (U y, V z), y = 0 (U x, V z), y = 3
  // (U z, V x), z = 0 (U y, V x), z = 4 (U x, V y).
  static constexpr P3 kCorners[6][4] = {
      {{0, 0, 0}, {0, 0, 4}, {0, 3, 4}, {0, 3, 0}}, {{2, 0, 0}, {2, 3, 0}, {2, 3, 4}, {2, 0, 4}},
      {{0, 0, 0}, {2, 0, 0}, {2, 0, 4}, {0, 0, 4}}, {{0, 3, 0}, {0, 3, 4}, {2, 3, 4}, {2, 3, 0}},
      {{0, 0, 0}, {0, 3, 0}, {2, 3, 0}, {2, 0, 0}}, {{0, 0, 4}, {2, 0, 4}, {2, 3, 4}, {0, 3, 4}}};
  static constexpr P3 kNormals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

  hostmodel::Box box_{};
  std::array<std::array<Recorded, 4>, 6> pieces_{};
};

}  // namespace isgtest
