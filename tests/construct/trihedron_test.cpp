// The sweep's trihedron at a spine position (ytswaxc): the member's own tangent and its
// sense, the chain projection and its extension beyond the ends, the reference normals of
// no element, a plane, a skin (a face turned in it), the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using V = std::array<R8, 3>;
constexpr R8 kPi = std::numbers::pi;

// Code and whole text must both match, and an entry from an earlier call counts too. A test that
// expects a trace to be absent, or looks for the same one over several cases, has to clear the log
// between calls.
bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}
constexpr std::string_view kName = "YTSWAXC POSITIONNE TRIEDRE COURANT SWEEP;";

// The -1 in ier is a value that no test expects, so a call that never writes its status fails the
// first check.
struct Frame {
  I4 ier = -1;
  V x{}, y{}, z{}, origin{}, tangent{};
};

void expectNear(const V& a, const V& b, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[std::size_t(c)], b[std::size_t(c)], 1e-9) << what << " " << c;
}

class Trihedron : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    // The plane's axes are model x and y, so the arc's centre (10,5) reads the same in both. With
    // radius 5 its angles -pi/2 to 0 run from (10,0) to (15,5), where the two lines end and begin.
    const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
    // a line, a tangent quarter circle, a line: (0,0,0)-(10,0,0), about (10,5,0) to (15,5,0),
    // (15,5,0)-(15,15,0)
    chain = {num(hostmodel::line({0, 0, 0}, {10, 0, 0}).element),
             num(hostmodel::conic(geomrec::canonicalRecord(0, 10, 5, 5, 0, -kPi / 2, 0), plane).element),
             num(hostmodel::line({15, 5, 0}, {15, 15, 0}).element)};
  }
  // ytswaxc is given element numbers, so members and references go through here first. The
  // Placement fixture further down passes the elements themselves.
  static I4 num(I4 p) { return hostmodel::num(p); }
  // The twelve values of tri come in threes: X, Y, Z, then the origin, so tri[7] is the y
  // component of Z. They are copied out after a refusal as well, so a test has to look at ier
  // before it reads a vector.
  static Frame place(I4 mode, I4 position, I4 arc, R8 t, const std::vector<I4>& list, I4 sense, I4 reference) {
    Frame f;
    R8 tangent[3] = {}, tri[12] = {};
    ytswaxc(mode, position, arc, t, I4(list.size()), list.data(), sense, reference, tangent, tri, f.ier);
    for (int c = 0; c < 3; ++c) {
      f.x[std::size_t(c)] = tri[c];
      f.y[std::size_t(c)] = tri[3 + c];
      f.z[std::size_t(c)] = tri[6 + c];
      f.origin[std::size_t(c)] = tri[9 + c];
      f.tangent[std::size_t(c)] = tangent[c];
    }
    return f;
  }
  // A line element across the point (along y), its number, and the parameter of the point.
  static I4 across(V p) { return num(hostmodel::line({p[0], p[1] - 1, p[2]}, {p[0], p[1] + 1, p[2]}).element); }
  std::vector<I4> chain;
};

TEST_F(Trihedron, AMemberGivesItsOwnTangentTurnedBySense) {
  // The sense turns Z and the tangent, but Y stays as it is. X has to follow for the frame to stay
  // right-handed: (0,1,0) x (s,0,0) = (0,0,-s).
  for (I4 sense : {1, -1}) {
    SCOPED_TRACE(sense);
    const Frame f = place(0, chain[0], 1, 4.0, chain, sense, 0);
    ASSERT_EQ(f.ier, 0);
    expectNear(f.origin, {4, 0, 0}, "origin");
    expectNear(f.z, {R8(sense), 0, 0}, "Z");
    expectNear(f.tangent, {R8(sense), 0, 0}, "tangent");
    // no reference: the axis least along x is y (y rather than z on equal sizes)
    expectNear(f.y, {0, 1, 0}, "Y");
    expectNear(f.x, {0, 0, -R8(sense)}, "X = Y x Z");
  }
}

