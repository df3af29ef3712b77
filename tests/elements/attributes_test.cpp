// The look of new faces (facsam, facstd), their graphic representation (gisofa, gicdrs,
// gralff) and the faces of a skin with their orientation values (skirfa, gsfisk).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "classify/classify.h"
#include "elements/attributes.h"
#include "host/cdb_internal.h"
#include "host/gutil/gutiltest.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/sysserv.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using hostmodel::num;

// Tests copy this word and change the copy with the same vee routines to build the word they
// expect, so the bit layout is not repeated here.
constexpr I4 kStandard = 0x00020100;  // veestd: shown, value 1

class FaceLook : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The readers do not check for null, so a test asserts the zone first. i32 takes a byte offset
// from 0, f64w a word number from 1: f64w(2) reads bytes 8 to 15.
struct Zone {
  I4 length = 0;
  const std::byte* z = nullptr;
  explicit operator bool() const { return z != nullptr; }
  I4 i32(std::size_t byte) const { return rec::i32at(z, byte); }
  R8 f64w(I4 w) const { return rec::f64w(z, w); }
};
// A zone that cannot be found comes back empty and tests as false. Fetch it again after a call
// that rewrites the zone, since address and length are read just once.
Zone zoneOf(I4 element, I4 zone) {
  I4 address = 0, length = 0;
  if (adres1(element, zone, address, length) != 0) return {};
  return {length, blk::zoneStart(address)};
}

// Reads a 4-byte value of the message area by its byte offset. The copy avoids reading the bytes
// through a pointer of another type.
I4 gmacerWord(int byte) {
  I4 w = 0;
  std::memcpy(&w, blk::gmacer() + byte, 4);
  return w;
}

// A face on the plane z = 0 without edges (its support a part of kind 24).
I4 edgelessFace(I4 plane) {
  // Created straight from its record, with a support but no edges, for the cases where a face
  // offers no boundary and no inside.
  cdb::NewElement e;
  e.type = 6;
  e.support = plane;
  e.supportKind = 24;
  e.zones = {{2, {0}}};
  I4 ier = 0;
  return cdb::create(e, ier);
}

// Standards for facstd: the flags of the second half of word 1, the four bytes of word 2.
void setStandards(std::uint32_t flags, int boundaryAttribute, int isoAttribute, int u, int v) {
  // Each value takes one byte: 3, 2, 2, 1 pack to 0x03020201. A value above 255 would run into its
  // neighbour.
  const std::uint32_t packed = std::uint32_t(boundaryAttribute) << 24 | std::uint32_t(isoAttribute) << 16 |
                               std::uint32_t(u) << 8 | std::uint32_t(v);
  hosttest::setStandards(std::uint64_t(flags) << 32, std::uint64_t(packed) << 32);
}
constexpr std::uint32_t kText = 1u << 3, kShown = 1u << 7, kBoundaryFlag = 1u << 8, kIsoFlag = 1u << 9;

// ---- facsam ----

struct Source {
  hostmodel::Box box;
  I4 source = 0, plane = 0;
};
// Gives one face each thing that facsam can hand on: text with its attribute, visibility, level,
// zone 32 and iso counts. Without iso lines the counts are left unset, which a face with no edges
// needs.
Source sourceWithEverything(bool isoLines = true) {
  Source s;
  s.box = hostmodel::box({0, 0, 0}, {4, 4, 4});
  s.source = s.box.faces[4];  // y = 0 ... any face with a support plane
  s.plane = s.box.planes[4];
  const R8 p[3] = {1, 0, 1};
  I4 ier = 0;
  EXPECT_EQ(texajo(s.source, 2, 0, p, 0, 0, ier), 0);
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(s.source, 4, address, length), 0);
  // Written directly into the text zone, so the attribute is a value that no default would give by
  // chance.
  rec::setI32(blk::zoneStart(address), 4, 4242);  // the text attribute
  modvis(s.source, 0x00030105);
  modniv(s.source, 7);
  I4 word = 0;
  vi173c(s.source, word);
  // With counts 0 and 0 this writes just the two header values. The line counts are set separately
  // below, so the lines on a cut face have to be laid by facsam and cannot be copied from here.
  EXPECT_EQ(gisofa(s.source, 0x111, 0x222, 0, 0, ier), 0);
  if (isoLines) k7gutil::test::setIsoCounts(s.source, 2, 1);
  return s;
}

