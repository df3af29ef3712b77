// Contour groups of profiles: soclce, soclpg, soclpgt, sonscp.

#include <gtest/gtest.h>

#include <vector>

#include "elements/fixture.h"
#include "elements/profiles.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using P = rec::GroupedProfile;

// Builds small profile elements and checks how their parts are split into contours. grouped packs
// the counts of three groups into zone 14 and makes parts to match; soclpg and soclpgt then fill
// two growing lists, one of contour sizes and one of curves, while soclce gives the number of
// curves alone. Lists holds that pair and has to be released by hand, since the tables behind it
// live in the host's store. The line, conic and straight-arc builders supply curves with a length,
// of which sonscp counts those longer than TOL(2).
struct Group {
  std::vector<I4> sizes;  // part count of each contour; empty: a count of 0 with one size word 0
};

// A subtype-24 profile whose three groups have the given contours, with the closure word
// and group-3 flag; its parts are fresh curve elements (2 leading, then groups 3, 2, 1).
struct Profile {
  I4 element = 0;
  std::vector<I4> parts;
};
// The number of parts is 2 plus the sizes of all groups: sizes {2, 1}, {3} and {4} give 2 + 3 + 3
// + 4 = 12. extraParts and missingParts change only the number of parts made, not the counts
// written to zone 14, so a test can make the two disagree.
Profile grouped(const Group& g1, const Group& g2, const Group& g3, I4 closure, I4 flag, I4 extraParts = 0,
                I4 missingParts = 0) {
  fx::Words z(8, 0);
  rec::setI32(z.data(), P::kClosureByte, closure);
  P::setGroup3Flag(z.data(), flag);
  I4 total = 2;
  for (I4 group : {3, 2, 1}) {
    const Group& g = group == 1 ? g1 : group == 2 ? g2 : g3;
    rec::setI16(z.data(), P::contoursByte(group), I2(g.sizes.size()));
    for (std::size_t k = 0; k < g.sizes.size(); ++k) {
      rec::setI16(z.data(), P::partsByte(group, I4(k + 1)), I2(g.sizes[k]));
      total += g.sizes[k];
    }
  }
  Profile p;
  for (I4 k = 0; k < total + extraParts - missingParts; ++k) p.parts.push_back(fx::make(3, 0));
  p.element = fx::make(255, 24, p.parts, {{14, z}});
  return p;
}

// One caller's view of the two output lists. Both start without a table (handle 0), so the first
// call has to take one. The flag and counters start at -1 to show whether a call wrote them.
struct Lists {
  I4* sizesBase = hosttest::area<I4>(64);
  I4* curvesBase = hosttest::area<I4>(64);
  GrowList sizes{0, 0, 0, 0, 2}, curves{0, 0, 0, 0, 2};
  I4 flag = -1, contours = -1, ier = -1;
  std::vector<I4> sizeEntries() { return read(sizesBase, sizes); }
  std::vector<I4> curveEntries() { return read(curvesBase, curves); }
  // Reads by position, from 1 to count, so only the entries the call claims to have written are
  // compared, not the whole capacity.
  static std::vector<I4> read(I4* base, const GrowList& l) {
    std::vector<I4> v;
    for (I4 k = 1; k <= l.count; ++k) v.push_back(growlist::entryAtPosition<I4>(base, l, k));
    return v;
  }
  // Safe to repeat: a handle is cleared once its table is given back, and a list that never got a
  // table is skipped. The count is left as it was.
  void release() {
    if (sizes.handle != 0) detes(sizes.handle);
    if (curves.handle != 0) detes(curves.handle);
    sizes.handle = curves.handle = 0;
  }
};

// from counts from 1, as part positions do: slice(v, 7, 2) gives v[6] and v[7]. The vector must
// hold at least from - 1 + n items.
std::vector<I4> slice(const std::vector<I4>& v, I4 from, I4 n) {
  return std::vector<I4>(v.begin() + from - 1, v.begin() + from - 1 + n);
}

class Profiles : public ::testing::Test {
 protected:
  // The tolerance is set after the reset and gives the length limit of the sonscp tests a known
  // value.
  void SetUp() override {
    host::reset();
    hosttest::setTol(2, 0.01);
  }
};

