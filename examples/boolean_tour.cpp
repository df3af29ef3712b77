// A program that loads the topology library and its host, builds boxes and cylinders in
// the host's element database and runs the operand-list Boolean (sweope) on them.  For each
// case it prints a heading, the operands (element, type, faces, the volume they enclose),
// the answer, each result element with its faces and volume, and the operation report;
// a failed case says so, with the traces the library left.  Cylinders have their lateral
// side as two half faces, as closed surfaces are made in this system.  At the end, where
// three points lie against the drilled cube (in, on, out), where a line across it meets its
// faces, the nearest foot of a point in its hole, and which way each of its faces' normals
// points; last, the union of two boxes copied, mirrored in the plane x = 0, and a sweep spine
// along a slot path (kind, length, flag).  Each Boolean result is also checked for validity
// (valvom): its severity and the number of loop junctions closing within TOL(2), and
// measured by ansvo: its volume and centre.
//
// Volumes are measured by reading each solid back face by face (tests/support/solidmeasure.h,
// the divergence theorem along the edges), the way the tests measure them.

#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "boolean/driver/driver.h"
#include "boundaries/boundaries.h"
#include "classify/classify.h"
#include "construct/construct.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/report.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "report/rptobject.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "tests/support/solidmeasure.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::string volumeText(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", v);
  return text;
}

I4 numberOf(I4 pointer) {
  I4 number = 0, ier = 0;
  giurec(pointer, number, ier);
  return number;
}

// The volume a solid encloses, read back as the loader reads it; operands are read as
// the test models they are, results as the library wrote them.
double volumeOf(I4 pointer, bool operand) {
  const int before = testsupport::readFailures();
  const double v = testsupport::readSolid(pointer, operand).volume;
  if (testsupport::readFailures() != before)
    rt::writeFree(6, {"   (this solid did not read back cleanly: the volume may be wrong)"});
  return v;
}

void describe(const char* role, I4 pointer, bool operand) {
  I4 type = 0, subtype = 0, parts = 0;
  lectyp(pointer, type, subtype);
  if (type == 4 || type == 5 || type == 6) {  // a split tool: a plane, surface or face
    rt::write(6, "3X,A8,' ELEMENT ',I6,'  TYPE ',I4,'  (THE CUTTING ELEMENT)'", {std::string(role), numberOf(pointer), type});
    return;
  }
  lectp0(pointer, parts);
  rt::write(6, "3X,A8,' ELEMENT ',I6,'  TYPE ',I4,'  FACES ',I4,'  VOLUME ',F14.6",
            {std::string(role), numberOf(pointer), type, parts, volumeOf(pointer, operand)});
}

// The operation report as its dump writes it, without the zero byte that closes the dump.
void printReport() {
  std::string dump;
  ZORKRMOutput buffer(dump);
  ZORRptObject::DumpReport(buffer);
  while (!dump.empty() && dump.back() == '\0') dump.pop_back();
  std::size_t start = 0;
  while (start < dump.size()) {
    std::size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    std::string line = dump.substr(start, end - start);
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rt::writeFree(6, {"   " + line});
    start = end + 1;
  }
}

struct Operand {
  const char* role;
  I4 volume;
};

// The validity check of a result: its severity (0 no finding) and the loop junctions that
// close within TOL(2) (counter 1 of the gap histogram), the others in the remaining four.
void validity(I4 pointer) {
  I4 counts[5] = {}, second[5] = {}, severity = 0, ier = 0;
  const I4 failed = valvom(numberOf(pointer), 0, counts, second, severity, ier);
  rt::write(6, "3X,'VALIDITY: SEVERITY ',I2,', JUNCTIONS ',I6,' (WIDER:',4I4,'), IER ',I4",
            {failed != 0 ? -1 : severity, counts[0], counts[1], counts[2], counts[3], counts[4], ier});
}

// The mass properties of a result as ansvo computes them: its volume and centre.
void massProperties(I4 pointer) {
  I4 n = 0, ier = 0;
  const std::uint64_t none = 0;
  std::vector<R8> record(64, 0.0);  // 14 + n doubles for n skins
  if (ansvo(pointer, n, &none, record.data(), ier) != 0) {
    rt::write(6, "3X,'MASS PROPERTIES (ANSVO): IER ',I4", {ier});
    return;
  }
  rt::write(6, "3X,'MASS PROPERTIES (ANSVO): VOLUME ',F14.6,', CENTRE ',3F12.6",
            {record[1], record[2], record[3], record[4]});
}