TEST_F(Trihedron, WithoutReferenceTheAxisLeastAlongTheTangent) {
  // The first tangent has no z part, so Y is z. The other two are ties: along z, x and y are both
  // zero and y wins; along y, x and z are both zero and x wins. With the tie of the test above,
  // the order of preference is y, x, z.
  struct Case {
    V from, to, y;
  } cases[] = {{{0, 0, 0}, {1, 1, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}};
  for (const auto& c : cases) {
    const I4 line = num(hostmodel::line({c.from[0], c.from[1], c.from[2]}, {c.to[0], c.to[1], c.to[2]}).element);
    const Frame f = place(0, line, 1, 0.5, {line}, 1, 0);
    ASSERT_EQ(f.ier, 0);
    expectNear(f.y, c.y, "Y");
  }
}

TEST_F(Trihedron, APointOffTheChainTakesTheTangentOfItsProjection) {
  // The feet are (5,0,0) and (15,10,0) for the first two points, inside their lines. The last two
  // lie 4 before the start and 4 past the end, so just the extended end lines reach them.
  struct Case {
    const char* what;
    V point, z;
    bool extended;
  } cases[] = {
      {"onto the first line", {5, -2, 0}, {1, 0, 0}, false},
      {"onto the last line", {17, 10, 0}, {0, 1, 0}, false},
      {"before the chain", {-4, 0, 0}, {1, 0, 0}, true},
      {"beyond the chain", {15, 19, 0}, {0, 1, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    // The position is a line that is no member of the chain, which forces the projection. It is 2
    // long and starts 1 below the point, so the parameter 1.0 is the point itself.
    const Frame f = place(0, across(c.point), 1, 1.0, chain, 1, 0);
    ASSERT_EQ(f.ier, 0);
    expectNear(f.origin, c.point, "origin stays the point");
    expectNear(f.z, c.z, "Z");
    // Using the extension is no error: ier stays 0 and the negative code in the log is the one
    // sign of it. The check works both ways, so a needless extension fails too.
    EXPECT_EQ(traced(-4119, "RATTRAPAGE:PROJ ETENDUE SUR SPINE"), c.extended);
  }
  // an L of two lines and a point outside its corner: neither before nor beyond
  const std::vector<I4> l = {num(hostmodel::line({0, 0, 0}, {10, 0, 0}).element),
                             num(hostmodel::line({10, 0, 0}, {10, 10, 0}).element)};
  // The foot on the first line is at x = 12, 2 past its end, and on the second at y = -2, 2 before
  // its start. Both extensions are at the inner corner, where the chain may not be extended, so no
  // tangent is found.
  const Frame f = place(0, across({12, -2, 0}), 1, 1.0, l, 1, 0);
  EXPECT_EQ(f.ier, 4119);
  EXPECT_TRUE(traced(411920, kName));
}

TEST_F(Trihedron, APlaneReferenceAndItsRefusals) {
  const I4 wall = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});  // y = 0, normal -y
  Frame f = place(0, chain[0], 1, 4.0, chain, 1, num(wall));
  ASSERT_EQ(f.ier, 0);
  expectNear(f.y, {0, -1, 0}, "the plane's unit normal");
  const I4 square = hostmodel::plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1});  // normal +x, along T
  // A normal along the tangent leaves nothing square to Z to serve as Y, hence the refusal.
  f = place(0, chain[0], 1, 4.0, chain, 1, num(square));
  EXPECT_EQ(f.ier, 4607);
  EXPECT_TRUE(traced(460709, kName));
  // hundreds digit: the normal as it is
  f = place(100, chain[0], 1, 4.0, chain, 1, num(square));
  // Here Y lies along the chain, so a caller that uses this mode cannot count on Y being square to
  // the tangent.
  EXPECT_EQ(f.ier, 0);
  expectNear(f.y, {1, 0, 0}, "Y unchanged");
  // An empty chain is refused even though the position is a usable line with its own tangent.
  EXPECT_EQ(place(0, chain[0], 1, 4.0, {}, 1, 0).ier, 4607);
  EXPECT_EQ(place(10, chain[0], 1, 4.0, {chain[0], chain[1]}, 1, 0).ier, 4607);
  EXPECT_TRUE(traced(460710, kName));
  // The second member is an arc, which is neither a plane nor a skin and so gives no normal.
  EXPECT_EQ(place(0, chain[0], 1, 4.0, chain, 1, chain[1]).ier, 1997);
}

TEST_F(Trihedron, ASkinGivesTheNormalOfItsNearestFaceAsItIsTurned) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const std::vector<I4> faces(box.faces.begin(), box.faces.end());
  // The line runs 1 above the top face z = 10, and the parameter 5.0 puts the point at (5,5,11),
  // over the middle of that face. This makes it the nearest one without a tie.
  const I4 line = num(hostmodel::line({0, 5, 11}, {10, 5, 11}).element);
  for (int top : {1, -1}) {
    SCOPED_TRACE(top);
    // The last orientation value belongs to the top face. Turning it alone must turn Y, which
    // shows that the skin's sense is applied to the face's own normal.
    const I4 skin = hostmodel::skin(faces, {1, 1, 1, 1, 1, top});
    const Frame f = place(0, line, 1, 5.0, {line}, 1, num(skin));
    ASSERT_EQ(f.ier, 0);
    expectNear(f.y, {0, 0, R8(top)}, "the top face's normal");
  }
}

TEST_F(Trihedron, EachRefusedTableOfAChainProjectionOntoASkin) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const std::vector<I4> faces(box.faces.begin(), box.faces.end());
  const I4 skin = num(hostmodel::skin(faces, {1, 1, 1, 1, 1, 1}));
  const std::vector<I4> list = {num(hostmodel::line({0, 5, 11}, {10, 5, 11}).element),
                                num(hostmodel::line({10, 5, 11}, {20, 5, 11}).element)};
  // The model is built once and the set-up step below is empty, so each run starts from what the
  // run before left. The position is no member of the list, which brings in the chain projection.
  const I4 position = across({5, 5, 11});
  // a refusal in the first projection onto the skin is absorbed: the plain one stands in
  testsupport::refuseEachAllocationInTurn([] {}, [&] { return place(0, position, 1, 1.0, list, 1, skin).ier; }, 36,
                                          {}, [] { return true; });
}

}  // namespace