TEST_F(FaceLook, FacsamGivesCutFacesTheSourcesLook) {
  const Source s = sourceWithEverything();
  // a new face cut from the source: a square inside it, on the same plane
  const I4 cut = hostmodel::squareFace({1, 0, 1}, {1, 0, 0}, {0, 0, 1}, 2, 1);
  I4 ier = 5;  // not cleared on entry, 0 on success
  EXPECT_EQ(facsam(s.source, &cut, 1, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 vis = 0, level = 0;
  lecivi(cut, vis);
  lecniv(cut, level);
  // The visibility handed on is the source's word after veeres, not the raw word, so the expected
  // value goes through the same step.
  I4 sourceVis = 0;
  lecivi(s.source, sourceVis);
  veeres(sourceVis);
  EXPECT_EQ(vis, sourceVis);
  EXPECT_EQ(level, 7);
  const Zone text = zoneOf(cut, 4);
  ASSERT_TRUE(text);
  // The source's text sits at (1,0,1), a corner of the cut square. The strict bounds therefore
  // fail if that point is copied instead of a new one being found inside.
  EXPECT_EQ(text.i32(4), 4242);
  // the anchor inside the square (1..3) x {0} x (1..2)
  EXPECT_GT(text.f64w(2), 1.0);
  EXPECT_LT(text.f64w(2), 3.0);
  EXPECT_NEAR(text.f64w(3), 0.0, 1e-12);
  EXPECT_GT(text.f64w(4), 1.0);
  EXPECT_LT(text.f64w(4), 2.0);
  const Zone iso = zoneOf(cut, 32);
  ASSERT_TRUE(iso);
  EXPECT_EQ(iso.i32(0), 0x111);
  EXPECT_EQ(iso.i32(4), 0x222);
  // A piece takes 3 words and the header 1, so three lines of one piece each give 10.
  EXPECT_EQ(iso.length, 3 * (2 + 1) + 1);  // one piece on each of 2 lines of constant u and 1 of v
  I4 present = 0, value = 0;
  vi173q(cut, present, value);
  EXPECT_NE(present, 0);
  const auto entry = k7gutil::test::entry(cut);
  ASSERT_TRUE(entry.has_value());
  EXPECT_TRUE(entry->displayed);
}

TEST_F(FaceLook, FacsamWithoutTextOrIsoZoneInTheSource) {
  const auto box = hostmodel::box({0, 0, 0}, {4, 4, 4});
  const I4 cut = hostmodel::squareFace({1, 0, 1}, {1, 0, 0}, {0, 0, 1}, 2, 1);
  I4 ier = 0;
  // The zone is put there first so that its absence afterwards shows removal, not merely that
  // nothing was copied.
  ASSERT_EQ(gisofa(cut, 1, 2, 0, 0, ier), 0);  // the new face had a zone 32
  EXPECT_EQ(facsam(box.faces[4], &cut, 1, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_FALSE(zoneOf(cut, 4));
  EXPECT_FALSE(zoneOf(cut, 32));
}

TEST_F(FaceLook, FacsamAnchorsEachFaceOnItsOwn) {
  // The second face has neither an interior point nor an edge: its text lies at the
  // origin, not where the first face's text went.  (No iso lines: an edgeless face has
  // no boundary to lay them across.)
  const Source s = sourceWithEverything(false);
  // The third has edges but no inside (there and back): its text lies at its first
  // edge's start.
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  // The plane's second axis is model z, so the first edge starts at (2,0,3), the point expected
  // for the third text. The two edges enclose no area.
  const I4 flat = hostmodel::face(
      {{hostmodel::segment(plane, {2, 3}, {3, 3}), hostmodel::segment(plane, {3, 3}, {2, 3})}});
  // The order matters: the face with no point of its own follows one that has a point, so a value
  // carried over between faces would show up as a nonzero anchor.
  const I4 faces[3] = {hostmodel::squareFace({1, 0, 1}, {1, 0, 0}, {0, 0, 1}, 2, 1), edgelessFace(s.plane), flat};
  I4 ier = 0;
  EXPECT_EQ(facsam(s.source, faces, 3, ier), 0);
  EXPECT_EQ(ier, 0);
  const Zone first = zoneOf(faces[0], 4), second = zoneOf(faces[1], 4), third = zoneOf(faces[2], 4);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  ASSERT_TRUE(third);
  EXPECT_GT(first.f64w(2), 1.0);
  for (I4 w = 2; w <= 4; ++w) EXPECT_EQ(second.f64w(w), 0.0) << w;
  EXPECT_NEAR(third.f64w(2), 2.0, 1e-12);
  EXPECT_NEAR(third.f64w(3), 0.0, 1e-12);
  EXPECT_NEAR(third.f64w(4), 3.0, 1e-12);
}

TEST_F(FaceLook, FacsamFailures) {
  const Source s = sourceWithEverything();
  const I4 unknown = 0x7ffffff0;
  I4 ier = 0;
  EXPECT_EQ(facsam(unknown, &s.source, 1, ier), 1);  // gralec refuses an unknown face
  EXPECT_EQ(ier, 27);
  const I4 cut = hostmodel::squareFace({1, 0, 1}, {1, 0, 0}, {0, 0, 1}, 2, 1);
  // the text zone of the new face: the request after those of the search for its inside
  I4 iu = 0, iv = 0, e = 0;
  R8 u = 0, v = 0;
  // A rehearsal on the same face with nothing refused gives the number of requests the search
  // makes. facsam does the same search first, so the next request is the text zone. If facsam
  // asked for anything before it, this number would have to change.
  hosttest::refuseAllocation(0);
  ppufac(iu, iv, u, v, cut, e);
  ASSERT_EQ(e, 0);
  hosttest::refuseAllocation(hosttest::allocationRequests() + 1);
  EXPECT_EQ(facsam(s.source, &cut, 1, ier), 1);
  // Refusal has to be switched off again, or it would carry on into later calls.
  hosttest::refuseAllocation(0);
  EXPECT_NE(ier, 0);
}

// ---- facstd ----

TEST_F(FaceLook, FacstdLeavesFacesAloneWithoutStandards) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  // The standards are set to ask for text and a boundary, so a face left bare shows that they were
  // not reached.
  setStandards(kText | kShown, 1, 1, 2, 2);
  const I4 model = hosttest::currentModel();
  // First a current model without standards, then, with the old model back, its standards element
  // taken away. Both count as nothing to do: ier is 0 and the face stays as it was.
  hosttest::setCurrentModel(hosttest::newModel(46));
  I4 ier = -1;
  facstd(&face, 1, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_FALSE(zoneOf(face, 4));
  hosttest::setCurrentModel(model);
  I4 e = 0;
  supdes(hosttest::standardsElement(), 46, 0, e);
  facstd(&face, 1, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_FALSE(zoneOf(face, 4));
  EXPECT_FALSE(zoneOf(face, 32));
  I4 present = 0, value = 0;
  vi173q(face, present, value);
  EXPECT_EQ(present, 0);
}

TEST_F(FaceLook, FacstdGivesTheStandardsAndReservesForWhatItWrites) {
  const I4 plain = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 2);
  const I4 withIso = hostmodel::squareFace({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 2, 2);
  I4 ier = 0;
  ASSERT_EQ(gisofa(withIso, 9, 9, 0, 0, ier), 0);
  const I4 temporary = hostmodel::squareFace({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 2, 2);
  // A temporary face is skipped: it gets no text and no zone 32, and nothing is reserved for it.
  cdb::setFlags(temporary, true, false, false, false);
  setStandards(kText | kShown | kBoundaryFlag, 3, 2, 2, 1);
  const I4 faces[3] = {plain, withIso, temporary};
  facstd(faces, 3, ier);
  ASSERT_EQ(ier, 0);
  const auto r = k7gutil::test::lastReservation();
  // The reservation list has three entries per face, with the face second and the amount third.
  // For 2 and 1 lines the plain face needs 10 + 4 * 2 * 1 = 18.
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(r[1], plain);
  EXPECT_EQ(r[2], 10 + 4 * 2 * 1);  // text, and the zone 32 it is about to get
  EXPECT_EQ(r[5], 10);              // has its zone 32 already
  EXPECT_EQ(r[8], 0);               // temporary
  // plain: text at the mean of its edges' ends, the square's centre
  const Zone text = zoneOf(plain, 4);
  ASSERT_TRUE(text);
  // The corners are (0,0), (2,0), (2,2) and (0,2), whose mean is (1,1).
  EXPECT_NEAR(text.f64w(2), 1.0, 1e-12);
  EXPECT_NEAR(text.f64w(3), 1.0, 1e-12);
  const Zone iso = zoneOf(plain, 32);
  ASSERT_TRUE(iso);
  // The iso word comes first in the zone and the boundary word second, each with its own
  // attribute, 2 and 3. Different attributes make a swap visible.
  I4 isoWord = kStandard, boundaryWord = kStandard;
  veeatl(2, isoWord);
  veedtp(-1, boundaryWord);
  veeatl(3, boundaryWord);
  EXPECT_EQ(iso.i32(0), isoWord);
  EXPECT_EQ(iso.i32(4), boundaryWord);
  EXPECT_EQ(iso.length, 3 * (2 + 1) + 1);  // one piece on each line
  // A zone 32 that a face already has is left alone, so its 9 survives the standards.
  EXPECT_EQ(zoneOf(withIso, 32).i32(0), 9);  // kept
  EXPECT_FALSE(zoneOf(temporary, 4));
  EXPECT_FALSE(zoneOf(temporary, 32));
  EXPECT_TRUE(k7gutil::test::entry(plain)->registered);
  I4 present = 0, value = 0;
  vi173q(plain, present, value);
  EXPECT_NE(present, 0);
}

TEST_F(FaceLook, FacstdWithoutIsoCountsAndTheBoundaryShownWritesTheHeaderAlone) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    // The fixture resets once per test, so the second pass needs its own reset to start from a
    // face and standards untouched by the first.
    host::reset();
    const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
    setStandards(shown ? kShown : 0, 1, 1, 0, 0);
    I4 ier = -1;
    facstd(&face, 1, ier);
    ASSERT_EQ(ier, 0);
    const Zone iso = zoneOf(face, 32);
    // With no lines wanted, the boundary is the one reason to write a zone 32; if it is not shown
    // either, none is made. The iso half of the header is then 0.
    EXPECT_EQ(bool(iso), shown);
    if (shown) {
      EXPECT_EQ(iso.length, 1);
      EXPECT_EQ(iso.i32(0), 0);
    }
  }
}

TEST_F(FaceLook, FacstdTextPointOfAFaceOfFortyOneEdges) {
  // Beyond 40 edges the address table grows; the zone 3 addresses move with it.
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<I4> edges;
  const int n = 41;
  for (int k = 0; k < n; ++k) {
    // The edges form a regular polygon of radius 1 about (5,3). Over a full turn the cosines and
    // sines sum to zero, so the mean of the ends is the centre, and an end lost or read from a
    // wrong address would move it.
    const R8 a = 2 * M_PI * k / n, b = 2 * M_PI * (k + 1) / n;
    edges.push_back(hostmodel::segment(plane, {5 + std::cos(a), 3 + std::sin(a)}, {5 + std::cos(b), 3 + std::sin(b)}));
  }
  const I4 face = hostmodel::face({edges});
  setStandards(kText, 1, 1, 0, 0);
  I4 ier = -1;
  facstd(&face, 1, ier);
  ASSERT_EQ(ier, 0);
  const Zone text = zoneOf(face, 4);
  ASSERT_TRUE(text);
  EXPECT_NEAR(text.f64w(2), 5.0, 1e-9);
  EXPECT_NEAR(text.f64w(3), 3.0, 1e-9);
  // The grown table must be released as well as the first one.
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(FaceLook, FacstdRefusingEachAllocation) {
  std::vector<I4> faces;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        // The model is rebuilt before each run, because a run that stops halfway can leave zones
        // on the first face and change what the next one requests.
        host::reset();
        faces = {hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1),
                 hostmodel::squareFace({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1, 1)};
        setStandards(kText | kShown, 1, 1, 1, 1);
      },
      [&] {
        I4 ier = 0;
        facstd(faces.data(), 2, ier);
        // The loop expects 36 for a refusal, so 201 is turned into it once at least one face is
        // seen to have no text. Any other code is passed on unchanged.
        if (ier == 201) {  // a refused text zone is reported as such
          EXPECT_FALSE(zoneOf(faces[0], 4) && zoneOf(faces[1], 4));
          return 36;
        }
        return ier;
      },
      36);
}

// ---- gisofa, gicdrs, gralff ----

TEST_F(FaceLook, GisofaWritesTheHeaderAloneWithoutLinesAndRewritesInPlace) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  I4 ier = -1;
  EXPECT_EQ(gisofa(face, 3, 4, 0, 0, ier), 0);
  Zone z = zoneOf(face, 32);
  ASSERT_TRUE(z);
  EXPECT_EQ(z.length, 1);
  EXPECT_EQ(z.i32(0), 3);
  EXPECT_EQ(z.i32(4), 4);
  EXPECT_EQ(gisofa(face, 5, 6, 1, 0, ier), 0);
  // The zone has grown from 1 word to 4, so it is fetched again and not read through the old
  // address.
  z = zoneOf(face, 32);
  EXPECT_EQ(z.length, 3 + 1);  // one piece
  EXPECT_EQ(z.i32(0), 5);
  EXPECT_EQ(z.i32(4), 6);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(FaceLook, GisofaRefusalLeavesTheZone) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  I4 ier = -1;
  ASSERT_EQ(gisofa(face, 3, 4, 0, 0, ier), 0);
  // The lines are computed before the zone is touched, so a failure in their first table leaves
  // the old header, 3, and length 1 in place.
  hosttest::refuseAllocation(1);  // the first table of the iso lines
  EXPECT_EQ(gisofa(face, 5, 6, 2, 2, ier), 1);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(ier, 36);
  const Zone z = zoneOf(face, 32);
  EXPECT_EQ(z.length, 1);
  EXPECT_EQ(z.i32(0), 3);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, " GISOFA ");
  EXPECT_EQ(t->code, 3601);
}

TEST_F(FaceLook, GralffAdmissibility) {
  struct Case {
    I4 attribute, type, answer, admissibility;
  };
  // Attributes outside 1 to 32 are refused, as 0 and 33 show. Attribute 6 is refused on types 5, 6
  // and 47 but allowed on 81. With admissibility 2, attribute 7 is refused on type 6, which
  // admissibility 1 allows.
  for (const Case& c : std::vector<Case>{{1, 6, 1, 1}, {5, 47, 1, 1}, {6, 5, 0, 1}, {6, 6, 0, 1}, {6, 47, 0, 1},
                                         {6, 81, 1, 1}, {7, 6, 1, 1}, {32, 6, 1, 1}, {7, 6, 0, 2}, {7, 92, 1, 2},
                                         {0, 6, 0, 1}, {33, 6, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.attribute << " on " << c.type);
    k7gutil::test::setAdmissibility(c.admissibility);
    // Just the lowest bit carries the answer; the other bits are masked off and not compared.
    EXPECT_EQ(gralff(c.attribute, c.type) & 1, c.answer);
  }
}

TEST_F(FaceLook, GicdrsSetsAFacesRepresentation) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  I4 ier = -1;
  // The first 0 hides the boundary, 3 is its attribute, then come 2 lines of constant u and none
  // of v, and the last 2 is the iso attribute. Two lines of one piece make 3 * 2 + 1 = 7 words.
  EXPECT_EQ(gicdrs(hosttest::currentModel(), num(face), 0, 1, 3, 2, 0, 0, 2, ier), 0);
  EXPECT_EQ(ier, 0);
  const Zone z = zoneOf(face, 32);
  ASSERT_TRUE(z);
  I4 boundary = kStandard, iso = kStandard;
  veedtp(-1, boundary);
  veeatl(3, boundary);
  veeshp(0, boundary);  // the boundary is not shown
  veeatl(2, iso);
  EXPECT_EQ(z.i32(0), iso);
  EXPECT_EQ(z.i32(4), boundary);
  EXPECT_EQ(z.length, 3 * 2 + 1);  // one piece on each line
  // The attributes are kept in the display entry too and must agree with those in the zone.
  const auto e = k7gutil::test::entry(face);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->isoAttribute, 2);
  EXPECT_EQ(e->boundaryAttribute, 3);
  // Request names are padded with blanks to eight characters. The frame's mode is 0 after success
  // and 1 after a refusal.
  EXPECT_EQ(hosttest::frames().back().request, "GICDRS  ");
  EXPECT_EQ(hosttest::frames().back().mode, 0);
}