TEST_F(Profiles, GroupsOfASubtype24Profile) {
  // group 3: one contour of 4 parts; group 2: one of 3; group 1: two of 2 and 1
  const Profile p = grouped({{2, 1}}, {{3}}, {{4}}, 1, 1);
  struct Case {
    I4 mode, flag, contours;
    std::vector<I4> sizes;
    I4 first, count;
  };
  // The mode is the group number. Parts 1 and 2 lead, group 3 takes 3 to 6, group 2 takes 7 to 9
  // and group 1 takes 10 to 12, which gives the expected first positions 10, 7 and 3.
  for (const Case& c : std::vector<Case>{{1, 1, 2, {2, 1}, 10, 3}, {2, 1, 1, {3}, 7, 3}, {3, 1, 1, {4}, 3, 4}}) {
    SCOPED_TRACE(c.mode);
    Lists l;
    ASSERT_EQ(soclpg(p.element, c.mode, l.flag, l.contours, l.sizesBase, l.sizes, l.curvesBase, l.curves, l.ier), 0);
    EXPECT_EQ(l.ier, 0);
    EXPECT_EQ(l.flag, c.flag);
    EXPECT_EQ(l.contours, c.contours);
    EXPECT_EQ(l.sizeEntries(), c.sizes);
    EXPECT_EQ(l.curveEntries(), slice(p.parts, c.first, c.count));
    I4 count = -1, ier = -1;
    EXPECT_EQ(soclce(p.element, c.mode, count, ier), 0);
    EXPECT_EQ(count, c.count);
    l.release();
  }
  // Both lists were released in each round, so a table still alive here would be one a call took
  // for itself and did not return.
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Profiles, ClosureWordAndEmptyGroup) {
  // group 2 not closed; group 1 has no contour but its one size word holds 2
  const Profile p = grouped({{}}, {{3}}, {{1}}, 0, 1, 2);
  fx::Words z;
  {
    I4 length = 0;
    std::byte* r = cdb::zone(p.element, 14, length);
    // Written straight into the stored zone, because grouped writes size words only for contours
    // that exist. The two extra parts made above are the curves this word counts.
    rec::setI16(r, P::partsByte(1, 1), 2);
  }
  Lists l;
  ASSERT_EQ(soclpg(p.element, 2, l.flag, l.contours, l.sizesBase, l.sizes, l.curvesBase, l.curves, l.ier), 0);
  EXPECT_EQ(l.flag, 0);
  l.release();
  Lists g;
  ASSERT_EQ(soclpg(p.element, 1, g.flag, g.contours, g.sizesBase, g.sizes, g.curvesBase, g.curves, g.ier), 0);
  EXPECT_EQ(g.contours, 0);
  EXPECT_EQ(g.sizeEntries(), std::vector<I4>{2});
  // Two leading parts, one of group 3 and three of group 2 come first, so group 1 starts at part
  // 7. Its two curves are found from the size word although the contour count is 0.
  EXPECT_EQ(g.curveEntries(), slice(p.parts, 7, 2));
  I4 count = 0, ier = 0;
  EXPECT_EQ(soclce(p.element, 1, count, ier), 0);
  EXPECT_EQ(count, 2);
  g.release();
}

TEST_F(Profiles, Refusals) {
  const Profile p = grouped({{2}}, {{1}}, {{1}}, 0, 1);
  const I4 profile6 = fx::make(255, 6), wrongType = fx::make(254, 24);
  // The counts ask for 2 + 1 + 1 + 2 = 6 parts and only 5 are made.
  const Profile short24 = grouped({{2}}, {{1}}, {{1}}, 0, 1, 0, 1);
  struct Case {
    const char* what;
    I4 profile, mode, ier, code;
  };
  // The trace code is the ier plus a thousands digit that tells the refusals apart: a bad mode and
  // a wrong element both give ier 27, but codes 2027 and 1027.
  for (const Case& c : std::vector<Case>{{"mode 4", p.element, 4, 27, 2027},
                                         {"mode 0", p.element, 0, 27, 2027},
                                         {"not a profile", wrongType, 1, 27, 1027},
                                         {"no zone 14", fx::make(255, 24), 1, 186, 3186},
                                         {"too few parts", short24.element, 1, 506, 7506}}) {
    SCOPED_TRACE(c.what);
    Lists l;
    // Empties the log so that the last trace entry read below comes from this call and not from
    // the case before.
    hostlog::clear();
    EXPECT_EQ(soclpg(c.profile, c.mode, l.flag, l.contours, l.sizesBase, l.sizes, l.curvesBase, l.curves, l.ier), 1);
    EXPECT_EQ(l.ier, c.ier);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "SOCLPG ;");
    EXPECT_EQ(l.curves.count, 0);
    I4 count = 0, ier = 0;
    // soclce has to refuse the same input with the same ier, so a caller may ask for the count
    // first and meet no different error later.
    EXPECT_EQ(soclce(c.profile, c.mode, count, ier), 1);
    EXPECT_EQ(ier, c.ier);
    l.release();
  }
  // other subtypes: nothing to do for soclpg and soclce, refused by soclpgt
  Lists l;
  EXPECT_EQ(soclpg(profile6, 1, l.flag, l.contours, l.sizesBase, l.sizes, l.curvesBase, l.curves, l.ier), 0);
  EXPECT_EQ(l.sizes.count, 0);
  I4 count = -1, ier = -1;
  EXPECT_EQ(soclce(profile6, 2, count, ier), 0);
  EXPECT_EQ(count, 0);
  hostlog::clear();
  // The same subtype 6 element that soclpg passed over with 0 is an error here, under the code
  // soclpg uses for a bad mode.
  EXPECT_EQ(soclpgt(profile6, 1, l.flag, l.contours, l.sizesBase, l.sizes, l.curvesBase, l.curves, l.ier), 1);
  EXPECT_EQ(l.ier, 27);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2027);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "SOCLPGT ;");
}