// Runs one case and prints it; answers its first result element (0: none).
I4 booleanOf(int number, const char* title, const std::string& expected, I4 opcode, Operand a, Operand b) {
  rt::writeFree(6, {" "});
  rt::write(6, "1X,'==== ',I1,'. ',A,' ===='", {number, std::string(title)});
  rt::writeFree(6, {" EXACT ANSWER: " + std::string(expected)});
  rt::writeFree(6, {" OPERANDS:"});
  describe(a.role, a.volume, true);
  describe(b.role, b.volume, true);

  hostlog::clear();
  ZORRptObject::BeginReport();
  I4 list1[1] = {numberOf(a.volume)}, list2[1] = {numberOf(b.volume)};
  I4 count1 = 1, count2 = 1, ier = 0;
  I4* result = hosttest::area<I4>(1);
  GrowList header{};
  const I4 answer = sweope(opcode, count1, list1, count2, list2, result, header, ier);
  if (answer == 0)
    rt::write(6, "1X,'SWEOPE ANSWERS ',I2,', IER ',I4,': DONE, ',I2,' RESULT ELEMENT(S)'", {answer, ier, header.count});
  else if (ier == 6)
    rt::write(6, "1X,'SWEOPE ANSWERS ',I2,', IER ',I4,': THE RESULT IS EMPTY'", {answer, ier});
  else
    rt::write(6, "1X,'SWEOPE ANSWERS ',I2,', IER ',I4,': THE BOOLEAN FAILED'", {answer, ier});

  I4 first = 0;
  for (I4 k = 1; k <= header.count; ++k) {
    I4 pointer = 0, e = 0;
    giucnz(growlist::entryAtPosition<I4>(result, header, k), pointer, e);
    describe("RESULT", pointer, false);
    validity(pointer);
    massProperties(pointer);
    if (k == 1) first = pointer;
  }
  rt::writeFree(6, {" OPERATION REPORT (MODIFICATION: old -> new, ABSORPTION: absorbed -> the element that took it in, "
                    "DELETION: erased; each element as number(type)):"});
  printReport();
  ZORRptObject::EndReport();
  if (answer != 0) {
    rt::writeFree(6, {" TRACES THE LIBRARY LEFT (routine, code, text):"});
    for (const auto& e : hostlog::entries())
      if (e.kind == hostlog::Kind::Trace || e.kind == hostlog::Kind::Warning)
        rt::write(6, "3X,A12,' CODE ',I8,1X,'''',A,''''", {e.routine, e.code, e.text});
  }
  if (header.handle != 0) detes(header.handle);
  return first;
}

// The copy of a solid mirrored in the plane x = 0 (ytelfx), printed as a case of its own.
void mirroredCopy(int number, I4 volume) {
  rt::writeFree(6, {" "});
  rt::write(6, "1X,'==== ',I1,'. ',A,' ===='", {number, std::string("THE UNION OF TWO BOXES COPIED, MIRRORED IN THE PLANE X = 0")});
  rt::writeFree(6, {" EXACT ANSWER: one volume, 1875"});
  rt::writeFree(6, {" OPERANDS:"});
  describe("UNION", volume, false);
  const R8 mirror[12] = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const I4 none = 0;
  I4 copy = 0, shift = 0, threshold = 0, ier = 0;
  ytelfx(volume, mirror, &none, 0, copy, shift, threshold, ier);
  if (ier == 0 && copy != 0) {
    rt::write(6, "1X,'YTELFX ANSWERS IER ',I4,': DONE'", {ier});
    describe("RESULT", copy, false);
  } else {
    rt::write(6, "1X,'YTELFX ANSWERS IER ',I4,': THE COPY FAILED'", {ier});
  }
}

// Where a point lies against a solid, by ray casting.
void classify(I4 volume, R8 x, R8 y, R8 z, const char* what) {
  const R8 point[3] = {x, y, z};
  I4 result = 0, ier = 0;
  pptvol(volume, point, result, ier);
  const char* where = result < 0 ? "IN" : result == 0 ? "ON" : "OUT";
  rt::write(6, "3X,'POINT (',F5.1,',',F5.1,',',F5.1,') ',A3,'  (PPTVOL ',I2,', IER ',I4,'): ',A",
            {x, y, z, std::string(where), result, ier, std::string(what)});
}

