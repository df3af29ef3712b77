// Volume elements and VELs: crevol, crevel / crevel2, vorvol, defvol, and the host's
// creation commands gcwvol and gcwski.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "elements/volumes.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using hostmodel::num;

// Runs the volume and VEL routines against a small host model. SetUp resets the host before a
// test, so elements and traces start afresh. A typical test builds a box, passes its faces as one
// flat list split by a counts array, then checks the answer, the zones read back through
// zoneWords, the number of live elements and the last trace. The refusal tests share a box and a
// baseline count between a set-up lambda and an action lambda, and the action hands its error code
// back to the helper. The gcwvol and gcwski tests pass numbers where the lower routines take
// pointers, and read their diagnostics from gmacer.
class Volumes : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The order of the faces is kept, so position f here is also byte f of the senses read back from a
// volume's zone 2.
std::vector<I4> facesOf(const hostmodel::Box& b) { return {b.faces.begin(), b.faces.end()}; }

// A zone of an element as 8-byte words; empty when absent.
std::vector<std::uint64_t> zoneWords(I4 element, I4 zone) {
  // A nonzero answer of adres1 is read as an absent zone. The length counts 8-byte words, hence
  // the factor 8 in the copy. The words are copied out, so a result stays readable after later
  // calls change the store.
  I4 address = 0, length = 0;
  if (adres1(element, zone, address, length) != 0) return {};
  std::vector<std::uint64_t> w(static_cast<std::size_t>(length));
  std::memcpy(w.data(), blk::zoneStart(address), w.size() * 8);
  return w;
}
// The offset is in bytes from the start of the zone, while the notes in the tests count words from
// 1: word 6 starts at byte 40.
I2 i16(const std::vector<std::uint64_t>& z, std::size_t byte) { return rec::i16at(z.data(), byte); }
I4 i32(const std::vector<std::uint64_t>& z, std::size_t byte) { return rec::i32at(z.data(), byte); }
std::uint8_t u8(const std::vector<std::uint64_t>& z, std::size_t byte) { return rec::get<std::uint8_t>(z.data(), byte); }

// Takes a byte offset, whereas the diagnostics are spoken of as 4-byte words counted from 1: byte
// 12 is word 4 and byte 16 is word 5.
I4 gmacerWord(int byte) {
  I4 w = 0;
  std::memcpy(&w, blk::gmacer() + byte, 4);
  return w;
}

// crevol gets no senses from the caller, so the 0xFF bytes checked below are its own computed
// orientation.
TEST_F(Volumes, CrevolMakesAnOrientedVolumeOfOneDomain) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  const auto faces = facesOf(box);
  // One entry per domain: the first six faces of the list form the single domain.
  const I4 counts[] = {6};
  // Type 7 is the volume. The box has already made one of its own, so the count is compared with
  // this baseline and not with zero.
  const std::size_t volumes = hosttest::liveCount(7);
  I4 volume = 0, ier = -1;
  crevol(1, counts, faces.data(), volume, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_NE(volume, 0);
  EXPECT_EQ(hosttest::liveCount(7), volumes + 1);
  const auto z = zoneWords(volume, 2);
  // The count word holds the number of domains and then the faces of the domain, 16 bits apiece.
  // The senses start at byte 8, one byte per face, so six faces fill bytes 8 to 13 and byte 14
  // must be zero padding.
  ASSERT_EQ(z.size(), 2u);  // one count word, one word of 6 bytes
  EXPECT_EQ(i16(z, 0), 1);
  EXPECT_EQ(i16(z, 2), 6);
  for (std::size_t f = 0; f < 6; ++f) EXPECT_EQ(u8(z, 8 + f), 0xFF) << "face " << f + 1;
  EXPECT_EQ(u8(z, 14), 0);
  EXPECT_FALSE(zoneWords(volume, 4).empty());  // its text
  I4 parts = 0;
  lectp0(volume, parts);
  EXPECT_EQ(parts, 6);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// The output starts at -1, so the check for 0 proves that crevol clears it on refusal as well.
TEST_F(Volumes, CrevolRefusalsLeaveNothing) {
  struct Case {
    const char* what;
    std::vector<I4> counts;
    I4 ier;
  };
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = facesOf(box);
  // With a count of 5 the sixth face is left out, so one side of the box is missing and the domain
  // does not close. The empty case passes n = 0, and data() of an empty vector may then be null.
  for (const Case& c : std::vector<Case>{{"no domain", {}, 27}, {"an open domain of 5 faces", {5}, 114}}) {
    SCOPED_TRACE(c.what);
    const std::size_t volumes = hosttest::liveCount(7);
    I4 volume = -1, ier = -1;
    crevol(I4(c.counts.size()), c.counts.data(), faces.data(), volume, ier);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(hosttest::liveCount(7), volumes);
    const auto* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, " CREVOL ");
    EXPECT_EQ(t->code, c.ier);
  }
}

