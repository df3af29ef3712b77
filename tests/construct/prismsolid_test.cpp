// The prism of a planar profile between two planes: the profile's contours and their pieces
// (dcdfcs), and the prism (prxpri1) on rectangles and circles between square and tilted
// planes, its report, its refusals and what a failure leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

#include "boolean/result/fixture.h"
#include "construct/construct.h"
#include "elements/registry.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "report/glue.h"
#include "report/rptobject.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "support/curverecords.h"
#include "support/refusal.h"
#include "support/solidreading.h"
#include "support/sound.h"
#include "support/sweope.h"

namespace {

using hostmodel::num;

// The text must match to the last character: "DCDFCS;" has no trailing blank, "PRXPRI1 " has one.
bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

// The profile's members as the host's definers make them, on the plane z = 0.
struct Members {
  I4 plane = 0;
  // The plane carries the arcs and circles, which is why arc() needs an object while line() and
  // polygon() are static.
  Members() { plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24); }
  static I4 line(hostmodel::V3 p, hostmodel::V3 q) {
    const R8 d[3] = {q.x - p.x, q.y - p.y, q.z - p.z};
    // The record holds the direction first, then the start point. The direction keeps its full
    // length, so the limits 0 and 1 fall on p and q: from (10, 5, 0) to (10, 0, 0) it is (0, -5,
    // 0).
    const R8 record[6] = {d[0], d[1], d[2], p.x, p.y, p.z};
    const R8 limits[3] = {0, 1, 0};
    I4 element = 0, ier = -1;
    defln(0, record, limits, 0, element, ier);
    // ASSERT_EQ can only be used in a function that returns nothing, so a failure here is reported
    // and the element is returned all the same.
    EXPECT_EQ(ier, 0);
    return element;
  }
  I4 arc(R8 cx, R8 cy, R8 r, R8 t1, R8 t2) const {
    const auto w = geomrec::canonicalRecord(0.0, cx, cy, r, 0.0, t1, t2);
    I4 element = 0, ier = -1;
    defcan(0, reinterpret_cast<const R8*>(w.data()), plane, 0, element, ier);
    EXPECT_EQ(ier, 0);
    return element;
  }
  I4 circle(R8 cx, R8 cy, R8 r) const { return arc(cx, cy, r, 0, 2 * std::numbers::pi); }
  // The closed polygon through the points, one line per side.
  static std::vector<I4> polygon(const std::vector<hostmodel::V3>& p) {
    std::vector<I4> out;
    for (std::size_t k = 0; k < p.size(); ++k) out.push_back(line(p[k], p[(k + 1) % p.size()]));
    return out;
  }
  static std::vector<I4> rectangle(R8 a, R8 b) { return polygon({{0, 0, 0}, {a, 0, 0}, {a, b, 0}, {0, b, 0}}); }
};

// The definition element of a prism: axis z, plane 1 z = 0, plane 2 as given, the profile
// plane z = 0.
I4 definition(const std::vector<std::vector<I4>>& contours, const std::array<R8, 4>& top, I4 subtype = 4) {
  using P = rec::ContourProfile;
  // The record is sized for the layout of subtype 4 whatever subtype is asked for, so a definition
  // of subtype 5 differs in its subtype and not in its words.
  hostmodel::Words w(std::size_t(P::words(4, I4(contours.size()))), 0);
  // In order: the axis (3 values), plane 1, plane 2 and the profile plane (4 each), 15 in all,
  // stored word by word from kAxisWord on.
  const R8 words[15] = {0, 0, 1, 0, 0, 1, 0, top[0], top[1], top[2], top[3], 0, 0, 1, 0};
  for (int k = 0; k < 15; ++k) rec::setF64w(w.data(), P::kAxisWord + k, words[k]);
  rec::setI16(w.data(), P::kOptionByte, 5);  // cleared in the copy before any use
  return hostmodel::profile(subtype, contours, w);
}

