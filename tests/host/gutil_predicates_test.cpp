// Plane lookup (iadp24, iadpeq), the element predicates, ghost mode and giucnt.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/cdb_internal.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using hostmodel::Ptr;

// Checks lookups and predicates that read the element store directly. Tests need elements that the
// ordinary builders do not give, such as temporary planes and type 232, so these are made with
// hostmodel::raw from a cdb::NewElement. Plane records are compared as arrays of R8, taken either
// from an element or from a frame that belongs to none. Most tests run a table of cases whose text
// names the case that failed.
class GutilPredicates : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

using Record = std::array<R8, rec::PlaneRecord::kWords>;

// Returns a copy, so the record can still be searched for after its plane is erased, as the iadp24
// test does. The copy takes kWords words whatever length adres1 answers, so the argument must be a
// plane.
Record recordOf(Ptr plane) {
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(plane, 2, address, length), 0);
  Record r{};
  std::memcpy(r.data(), blk::zoneStart(address), sizeof r);
  return r;
}

// Gives the record a plane with this frame would have without making the plane, so that a lookup
// can be asked for something the store lacks.
Record record(rec::Point3 o, rec::Point3 u, rec::Point3 v) {
  const auto w = geomrec::planeRecord(o, u, v);
  Record r{};
  std::memcpy(r.data(), w.data(), sizeof r);
  return r;
}

// Made raw in order to choose subtype 24, which iadp24 searches, and the temporary flag. The
// iadp24 test shows that a plane of subtype 0 with the same frame is passed over.
Ptr plane24(rec::Point3 o, rec::Point3 u, rec::Point3 v, bool temporary = false) {
  cdb::NewElement e;
  e.type = 4;
  e.subtype = 24;
  e.temporary = temporary;
  e.zones = {{2, geomrec::planeRecord(o, u, v)}};
  return hostmodel::raw(e);
}

I4 numberOf(Ptr p) { return hostmodel::num(p); }

