// Booleans of real solids through the operand-list wrapper and the driver, from loading to
// the written, reported result: boxes, a box and a cylinder of two half faces, each case
// with the result it must give (volumes, faces and the report worked out from the
// geometry); the refusals, of allocations and of a cylinder whose lateral side is one face
// along both sides of its seam; VEL operands and the seam curves of code 400.

#include <algorithm>
#include <array>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/result/fixture.h"
#include "platform/sysserv.h"
#include "report/glue.h"
#include "report/rptobject.h"
#include "support/sweope.h"
#include "support/moving.h"
#include "support/refusal.h"

namespace {

using namespace p5test;
constexpr double kPi = std::numbers::pi;

// The two operands of a case with the model faces its report must name.
struct Operands {
  I4 a = 0, b = 0;
  std::set<I4> modified;  // exactly these are modified (all of them when `atMost` is empty)
  std::set<I4> atMost;    // when given, the modified faces lie between `modified` and these
  std::set<I4> deleted;
};

std::set<I4> numbers(std::initializer_list<I4> pointers) {
  std::set<I4> s;
  for (const I4 p : pointers) s.insert(num(p));
  return s;
}

// Boxes [0,10]^3 and [5,15]^3: the six cut faces are x, y, z = 10 of the first and x, y,
// z = 5 of the second; the far faces x, y, z = 0 of the first and 15 of the second.
Operands boxes(I4 opcode, bool asVel = false) {
  const hostmodel::Box a = hostmodel::box({0, 0, 0}, {10, 10, 10}, asVel);
  const hostmodel::Box b = hostmodel::box({5, 5, 5}, {15, 15, 15}, asVel);
  Operands o{a.volume, b.volume, numbers({a.faces[1], a.faces[3], a.faces[5], b.faces[0], b.faces[2], b.faces[4]}), {}, {}};
  if (opcode == 2) o.deleted = numbers({a.faces[0], a.faces[2], a.faces[4], b.faces[1], b.faces[3], b.faces[5]});
  if (opcode == 3) o.deleted = numbers({b.faces[1], b.faces[3], b.faces[5]});
  return o;
}

// A box minus a cylinder along z through it: its bottom and top modified (a hole each),
// the cylinder's discs deleted; a half face of the cylinder cut by the box may be modified
// too.
Operands pierced(hostmodel::V3 lo, hostmodel::V3 hi, R8 r, R8 z0, R8 z1) {
  const hostmodel::Box a = hostmodel::box(lo, hi);
  const R8 cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
  const hostmodel::Cylinder c = hostmodel::cylinder({cx, cy, z0}, {cx, cy, z1}, r);
  return {a.volume, c.volume, numbers({a.faces[4], a.faces[5]}),
          numbers({a.faces[4], a.faces[5], c.faces[0], c.faces[1]}), numbers({c.faces[2], c.faces[3]})};
}

// A box minus a cylinder along z of exactly its height: the cylinder's discs lie on the
// box's bottom and top planes, so phase 1 carries the box's bottom and top onto the discs'
// supports (the planes coincide exactly and the disc's face is the second of the pair), and
// their edges are written anew with their twins: every side of the box is rewritten and
// reported modified with the bottom and top, as are both half faces of the cylinder (cut
// along both circles); the discs are deleted.
Operands piercedFlush(hostmodel::V3 lo, hostmodel::V3 hi, R8 r) {
  const hostmodel::Box a = hostmodel::box(lo, hi);
  const R8 cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
  const hostmodel::Cylinder c = hostmodel::cylinder({cx, cy, lo.z}, {cx, cy, hi.z}, r);
  return {a.volume,
          c.volume,
          numbers({a.faces[0], a.faces[1], a.faces[2], a.faces[3], a.faces[4], a.faces[5], c.faces[0], c.faces[1]}),
          {},
          numbers({c.faces[2], c.faces[3]})};
}

// The box [0,10]^3 and the cylinder r = 2 about (5, 5) from z = 6 to 12, standing out of
// its top: the box's top modified (the cylinder's section cut out of it, or kept alone by
// the intersection), the cylinder's half faces cut at z = 10; the disc inside the box (its
// bottom) deleted by the union, the one outside (its top) by the intersection and the
// difference, which also delete the box's other faces (intersection) or keep them.
Operands standing(I4 opcode) {
  const hostmodel::Box a = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const hostmodel::Cylinder c = hostmodel::cylinder({5, 5, 6}, {5, 5, 12}, 2);
  Operands o{a.volume, c.volume, numbers({a.faces[5]}),
             numbers({a.faces[5], c.faces[0], c.faces[1], c.faces[2]}), numbers({c.faces[3]})};
  if (opcode == 1) o.deleted = numbers({c.faces[2]});
  if (opcode == 2) o.deleted = numbers({a.faces[0], a.faces[1], a.faces[2], a.faces[3], a.faces[4], c.faces[3]});
  return o;
}

struct Case {
  const char* name;
  I4 opcode;
  std::function<Operands()> operands;
  I4 faces;
  double volume, tolerance;
};

// With a cylinder, phase 1 lays each circle in pieces within TOL(1) of the circle: the
// volume is taken to TOL(1) times the area of the cylinder's side in the result (r and h).
R8 laid(R8 r, R8 h) { return 2 * kPi * r * h * 1e-5; }

const std::vector<Case>& cases() {
  static const std::vector<Case> all{
      {"(a) union of overlapping boxes", 1, [] { return boxes(1); }, 12, 1875.0, 1e-9 * 1875.0},
      {"(b) their intersection", 2, [] { return boxes(2); }, 6, 125.0, 1e-9 * 125.0},
      {"(c) their difference", 3, [] { return boxes(3); }, 9, 875.0, 1e-9 * 875.0},
      {"(d) box minus a longer cylinder", 3, [] { return pierced({0, 0, 0}, {10, 10, 10}, 3, -1, 11); }, 8,
       1000.0 - 90.0 * kPi, laid(3, 10)},
      {"(e) plate minus a through cylinder", 3, [] { return pierced({0, 0, 0}, {100, 100, 2}, 2, -1, 3); }, 8,
       20000.0 - 8.0 * kPi, laid(2, 2)},
      {"(f) box and a cylinder out of its top, united", 1, [] { return standing(1); }, 9, 1000.0 + 8.0 * kPi, laid(2, 2)},
      {"(f) their intersection", 2, [] { return standing(2); }, 4, 16.0 * kPi, laid(2, 4)},
      {"(f) their difference", 3, [] { return standing(3); }, 9, 1000.0 - 16.0 * kPi, laid(2, 4)},
      {"(d) box minus a cylinder of its height", 3, [] { return piercedFlush({0, 0, 0}, {10, 10, 10}, 3); }, 8,
       1000.0 - 90.0 * kPi, laid(3, 10)},
  };
  return all;
}

// The report's modified and deleted elements, each name checked to be a model element.
struct Named {
  std::set<I4> modified, deleted;
};
Named readReport() {
  Named out;
  I4 n = 0;
  istenb(n);
  for (I4 k = 1; k <= n; ++k) {
    I4 type = 0, e = 0, count = 0, kind = 0, t = 0, number = 0;
    istere(k, type, e);
    if (type == 4) {
      isterm0(k, count, kind, t, number, e);
      out.modified.insert(number);
    } else if (type == 1) {
      isterd0(k, count, e);
    } else {
      continue;
    }
    for (I4 i = 1; i <= count; ++i) {
      I4 lk = 0, lt = 0, ln = 0, pointer = 0;
      isterli(k, i, lk, lt, ln, e);
      EXPECT_EQ(giucnz(ln, pointer, e), 0) << "record " << k << " names " << ln;
      if (type == 1) out.deleted.insert(ln);
    }
  }
  return out;
}

// sweope on the pair; answers IER and the result elements (pointers).
I4 boolean(I4 opcode, const Operands& o, std::vector<I4>& results) {
  return testsupport::sweopeOf(opcode, o.a, o.b, results);
}

void runCases(std::size_t first, std::size_t last) {
  for (std::size_t k = first; k <= last; ++k) {
    const Case& c = cases()[k];
    SCOPED_TRACE(c.name);
    host::reset();
    const Operands o = c.operands();
    ASSERT_EQ(ZORRptObject::BeginReport(), 0);
    std::vector<I4> results;
    ASSERT_EQ(boolean(c.opcode, o, results), 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(elemtype::resolvedType(results[0]), 7);
    // the report names model faces only: the cut faces modified, the faces left out deleted
    const Named named = readReport();
    ZORRptObject::EndReport();
    if (o.atMost.empty()) {
      EXPECT_EQ(named.modified, o.modified);
    } else {
      EXPECT_TRUE(std::includes(named.modified.begin(), named.modified.end(), o.modified.begin(), o.modified.end()));
      EXPECT_TRUE(std::includes(o.atMost.begin(), o.atMost.end(), named.modified.begin(), named.modified.end()));
    }
    EXPECT_EQ(named.deleted, o.deleted);
    const Written w = check(results[0]);
    EXPECT_EQ(w.faces, c.faces);
    EXPECT_NEAR(w.reading.volume, c.volume, c.tolerance);
    testsupport::expectSound();
  }
}

TEST(BooleanEndToEnd, BooleansOfTwoBoxes) { runCases(0, 2); }

TEST(BooleanEndToEnd, BooleansOfBoxesAndCylinders) { runCases(3, 7); }

// The cylinder's discs on the box's bottom and top planes: the hole's circles are laid on
// the box's faces and on the cylinder's half faces with their vertices on each other (the
// half circles of a disc meet the section's circles, tangent, at their ends), every twin
// pair within 1e-9.
TEST(BooleanEndToEnd, BoxMinusACylinderOfItsHeight) { runCases(8, 8); }

// Boxes flush on a shared plane: [0, 2]^3 and [1, 3] x [0, 1] x [0.5, 1.5] share y = 0,
// their faces there on two supports that coincide and face the same way (carried onto one
// support in phase 1); the second box also flush on z = 0.  Each code's volume worked out
// by hand, either order.
TEST(BooleanEndToEnd, BooleansOfFlushBoxes) {
  struct Flush {
    const char* name;
    hostmodel::V3 lo, hi;
    double volumes[3];  // codes 1, 2, 3
  };
  const Flush flushes[] = {
      {"flush on y = 0", {1, 0, 0.5}, {3, 1, 1.5}, {9, 1, 7}},
      {"flush on y = 0 and z = 0", {1, 0, 0}, {3, 1, 1}, {9, 1, 7}},
  };
  for (const Flush& c : flushes)
    for (const bool swapped : {false, true})
      for (const I4 opcode : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << c.name << (swapped ? " swapped" : "") << " code " << opcode);
        host::reset();
        const hostmodel::Box a = hostmodel::box({0, 0, 0}, {2, 2, 2}), b = hostmodel::box(c.lo, c.hi);
        Operands o;
        o.a = swapped ? b.volume : a.volume;
        o.b = swapped ? a.volume : b.volume;
        std::vector<I4> results;
        ASSERT_EQ(boolean(opcode, o, results), 0);
        ASSERT_EQ(results.size(), 1u);
        const double big = 8, small = (c.hi.x - c.lo.x) * (c.hi.y - c.lo.y) * (c.hi.z - c.lo.z);
        const double want = opcode != 3 || !swapped ? c.volumes[opcode - 1] : small - (big + small - c.volumes[0]);
        const Written w = check(results[0]);
        EXPECT_NEAR(w.reading.volume, want, 1e-9 * 10);
        testsupport::expectSound();
      }
}

// A plate minus several through cylinders, each a volume of the second list: the plate's
// skin meets a new cylinder's skin at each cylinder, so that its seam edges are paired at
// later joins of the super skin's search too.  Faces, volume and twins of the result; the
// cylinders on a row, on a column, and the second one's circles near the first one's.
TEST(BooleanEndToEnd, PlateMinusSeveralCylinders) {
  struct Layout {
    const char* name;
    std::vector<std::array<R8, 2>> centres;
  };
  const Layout layouts[] = {
      {"two on a row", {{5, 5}, {15, 5}}},
      {"three on a column", {{50, 10}, {50, 30}, {50, 90}}},
      {"five, two of them close", {{20, 20}, {24.5, 20}, {80, 80}, {10, 90}, {90, 10}}},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    host::reset();
    std::vector<I4> list1{num(hostmodel::box({0, 0, 0}, {100, 100, 2}).volume)}, list2;
    for (const auto& c : l.centres)
      list2.push_back(num(hostmodel::cylinder({c[0], c[1], -1}, {c[0], c[1], 3}, 2).volume));
    I4 n1 = 1, n2 = I4(list2.size()), ier = -5;
    I4* result = hosttest::area<I4>(4);
    GrowList header{0, 0, 0, 0, 2};
    sweope(3, n1, list1.data(), n2, list2.data(), result, header, ier);
    ASSERT_EQ(ier, 0);
    ASSERT_EQ(header.count, 1);
    const I4 solid = hostmodel::ptr(growlist::entryAtPosition<I4>(result, header, 1));
    if (header.handle != 0) detes(header.handle);
    const R8 k = R8(l.centres.size());
    const Written w = check(solid);
    EXPECT_EQ(w.faces, 6 + 2 * I4(l.centres.size()));
    EXPECT_NEAR(w.reading.volume, 20000.0 - k * 8.0 * kPi, k * laid(2, 2));
    testsupport::expectSound();
  }
}

// Every allocation of a case refused in turn: IER 36, or through phase 3's retry the same
// result; the operands as they were, no work table alive, no result element left.
void refuseEachAllocation(std::initializer_list<std::size_t> which) {
  ZORK7_SKIP_WHOLE_BOOLEAN_REFUSALS_WHEN_MOVING();
  for (const std::size_t k : which) {
    const Case& c = cases()[k];
    SCOPED_TRACE(c.name);
    Operands o;
    std::size_t elements = 0;
    double volumes[2] = {0, 0};
    std::vector<I4> results;
    I4 ier = 0;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          o = c.operands();
          elements = hosttest::liveCount();
          volumes[0] = testsupport::readSolid(o.a).volume;
          volumes[1] = testsupport::readSolid(o.b).volume;
        },
        [&] {
          ier = boolean(c.opcode, o, results);
          isterz1();  // a failed face pair's record stays for the host until it clears it
          return ier;
        },
        ier::kAllocationRefused,
        [&] {
          EXPECT_TRUE(hosttest::checkStore().empty());
          EXPECT_NEAR(testsupport::readSolid(o.a).volume, volumes[0], 1e-9 * volumes[0]);
          EXPECT_NEAR(testsupport::readSolid(o.b).volume, volumes[1], 1e-9 * volumes[1]);
          if (ier != 0) {
            EXPECT_TRUE(results.empty());
            EXPECT_EQ(hosttest::liveCount(), elements);
          }
        },
        [&] {
          if (results.size() != 1) return false;
          const Written w = check(results[0]);
          return w.faces == c.faces && std::abs(w.reading.volume - c.volume) <= c.tolerance;
        });
  }
}

