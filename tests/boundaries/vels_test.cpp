// Volume-level elements: voveco, defvel, volmat, ornvol, slxvoz; the listing expfr2.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "boundaries/boundaries.h"
#include "elements/growlist.h"
#include "host/cdb_internal.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using Words = std::vector<std::uint64_t>;

// Checks the volume-level routines against a simulated host that is reset before each test, so no
// element or zone carries over from one test to the next. The hand-built records from descriptor
// and senses feed voveco directly and reach defvel through define; the other tests build elements
// in the store and read back the zones the routines wrote. A refusal is checked from two sides:
// the returned error code, and the last trace entry, which tells at which point the routine gave
// up. Tests that make the host refuse a request also check that nothing half-made stays behind.
class Vels : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A VolumeDescriptor of blocks with the given counts (steps (k + 5) / 2).
Words descriptor(const std::vector<I4>& counts, I2 format = 0) {
  // Five head words come first, so a descriptor without blocks is 5 words long. One block of 9
  // faces adds (9 + 5) / 2 = 7 words and gives 12, the length the voveco table expects.
  Words d(5, 0);
  rec::setI16(d.data(), 0, format);
  rec::setI16(d.data(), 2, I2(counts.size()));
  I4 position = 0;
  for (I4 k : counts) {
    // A negative count is clamped for the step only: -1 still gets a block of 2 words, while the
    // count itself is stored as -1, so a test can present it to voveco in a block that is
    // otherwise well formed.
    const I4 step = (std::max(k, 0) + 5) / 2;
    const std::size_t at = d.size();
    d.resize(at + std::size_t(step), 0);
    rec::setI16(&d[at], 0, I2(step));
    rec::setI16(&d[at], 2, I2(k));
    // Positions run on across the blocks and do not restart: counts 1 and 1 give positions 1 and
    // 2.
    for (I4 f = 1; f <= k; ++f) rec::setI32(&d[at], rec::VolumeBlockHead::positionByte(f), ++position);
  }
  return d;
}
// A sense record of w skins for the counts (no sense bytes set).
Words senses(const std::vector<I4>& counts, I4 faces) {
  Words s(std::size_t(rec::BoundaryRecord::words(I4(counts.size()), faces)), 0);
  rec::BoundaryRecord::setDomains(s.data(), I4(counts.size()));
  for (std::size_t k = 0; k < counts.size(); ++k) rec::BoundaryRecord::setFaces(s.data(), I4(k + 1), counts[k]);
  return s;
}

TEST_F(Vels, VovecoChecksTheTwoDescriptors) {
  // The bad counts are chosen so that only one check can catch them: 3 and 0, like -1 and 4, add
  // up to the announced 3 faces, so the sum alone would pass. The row with two faults fixes the
  // order of the checks, since stage 7 for the counts is reported before stage 11 for the length.
  struct Case {
    const char* what;
    Words d;
    I4 length;
    I4 skins, faces, senseLength;
    I4 stage;  // 0 accepted
  };
  const Words one = descriptor({1});
  for (const Case& c : std::vector<Case>{
           {"one block of one face", one, 8, 1, 1, 2, 0},
           {"4 skins and 9 faces", descriptor({9}), 12, 4, 9, 4, 0},
           {"format word", descriptor({1}, 3), 8, 1, 1, 2, 1},
           {"no block", descriptor({}), 5, 1, 1, 2, 2},
           {"counts 3 and 0", descriptor({3, 0}), 5 + 4 + 2, 1, 3, 2, 6},
           {"counts -1 and 4", descriptor({-1, 4}), 5 + 2 + 4, 1, 3, 2, 5},
           {"counts off and a wrong length", descriptor({2}), 99, 1, 3, 2, 7},
           {"a wrong length", descriptor({2}), 9, 1, 2, 2, 11},
           {"a sense record of the wrong length", descriptor({2}), 8, 1, 2, 3, 8}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    Words s(std::size_t(std::max(c.senseLength, 1)), 0);
    // Only the number of skins is filled in; the face counts per skin stay 0. The accepted rows
    // therefore show that voveco does not hold those counts against the number of faces.
    rec::setI16(s.data(), 0, I2(c.skins));
    I4 ier = -1;
    EXPECT_EQ(voveco(c.d.data(), c.length, s.data(), c.senseLength, c.faces, ier), c.stage == 0 ? 0 : 1);
    EXPECT_EQ(ier, c.stage == 0 ? 0 : 23);
    if (c.stage != 0) {
      const auto* t = hostlog::last(hostlog::Kind::Trace);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->text, "VOVECO  ");
      EXPECT_EQ(t->code, c.stage);
    }
  }
  // a step of 0 would read the same block again: refused as a length fault
  Words zeroStep = descriptor({1, 1});
  // Word 5 is the first block, right after the head. The length passed, 5 + 3 + 3 = 11, and the 2
  // faces are both right, so the step is the only fault.
  rec::setI16(&zeroStep[5], 0, 0);
  Words s = senses({2}, 2);
  I4 ier = -1;
  EXPECT_EQ(voveco(zeroStep.data(), 11, s.data(), 2, 2, ier), 1);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 11);
}