struct Lists {
  WorkArea perContour{}, pieces{}, senses{}, further{};
  I4 ier = -1;
  // Entries are counted from 1, and entry 1 lies at index start from the base. The base is read
  // anew at each access, so no address into the store is kept between calls.
  static I4 at(const WorkArea& l, I4 i) { return reinterpret_cast<I4*>(blk::data().base)[I8(l.start) + i - 1]; }
  std::vector<I4> of(const WorkArea& l) const {
    std::vector<I4> v;
    for (I4 i = 1; i <= l.count; ++i) v.push_back(at(l, i));
    return v;
  }
  // Gives back the four lists but not the elements listed in them. A handle of 0 marks a list that
  // was not taken, as after an early failure. The handles are not cleared, so this is to be called
  // once for each decomposition.
  void release() {
    for (WorkArea* l : {&perContour, &pieces, &senses, &further})
      if (l->handle != 0) detes(l->handle);
  }
};

// The lists come back even when ier is not 0, and what was taken by then belongs to the caller,
// who must call release().
Lists decompose(I4 def) {
  Lists l;
  dcdfcs(def, 1, 0, blk::data().base, l.perContour, l.pieces, l.senses, l.further, l.ier);
  return l;
}

class PrismContours : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(PrismContours, ThreeContoursOfTwoOneAndThreePiecesInContourOrder) {
  const Members m;
  // a half disc (diameter and half circle), a circle, a triangle
  const std::vector<I4> first = {Members::line({-1, 0, 0}, {1, 0, 0}), m.arc(0, 0, 1, 0, std::numbers::pi)};
  const std::vector<I4> second = {m.circle(5, 5, 1)};
  const std::vector<I4> third = Members::polygon({{10, 0, 0}, {14, 0, 0}, {12, 3, 0}});
  const I4 def = definition({first, second, third}, {0, 0, 1, -3});
  Lists l = decompose(def);
  ASSERT_EQ(l.ier, 0);
  EXPECT_EQ(l.of(l.perContour), (std::vector<I4>{2, 1, 3}));
  const auto pieces = l.of(l.pieces), senses = l.of(l.senses);
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(senses.size(), 6u);
  EXPECT_EQ(l.of(l.further), std::vector<I4>(6, 1));
  // the pieces are new elements standing for the members, in the members' order
  const std::vector<I4> members = {first[0], first[1], second[0], third[0], third[1], third[2]};
  for (std::size_t k = 0; k < 6; ++k) {
    // giucnz turns the number in the list into the element. A different element of the same type
    // with the same end points shows that the piece is a copy and not the member itself.
    I4 p = 0, e = 0;
    ASSERT_EQ(giucnz(pieces[k], p, e), 0);
    EXPECT_NE(p, members[k]);
    EXPECT_EQ(elemtype::resolvedType(p), elemtype::resolvedType(members[k])) << k;
    EXPECT_EQ(std::abs(senses[k]), 1);
    R8 a[6] = {}, b[6] = {};
    I4 ier = 0;
    tmnext(p, a, ier);
    tmnext(members[k], b, ier);
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(a[c], b[c], 1e-12) << k;
  }
  // capacities: prxmjo's bound (lines 1, conics 2) for the pieces, one entry per contour
  EXPECT_EQ(l.pieces.capacity, 1 + 2 + 2 + 3);
  EXPECT_EQ(l.perContour.capacity, 3);
  l.release();
  testsupport::expectSound();
}

TEST_F(PrismContours, AProfileThatCountsNoContourIsOneContour) {
  using P = rec::ContourProfile;
  const std::vector<I4> lines = Members::rectangle(10, 5);
  // The definition is put together by hand because definition() writes the contours it is given.
  // Here the contour count is 0 while entry 1 still holds four parts, and the result must be one
  // contour of four.
  hostmodel::Words w(std::size_t(P::words(4, 1)), 0);
  P::setContours(w.data(), 4, 0);
  P::setParts(w.data(), 4, 1, 4);
  cdb::NewElement e;
  e.type = 255;
  e.subtype = 4;
  for (const I4 l : lines) e.parts.push_back({l, 0});
  e.zones = {{14, w}};
  Lists l = decompose(hostmodel::raw(e));
  ASSERT_EQ(l.ier, 0);
  EXPECT_EQ(l.of(l.perContour), std::vector<I4>{4});
  EXPECT_EQ(l.pieces.count, 4);
  for (const I4 n : l.of(l.pieces)) {
    // The pieces belong to the caller, so they are erased one by one through their elements before
    // the lists go.
    I4 p = 0, e2 = 0;
    if (giucnz(n, p, e2) == 0) mbueff(p, e2);
  }
  l.release();
}