TEST(BooleanEndToEnd, EachAllocationRefusedInTheUnionOfTwoBoxes) { refuseEachAllocation({0}); }

TEST(BooleanEndToEnd, EachAllocationRefusedInTheBoxMinusACylinder) { refuseEachAllocation({3}); }

// The box [0,10]^3 with a one-face cylinder standing out of its top (its lateral face along
// both sides of its seam, bad input): every code refused with IER 27 when the cylinder is
// loaded, the face named, nothing written, both operands as they were, no table left but
// the failure element list.
TEST(BooleanEndToEnd, OneFaceCylinderRefused) {
  for (const I4 opcode : {1, 2, 3}) {
    SCOPED_TRACE(opcode);
    host::reset();
    const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const hostmodel::OneFaceCylinder cyl = hostmodel::oneFaceCylinder({5, 5, 6}, {5, 5, 12}, 2);
    // every element of both, but for its work-zone word (a load's scratch)
    auto described = [&] {
      std::vector<std::string> out;
      auto add = [&](I4 element) {
        const std::string d = hosttest::describe(element);
        out.push_back(d.substr(0, d.rfind(" work ")));
      };
      for (const I4 solid : {box.volume, cyl.volume}) {
        add(solid);
        for (const I4 f : testsupport::partsOf(solid)) {
          add(f);
          for (const I4 e : testsupport::partsOf(f)) add(e);
        }
      }
      return out;
    };
    const std::vector<std::string> before = described();
    const std::size_t elements = hosttest::liveCount();
    const double volumes[2] = {testsupport::readSolid(box.volume).volume, testsupport::readSolid(cyl.volume).volume};
    hostlog::clear();
    std::vector<I4> results;
    EXPECT_EQ(boolean(opcode, {box.volume, cyl.volume, {}, {}, {}}, results), 27);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(bttest::traceCodes("ISTCHA_COUTURE_DANS_LA_FACE;"), std::vector<I4>{-num(cyl.faces[0])});
    EXPECT_EQ(bttest::traceCodes("ISTCHA;"), std::vector<I4>{2712});
    EXPECT_EQ(bttest::traceCodes("ISS000;"), std::vector<I4>{2702});  // loading operand 2
    EXPECT_EQ(bttest::traceCodes("SWEOPE;"), std::vector<I4>{2707});
    EXPECT_EQ(described(), before);
    EXPECT_EQ(hosttest::liveCount(), elements);
    EXPECT_NEAR(testsupport::readSolid(box.volume).volume, volumes[0], 1e-12 * volumes[0]);
    EXPECT_NEAR(testsupport::readSolid(cyl.volume).volume, volumes[1], 1e-12 * volumes[1]);
    EXPECT_NEAR(volumes[1], 24.0 * kPi, 1e-6);
    EXPECT_EQ(wb::WorkBaseNesting, 0);
    for (const hosttest::LiveTable& t : hosttest::liveTables()) EXPECT_EQ(t.handle, bt::failureElements.handle);
    isterz1();
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    EXPECT_TRUE(hosttest::checkStore().empty());
  }
}