// Box and baseline live outside the lambdas because the set-up fills them and the action reads
// them. The 36 passed last is the code a refused allocation produces.
TEST_F(Volumes, CrevolRefusingEachAllocationLeavesNoVolume) {
  hostmodel::Box box;
  std::size_t volumes = 0;
  EXPECT_GT(testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        // Counted after the box is built, since the box brings a volume of its own. A baseline
        // taken earlier would be one too low.
        volumes = hosttest::liveCount(7);
      },
      [&] {
        const auto faces = facesOf(box);
        const I4 counts[] = {6};
        I4 volume = 0, ier = 0;
        crevol(1, counts, faces.data(), volume, ier);
        // A round that ends with ier 0 has made its volume, so the comparison with the baseline
        // holds just for the failed rounds.
        if (ier != 0) {
          EXPECT_EQ(volume, 0);
          EXPECT_EQ(hosttest::liveCount(7), volumes);
        }
        return ier;
      },
      36), 1);
}

TEST_F(Volumes, DefvolRefusalsLeaveNoVolume) {
  // The definition's zone and the text zone: a volume without its text is erased again.
  hostmodel::Box box;
  std::size_t volumes = 0;
  EXPECT_GT(testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        volumes = hosttest::liveCount(7);
      },
      [&] {
        const auto faces = facesOf(box);
        const std::vector<I4> zeros(6, 0);
        // One word laid out like the count word of a volume's zone 2: one domain in the first 16
        // bits, its six faces in the next.
        std::uint64_t descriptor = 0;
        rec::setI16(&descriptor, 0, 1);
        rec::setI16(&descriptor, 2, 6);
        const R8 anchor[3] = {0.5, 0.5, 0.5};
        const std::int8_t yes = -1, no = 0;
        I4 volume = -1, ier = 0;
        const I4 r = defvol(yes, 0, 6, zeros.data(), faces.data(), 1, &descriptor, 0, no, anchor, volume, ier);
        // The return value says just whether the call failed, 1 for whatever nonzero ier; the code
        // itself is in ier.
        EXPECT_EQ(r, ier != 0 ? 1 : 0);
        if (ier != 0) {
          EXPECT_EQ(volume, 0);
          EXPECT_EQ(hosttest::liveCount(7), volumes);
        } else {
          EXPECT_FALSE(zoneWords(volume, 4).empty());
        }
        return ier;
      },
      36), 1);
}