TEST_F(Vels, VolmatWritesTheCountsOnly) {
  I2 out[4] = {9, 9, 9, 9};
  // 70000 does not fit 16 bits: its low half, 70000 - 65536 = 4464, is what gets stored. The
  // fourth entry is a guard that must keep its 9, as two values fill just three entries.
  const I4 values[2] = {5, 70000};
  volmat(2, values, out);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 5);
  EXPECT_EQ(out[2], I2(70000 & 0xFFFF));
  EXPECT_EQ(out[3], 9);
  volmat(0, values, out);
  EXPECT_EQ(out[0], 0);
  // With no values only the leading count is written, so the 5 of the call before is still there.
  EXPECT_EQ(out[1], 5);
}

// The -1 starting values make an output that defvel did not set distinguishable from a 0 it wrote.
struct Made {
  I4 result = -1, vel = -1, ier = -1;
};
// Wraps the faces into one block and one skin, with matching lengths, so that a refusal comes from
// the reference, the faces or the host and not from the descriptors. The flag follows the host's
// logicals, -1 for true and 0 for false.
Made define(I4 reference, bool volume, const std::vector<I4>& faces) {
  const I4 n = I4(faces.size());
  const Words d = descriptor({n});
  const Words s = senses({n}, n);
  const std::vector<I4> zeros(faces.size(), 0);
  Made m;
  const std::int8_t flag = volume ? -1 : 0;
  m.result = defvel(reference, flag, d.data(), I4(d.size()), s.data(), I4(s.size()), faces.data(), zeros.data(), n,
                    m.vel, m.ier);
  return m;
}

TEST_F(Vels, DefvelDefinesTheVelWithItsTwoZones) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces(box.faces.begin(), box.faces.end());
  for (bool volume : {true, false}) {
    SCOPED_TRACE(volume);
    const Made m = define(0, volume, faces);
    ASSERT_EQ(m.result, 0);
    EXPECT_EQ(m.ier, 0);
    I4 type = 0, subtype = -1;
    lectyp(m.vel, type, subtype);
    EXPECT_EQ(type, volume ? 254 : 253);
    EXPECT_EQ(subtype, 0);
    I4 a = 0, l = 0, parts = 0;
    EXPECT_EQ(adres1(m.vel, 2, a, l), 0);
    EXPECT_EQ(l, 10);  // 5 + one block of step (6 + 5) / 2
    EXPECT_EQ(adres1(m.vel, 59, a, l), 0);
    // One word for the two 16-bit counts, and one for the six sense bytes.
    EXPECT_EQ(l, 2);
    lectp0(m.vel, parts);
    EXPECT_EQ(parts, 6);
  }
  for (const auto& finding : hosttest::checkStore()) ADD_FAILURE() << finding;
}

TEST_F(Vels, DefvelReferences) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces(box.faces.begin(), box.faces.end());
  // a solid of type 17 with its exact form: the new VEL joins the form
  const I4 solid = hostmodel::solidWithForm(17, {});
  Made m = define(solid, true, faces);
  EXPECT_EQ(m.result, 0);
  I4 form = 0;
  ASSERT_EQ(lecchn(122, solid, 0, form), 0);
  I4 position = 0;
  // lecnu2 returns 0 when it finds the new VEL in the form, which proves the link from the form's
  // side.
  EXPECT_EQ(lecnu2(form, m.vel, 0, position), 0);
  // a model of subtype 46: accepted, nothing linked
  const I4 model = hosttest::newModel(46);
  m = define(model, true, faces);
  EXPECT_EQ(m.result, 0);
  // a volume: refused before anything is defined
  const std::size_t vels = hosttest::liveCount(254);
  // The count before the call is taken after the two definitions above, so it already includes
  // their VELs and must not move.
  m = define(box.volume, true, faces);
  EXPECT_EQ(m.result, 1);
  EXPECT_EQ(m.ier, 88);
  EXPECT_EQ(m.vel, 0);
  EXPECT_EQ(hosttest::liveCount(254), vels);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 1088);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "DEFVEL  ");
}