TEST_F(Profiles, Group3FlagOutsideOneAndTwo) {
  // Reads the flag from the stored element, not from an output argument, so the tests see whether
  // a call changed the profile itself.
  auto flagOf = [](I4 profile) {
    I4 length = 0;
    return P::group3Flag(cdb::zone(profile, 14, length));
  };
  // no curves in group 3: the flag word is reset and both entries succeed
  for (bool viaCount : {false, true}) {
    SCOPED_TRACE(viaCount);
    // Group 3 has one contour of size 0, so the flag value 3 guards no curves and can be reset to
    // 0.
    const Profile p = grouped({{1}}, {{1}}, {{0}}, 0, 3);
    Lists l;
    I4 count = -1;
    const I4 r = viaCount ? soclce(p.element, 3, count, l.ier)
                          : soclpg(p.element, 3, l.flag, l.contours, l.sizesBase, l.sizes, l.curvesBase, l.curves, l.ier);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(l.ier, 0);
    EXPECT_EQ(flagOf(p.element), 0);
    l.release();
  }
  // curves in group 3: refused, the flag word kept
  const Profile p = grouped({{1}}, {{1}}, {{2}}, 0, 3);
  Lists l;
  hostlog::clear();
  EXPECT_EQ(soclpg(p.element, 3, l.flag, l.contours, l.sizesBase, l.sizes, l.curvesBase, l.curves, l.ier), 1);
  EXPECT_EQ(l.ier, 186);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 7186);
  // A refused call must not have touched the element: the reset belongs only to the case without
  // curves.
  EXPECT_EQ(flagOf(p.element), 3);
  l.release();
  // flag 0: group 3 is not in use
  const Profile off = grouped({{1}}, {{1}}, {{2}}, 0, 0);
  Lists m;
  EXPECT_EQ(soclpg(off.element, 3, m.flag, m.contours, m.sizesBase, m.sizes, m.curvesBase, m.curves, m.ier), 0);
  EXPECT_EQ(m.flag, 0);
  // Group 3 does hold a contour of two curves here, yet nothing is listed and the call succeeds,
  // because the flag word is looked at first.
  EXPECT_EQ(m.sizes.count, 0);
  EXPECT_EQ(m.curves.count, 0);
}