TEST_F(GutilPredicates, Iadp24AnswersTheEarliestSharedPlaneWithTheSameRecord) {
  // The cylinder puts each half circle on its own subtype-24 plane: both bottom halves lie
  // on two planes with one record.
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  I4 first = 0, second = 0, t = 0;
  ASSERT_EQ(recfon(cyl.bottomArcs[0].geometry, first, t), 0);
  ASSERT_EQ(recfon(cyl.bottomArcs[1].geometry, second, t), 0);
  // The lookup prefers the plane with the lower number; without this order the check below would
  // not show which of the two equal records is taken.
  ASSERT_LT(numberOf(first), numberOf(second));
  const Record bottom = recordOf(first);
  ASSERT_EQ(bottom, recordOf(second));
  EXPECT_EQ(iadp24(bottom.data()), first);

  // The top disc's plane (subtype 0) has the frame of the top arcs' planes; the bottom
  // disc's has its axes swapped, so that its normal points out of the solid.
  I4 top = 0;
  ASSERT_EQ(recfon(cyl.topArcs[0].geometry, top, t), 0);
  EXPECT_EQ(iadp24(recordOf(cyl.planes[1]).data()), top);
  EXPECT_EQ(iadp24(recordOf(cyl.planes[0]).data()), 0);

  // Each copy differs in one word. 5e-13 is half of the permitted 1e-12 and still matches; 1e-9 is
  // a thousand times the limit and does not.
  Record near = bottom, far = bottom;
  near[0] += 5e-13;  // origin x, within 1e-12
  far[4] += 1e-9;    // U y
  EXPECT_EQ(iadp24(near.data()), first);
  EXPECT_EQ(iadp24(far.data()), 0);

  // Erased or temporary planes are not shared.
  ASSERT_EQ(supele(first), 0);
  // With the first plane gone, the second one with the same record is answered instead.
  EXPECT_EQ(iadp24(bottom.data()), second);
  const Record lone = record({7, 7, 7}, {0, 1, 0}, {0, 0, 1});
  // The temporary plane is made before the permanent one, so being earlier does not help it.
  plane24({7, 7, 7}, {0, 1, 0}, {0, 0, 1}, true);
  EXPECT_EQ(iadp24(lone.data()), 0);
  const Ptr permanent = plane24({7, 7, 7}, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(iadp24(lone.data()), permanent);
}

TEST_F(GutilPredicates, IadpeqMatchesTheFrameWithinTheTolerances) {
  const Ptr shared = plane24({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
  // The shifts below are multiples of the tolerance; if it were 0, they would all give the shared
  // frame itself.
  const R8 tol2 = blk::TOL(2);
  ASSERT_GT(tol2, 0.0);
  const auto shifted = [](rec::Point3 o) { return record(o, {1, 0, 0}, {0, 1, 0}); };

  struct Case {
    const char* what;
    Record given;
    Ptr answer;
  };
  // The frame matters, not just the plane. Turned axes {0, 1, 0} x {-1, 0, 0} still give the
  // normal {0, 0, 1}, yet find nothing; {-1, 0, 0} x {0, 1, 0} gives {0, 0, -1}. The shifts of
  // half and twice the tolerance stay well away from the limit, where rounding could decide.
  const Case cases[] = {
      {"the same record", recordOf(shared), shared},
      {"origin moved by half TOL(2) off the plane", shifted({1, 2, 3 + 0.5 * tol2}), shared},
      {"origin moved by half TOL(2) in the plane", shifted({1 + 0.5 * tol2, 2, 3}), shared},
      {"origin moved by 2 TOL(2) off the plane", shifted({1, 2, 3 + 2 * tol2}), 0},
      // Coplanar, same normal, but another parametrisation: records in the given frame
      // (edges, conics) would not fit the shared plane.
      {"origin moved by 2 TOL(2) in the plane", shifted({1 + 2 * tol2, 2, 3}), 0},
      {"axes turned about the normal", record({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}), 0},
      {"normal reversed (U negated)", record({1, 2, 3}, {-1, 0, 0}, {0, 1, 0}), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(iadpeq(c.given.data()), c.answer) << c.what;
}

TEST_F(GutilPredicates, FlagsOfTheStoreAnswerLptrokLelappRecapp) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  cdb::NewElement temporary;
  temporary.type = 5;
  temporary.temporary = true;
  temporary.zones = {{2, hostmodel::Words(4, 0)}};
  const Ptr temporarySurface = hostmodel::raw(temporary);
  cdb::NewElement indirect;
  // An element of type 232 carries the type it stands for as its subtype. With 5 it answers like
  // the limited surface.
  indirect.type = 232;
  indirect.subtype = 5;
  const Ptr indirectSurface = hostmodel::raw(indirect);
  const Ptr erased = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(supele(erased), 0);
  const Ptr notPermanent = hostmodel::plane({0, 0, 6}, {1, 0, 0}, {0, 1, 0});
  // The plane stays alive: lptrok still accepts it, and only lelapp and recapp turn false.
  cdb::setFlags(notPermanent, false, false, false, false);

  struct Case {
    const char* what;
    I4 element, lptrok, lelapp, recapp;
  };
  const I4 T = kLogicalTrue, F = kLogicalFalse;
  // The predicates grow stricter from left to right: a T in one column goes with T in the columns
  // before it. A plain plane passes the first two and fails recapp, which accepts the limited
  // surfaces.
  const Case cases[] = {
      {"limited surface", cyl.surface, T, T, T},
      {"temporary limited surface", temporarySurface, F, F, F},
      {"indirect limited surface", indirectSurface, T, T, T},
      {"plane", cyl.planes[0], T, T, F},
      {"plane that may not serve as permanent", notPermanent, T, F, F},
      {"erased plane", erased, F, F, F},
      {"pointer 0", 0, F, F, F},
      {"never-made pointer", 1000000 + 4242, F, F, F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lptrok(c.element), c.lptrok) << c.what;
    EXPECT_EQ(lelapp(c.element), c.lelapp) << c.what;
    EXPECT_EQ(recapp(c.element), c.recapp) << c.what;
  }
}

TEST_F(GutilPredicates, GhostModeIsTheStoresAndMarksNewElements) {
  EXPECT_EQ(tstfan(), kLogicalFalse);
  EXPECT_EQ(modfan(1), 0);
  EXPECT_EQ(tstfan(), kLogicalTrue);
  // Made while the mode is on; the point made after modfan(0) must not carry the mark.
  const Ptr ghost = hostmodel::point({0, 0, 0});
  EXPECT_EQ(lelfan(ghost), kLogicalTrue);
  EXPECT_EQ(modfan(0), 0);
  EXPECT_EQ(tstfan(), kLogicalFalse);
  EXPECT_EQ(lelfan(hostmodel::point({1, 0, 0})), kLogicalFalse);

  EXPECT_EQ(modfan(-5), 0);  // any non-zero value sets it
  EXPECT_EQ(tstfan(), kLogicalTrue);
  host::reset();
  EXPECT_EQ(tstfan(), kLogicalFalse);
}

TEST_F(GutilPredicates, GiucntConvertsNumbersOfAcceptedTypes) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  cdb::NewElement indirect;
  indirect.type = 232;
  indirect.subtype = 6;
  const Ptr indirectFace = hostmodel::raw(indirect);
  const Ptr erased = hostmodel::point({0, 0, 0});
  // The number is read while the point still exists, since the erased element can no longer be
  // asked.
  const I4 erasedNumber = numberOf(erased);
  ASSERT_EQ(supele(erased), 0);
  const std::array<I4, 3> volumeOrFace = {13, 7, 6};

  struct Case {
    const char* what;
    I4 number, count;
    const I4* types;
    I4 resolve, result, pointer, ier;
  };
  const I4 face = 6, skin = 13;
  // Code 14 means that no live element has the number, 27 that the element exists but its type is
  // not accepted. With resolve set, a type 232 element is judged by its subtype, 6 here, yet the
  // pointer answered is its own. A count of 0 accepts nothing, even though types still points at a
  // 6.
  const Case cases[] = {
      {"face, one accepted type", numberOf(box.faces[2]), 1, &face, 1, 0, box.faces[2], 0},
      {"volume among three types", numberOf(box.volume), 3, volumeOrFace.data(), 0, 0, box.volume, 0},
      {"face among three types", numberOf(box.faces[0]), 3, volumeOrFace.data(), 0, 0, box.faces[0], 0},
      {"volume, not a skin", numberOf(box.volume), 1, &skin, 0, 1, 0, 27},
      {"type 232 of a face, resolved", numberOf(indirectFace), 1, &face, 1, 0, indirectFace, 0},
      {"type 232 of a face, not resolved", numberOf(indirectFace), 1, &face, 0, 1, 0, 27},
      {"no accepted type", numberOf(box.faces[0]), 0, &face, 1, 1, 0, 27},
      {"unknown number", 99999, 1, &face, 1, 1, 0, 14},
      {"number of an erased element", erasedNumber, 1, &face, 1, 1, 0, 14},
      {"number 0", 0, 1, &face, 1, 1, 0, 14},
  };
  for (const Case& c : cases) {
    I4 pointer = -1, ier = -1;
    // giucnt gets the first type by reference and reads count entries from there, so they must lie
    // side by side: the volume matches the second entry, 7, and the face the third, 6.
    EXPECT_EQ(giucnt(c.number, c.count, *c.types, c.resolve, 0, pointer, ier), c.result) << c.what;
    EXPECT_EQ(pointer, c.pointer) << c.what;
    EXPECT_EQ(ier, c.ier) << c.what;
  }
  // The callers' literal for a list of one binds.
  I4 pointer = 0, ier = 0;
  EXPECT_EQ(giucnt(numberOf(box.faces[1]), 1, 6, 1, 0, pointer, ier), 0);
  EXPECT_EQ(pointer, box.faces[1]);
}

TEST_F(GutilPredicates, NomelsCountsAModelsElementsOfOneKind) {
  const I4 second = hosttest::secondModel();
  // plane24 names no model, and its planes are counted in the second one; hostmodel::plane puts
  // its plane in the current model. The counts 2, 0 and 1 thus check both the model and the
  // subtype.
  plane24({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  plane24({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  hostmodel::plane({0, 0, 2}, {1, 0, 0}, {0, 1, 0});  // subtype 0, in CurrentModel
  I4 count = -1;
  EXPECT_EQ(nomels(second, count, 0, 4, 24), 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(nomels(hosttest::currentModel(), count, 0, 4, 24), 0);
  EXPECT_EQ(nomels(hosttest::currentModel(), count, 0, 4, 0), 1);
}

}  // namespace