TEST_F(Vels, DefvelRetriesTheReservationOnce) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces(box.faces.begin(), box.faces.end());
  // One failed reservation is absorbed by the second try; two in a row exhaust it. In the trace
  // code 3036 the last three digits repeat the error code 36, as they do in the other defvel codes
  // here.
  hosttest::failPlace(1);
  Made m = define(0, true, faces);
  EXPECT_EQ(m.result, 0);
  EXPECT_NE(m.vel, 0);
  hosttest::failPlace(2);
  m = define(0, true, faces);
  EXPECT_EQ(m.result, 1);
  EXPECT_EQ(m.ier, 36);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 3036);
  hosttest::failPlace(0);
}

TEST_F(Vels, DefvelOfTemporaryFacesMakesATemporaryVel) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces(box.faces.begin(), box.faces.end());
  // One temporary face out of six is enough to make the whole VEL temporary.
  cdb::setFlags(faces[0], true, true, false, false);
  const Made m = define(0, true, faces);
  ASSERT_EQ(m.result, 0);
  EXPECT_TRUE(cdb::flags(m.vel).temporary);
}

TEST_F(Vels, OrnvolAddsTheBytesOnceUnlessForced) {
  // a VEL of two domains (two separate boxes) whose zone 59 holds counts only
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto b = hostmodel::box({3, 0, 0}, {4, 1, 1});
  std::vector<I4> faces(a.faces.begin(), a.faces.end());
  faces.insert(faces.end(), b.faces.begin(), b.faces.end());
  const Words d = descriptor({12});
  // A single word holds the number of domains and both counts (3 x 2 bytes), leaving no room for
  // sense bytes. That is the state in which ornvol has to add them itself.
  Words s(1, 0);
  rec::BoundaryRecord::setDomains(s.data(), 2);
  rec::BoundaryRecord::setFaces(s.data(), 1, 6);
  rec::BoundaryRecord::setFaces(s.data(), 2, 6);
  cdb::NewElement e;
  e.type = 254;
  for (I4 f : faces) e.parts.push_back({f, 0});
  e.zones = {{2, d}, {59, s}};
  I4 ier = 0;
  const I4 vel = cdb::create(e, ier);
  I4 element = vel;
  ornvol(element, ier);
  ASSERT_EQ(ier, 0);
  I4 address = 0, length = 0;
  // The zone has grown from 1 word to 3, the 12 sense bytes taking 2 more, so its address is
  // looked up after the call.
  ASSERT_EQ(adres1(vel, 59, address, length), 0);
  ASSERT_EQ(length, 1 + 2);
  std::byte* z = blk::zoneStart(address);
  for (I4 k = 1; k <= 12; ++k)
    EXPECT_EQ(rec::BoundaryRecord::senseCode(z, k), k <= 6 ? -1 : 0) << k;  // the second domain complemented
  // a record with its bytes is left alone
  rec::BoundaryRecord::setSense(z, 1, -1);
  rec::BoundaryRecord::setSense(z, 2, -1);
  // Face 2 was computed as -1 and is now overwritten to read 0. The value thus tells the two
  // behaviours apart: 0 after a call that leaves the record alone, -1 after one that recomputes
  // it.
  rec::put<std::uint8_t>(z, rec::BoundaryRecord::senseByte(2, 2), 0x00);
  ornvol(element, ier);
  ASSERT_EQ(adres1(vel, 59, address, length), 0);
  EXPECT_EQ(rec::BoundaryRecord::senseCode(blk::zoneStart(address), 2), 0);
  // negated: recomputed, and the caller's word made positive
  element = -vel;
  ornvol(element, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(element, vel);
  ASSERT_EQ(adres1(vel, 59, address, length), 0);
  EXPECT_EQ(rec::BoundaryRecord::senseCode(blk::zoneStart(address), 2), -1);
}

TEST_F(Vels, OrnvolRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // zone 59 absent; counts announcing more faces than the element has
  cdb::NewElement e;
  e.type = 254;
  for (I4 f : box.faces) e.parts.push_back({f, 0});
  I4 ier = 0;
  I4 bare = cdb::create(e, ier);
  ornvol(bare, ier);
  EXPECT_EQ(ier, 202);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, " ORNVOL ");
  Words s(1, 0);
  rec::BoundaryRecord::setDomains(s.data(), 1);
  rec::BoundaryRecord::setFaces(s.data(), 1, 9);
  e.zones = {{59, s}};
  I4 many = cdb::create(e, ier);
  hostlog::clear();
  ornvol(many, ier);
  EXPECT_EQ(ier, 23) << "fewer faces than counted: no orientation, and a failure";
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 23);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(many, 59, address, length), 0);
  EXPECT_EQ(length, 1);
  // Seven counts and the number itself need 16 bytes, but the zone is one word of 8.
  rec::BoundaryRecord::setDomains(blk::zoneStart(address), 7);  // counts past the zone
  ornvol(many, ier);
  EXPECT_EQ(ier, 23);
}