TEST_F(Profiles, ListsTooSmallAreTakenAgainAndLargeOnesUsedInPlace) {
  const Profile p = grouped({{1}}, {{3}}, {{1}}, 1, 1);
  // a curves list of capacity 1 holding a table: the entry goes into that table
  Lists l;
  I4 position = 0, handle = 0;
  // Takes a table of one entry by hand, to stand for a list left over from an earlier call. From
  // here on l owns the handle, and release gives it back.
  ASSERT_EQ(altes(l.curvesBase, 2, 1, position, handle), 0);
  l.curves = GrowList{handle, position, 1, 0, 2};
  // A marker at the base itself: it would be lost if the entry were written relative to the base
  // and not at the table's start.
  l.curvesBase[0] = 777;
  ASSERT_EQ(soclpg(p.element, 1, l.flag, l.contours, l.sizesBase, l.sizes, l.curvesBase, l.curves, l.ier), 0);
  EXPECT_EQ(l.curves.handle, handle);
  EXPECT_EQ(l.curves.start, position);
  // Parts 1 and 2 lead, part 3 is group 3 and parts 4 to 6 are group 2, so group 1 is part 7 alone
  // and fits the capacity of 1.
  EXPECT_EQ(l.curveEntries(), slice(p.parts, 7, 1));
  EXPECT_EQ(l.curvesBase[0], 777);
  // too small: released and taken again at the size needed
  ASSERT_EQ(soclpg(p.element, 2, l.flag, l.contours, l.sizesBase, l.sizes, l.curvesBase, l.curves, l.ier), 0);
  EXPECT_EQ(l.curves.capacity, 3);
  EXPECT_EQ(l.curveEntries(), slice(p.parts, 4, 3));
  l.release();
  // Also shows that the one-entry table was given back when the larger one replaced it, as release
  // knows only the newest handle.
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Profiles, SoclpgtTakesAllParts) {
  struct Case {
    I4 subtype;
    std::vector<I4> sizes;
    I4 parts, result, ier;
  };
  // Subtypes 4 and 10 keep their counts at different bytes. The sizes must add up to the number of
  // parts exactly: {2, 2} is refused with 5 parts as well as with 3.
  for (const Case& c : std::vector<Case>{{4, {2, 3}, 5, 0, 0}, {10, {1, 1, 2}, 4, 0, 0}, {10, {2, 2}, 5, 1, 506},
                                         {10, {2, 2}, 3, 1, 506}}) {
    SCOPED_TRACE(c.subtype);
    fx::Words z(24, 0);
    const std::size_t at = rec::ContourProfile::contoursByte(c.subtype);
    rec::setI16(z.data(), at, I2(c.sizes.size()));
    // The sizes are 16-bit values right behind the contour count: the first at + 2, the second at
    // + 4.
    for (std::size_t k = 0; k < c.sizes.size(); ++k) rec::setI16(z.data(), at + 2 * (k + 1), I2(c.sizes[k]));
    std::vector<I4> parts;
    for (I4 k = 0; k < c.parts; ++k) parts.push_back(fx::make(3, 0));
    const I4 profile = fx::make(255, c.subtype, parts, {{14, z}});
    Lists l;
    EXPECT_EQ(soclpgt(profile, 0, l.flag, l.contours, l.sizesBase, l.sizes, l.curvesBase, l.curves, l.ier), c.result);
    EXPECT_EQ(l.ier, c.ier);
    // Checked for the refused cases too: the sizes are already listed when the mismatch with the
    // parts is found.
    EXPECT_EQ(l.sizeEntries(), c.sizes);
    if (c.result == 0) {
      EXPECT_EQ(l.flag, 1);
      EXPECT_EQ(l.contours, I4(c.sizes.size()));
      EXPECT_EQ(l.curveEntries(), parts);
    }
    l.release();
  }
}

// A general curve (247) of `arcs` straight arcs of length 1 along x, limits over arcs
// first .. last.
I4 straightCurve(I4 arcs, I4 first, I4 last) {
  // Two coefficients per arc make it linear: arc a runs along x = a + t for t from 0 to 1, so
  // three arcs cover 0 to 3.
  const I4 n = 2;
  fx::Words z(std::size_t(1 + arcs * rec::SpaceArc::words(n)), 0);
  rec::store(z.data(), rec::CurveHead{I2(arcs), rec::CurveHead::kFormat, 0, 0});
  for (I4 a = 0; a < arcs; ++a) {
    // Word numbers start at 1. Word 1 is the head and the arcs follow from word 2, each
    // rec::SpaceArc::words(n) long.
    const I4 w = 2 + a * rec::SpaceArc::words(n);
    rec::store(z.data(), rec::ArcHeader{I2(rec::SpaceArc::words(n)), I2(n), 2, 0}, w);
    // w already names the arc's first word and coefWord counts from 1 as well, hence the - 1.
    rec::setF64w(z.data(), w + rec::SpaceArc::coefWord(n, 0, 1) - 1, R8(a));
    rec::setF64w(z.data(), w + rec::SpaceArc::coefWord(n, 0, 2) - 1, 1.0);
  }
  fx::Words limits(3, 0);
  rec::store(limits.data(), rec::CurveLimits{I2(first), I2(last), 0, 0.0, 1.0});
  return fx::make(247, 0, {}, {{2, z}, {3, limits}});
}