// Where the line from (-5, 6, 5) to (15, 6, 5) meets the solid's faces.
void crossLine(I4 volume) {
  const auto line = hostmodel::line({-5, 6, 5}, {15, 6, 5});
  const std::int8_t yes = -1;
  I4 count = 0, ier = 0, arcs[10] = {}, faces[10] = {};
  R8 points[30] = {}, parameters[10] = {};
  xelmsh(line.element, volume, yes, yes, yes, count, ier, points, parameters, arcs, faces);
  rt::write(6, "3X,'LINE (-5,6,5)-(15,6,5): ',I2,' POINTS, IER ',I4", {count, ier});
  for (I4 k = 0; k < count; ++k)
    rt::write(6, "5X,'(',F8.4,',',F8.4,',',F8.4,')  T ',F8.4,'  FACE ',I6",
              {points[3 * k], points[3 * k + 1], points[3 * k + 2], parameters[k], numberOf(faces[k])});
}

// The nearest foot of a point on the solid's faces.
void footOf(I4 volume, R8 x, R8 y, R8 z) {
  const R8 point[3] = {x, y, z};
  const std::int8_t yes = -1;
  I4 count = 0, position = 0, ier = 0, pi = 0, pj = 0;
  R8 foot[3] = {}, u = 0, v = 0, du[3] = {}, dv[3] = {};
  proptsg(0, point, volume, 1, yes, yes, yes, count, position, foot, &u, &v, &pi, &pj, du, dv, ier);
  rt::write(6, "3X,'FOOT OF (',F5.1,',',F5.1,',',F5.1,'): (',F8.4,',',F8.4,',',F8.4,')  FACE POSITION ',I3,', IER ',I4",
            {x, y, z, foot[0], foot[1], foot[2], position, ier});
}

// A sweep's spine along a slot path: a line, a tangent quarter circle of radius 5 and a
// line, joined into one curve; its geometry's kind, its length and the tangent-break flag.
void slotSpine() {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const auto in = hostmodel::line({-10, -5, 0}, {0, -5, 0});
  const auto bend = hostmodel::conic(geomrec::canonicalRecord(0.0, 0.0, 0.0, 5.0, 0.0, 3 * kPi / 2, 2 * kPi), plane);
  const auto out = hostmodel::line({5, 0, 0}, {5, 10, 0});
  const I4 guides[3] = {numberOf(in.element), numberOf(bend.element), numberOf(out.element)};
  I4 spine = 0, flag = 0, ier = 0;
  ytcrsp(guides, 3, 0, spine, flag, ier);
  I4 kind = 0;
  R8 length = 0.0;
  I4 pointer = 0, e = 0;
  if (ier == 0 && spine != 0 && giucnz(spine, pointer, e) == 0) {
    I4 g = 0, z2 = 0, l2 = 0, z3 = 0, l3 = 0;
    lecchn(122, pointer, 0, g);
    I4 subtype = 0;
    if (g != 0) lectyp(g, kind, subtype);
    if (adres1(g, 2, z2, l2) == 0 && adres1(g, 3, z3, l3) == 0 && kind == 247) {
      std::vector<R8> work(64);
      length = longa(blk::zoneStart(z2), blk::zoneStart(z3), work.data());
    }
  }
  rt::writeFree(6, {" "});
  rt::writeFree(6, {" ==== A SWEEP SPINE ===="});
  rt::write(6, "3X,'SLOT PATH (LINE, QUARTER CIRCLE R 5, LINE): KIND ',I3,', LENGTH ',F8.4,', FLAG ',I1,', IER ',I4",
            {kind, length, flag, ier});
  rt::write(6, "3X,'(20 + 5 PI / 2 = ',F8.4,')'", {20 + 5 * kPi / 2});
}