TEST_F(Volumes, CrevelWritesTheVolumeDescriptorAndReportsChangedSenses) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  const auto faces = facesOf(box);
  const I4 counts[] = {6};
  // The three -1 entries are faces 2, 4 and 5. The computed senses are all 1, so three differ,
  // which is where the trace code -3 below comes from.
  const I4 senses[] = {1, -1, 1, -1, -1, 1};  // three faces asked the other way
  // True is passed as -1 and false as 0 in these 8-bit flags.
  const std::int8_t yes = -1;
  I4 vel = 0, ier = -1;
  crevel(77, yes, 1, counts, faces.data(), senses, vel, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_NE(vel, 0);
  I4 type = 0, subtype = 0;
  lectyp(vel, type, subtype);
  EXPECT_EQ(type, 254);
  const auto d = zoneWords(vel, 2);
  // The ten words are the first five, ending with the bounding box from word 3, and then a block
  // of five from word 6.
  ASSERT_EQ(d.size(), 10u);  // h = 3, h + 7 words
  EXPECT_EQ(i16(d, 0), 0);
  EXPECT_EQ(i16(d, 2), 1);
  EXPECT_EQ(d[1], 0u);
  // The box measures 1 by 2 by 3, so mixed-up axes would show in the maxima.
  const auto boxWords = rec::load<rec::XyzBox>(d.data(), 3);
  EXPECT_NEAR(boxWords.xmin, 0, 1e-5);
  EXPECT_NEAR(boxWords.xmax, 1, 1e-5);
  EXPECT_NEAR(boxWords.ymax, 2, 1e-5);
  EXPECT_NEAR(boxWords.zmax, 3, 1e-5);
  // The block runs from word 6 to word 10, five words including this one, which matches the total
  // of ten.
  EXPECT_EQ(i16(d, 40), 5);   // block length, from word 6
  EXPECT_EQ(i16(d, 42), 6);   // faces
  EXPECT_EQ(i32(d, 44), 77);  // the caller's value
  EXPECT_EQ(d[6], 0u);
  // The face entries are 4-byte integers from byte 56, the start of word 8. Six of them take 24
  // bytes and end at byte 80, exactly the end of the ten words.
  for (I4 k = 1; k <= 6; ++k) EXPECT_EQ(i32(d, 56 + 4 * std::size_t(k - 1)), k);
  // Zone 59 of a VEL repeats the layout of a volume's zone 2: count word first, then one sense
  // byte per face.
  const auto s = zoneWords(vel, 59);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(i16(s, 0), 1);
  EXPECT_EQ(i16(s, 2), 6);
  for (std::size_t f = 0; f < 6; ++f) EXPECT_EQ(u8(s, 8 + f), 0xFF);  // recomputed: all outward
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "CREVEL_ORIENT_CHANGED;");
  EXPECT_EQ(t->code, -3);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// With the flag off, the senses are stored as the caller gave them: 1 becomes 0xFF and -1 becomes
// 0x00. No orientation is computed, so nothing can differ and the trace about changed senses must
// stay away.
TEST_F(Volumes, CrevelWithoutTheFlagMakesAType253AndNoOrientation) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = facesOf(box);
  const I4 counts[] = {6};
  const I4 senses[] = {1, -1, 1, 1, 1, 1};
  const std::int8_t no = 0;
  I4 vel = 0, ier = -1;
  crevel(0, no, 1, counts, faces.data(), senses, vel, ier);
  ASSERT_EQ(ier, 0);
  I4 type = 0, subtype = 0;
  lectyp(vel, type, subtype);
  EXPECT_EQ(type, 253);
  const auto s = zoneWords(vel, 59);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(u8(s, 8), 0xFF);
  EXPECT_EQ(u8(s, 9), 0x00);  // the caller's sense, not recomputed
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "CREVEL_ORIENT_CHANGED;"), 0u);
}