// The driver with an option list on mode-1 operands; answers IER and the result entries.
I4 driven(I4 opcode, const Operands& o, std::vector<std::uint64_t>& options, std::vector<I4>& results) {
  I4 list1[1] = {num(o.a)}, list2[1] = {num(o.b)};
  I4 n1 = 1, n2 = 1, ier = -5;
  I4* result = hosttest::area<I4>(4);
  GrowList header{0, 0, 0, 0, 2};
  ResultCounts counts{};
  iss000(list1, 1, n1, list2, 1, n2, opcode, options.data(), result, header, counts, ier);
  results.clear();
  for (I4 k = 1; k <= header.count; ++k) results.push_back(growlist::entryAtPosition<I4>(result, header, k));
  if (header.handle != 0) detes(header.handle);
  while (wb::WorkBaseNesting > 0) istdel();
  return ier;
}

// (a) on boxes built as VEL elements: one VEL, and with the tag-3 option one history record
// (face, face it came from, the VEL, side) per result face from an operand.
TEST(BooleanEndToEnd, UnionOfVelBoxesWithItsFaceHistory) {
  host::reset();
  const Operands o = boxes(1, true);
  std::set<I4> operandFaces;
  for (const I4 solid : {o.a, o.b})
    for (const I4 f : testsupport::partsOf(solid)) operandFaces.insert(num(f));
  std::vector<std::uint64_t> options = historyOption();
  std::vector<I4> results;
  ASSERT_EQ(driven(1, o, options, results), 0);
  ASSERT_EQ(results.size(), 1u);
  const I4 vel = ptr(results[0]);
  EXPECT_EQ(elemtype::resolvedType(vel), 254);
  GrowList h{};
  std::memcpy(&h, &options[2], sizeof h);
  ASSERT_EQ(h.count, 4 * 12);
  std::set<I4> resultFaces;
  for (const I4 f : testsupport::partsOf(vel)) resultFaces.insert(num(f));
  for (I4 k = 0; k < 12; ++k) {
    const I4* r = &growlist::entry<I4>(blk::dynar(), h, 4 * k + 1);
    EXPECT_TRUE(resultFaces.count(r[0])) << r[0];
    EXPECT_TRUE(operandFaces.count(r[1])) << r[1];
    EXPECT_EQ(r[2], results[0]);
  }
  I4 handle = h.handle;
  detes(handle);
  const Written w = check(vel);
  EXPECT_NEAR(w.reading.volume, 1875.0, 1e-9 * 1875.0);
  testsupport::expectSound();
}