// The line's own record is all zeros, so only the parameters tell lines apart: (2, 2) counts as
// having no length, (1, 1 + 5 tol) as 5 tol.
I4 lineGeometry(R8 t0, R8 t1) {
  fx::Words limits(3, 0);
  rec::store(limits.data(), rec::LineParameters{t0, t1, 0});
  return fx::make(246, 0, {}, {{2, fx::Words(6, 0)}, {3, limits}});
}

// The curves hang on the contour through ring 122 and are not its parts; sonscp has to find them
// there.
I4 contourOf(const std::vector<I4>& curves) {
  const I4 c = fx::make(12, 0);
  for (I4 g : curves) cdb::joinRing(122, g, c);
  return c;
}

// The test builder's prism profile: a rectangle of four defined lines as one contour
// element, a defined circle as the second contour; zone 14 read back by soclpgt.
TEST_F(Profiles, SoclpgtReadsTheBuildersPrismProfile) {
  auto line = [](rec::Point3 p, rec::Point3 q) {
    // The record is the direction q - p followed by the start p. With limits 0 and 1 the line then
    // ends exactly at q.
    const R8 record[6] = {q[0] - p[0], q[1] - p[1], q[2] - p[2], p[0], p[1], p[2]}, limits[3] = {0, 1, 0};
    I4 owner = 0, ier = -1;
    EXPECT_EQ(defln(0, record, limits, 0, owner, ier), 0);
    return owner;
  };
  // The second line runs from (10, 5) down to (10, 0), against the way round the rectangle; the
  // sense -1 given to the contour below makes up for it.
  const std::vector<I4> lines = {line({0, 0, 0}, {10, 0, 0}), line({10, 5, 0}, {10, 0, 0}),
                                 line({10, 5, 0}, {0, 5, 0}), line({0, 5, 0}, {0, 0, 0})};
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const R8 circle[7] = {0.0, 5.0, 2.5, 1.0, 0.0, 0.0, 2 * 3.141592653589793};
  I4 conic = 0, ier = -1;
  ASSERT_EQ(defcan(0, circle, plane, 0, conic, ier), 0);
  const I4 rectangle = hostmodel::contour(lines, {1, -1, 1, 1});
  using CP = rec::ContourProfile;
  fx::Words words(19, 0);
  // Three values of axis, then three planes of four values each. The second plane is 0, 0, 1, -4,
  // that is z = 4, and its last value is read back below.
  const R8 frame[15] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, -4, 0, 0, 1, 0};
  for (int k = 0; k < 15; ++k) rec::setF64w(words.data(), CP::kAxisWord + k, frame[k]);
  const I4 profile = hostmodel::profile(4, {{rectangle}, {conic}}, words);
  Lists l;
  ASSERT_EQ(soclpgt(profile, 0, l.flag, l.contours, l.sizesBase, l.sizes, l.curvesBase, l.curves, l.ier), 0);
  EXPECT_EQ(l.contours, 2);
  // The rectangle is a single part whatever it contains, so its size is 1 and not 4. Only sonscp
  // looks inside it.
  EXPECT_EQ(l.sizeEntries(), (std::vector<I4>{1, 1}));
  EXPECT_EQ(l.curveEntries(), (std::vector<I4>{rectangle, conic}));
  l.release();
  // The contour's members are the four lines, each longer than TOL(2).
  I4 count = -1;
  EXPECT_EQ(sonscp(rectangle, count, ier), 0);
  EXPECT_EQ(count, 4);
  // Words 4-18: the axis and the three plane equations, as the prism routines read them.
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(profile, 14, address, length), 0);
  const std::byte* z = blk::zoneStart(address);
  EXPECT_EQ(rec::f64w(z, CP::kAxisWord + 2), 1.0);
  EXPECT_EQ(rec::f64w(z, CP::kPlane2Word + 3), -4.0);
  // This test never sets the contour count in its words; the 2 was written by the profile builder
  // from the two contours given to it.
  EXPECT_EQ(rec::i16at(z, CP::contoursByte(4)), 2);
}