// Goes through crevel2, which takes one more leading argument than crevel. The senses asked for
// equal the computed ones, so the count covers traces of whatever text and must be zero.
TEST_F(Volumes, CrevelAllSensesAsComputedTracesNothing) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = facesOf(box);
  const I4 counts[] = {6};
  const I4 senses[] = {1, 1, 1, 1, 1, 1};
  const std::int8_t yes = -1;
  I4 vel = 0, ier = -1;
  crevel2(0, 0, yes, 1, counts, faces.data(), senses, vel, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NE(vel, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
}

// The faces and senses arrays hold six entries, far fewer than some counts claim. The counts
// therefore have to be refused before the arrays are walked, or the call would read past their
// ends.
TEST_F(Volumes, CrevelRefusesCountsThatDoNotFitSixteenBits) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = facesOf(box);
  const I4 senses[6] = {1, 1, 1, 1, 1, 1};
  struct Case {
    const char* what;
    std::vector<I4> counts;
  };
  // Some cases look right by their sum alone: {7, -1} adds up to 6, so the sign must be checked
  // count by count. In {30000, 3000} both counts fit 16 bits, but the total of 33000 does not.
  for (const Case& c : std::vector<Case>{{"n = 0", {}}, {"a count of 0", {6, 0}}, {"a negative count", {7, -1}},
                                         {"a count above 32767", {40000}}, {"a total above 32767", {30000, 3000}}}) {
    SCOPED_TRACE(c.what);
    // Without this, last() could return the trace of the previous case and hide a missing one.
    hostlog::clear();
    const std::size_t vels = hosttest::liveCount(254);
    const std::int8_t yes = -1;
    I4 vel = -1, ier = -1;
    crevel(0, yes, I4(c.counts.size()), c.counts.data(), faces.data(), senses, vel, ier);
    EXPECT_EQ(ier, 89);
    EXPECT_EQ(vel, 0);
    EXPECT_EQ(hosttest::liveCount(254), vels);
    const auto* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, " CREVEL ");
    EXPECT_EQ(t->code, 8904);
  }
}

// The flag is on, so the VELs made here are of type 254, the type counted before and after.
TEST_F(Volumes, CrevelRefusingEachAllocationLeavesNoVel) {
  hostmodel::Box box;
  std::size_t vels = 0;
  EXPECT_GT(testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        vels = hosttest::liveCount(254);
      },
      [&] {
        const auto faces = facesOf(box);
        const I4 counts[] = {6};
        const I4 senses[] = {1, 1, 1, 1, 1, 1};
        const std::int8_t yes = -1;
        I4 vel = 0, ier = 0;
        crevel(0, yes, 1, counts, faces.data(), senses, vel, ier);
        if (ier != 0) {
          EXPECT_EQ(vel, 0);
          EXPECT_EQ(hosttest::liveCount(254), vels);
        }
        return ier;
      },
      36), 1);
}

// A hollow box: the outer box's faces, then the inner box's, with stored senses.
struct Hollow {
  hostmodel::Box outer, inner;
  I4 volume = 0;
};
// innerSenses needs at least six entries, one per inner face in the order of the box. The outer
// faces are always stored with sense 1, so a test varies the second domain alone.
Hollow hollow(const std::vector<int>& innerSenses) {
  Hollow h;
  h.outer = hostmodel::box({0, 0, 0}, {4, 4, 4});
  h.inner = hostmodel::box({1, 1, 1}, {2, 2, 2});
  std::vector<std::pair<I4, int>> d1, d2;
  for (I4 f : h.outer.faces) d1.push_back({f, 1});
  for (std::size_t k = 0; k < 6; ++k) d2.push_back({h.inner.faces[k], innerSenses[k]});
  h.volume = hostmodel::volume({d1, d2});
  return h;
}