// Code 400 on (a) with the tag-2 option: the seam is the six edges of length 5 between the
// boxes, each on one face of either box.
TEST(BooleanEndToEnd, SeamOfTwoBoxesAsCurves) {
  {
    SCOPED_TRACE("output mode 1: one curve per seam edge, one model edge per source face");
    host::reset();
    const Operands o = boxes(1);
    const std::size_t edges = hosttest::liveCount(249);
    std::vector<std::uint64_t> options = seamOption(1, 1, 1);
    std::vector<I4> curves;
    ASSERT_EQ(driven(400, o, options, curves), 0);
    ASSERT_EQ(curves.size(), 6u);
    for (const I4 c : curves) EXPECT_NEAR(lengthOf(ptr(c)), 5.0, 1e-9);
    EXPECT_EQ(hosttest::liveCount(249), edges + 12);
  }
  {
    SCOPED_TRACE("output mode 2: one composite curve of six members");
    host::reset();
    const Operands o = boxes(1);
    std::vector<std::uint64_t> options = seamOption(2, 1, 1);
    std::vector<I4> curves;
    ASSERT_EQ(driven(400, o, options, curves), 0);
    ASSERT_EQ(curves.size(), 1u);
    const I4 composite = ptr(curves[0]);
    EXPECT_EQ(elemtype::resolvedType(composite), 12);
    R8 total = 0;
    I4 members = 0, m = 0;
    for (I4 cursor = 0; lecchn(122, composite, cursor, m) == 0 && members < 100; cursor = m, ++members)
      total += lengthOf(m);
    EXPECT_EQ(members, 6);
    EXPECT_NEAR(total, 30.0, 1e-9);
  }
  {
    SCOPED_TRACE("output mode 3: IER 27, nothing left in the model");
    host::reset();
    const Operands o = boxes(1);
    const std::size_t before = hosttest::liveCount();
    std::vector<std::uint64_t> options = seamOption(3, 1, 1);
    std::vector<I4> curves;
    EXPECT_EQ(driven(400, o, options, curves), 27);
    EXPECT_TRUE(curves.empty());
    EXPECT_EQ(hosttest::liveCount(), before);
  }
}

}  // namespace