namespace {

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    // These are elements, not numbers. The two lines meet in a corner at (10,0,0), so a tangent
    // taken from the wrong member would show as y instead of x.
    chain = {hostmodel::line({0, 0, 0}, {10, 0, 0}).element, hostmodel::line({10, 0, 0}, {10, 10, 0}).element};
    const R8 origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    I4 ier = 0;
    // Origin zero with the model's own x and y makes this frame the identity, so placed values can
    // be compared directly with model coordinates.
    gcwaxs("PLACING ", origin, x, y, 4, frame, ier);
  }
  struct Placed {
    I4 ier = -1;
    R8 m[12] = {};
  };
  // The frame and the chain come from the fixture; a test that needs another member replaces chain
  // first. The values in m lie as in tri above: Z from m[6], the origin from m[9].
  Placed place(I4 member, I4 end) const {
    Placed p;
    ytswppd(0, frame, member, end, I4(chain.size()), chain.data(), p.m, p.ier);
    return p;
  }
  std::vector<I4> chain;
  I4 frame = 0;
};

TEST_F(Placement, TheTrihedronAtEitherEndThroughAnIdentityFrame) {
  // End 1 is the start of the member and -1 its far end, and Z points into the member from either:
  // +x at (0,0,0), -x at (10,0,0). For this member end 2 gives the same as -1.
  struct Case {
    I4 end;
    R8 origin[3], z[3];
  } cases[] = {{1, {0, 0, 0}, {1, 0, 0}}, {-1, {10, 0, 0}, {-1, 0, 0}}, {2, {10, 0, 0}, {-1, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    // The count is taken before the call because the fixture may already hold axis systems; the
    // difference is what matters.
    const std::size_t axes = hosttest::liveCount(8);
    const Placed p = place(chain[0], c.end);
    ASSERT_EQ(p.ier, 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(p.m[6 + k], c.z[k], 1e-12);
      EXPECT_NEAR(p.m[9 + k], c.origin[k], 1e-12);
    }
    // the frame is square: X x Y = Z
    EXPECT_NEAR(p.m[1] * p.m[5] - p.m[2] * p.m[4], p.m[6], 1e-12);
    EXPECT_EQ(hosttest::liveCount(8), axes + 1);  // the axis system stays
  }
}

TEST_F(Placement, AGeneralCurveMemberIsPlacedAtItsLimits) {
  // One word for the head, then the arc record from word 2 on.
  std::vector<std::uint64_t> w(1 + rec::SpaceArc::words(2), 0);
  rec::store(w.data(), rec::CurveHead{1, rec::CurveHead::kFormat, 0, 0});
  std::byte* a = rec::word(w.data(), 2);
  rec::store(a, rec::ArcHeader{I2(rec::SpaceArc::words(2)), 2, 2, 0});
  // This one coefficient makes x = 10 t with y and z zero. The limits 0.25 and 0.75 then cut the
  // curve at x = 2.5 and x = 7.5, though the box still spans the whole arc, 0 to 10.
  rec::setF64w(a, rec::SpaceArc::coefWord(2, 0, 2), 10.0);
  rec::store(a, rec::XyzBox{0, 10, 0, 0, 0, 0}, rec::SpaceArc::boxWord(2));
  const auto curve = hostmodel::curve(w, geomrec::edgeLimits(1, 1, 0.25, 0.75));
  // The second member starts at 7.5, where the limited curve stops, not at the arc's own end 10,
  // so the chain stays joined.
  chain = {curve.element, hostmodel::line({7.5, 0, 0}, {7.5, 10, 0}).element};
  for (I4 end : {1, -1}) {
    const Placed p = place(curve.element, end);
    ASSERT_EQ(p.ier, 0);
    EXPECT_NEAR(p.m[9], end == 1 ? 2.5 : 7.5, 1e-12);
    EXPECT_NEAR(p.m[6], R8(end), 1e-12);
  }
}

TEST_F(Placement, ASingularFrameOrAMemberWithoutPositionFails) {
  std::byte* z = nullptr;
  I4 address = 0, length = 0;
  adres1(frame, 2, address, length);
  z = blk::zoneStart(address);
  // The 96 bytes are the frame's twelve 8-byte values. With its axes all zero the frame has no
  // inverse, so the placement fails after its own axis system has been made.
  std::memset(z, 0, 96);
  const std::size_t axes = hosttest::liveCount(8);
  hostlog::clear();
  EXPECT_EQ(place(chain[0], 1).ier, 27);
  EXPECT_TRUE(traced(2712, "YTSWPPD"));
  EXPECT_EQ(hosttest::liveCount(8), axes);  // the axis system made is erased again
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // A plane has no start or end to place at. The trace differs from that of the singular frame,
  // although both return 27.
  EXPECT_EQ(place(plane, 1).ier, 27);
  EXPECT_TRUE(traced(2703, "YTSWPPD"));
  EXPECT_EQ(place(0, 1).ier, 27);
}

}  // namespace