// A domain agrees when its stored senses all match the computed ones or are all opposite to them,
// so a wholly reversed domain still answers 0. A mixture, such as five matching and one not,
// answers 2.
TEST_F(Volumes, VorvolComparesEachDomainWithAFreshOrientation) {
  struct Case {
    const char* what;
    std::vector<int> inner;
    I4 result;
  };
  for (const Case& c : std::vector<Case>{{"second domain as computed", {1, 1, 1, 1, 1, 1}, 0},
                                         {"second domain wholly reversed", {-1, -1, -1, -1, -1, -1}, 0},
                                         {"one face reversed among agreeing ones", {1, 1, -1, 1, 1, 1}, 2}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    const Hollow h = hollow(c.inner);
    I4 result = -1, ier = -1;
    EXPECT_EQ(vorvol(0, h.volume, result, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(result, c.result);
    result = -1;
    // Mode 0 takes the element's pointer and mode 2 its number. The result is set back to -1
    // first, so this call has to write its own answer.
    EXPECT_EQ(vorvol(2, num(h.volume), result, ier), 0);  // by number
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(Volumes, VorvolOnABoxAndOnAFlippedByte) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 result = -1, ier = -1;
  EXPECT_EQ(vorvol(0, box.volume, result, ier), 0);
  EXPECT_EQ(result, 0);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(box.volume, 2, address, length), 0);
  // Changes the stored sense of face 4 directly in the zone. Five faces then match the fresh
  // orientation and one does not, which turns the answer from 0 into 2.
  rec::BoundaryRecord::setSense(blk::zoneStart(address), 4, -1);
  EXPECT_EQ(vorvol(0, box.volume, result, ier), 0);
  EXPECT_EQ(result, 2);
}

// Being unable to orient is an answer here, not an error: the return value and ier stay 0, the
// result is 1, and vorvol leaves no trace under its own name.
TEST_F(Volumes, VorvolAnswersOneWhenNoOrientationCanBeComputed) {
  // Two separate boxes in one domain: the second is never reached from the first.
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto b = hostmodel::box({3, 0, 0}, {4, 1, 1});
  std::vector<std::pair<I4, int>> d;
  for (I4 f : a.faces) d.push_back({f, 1});
  for (I4 f : b.faces) d.push_back({f, 1});
  const I4 volume = hostmodel::volume({d});
  // Building the model may have traced something; after clearing, the count below covers the
  // vorvol call alone.
  hostlog::clear();
  I4 result = -1, ier = -1;
  EXPECT_EQ(vorvol(0, volume, result, ier), 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "VORVOL  "), 0u);
}

TEST_F(Volumes, VorvolRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // A boundary record whose counts add up to 5 of the 6 faces, and one with no bytes.
  const auto shortCounts = hostmodel::volume({{{box.faces[0], 1}, {box.faces[1], 1}, {box.faces[2], 1},
                                               {box.faces[3], 1}, {box.faces[4], 1}, {box.faces[5], 1}}});
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(shortCounts, 2, address, length), 0);
  // Lowers the stored count of domain 1 to 5 while the volume keeps its six faces, which gives the
  // mismatch of the third case.
  rec::BoundaryRecord::setFaces(blk::zoneStart(address), 1, 5);
  struct Case {
    const char* what;
    I4 mode, element, ier, code;
  };
  // The trace code joins a stage and the error code: stage 1 with ier 14 gives 1014, stage 2 with
  // 27 gives 2027, stage 6 with 23 gives 6023.
  for (const Case& c : std::vector<Case>{{"unknown number", 2, 99999, 14, 1014},
                                         {"a face", 0, box.faces[0], 27, 2027},
                                         {"counts not matching the faces", 0, shortCounts, 23, 6023}}) {
    SCOPED_TRACE(c.what);
    I4 result = -1, ier = -1;
    EXPECT_EQ(vorvol(c.mode, c.element, result, ier), 1);
    EXPECT_EQ(ier, c.ier);
    const auto* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "VORVOL  ");
    EXPECT_EQ(t->code, c.code);
  }
}

// vorvol makes no element, so there is no live count to compare; the action just returns the code.
TEST_F(Volumes, VorvolRefusingEachAllocation) {
  hostmodel::Box box;
  EXPECT_GT(testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        box = hostmodel::box({0, 0, 0}, {1, 1, 1});
      },
      [&] {
        I4 result = 0, ier = 0;
        vorvol(0, box.volume, result, ier);
        return ier;
      },
      36), 1);
}