TEST_F(PrismContours, FailuresAreTracedAndLeaveTheListsToTheCaller) {
  const Members m;
  // not a definition element: the collector refuses it
  Lists l = decompose(m.plane);
  EXPECT_EQ(l.ier, 27);
  EXPECT_TRUE(traced(2027, "DCDFCS;"));
  l.release();
  // a member that is no curve: the bound refuses it, nothing is taken
  const I4 def = definition({{Members::line({0, 0, 0}, {1, 0, 0}), hostmodel::point({1, 1, 0})}}, {0, 0, 1, -3});
  // Without this, traces of the first refusal would still be in the log for the next check.
  hostlog::clear();
  l = decompose(def);
  EXPECT_EQ(l.ier, 27);
  EXPECT_TRUE(traced(3027, "DCDFCS;"));
  EXPECT_EQ(l.pieces.handle, 0);
  testsupport::expectSound();
}

TEST_F(PrismContours, EachRefusedTable) {
  std::size_t before = 0;
  I4 def = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const Members m;
        def = definition({Members::rectangle(10, 5), {m.circle(5, 2.5, 1)}}, {0, 0, 1, -3});
        // Counted with the definition and its members in place, so a failure has to preserve these
        // as well as remove what it added.
        before = hosttest::liveCount();
      },
      [&] {
        Lists l = decompose(def);
        const std::vector<I4> pieces = l.of(l.pieces);
        if (l.ier != 0) {
          // pieces already made stay listed for the caller to erase
          for (I4 i = 1; i <= l.pieces.capacity; ++i)
            if (const I4 n = Lists::at(l.pieces, i); n > 0) {
              I4 p = 0, e = 0;
              if (giucnz(n, p, e) == 0) mbueff(p, e);
            }
          EXPECT_EQ(hosttest::liveCount(), before);
        }
        // The lists are released after success and failure alike; the pieces are erased above only
        // after a failure.
        l.release();
        return l.ier;
      },
      36);
}

}  // namespace

namespace {

constexpr R8 kPi = std::numbers::pi;
constexpr std::array<R8, 4> kSquare3 = {0, 0, 1, -3}, kSquare5 = {0, 0, 1, -5};
constexpr std::array<R8, 4> kTiltedAway = {-0.5, 0, 1, -3};  // z = 3 + x / 2: meets z = 0 at x = -6
constexpr std::array<R8, 4> kTiltedAcross = {-0.5, 0, 1, 2.5};  // z = (x - 5) / 2: at x = 5
constexpr R8 kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

struct Prism {
  // The -5 is a mark: the failure tests expect it unchanged, which shows that prxpri1 does not
  // write the volume when it fails. ier starts at -1, so that 0 has to be set by the call.
  I4 vol = -5, ier = -1;
};
Prism prism(I4 def, I4 mode = 5, I4 cap1 = 0, I4 cap2 = 0, const std::vector<I4>& parents = {}) {
  Prism p;
  std::vector<I4> ps = parents;
  // The parents are copied and brought to 16 entries, so the call gets a full row of zeros when
  // none are given. A longer list would be cut to 16.
  ps.resize(16, 0);
  const I4 optrec[4] = {0, 0, 0, 7};
  I4 a1 = 0;
  // The definition goes in by its number, unlike dcdfcs, which takes the element.
  prxpri1(a1, ps.data(), cap1, cap2, num(def), optrec, kIdentity, mode, p.vol, p.ier);
  return p;
}

class PrismSolid : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  // The report switches are not local to one test. GoogleTest runs this after a failed assertion
  // too, so recording does not carry over into the next test.
  void TearDown() override { report(false); }
  void report(bool on) {
    I4 sw = on ? 1 : 0, value = on ? 1 : 0, status = 0;
    swcxr1(1, sw);
    swcrep(1, value);
    // Any report still open is ended before the mode changes, in both directions. A new one is
    // opened only when switching on, so report(true) always starts from an empty record.
    ZORRptObject::EndReport();
    ZORRptObject::SetCurrentMode(on ? 1 : 0);
    if (on) istocr(&status);
  }
};