TEST_F(Vels, OrnvolRefusingEachAllocation) {
  I4 vel = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        std::vector<std::pair<I4, int>> d;
        for (I4 f : hostmodel::box({0, 0, 0}, {1, 1, 1}).faces) d.push_back({f, 1});
        vel = hostmodel::vel({d});
      },
      [&] {
        // The minus sign forces the computation. With a positive number, a record that already had
        // its bytes would be left alone and the refused request might never be made.
        I4 element = -vel, ier = 0;
        ornvol(element, ier);
        return ier;
      },
      36);
}

TEST_F(Vels, SlxvozSkinOfThreeFaces) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 vel = hostmodel::vel({{{box.faces[0], 1}, {box.faces[1], -1}, {box.faces[2], 1}}}, 253);
  std::uint64_t* record = hosttest::area<std::uint64_t>(8);
  I4* faces = hosttest::area<I4>(3);
  I4* second = hosttest::area<I4>(3);
  I4 n = 0, skin = 0, ier = -1;
  const std::int8_t yes = -1;
  // The record is passed twice, as words and as 16-bit integers, and both arguments are the same
  // storage.
  EXPECT_EQ(slxvoz(vel, yes, record, reinterpret_cast<I2*>(record), faces, second, n, skin, ier), 0);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(n, 3);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(skin, 31, address, length), 0);
  // A head word and three 4-byte senses make 20 bytes, rounded up to 3 words. The senses are
  // stored as floats from byte 8 on, in the order of the faces.
  EXPECT_EQ(length, 3);
  const std::byte* z = blk::zoneStart(address);
  EXPECT_EQ(rec::i16at(z, 0), 0);
  EXPECT_EQ(rec::f32at(z, 8), 1.0f);
  EXPECT_EQ(rec::f32at(z, 12), -1.0f);
  EXPECT_EQ(rec::f32at(z, 16), 1.0f);
}

TEST_F(Vels, SlxvozLeavesNoSkinWithoutItsZone) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 vel = hostmodel::vel({{{box.faces[0], 1}, {box.faces[1], 1}}}, 253);
  std::uint64_t* record = hosttest::area<std::uint64_t>(8);
  I4* faces = hosttest::area<I4>(2);
  I4* second = hosttest::area<I4>(2);
  const std::size_t skins = hosttest::liveCount(13);
  // the skin's definition (its text zone) is request 1; zone 31 is request 2
  hosttest::refuseAllocation(2);
  I4 n = 0, skin = -1, ier = -1;
  const std::int8_t yes = -1;
  EXPECT_EQ(slxvoz(vel, yes, record, reinterpret_cast<I2*>(record), faces, second, n, skin, ier), 1);
  // Refusal is switched off before the checks. The skin number must have gone from -1 to 0 and the
  // count of live skins must be unchanged: a skin that was defined but could not get its zone has
  // to be removed again.
  hosttest::refuseAllocation(0);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(skin, 0);
  EXPECT_EQ(hosttest::liveCount(13), skins);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 4036);
}