TEST_F(FaceLook, GicdrsRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 skin = hostmodel::skin({box.faces[0]}, {1});
  const I4 face = box.faces[0];
  const I4 temporary = hostmodel::squareFace({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  cdb::setFlags(temporary, true, false, false, false);
  struct Case {
    const char* what;
    I4 element, u, v, boundaryAttribute, isoAttribute, ier;
    // The values lie 4 bytes apart from byte 16 on. For a count of 100 they are 3, 100, 0, 99: the
    // kind, the value refused and the bounds it broke.
    std::vector<I4> message;  // kind, values
  };
  for (const Case& c : std::vector<Case>{
           {"a skin", num(skin), 1, 1, 1, 1, 27, {3, num(skin), 13, 0}},
           {"a temporary face", num(temporary), 1, 1, 1, 1, 6, {1, num(temporary)}},
           {"u count 100", num(face), 100, 1, 1, 1, 455, {3, 100, 0, 99}},
           {"v count -1", num(face), 1, -1, 1, 1, 456, {3, -1, 0, 99}},
           {"attribute 33", num(face), 1, 1, 33, 1, 454, {3, 33, 1, 4}},
           {"iso attribute 0", num(face), 1, 1, 1, 0, 454, {3, 0, 1, 4}},
           {"attribute 6 on a face", num(face), 1, 1, 6, 1, 464, {4, 6, num(face)}}}) {
    SCOPED_TRACE(c.what);
    I4 ier = -1;
    hosttest::setGiufinReports(true);
    EXPECT_EQ(gicdrs(hosttest::currentModel(), c.element, 1, 1, c.boundaryAttribute, c.u, c.v, 1, c.isoAttribute, ier),
              1);
    EXPECT_EQ(ier, c.ier);
    for (std::size_t k = 0; k < c.message.size(); ++k) EXPECT_EQ(gmacerWord(16 + 4 * int(k)), c.message[k]) << k;
    EXPECT_EQ(hosttest::frames().back().mode, 1);
  }
  hosttest::setGiutws(0, 1);
  I4 ier = -1;
  EXPECT_EQ(gicdrs(hosttest::currentModel(), num(face), 1, 1, 1, 1, 1, 1, 1, ier), 1);
  EXPECT_EQ(ier, 8);
  // The setting is put back before the next call, which would otherwise stop at 8 again and never
  // reach the drawing step.
  hosttest::setGiutws(0, 0);
  hosttest::refuseAllocation(1);  // the zone 32 write of gisofa: a drawing failure
  // With both line counts 0 no table is needed for lines, which makes the zone write the first
  // request.
  EXPECT_EQ(gicdrs(hosttest::currentModel(), num(face), 1, 1, 1, 0, 0, 1, 1, ier), 1);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(ier, 1997);
  // The caller sees the general 1997, while the cause, 36 for the refused allocation, is kept in
  // the message area at byte 12.
  EXPECT_EQ(gmacerWord(12), 36);
}

// ---- skirfa, gsfisk ----

TEST_F(FaceLook, SkirfaSenseAndValue) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces = {box.faces[0], box.faces[1], box.faces[2]};
  struct Case {
    I4 head;
    float f;
    I4 sense;
    R8 value;
  };
  // A tenth of the tolerance, so a factor that is not zero but has to be treated as zero.
  const float tiny = float(blk::TOL(2) / 10);
  // With a head other than 0 the value is the head times the size of the factor, and the sign goes
  // to the sense: 3 and -0.5 give sense -3 and value 1.5. Below the tolerance the value is 0 and
  // the sense stays positive.
  for (const Case& c : std::vector<Case>{
           {0, -1.0f, -1, 0.0}, {0, 1.0f, 1, 0.0}, {3, -0.5f, -3, 1.5}, {3, 0.5f, 3, 1.5}, {3, tiny, 3, 0.0}}) {
    SCOPED_TRACE(testing::Message() << c.head << " " << c.f);
    // head 0: the values are the senses +-1
    const I4 skin = c.head == 0 ? hostmodel::skin(faces, {1, c.f < 0 ? -1 : 1, 1})
                                : hostmodel::skin(faces, {}, c.head, {0.0f, c.f, 0.0f});
    I4 face = 0, sense = 0, ier = -1;
    R8 value = -1;
    // Faces are counted from 1, so 2 asks for faces[1], the one face whose factor changes between
    // the cases.
    EXPECT_EQ(skirfa(skin, 2, face, sense, value, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(face, faces[1]);
    EXPECT_EQ(sense, c.sense);
    EXPECT_NEAR(value, c.value, 1e-7);
  }
}

TEST_F(FaceLook, SkirfaRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces = {box.faces[0], box.faces[1], box.faces[2]};
  const I4 skin = hostmodel::skin(faces, {1, 1, 1});
  cdb::NewElement bare;
  bare.type = 13;
  for (I4 f : faces) bare.parts.push_back({f, 0});
  I4 e = 0;
  // Created before a zone is added to the record, so this skin has faces but no zone 31. The same
  // record with one word added then serves for the short zone.
  const I4 noZone = cdb::create(bare, e);
  bare.zones = {{31, {0}}};  // the head word alone
  const I4 shortZone = cdb::create(bare, e);
  struct Case {
    const char* what;
    I4 skin, k, ier;
  };
  // With three faces 4 is the first position past the end. A zone too short for the face's factor
  // gives the same 161 as a bad position, while an absent zone has its own code, 202.
  for (const Case& c : std::vector<Case>{{"k = 0", skin, 0, 161},
                                         {"k past the faces", skin, 4, 161},
                                         {"no zone 31", noZone, 1, 202},
                                         {"zone 31 without the float", shortZone, 1, 161}}) {
    SCOPED_TRACE(c.what);
    I4 face = 0, sense = 0, ier = -1;
    R8 value = 0;
    EXPECT_EQ(skirfa(c.skin, c.k, face, sense, value, ier), 1);
    EXPECT_EQ(ier, c.ier);
    const auto* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "SKIRFA  ");
    EXPECT_EQ(t->code, c.ier);
  }
}

TEST_F(FaceLook, GsfiskHandsThreeStacksToTheCaller) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces = {box.faces[0], box.faces[1]};
  // Head 2 with -0.5 and 0.25 gives senses -2 and 2 and values 2 * 0.5 = 1.0 and 2 * 0.25 = 0.5.
  const I4 skin = hostmodel::skin(faces, {}, 2, {-0.5f, 0.25f});
  I4 fs = 0, ss = 0, vs = 0, ier = -1;
  EXPECT_EQ(gsfisk(hosttest::currentModel(), num(skin), fs, ss, vs, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(hosttest::stackItems(fs), (std::vector<std::int64_t>{num(faces[0]), num(faces[1])}));
  EXPECT_EQ(hosttest::stackItems(ss), (std::vector<std::int64_t>{-2, 2}));
  const auto values = hosttest::stackItems(vs);
  ASSERT_EQ(values.size(), 2u);
  R8 v[2];
  // The stack items are 64-bit integers that carry the bits of doubles, so they are copied as
  // bytes; a conversion would give wrong numbers.
  std::memcpy(v, values.data(), sizeof v);
  EXPECT_DOUBLE_EQ(v[0], 1.0);
  EXPECT_DOUBLE_EQ(v[1], 0.5);
  EXPECT_EQ(hosttest::frames().back().request, "GSFISK  ");
  // After success the three stacks belong to the caller, who has to release them.
  for (I4* h : {&fs, &ss, &vs}) finpil(*h);
}

TEST_F(FaceLook, GsfiskFailuresFreeTheStacks) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  cdb::NewElement bare;
  bare.type = 13;
  bare.parts.push_back({box.faces[0], 0});
  I4 e = 0;
  const I4 noZone = cdb::create(bare, e);
  struct Case {
    const char* what;
    I4 skin, ier;
  };
  // A face is refused at once with 27. A skin without zone 31 fails later and gives 1997, not the
  // 202 that skirfa reports for the same fault.
  for (const Case& c : std::vector<Case>{{"not a skin", num(box.faces[0]), 27}, {"no zone 31", num(noZone), 1997}}) {
    SCOPED_TRACE(c.what);
    const std::size_t stacks = hosttest::liveStackCount();
    I4 fs = 0, ss = 0, vs = 0, ier = -1;
    hosttest::setGiufinReports(true);
    EXPECT_EQ(gsfisk(hosttest::currentModel(), c.skin, fs, ss, vs, ier), 1);
    EXPECT_EQ(ier, c.ier);
    // On failure gsfisk has to release the stacks it opened, because the caller is handed nothing
    // to release.
    EXPECT_EQ(hosttest::liveStackCount(), stacks);
    EXPECT_EQ(hosttest::frames().back().mode, 1);
  }
}

TEST_F(FaceLook, GisofaAndFacsamRefusingEachAllocation) {
  // The elements are declared outside the lambdas because each set-up resets the store and creates
  // them anew; the call step must use the latest ones.
  I4 face = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
      },
      [&] {
        I4 ier = 0;
        gisofa(face, 1, 2, 2, 1, ier);
        return ier;
      },
      36);
  Source s;
  I4 cut = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        s = sourceWithEverything();
        cut = hostmodel::squareFace({1, 0, 1}, {1, 0, 0}, {0, 0, 1}, 2, 1);
      },
      [&] {
        I4 ier = 0;
        const I4 r = facsam(s.source, &cut, 1, ier);
        // The return value and ier have to agree on every run: 1 with a failure code, 0 without
        // one.
        EXPECT_EQ(r, ier != 0 ? 1 : 0);
        return ier;
      },
      36);
}

}  // namespace