// The command works with element numbers on both sides: num turns the face pointers into numbers,
// and giucnz turns the resulting number back into a pointer for lectyp.
TEST_F(Volumes, GcwvolMakesAVolumeInAQueryFrame) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  std::vector<I4> numbers;
  for (I4 f : box.faces) numbers.push_back(num(f));
  const I4 counts[] = {6};
  I4 result = -1, ier = -1;
  EXPECT_EQ(gcwvol(hosttest::currentModel(), 1, counts, numbers.data(), result, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 volume = 0, e = 0;
  ASSERT_EQ(giucnz(result, volume, e), 0);
  I4 type = 0, subtype = 0;
  lectyp(volume, type, subtype);
  EXPECT_EQ(type, 7);
  ASSERT_FALSE(hosttest::frames().empty());
  EXPECT_EQ(hosttest::frames().back().request, "GCWVOL  ");
  EXPECT_EQ(hosttest::frames().back().mode, 0);
  // The frame opened for the request must be closed again when the command returns. Its mode is 0
  // after success and 1 after the refusals of the next test.
  EXPECT_EQ(hosttest::openFrames(), 0);
}

TEST_F(Volumes, GcwvolRefusalsAndTheirDiagnostics) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  std::vector<I4> numbers;
  for (I4 f : box.faces) numbers.push_back(num(f));
  const std::vector<I4> twice = {numbers[0], numbers[1], numbers[0]};
  struct Case {
    const char* what;
    I4 n;
    std::vector<I4> counts, faces;
    I4 ier;
    std::vector<I4> values;  // gmacer word 5, then words 6 ...
  };
  // In the range refusals (500), the second value is the n that was passed and the last two are
  // the limits 1 and 32767. For 2064 the counts 1 and 32767 add up to 32768, one above the limit
  // that follows it.
  for (const Case& c : std::vector<Case>{
           {"no domain", 0, {}, numbers, 500, {3, 0, 1, 32767}},
           {"32768 domains", 32768, {}, numbers, 500, {3, 32768, 1, 32767}},
           {"a domain of 0 faces", 2, {6, 0}, numbers, 2067, {2, 0, 2}},
           {"a face twice in one domain", 1, {3}, twice, 2066, {1, numbers[0]}},
           {"a total above 32767", 2, {1, 32767}, numbers, 2064, {2, 32768, 32767}},
           {"an open domain", 1, {5}, numbers, 1997, {}}}) {
    SCOPED_TRACE(c.what);
    std::vector<I4> counts = c.counts;
    // Pads the counts with ones up to n, so the case of 32768 domains has a full array behind it
    // and n = 0 still passes a valid pointer.
    counts.resize(std::size_t(std::max(c.n, 1)), 1);
    I4 result = -1, ier = -1;
    hosttest::setGiufinReports(true);
    EXPECT_EQ(gcwvol(hosttest::currentModel(), c.n, counts.data(), c.faces.data(), result, ier), 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(result, 0);
    for (std::size_t k = 0; k < c.values.size(); ++k) EXPECT_EQ(gmacerWord(16 + 4 * int(k)), c.values[k]) << k;
    if (c.ier == 500) {
      EXPECT_EQ(gmacerWord(168), 1);
      EXPECT_EQ(gmacerWord(172), 4);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(blk::gmacer()) + 192, 80), "NDOM" + std::string(76, ' '));
    }
    // 114 is the code crevol gives for an open domain of five faces. The command answers 1997 in
    // its place and keeps the inner code in gmacer.
    if (c.ier == 1997) {
      EXPECT_EQ(gmacerWord(12), 114);  // crevol's code in word 4
    }
    ASSERT_FALSE(hosttest::frames().empty());
    EXPECT_TRUE(hosttest::frames().back().failed);
    EXPECT_EQ(hosttest::frames().back().mode, 1);
  }
  // giufin decides whether the failure is reported.
  hosttest::setGiufinReports(false);
  const I4 zero[] = {1};
  I4 result = -1, ier = -1;
  EXPECT_EQ(gcwvol(hosttest::currentModel(), 0, zero, numbers.data(), result, ier), 0);
  EXPECT_EQ(ier, 500);
}