// Three lists for expfr2 in the host memory.
struct Lists {
  I4* areas[3] = {hosttest::area<I4>(2), hosttest::area<I4>(2), hosttest::area<I4>(2)};
  GrowList l[3] = {{0, 0, 0, 0, 2}, {0, 0, 0, 0, 2}, {0, 0, 0, 0, 2}};
  I4 skins = -1, ier = -1;
  void run(I4 element) { expfr2(element, skins, areas[0], l[0], areas[1], l[1], areas[2], l[2], ier); }
  std::vector<I4> values(int k) const {
    std::vector<I4> v;
    for (I4 i = 1; i <= l[k].count; ++i) v.push_back(growlist::entry<I4>(areas[k], l[k], i));
    return v;
  }
  ~Lists() {
    for (auto& list : l)
      if (list.handle != 0) detes(list.handle);
  }
};

TEST_F(Vels, Expfr2ListsSkinsFacesAndSenses) {
  const auto a = hostmodel::box({0, 0, 0}, {4, 4, 4});
  const auto b = hostmodel::box({1, 1, 1}, {2, 2, 2});
  std::vector<std::pair<I4, int>> d1, d2;
  for (I4 f : a.faces) d1.push_back({f, 1});
  for (I4 f : b.faces) d2.push_back({f, -1});
  std::vector<I4> all(a.faces.begin(), a.faces.end());
  all.insert(all.end(), b.faces.begin(), b.faces.end());
  std::vector<I4> signs(6, 1);
  signs.insert(signs.end(), 6, -1);
  for (I4 element : {hostmodel::volume({d1, d2}), hostmodel::vel({d1, d2})}) {
    Lists l;
    l.run(element);
    ASSERT_EQ(l.ier, 0);
    EXPECT_EQ(l.skins, 2);
    EXPECT_EQ(l.values(0), (std::vector<I4>{6, 6}));
    EXPECT_EQ(l.values(1), all);
    EXPECT_EQ(l.values(2), signs);
  }
  Lists s;
  s.run(hostmodel::skin({a.faces[0], a.faces[1]}, {1, -1}));
  ASSERT_EQ(s.ier, 0);
  EXPECT_EQ(s.skins, 1);
  EXPECT_EQ(s.values(0), (std::vector<I4>{2}));
  // The reversed face of a skin is listed as 0, whereas in a volume or a VEL it is listed as -1.
  EXPECT_EQ(s.values(2), (std::vector<I4>{1, 0}));
}

TEST_F(Vels, Expfr2Refusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 fr0 = hostmodel::fr0({hostmodel::point({0, 0, 0})});
  struct Case {
    const char* what;
    I4 element, ier, code;
  };
  for (const Case& c : std::vector<Case>{{"no element", 0, 88, 1088},
                                         {"an FR0", fr0, 27, 8027},
                                         {"a face", box.faces[0], 27, 8027}}) {
    SCOPED_TRACE(c.what);
    Lists l;
    l.run(c.element);
    EXPECT_EQ(l.ier, c.ier);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "EXPFR2  ");
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
  }
  I4 volume = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        std::vector<std::pair<I4, int>> dd;
        for (I4 f : hostmodel::box({0, 0, 0}, {1, 1, 1}).faces) dd.push_back({f, 1});
        volume = hostmodel::volume({dd});
      },
      [&] {
        Lists l;
        l.run(volume);
        if (l.ier != 0) {
          // On failure expfr2 must have given back its own tables and cleared the handles; the
          // destructor would otherwise release them and hide the leak.
          for (const auto& list : l.l) EXPECT_EQ(list.handle, 0);
        }
        return l.ier;
      },
      36);
}

TEST_F(Vels, DefvelRefusingEachAllocation) {
  std::vector<I4> faces;
  std::size_t vels = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        faces.assign(box.faces.begin(), box.faces.end());
        vels = hosttest::liveCount(254);
      },
      [&] {
        const Made m = define(0, true, faces);
        // A VEL number returned together with an error means that the element exists without its
        // zone 59. It is erased here so that the count below holds for both kinds of failure: one
        // more VEL on success, none otherwise.
        if (m.ier != 0 && m.vel != 0) {  // defined, its zone 59 refused: the caller's to erase
          EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 5036);
          I4 e = 0;
          mbueff(m.vel, e);
        }
        EXPECT_EQ(hosttest::liveCount(254), vels + (m.ier == 0 ? 1 : 0));
        return m.ier;
      },
      36);
}

}  // namespace