// Whether the support's normal of each face of a solid's first domain points out of it.
void orientations(I4 volume) {
  std::vector<I4> faces;
  I4 cursor = 0, flag = 0, part = 0;
  while (lecpas(volume, cursor, cursor, flag, part) == 0)
    if (flag == 0) faces.push_back(part);
  std::vector<std::int8_t> out(faces.size(), 0);
  I4 ier = 0;
  ornvo1(faces.data(), static_cast<I4>(faces.size()), out.data(), ier);
  for (std::size_t k = 0; k < faces.size(); ++k)
    rt::write(6, "3X,'FACE ',I8,'  NORMAL ',A8",
              {numberOf(faces[k]), std::string((out[k] & 1) != 0 ? "OUTWARD" : "INWARD")});
  rt::write(6, "3X,'(ORNVO1 IER ',I4,')'", {ier});
}

}  // namespace

// The prism of a 10 x 5 rectangle (four lines on z = 0) between the planes z = 0 and z = 3
// (prxpri1), then that prism minus the box [5,15] x [-1,6] x [1,2] (sweope, code 3): the
// faces and the volume of each.
void prismMinusBox() {
  rt::writeFree(6, {" "});
  rt::writeFree(6, {" ==== A PRISM BETWEEN TWO PLANES, MINUS A BOX ===="});
  rt::writeFree(6, {" EXACT ANSWER: the prism 6 faces, 150; the difference 125"});
  std::vector<I4> lines;
  const R8 x[4] = {0, 10, 10, 0}, y[4] = {0, 0, 5, 5};
  for (int k = 0; k < 4; ++k) {
    const R8 line[6] = {x[(k + 1) % 4] - x[k], y[(k + 1) % 4] - y[k], 0, x[k], y[k], 0}, limits[3] = {0, 1, 0};
    I4 element = 0, ier = 0;
    defln(0, line, limits, 0, element, ier);
    lines.push_back(element);
  }
  using P = rec::ContourProfile;
  hostmodel::Words words(std::size_t(P::words(4, 1)), 0);
  const R8 axisAndPlanes[15] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, -3, 0, 0, 1, 0};  // axis z; z = 0, z = 3; profile z = 0
  for (int k = 0; k < 15; ++k) rec::setF64w(words.data(), P::kAxisWord + k, axisAndPlanes[k]);
  const I4 definition = numberOf(hostmodel::profile(4, {lines}, words));
  const R8 identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const I4 optrec[4] = {0, 0, 0, 1}, parents[1] = {0};
  I4 a1 = 0, prism = 0, ier = 0, faces = 0;
  prxpri1(a1, parents, 0, 0, definition, optrec, identity, 5, prism, ier);
  if (ier == 0) lectp0(prism, faces);
  rt::write(6, "1X,'PRISM (PRXPRI1): FACES ',I4,', VOLUME ',F14.6,', IER ',I4",
            {faces, ier == 0 ? volumeOf(prism, false) : 0.0, ier});
  if (ier != 0) return;
  const auto box = hostmodel::box({5, -1, 1}, {15, 6, 2});
  I4 list1[1] = {numberOf(prism)}, list2[1] = {numberOf(box.volume)};
  I4 count1 = 1, count2 = 1;
  I4* result = hosttest::area<I4>(1);
  GrowList header{};
  sweope(3, count1, list1, count2, list2, result, header, ier);
  I4 difference = 0, e = 0;
  faces = 0;
  if (ier == 0 && header.count == 1) {
    giucnz(growlist::entryAtPosition<I4>(result, header, 1), difference, e);
    lectp0(difference, faces);
  }
  rt::write(6, "1X,'PRISM MINUS THE BOX (SWEOPE 3): FACES ',I4,', VOLUME ',F14.6,', IER ',I4",
            {faces, difference != 0 ? volumeOf(difference, false) : 0.0, ier});
  if (header.handle != 0) detes(header.handle);
}