TEST_F(PrismSolid, ProfilesBetweenTwoPlanesGiveOneClosedVolume) {
  // Faces are one for each line, two for each full circle and two caps: the rectangle with a hole
  // has 4 + 2 + 2 = 8. Under z = 3 + x / 2 the mean height over x from 0 to 10 is 5.5, so the
  // volume is 10 x 5 x 5.5 = 275. Tolerances are relative, and wider where round faces are
  // measured.
  struct Case {
    const char* what;
    I4 mode;
    std::array<R8, 4> top;
    bool circleInside, circleAlone;
    I4 faces;
    R8 volume, tolerance;
    bool reversedSides = false;
  } cases[] = {
      {"rectangle 10 x 5, z 0 to 3", 5, kSquare3, false, false, 6, 150, 1e-9},
      {"rectangle with a circular hole", 5, kSquare3, true, false, 8, 150 - 3 * kPi, 1e-4},
      {"circle r = 2 alone, z 0 to 5, mode 1", 1, kSquare5, false, true, 4, 20 * kPi, 1e-4},
      {"rectangle under z = 3 + x / 2 (planes meet at x = -6)", 5, kTiltedAway, false, false, 6, 275, 1e-9},
      {"rectangle with two sides running backwards", 5, kSquare3, false, false, 6, 150, 1e-9, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, so each case clears the store itself. Members comes
    // after this, since its plane lives in the store.
    host::reset();
    const Members m;
    std::vector<std::vector<I4>> contours;
    if (c.circleAlone) {
      contours = {{m.circle(0, 0, 2)}};
    } else {
      contours = {Members::rectangle(10, 5)};
      // The second and fourth sides are swapped end for end. The outline is still closed, but the
      // lines no longer run head to tail, so the prism has to orient them itself; volume and faces
      // must equal those of the plain rectangle.
      if (c.reversedSides)
        contours = {{Members::line({0, 0, 0}, {10, 0, 0}), Members::line({10, 5, 0}, {10, 0, 0}),
                     Members::line({10, 5, 0}, {0, 5, 0}), Members::line({0, 0, 0}, {0, 5, 0})}};
      if (c.circleInside) contours.push_back({m.circle(5, 2.5, 1)});
    }
    const I4 def = definition(contours, c.top);
    // Counting type 254 before and after shows that exactly one volume is added, with no
    // intermediate one left behind.
    const std::size_t vels = hosttest::liveCount(254);
    const Prism p = prism(def, c.mode);
    ASSERT_EQ(p.ier, 0);
    EXPECT_EQ(hosttest::liveCount(254), vels + 1);
    EXPECT_EQ(testsupport::typeOf(p.vol), 254);
    EXPECT_EQ(I4(testsupport::partsOf(p.vol).size()), c.faces);
    // the profile's own members stay, the pieces made for them are consumed
    for (const auto& contour : contours)
      for (const I4 member : contour) {
        I4 number = 0, e = 0;
        EXPECT_EQ(giurec(member, number, e), 0);
      }
    const auto w = p5test::check(p.vol);
    EXPECT_EQ(w.faces, c.faces);
    EXPECT_NEAR(w.reading.volume, c.volume, c.tolerance * c.volume);
    testsupport::expectSound();
  }
}

// A teardrop of one closed cubic arc, of size s with its corner at (x0, 0): area s^2 / 30.
I4 teardrop(R8 s, R8 x0) {
  // The arc is x = x0 + s t (1 - t), y = s t (1 - t)(1 - 2t). Both t = 0 and t = 1 give the corner
  // (x0, 0), and t = 1/2 gives the far end at x0 + s / 4.
  const testsupport::SpacePolyArc arc{{{{x0, s, -s, 0}, {0, s, -3 * s, 2 * s}, {0, 0, 0, 0}}}};
  return hostmodel::curve(testsupport::spaceCurve({arc}), geomrec::edgeLimits(1, 1, 0.0, 1.0)).element;
}

// Each contour of one piece gives two half faces: two such contours make more faces than
// the pieces' bound counts, and every one is kept in its row.
TEST_F(PrismSolid, ContoursOfOneClosedArcEachGiveTwoHalfFaces) {
  // The larger drop spans x from 0 to 1 and the smaller one from 0.4 to 0.8 inside it, so the
  // second contour is a hole.
  const I4 def = definition({{teardrop(4, 0)}, {teardrop(1.6, 0.4)}}, kSquare3);
  const Prism p = prism(def);
  ASSERT_EQ(p.ier, 0);
  // Two half faces for each of the two contours and two caps make six.
  EXPECT_EQ(testsupport::partsOf(p.vol).size(), 6u);
  const auto w = p5test::check(p.vol);
  // The areas are 16 / 30 and 2.56 / 30; their difference 0.448 times the height 3 gives 1.344.
  const R8 volume = 3 * (16 - 1.6 * 1.6) / 30;
  EXPECT_NEAR(w.reading.volume, volume, 1e-4 * volume);
  testsupport::expectSound();
}

TEST_F(PrismSolid, ThePrismMinusABoxThroughItsMiddle) {
  const I4 def = definition({Members::rectangle(10, 5)}, kSquare3);
  const Prism p = prism(def);
  ASSERT_EQ(p.ier, 0);
  // The box overshoots the prism by 1 on both sides in y and by 5 in x, so no faces coincide. It
  // removes x from 5 to 10, y from 0 to 5 and z from 1 to 2, which is 25 of 150. The half below x
  // = 5 holds the rest together, so one body of 125 remains.
  const auto box = hostmodel::box({5, -1, 1}, {15, 6, 2});
  std::vector<I4> results;
  ASSERT_EQ(testsupport::sweopeOf(3, p.vol, box.volume, results), 0);
  ASSERT_EQ(results.size(), 1u);
  const auto w = p5test::check(results[0]);
  EXPECT_NEAR(w.reading.volume, 125, 1e-9 * 125);
  testsupport::expectSound();
}

TEST_F(PrismSolid, RefusedDefinitionsLeaveNothing) {
  struct Case {
    const char* what;
    std::array<R8, 4> top;
    I4 subtype;
    bool open;
    I4 ier, trace;
  } cases[] = {
      {"planes meeting across the first contour", kTiltedAcross, 4, false, 23, 2329},
      {"a definition of subtype 5", kSquare3, 5, false, 27, 2706},
      {"an open contour (three sides of the rectangle)", kSquare3, 4, true, 23, 2330},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::reset();
    hostlog::clear();
    std::vector<I4> contour = Members::rectangle(10, 5);
    if (c.open) {
      I4 e = 0;
      // The dropped side is erased from the store as well as from the list, so no stray line is
      // left beside the open contour.
      mbueff(contour.back(), e);
      contour.pop_back();
    }
    const I4 def = definition({contour}, c.top, c.subtype);
    // Counted after the definition is made: the refusal must leave the definition and its members
    // alone.
    const std::size_t before = hosttest::liveCount();
    const Prism p = prism(def);
    EXPECT_EQ(p.ier, c.ier);
    EXPECT_TRUE(traced(c.trace, "PRXPRI1 "));
    EXPECT_EQ(p.vol, -5);
    EXPECT_EQ(hosttest::liveCount(), before);
    testsupport::expectSound();
  }
}

// The faces' creations in the current report: number, creation info, parents (type, number).
struct Created {
  I4 number, info;
  std::vector<std::pair<I4, I4>> parents;
};
std::vector<Created> facesCreated() {
  std::vector<Created> out;
  I4 n = 0;
  istenb(n);
  for (I4 position = 1; position <= n; ++position) {
    I4 kind = 0, type = 0, number = 0, info = 0, count = 0, e = 0;
    // Entries that cannot be read and entries of a type other than 6 are passed over. Positions
    // and parent indices both count from 1.
    if (isterc0(position, kind, type, number, info, count, e) != 0 || type != 6) continue;
    Created c{number, info, {}};
    for (I4 i = 1; i <= count; ++i) {
      I4 k = 0, t = 0, p = 0;
      isterc1(position, i, k, t, p, e);
      c.parents.emplace_back(t, p);
    }
    out.push_back(c);
  }
  return out;
}

TEST_F(PrismSolid, TheReportNamesEachFaceOnceWithItsParents) {
  report(true);
  // a triangular hole of three pieces in the rectangle: its faces take parents 1 to 3 again
  const I4 def = definition({Members::rectangle(10, 5), Members::polygon({{2, 1, 0}, {4, 1, 0}, {3, 3, 0}})}, kSquare3);
  const std::vector<I4> parents = {101, 102, 103, 104};
  // Only the first cap is given a parent, 555. One cap must therefore be recorded with it and the
  // other with none, which the two counters below tell apart.
  const Prism p = prism(def, 5, 555, 0, parents);
  ASSERT_EQ(p.ier, 0);
  const auto created = facesCreated();
  // Four sides of the rectangle, three of the triangle and two caps.
  ASSERT_EQ(created.size(), 9u);
  std::vector<I4> lateralParents, numbers;
  I4 withCapParent = 0, capAlone = 0;
  for (const auto& c : created) {
    numbers.push_back(c.number);
    if (c.info == 11) {
      ASSERT_EQ(c.parents.size(), 1u);
      EXPECT_EQ(c.parents[0].first, 3);
      lateralParents.push_back(c.parents[0].second);
    } else if (c.info == 0) {
      ++withCapParent;
      EXPECT_EQ(c.parents, (std::vector<std::pair<I4, I4>>{{5, 555}}));
    } else {
      ++capAlone;
      EXPECT_EQ(c.info, 2);
      EXPECT_TRUE(c.parents.empty());
    }
  }
  // The parents follow the piece's place within its own contour, so the triangle starts again at
  // 101 and does not reach 104. The order of the list is the order in which the faces were
  // recorded.
  EXPECT_EQ(lateralParents, (std::vector<I4>{101, 102, 103, 104, 101, 102, 103}));
  EXPECT_EQ(withCapParent, 1);
  EXPECT_EQ(capAlone, 1);
  // every face of the volume recorded, none twice
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
  std::vector<I4> faces;
  // The report gives numbers and the volume's parts are elements, so these are converted; both
  // lists are sorted because their orders need not agree.
  for (const I4 f : testsupport::partsOf(p.vol)) faces.push_back(num(f));
  std::sort(faces.begin(), faces.end());
  EXPECT_EQ(numbers, faces);
  // with the switch off nothing is recorded
  report(false);
  // A fresh report is opened first and only then are the two switches turned off. An empty list is
  // thus due to the switches and not to a missing report or to entries of the first prism.
  report(true);
  ZORRptObject::SetCurrentMode(1);
  I4 sw = 0, off = 0;
  swcxr1(1, sw);
  swcrep(1, off);
  const I4 again = definition({Members::rectangle(10, 5)}, kSquare3);
  ASSERT_EQ(prism(again).ier, 0);
  EXPECT_TRUE(facesCreated().empty());
}

TEST_F(PrismSolid, EachRefusedAllocationLeavesTheStoreAsItWas) {
  I4 def = 0;
  std::size_t before = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const Members m;
        // A rectangle with a circular hole, so the refusals also strike while a second contour and
        // round faces are being made.
        def = definition({Members::rectangle(10, 5), {m.circle(5, 2.5, 1)}}, kSquare3);
        before = hosttest::liveCount();
      },
      [&] {
        const Prism p = prism(def);
        // After a failure the store must hold just the definition and its members, and the volume
        // must keep its mark; after a success the new volume rightly raises the count.
        if (p.ier != 0) {
          EXPECT_EQ(hosttest::liveCount(), before);
          EXPECT_EQ(p.vol, -5);
        }
        return p.ier;
      },
      36);
}

}  // namespace