// A repeated face is refused with 2066 within one domain, not across two. The test asks just that
// this code is absent, since the creation may still refuse the volume for another reason.
TEST_F(Volumes, GcwvolRepeatsAcrossDomainsReachTheCreation) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  std::vector<I4> numbers;
  for (I4 f : box.faces) numbers.push_back(num(f));
  for (I4 f : box.faces) numbers.push_back(num(f));
  const I4 counts[] = {6, 6};
  I4 result = -1, ier = -1;
  gcwvol(hosttest::currentModel(), 2, counts, numbers.data(), result, ier);
  EXPECT_NE(ier, 2066);
}

TEST_F(Volumes, GcwvolTakesAFaceTableBeyondTenFaces) {
  // With 10 faces the first request is crevol's (veradj): its refusal comes back as 1997;
  // with 11 the first request is the face table itself: 36.
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto b = hostmodel::box({3, 0, 0}, {4, 1, 1});
  std::vector<I4> numbers;
  for (I4 f : a.faces) numbers.push_back(num(f));
  for (I4 f : b.faces) numbers.push_back(num(f));
  for (auto [n, expected] : {std::pair{10, 1997}, std::pair{11, 36}}) {
    SCOPED_TRACE(n);
    const I4 counts[] = {n};
    // Refuses the first allocation request from here on. The setting is taken back with 0 before
    // the checks, so it cannot reach into the next round.
    hosttest::refuseAllocation(1);
    I4 result = -1, ier = -1;
    gcwvol(hosttest::currentModel(), 1, counts, numbers.data(), result, ier);
    hosttest::refuseAllocation(0);
    EXPECT_EQ(ier, expected);
    // No table may stay allocated after the refusal, whichever of the two requests was refused.
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(Volumes, GcwskiLoadsTheContextThenMakesTheSkin) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  std::vector<I4> numbers;
  for (I4 f : box.faces) numbers.push_back(num(f));
  std::vector<R8> offsets(6, 0.0);
  I4 skin = -1, ier = -1;
  EXPECT_EQ(gcwski(hosttest::currentModel(), 6, numbers.data(), offsets.data(), 1, skin, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 pointer = 0, e = 0;
  ASSERT_EQ(giucnz(skin, pointer, e), 0);
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  EXPECT_EQ(type, 13);
  // A model number that does not exist must fail with a nonzero ier. The call writes to the same
  // skin variable, so the earlier skin is looked up before this line.
  EXPECT_EQ(gcwski(-12345, 6, numbers.data(), offsets.data(), 1, skin, ier), 1);
  EXPECT_NE(ier, 0);
}

TEST_F(Volumes, GcwvolRefusingEachAllocation) {
  std::vector<I4> numbers;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        // The set-up runs again for later rounds, so numbers from an earlier model must be dropped
        // before the new ones are added.
        numbers.clear();
        for (I4 f : hostmodel::box({0, 0, 0}, {1, 1, 1}).faces) numbers.push_back(num(f));
      },
      [&] {
        const I4 counts[] = {6};
        I4 result = 0, ier = 0;
        gcwvol(hosttest::currentModel(), 1, counts, numbers.data(), result, ier);
        // gcwvol reports crevol's refusals as 1997, but the helper expects 36 for a refused
        // allocation. The inner code is checked in gmacer and returned in its place; a refusal met
        // by gcwvol itself comes back unchanged.
        if (ier == 1997) {  // crevol's refusal, in gmacer word 4
          EXPECT_EQ(gmacerWord(12), 36);
          return 36;
        }
        return ier;
      },
      36);
}

}  // namespace