TEST_F(Profiles, SonscpCountsCurvesLongerThanTheTolerance) {
  const R8 tol = blk::TOL(2);
  fx::Words conic(7, 0);
  // On a radius of 1 the parameter range tol / 2 gives a length of 0.005, under the limit of 0.01.
  rec::store(conic.data(), rec::CanonicalCurveRecord{0, 0, 0, 1, 0, 0.5, 0.5 + tol / 2});
  const I4 shortConic = fx::make(248, 0, {}, {{2, conic}});
  const I4 c = contourOf({lineGeometry(2, 2), lineGeometry(1, 1 + 5 * tol), straightCurve(3, 1, 3), shortConic,
                          straightCurve(1, 1, 1), fx::make(4, 0)});
  I4 count = -1, ier = -1;
  EXPECT_EQ(sonscp(c, count, ier), 0);
  EXPECT_EQ(count, 3);  // the line of 5 TOL(2) and both general curves
  EXPECT_EQ(ier, 0);
  // a contour among the parts counts as its curves
  fx::Words z(8, 0);
  rec::setI16(z.data(), P::contoursByte(1), 1);
  rec::setI16(z.data(), P::partsByte(1, 1), 2);
  // Groups 3 and 2 are empty, so group 1 starts at part 3 with the contour and one plain element.
  // The contour brings its 3 counted curves and the plain element 1, which makes 4.
  const I4 profile = fx::make(255, 24, {fx::make(3, 0), fx::make(3, 0), c, fx::make(3, 0)}, {{14, z}});
  EXPECT_EQ(soclce(profile, 1, count, ier), 0);
  EXPECT_EQ(count, 4);
  // a curve without its record
  const I4 bare = contourOf({fx::make(246, 0)});
  hostlog::clear();
  EXPECT_EQ(sonscp(bare, count, ier), 1);
  EXPECT_EQ(ier, 202);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 1202);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "SONSCP ;");
}

TEST_F(Profiles, RefuseEachAllocation) {
  I4 profile = 0, count = 0;
  Lists* l = nullptr;
  // Deletes only the Lists object. Its tables are given back inside each run, before teardown.
  auto teardown = [&] { delete l; };
  // sonscp: a curve over 25 arcs needs a work table
  testsupport::refuseEachAllocationInTurn([&] { profile = contourOf({straightCurve(25, 1, 25)}); },
                                          [&] {
                                            I4 ier = 0;
                                            sonscp(profile, count, ier);
                                            return ier;
                                          },
                                          36);
  // The 25 arcs belong to one curve, so the count is 1 however many arcs have to be measured.
  EXPECT_EQ(count, 1);
  // soclpg: sizes and curves lists; soclpgt the same
  testsupport::refuseEachAllocationInTurn([&] {
                                            profile = grouped({{2, 1}}, {{1}}, {{1}}, 0, 1).element;
                                            l = new Lists;
                                          },
                                          [&] {
                                            soclpg(profile, 1, l->flag, l->contours, l->sizesBase, l->sizes,
                                                   l->curvesBase, l->curves, l->ier);
                                            l->release();  // the caller's, on every path
                                            return l->ier;
                                          },
                                          36, teardown);
  testsupport::refuseEachAllocationInTurn(
      [&] {
        fx::Words z(20, 0);
        rec::setI16(z.data(), rec::ContourProfile::contoursByte(10), 2);
        rec::setI16(z.data(), rec::ContourProfile::contoursByte(10) + 2, 1);
        rec::setI16(z.data(), rec::ContourProfile::contoursByte(10) + 4, 1);
        profile = fx::make(255, 10, {fx::make(3, 0), fx::make(3, 0)}, {{14, z}});
        l = new Lists;
      },
      [&] {
        soclpgt(profile, 0, l->flag, l->contours, l->sizesBase, l->sizes, l->curvesBase, l->curves, l->ier);
        l->release();
        return l->ier;
      },
      36, teardown);
  // soclce, mode 3: the reset of the flag word, and a contour's work table
  testsupport::refuseEachAllocationInTurn(
      [&] {
        const Profile p = grouped({{1}}, {{1}}, {{1}}, 0, 1);
        // Part 3 is the only curve of group 3, behind the two leading parts. The long curve put
        // there makes soclce reach the work table through the contour.
        cdb::replacePart(p.element, 3, contourOf({straightCurve(25, 1, 25)}));
        profile = p.element;
      },
      [&] {
        I4 ier = 0;
        soclce(profile, 3, count, ier);
        return ier;
      },
      36);
  // Flag 5 with no curves in group 3 leads to the reset of the flag word, and a refusal during
  // that write has to come back as 36.
  testsupport::refuseEachAllocationInTurn([&] { profile = grouped({{1}}, {{1}}, {{0}}, 0, 5).element; },
                                          [&] {
                                            I4 ier = 0;
                                            soclce(profile, 3, count, ier);
                                            return ier;
                                          },
                                          36);
}

}  // namespace