int main() {
  host::init();
  rt::writeFree(6, {" BOOLEANS OF SOLIDS THROUGH SWEOPE (1 UNION, 2 INTERSECTION, 3 DIFFERENCE, 4 SPLIT)"});
  rt::write(6, "1X,'HOST MEMORY: ',I12,' BYTES; DISTANCE TOLERANCE TOL(1) = ',R14.6",
            {static_cast<I8>(host::regionBytes()), blk::TOL(1)});

  int n = 0;
  {
    const auto box = hostmodel::box({0, 0, 0}, {2, 1, 1});
    const auto apart = hostmodel::cylinder({4, 0.5, -1}, {4, 0.5, 2}, 0.5);
    booleanOf(++n, "UNION OF A BOX AND A CYLINDER APART (ANSWERED BY THEIR BOXES)",
              "both solids as they are, 2 and 0.75 pi = 2.356194", 1, {"BOX", box.volume},
              {"CYLINDER", apart.volume});
  }

  // Two boxes overlapping in the cube [5,10]^3.
  struct Case {
    const char* title;
    const char* expected;
    I4 opcode;
  };
  I4 boxUnion = 0;
  for (const Case& c : {Case{"UNION OF TWO BOXES", "one volume of 12 faces, 1875", 1},
                        Case{"INTERSECTION OF TWO BOXES", "one volume of 6 faces, 125", 2},
                        Case{"THE FIRST BOX MINUS THE SECOND", "one volume of 9 faces, 875", 3}}) {
    const auto first = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const auto second = hostmodel::box({5, 5, 5}, {15, 15, 15});
    const I4 made = booleanOf(++n, c.title, c.expected, c.opcode, {"BOX", first.volume}, {"BOX", second.volume});
    if (c.opcode == 1) boxUnion = made;
  }

  {
    // An L of two boxes of equal height: their tops and bottoms on one plane each.
    const auto first = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const auto second = hostmodel::box({5, 5, 0}, {15, 15, 10});
    booleanOf(++n, "UNION OF TWO FLUSH BOXES (TOPS AND BOTTOMS ON SHARED PLANES)",
              "one volume, 1750", 1, {"BOX", first.volume}, {"BOX", second.volume});
  }

  {
    // A cylinder of radius 3 standing 5 out of the box's top, its lower disc inside the box.
    const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const auto post = hostmodel::cylinder({5, 5, 5}, {5, 5, 15}, 3);
    booleanOf(++n, "UNION OF A BOX AND A CYLINDER STANDING OUT OF ITS TOP",
              "one volume, 1000 + 45 pi = " + volumeText(1000 + 45 * kPi),
              1, {"BOX", box.volume}, {"CYLINDER", post.volume});
  }

  // The box's four sides, its top and bottom each with a hole, and the two half bands of
  // the drill turned inwards.
  const auto cube = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto drill = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3);
  const std::string drilledVolume = "one volume of 8 faces, 1000 - 90 pi = " + volumeText(1000 - 90 * kPi);
  const I4 drilled = booleanOf(++n, "A CUBE MINUS A DRILL THROUGH IT", drilledVolume, 3,
                               {"CUBE", cube.volume}, {"DRILL", drill.volume});

  rt::writeFree(6, {" "});
  rt::writeFree(6, {" ==== POINTS AGAINST THE DRILLED CUBE ===="});
  if (drilled != 0) {
    classify(drilled, 5, 8.5, 5, "in its material");
    classify(drilled, 5, 8, 5, "on the drill's wall");
    classify(drilled, 5, 5, 5, "in the hole");
    // a line across it: the two sides and the drill's wall twice; the foot of a point in
    // the hole on the wall
    crossLine(drilled);
    footOf(drilled, 5, 6, 5);
    // Its faces: the box's six outward, the drill's two half bands inward.
    rt::writeFree(6, {" "});
    rt::writeFree(6, {" ==== FACE ORIENTATIONS OF THE DRILLED CUBE ===="});
    orientations(drilled);
  } else {
    rt::writeFree(6, {"   (no drilled cube: the difference failed)"});
  }

  {
    // The split (code 4): the box cut by the plane z = 5 into its two halves, each a VEL.
    const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const I4 plane = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
    booleanOf(++n, "A BOX SPLIT BY THE PLANE Z = 5 (4 SPLIT)", "two volumes of 6 faces, 500 each", 4,
              {"PLANE", plane}, {"BOX", box.volume});
  }
  if (boxUnion != 0) mirroredCopy(++n, boxUnion);
  slotSpine();
  prismMinusBox();

  rt::writeFree(6, {" "});
  rt::write(6, "1X,'LIVE ELEMENTS: ',I6,'  LIVE WORK TABLES: ',I6",
            {static_cast<I4>(hosttest::liveCount()), static_cast<I4>(hosttest::liveTableCount())});
  rt::flush(6);
  return testsupport::readFailures() == 0 ? 0 : 1;
}
