// A program that loads the topology library and its host, builds boxes and a cylinder in
// the host's element database and runs the operand-list Boolean (sweope) on them: the
// union of a box with a cylinder apart from it (answered by their boxes), then the box
// [0,10]^3 with the box [5,15]^3 by union, intersection and difference, and the box
// [0,10]^3 minus a cylinder of radius 3 through it (its lateral side two half faces, as
// closed surfaces are made in this system).  For each it
// prints the answer, the result elements with their faces, the operation report and the
// traces; then where three points lie against the drilled cube (in, on, out) and which way
// each of its faces' normals points.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "boolean/driver/driver.h"
#include "classify/classify.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/report.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "report/rptobject.h"
#include "shared/blocks.h"
#include "shared/growlist.h"

namespace {

I4 numberOf(I4 pointer) {
  I4 number = 0, ier = 0;
  giurec(pointer, number, ier);
  return number;
}

void describe(const char* name, I4 pointer) {
  I4 type = 0, subtype = 0, parts = 0;
  lectyp(pointer, type, subtype);
  lectp0(pointer, parts);
  rt::write(6, "3X,A,' ELEMENT ',I6,'  TYPE ',I4,'  FACES ',I4", {std::string(name), numberOf(pointer), type, parts});
}

// Runs the Boolean and prints what it made; answers its first result element (0: none).
I4 booleanOf(const char* title, I4 opcode, I4 box, I4 cylinder) {
  rt::writeFree(6, {" ----", title, "----"});
  hostlog::clear();
  ZORRptObject::BeginReport();
  I4 list1[1] = {numberOf(box)}, list2[1] = {numberOf(cylinder)};
  I4 count1 = 1, count2 = 1, ier = 0;
  I4* result = hosttest::area<I4>(1);
  GrowList header{};
  const I4 answer = sweope(opcode, count1, list1, count2, list2, result, header, ier);
  rt::write(6, "1X,'SWEOPE ANSWERS ',I2,'  IER ',I6,'  RESULT ELEMENTS ',I4", {answer, ier, header.count});
  I4 first = 0;
  for (I4 k = 1; k <= header.count; ++k) {
    I4 pointer = 0, e = 0;
    giucnz(growlist::entryAtPosition<I4>(result, header, k), pointer, e);
    describe("RESULT", pointer);
    if (k == 1) first = pointer;
  }
  ZORKRMOutput unit6;
  ZORRptObject::DumpReport(unit6);
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace || e.kind == hostlog::Kind::Warning)
      rt::write(6, "1X,A8,1X,A12,' CODE ',I8,1X,'''',A,''''", {hostlog::kindName(e.kind), e.routine, e.code, e.text});
  ZORRptObject::EndReport();
  if (header.handle != 0) detes(header.handle);
  return first;
}

// Where a point lies against a solid, by ray casting.
void classify(I4 volume, R8 x, R8 y, R8 z) {
  const R8 point[3] = {x, y, z};
  I4 result = 0, ier = 0;
  pptvol(volume, point, result, ier);
  const char* where = result < 0 ? "IN" : result == 0 ? "ON" : "OUT";
  rt::write(6, "1X,'POINT (',F5.1,',',F5.1,',',F5.1,') ',A3,'  (PPTVOL ',I2,', IER ',I4,')'",
            {x, y, z, std::string(where), result, ier});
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
    rt::write(6, "1X,'FACE ',I8,'  NORMAL ',A8", {hostmodel::num(faces[k]), std::string((out[k] & 1) != 0 ? "OUTWARD" : "INWARD")});
  rt::write(6, "1X,'(ORNVO1 IER ',I4,')'", {ier});
}

}  // namespace

int main() {
  host::init();
  rt::write(6, "1X,'HOST MEMORY: ',I12,' BYTES; DISTANCE TOLERANCE TOL(1) = ',R14.6",
            {static_cast<I8>(host::regionBytes()), blk::TOL(1)});

  const auto box = hostmodel::box({0, 0, 0}, {2, 1, 1});
  const auto apart = hostmodel::cylinder({4, 0.5, -1}, {4, 0.5, 2}, 0.5);
  describe("BOX", box.volume);
  describe("CYLINDER APART", apart.volume);
  booleanOf("UNION OF THE BOX AND THE CYLINDER APART", 1, box.volume, apart.volume);

  // Two boxes overlapping in the cube [5,10]^3.  Union: one volume of 12 faces enclosing
  // 1875; intersection: 6 faces enclosing 125; difference: 9 faces enclosing 875.
  struct Case {
    const char* title;
    I4 opcode;
  };
  for (const Case& c : {Case{"UNION OF TWO BOXES", 1}, Case{"INTERSECTION OF TWO BOXES", 2},
                        Case{"THE FIRST BOX MINUS THE SECOND", 3}}) {
    const auto first = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const auto second = hostmodel::box({5, 5, 5}, {15, 15, 15});
    describe("FIRST BOX", first.volume);
    describe("SECOND BOX", second.volume);
    booleanOf(c.title, c.opcode, first.volume, second.volume);
  }

  // One volume of 8 faces enclosing 1000 - 90 pi = 717.2567: the box's four sides, its top
  // and bottom each with a hole, and the two half bands of the drill turned inwards.
  const auto cube = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto drill = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3);
  describe("CUBE", cube.volume);
  describe("DRILL", drill.volume);
  const I4 drilled = booleanOf("THE CUBE MINUS THE DRILL", 3, cube.volume, drill.volume);

  // Three points of the drilled cube: in its material, on the drill's wall, in the hole.
  rt::writeFree(6, {" ---- POINTS OF THE DRILLED CUBE ----"});
  classify(drilled, 5, 8.5, 5);
  classify(drilled, 5, 8, 5);
  classify(drilled, 5, 5, 5);
  // Its faces: the box's six outward, the drill's two half bands inward.
  rt::writeFree(6, {" ---- FACE ORIENTATIONS OF THE DRILLED CUBE ----"});
  orientations(drilled);

  rt::write(6, "1X,'LIVE ELEMENTS: ',I6,'  LIVE TABLES: ',I6",
            {static_cast<I4>(hosttest::liveCount()), static_cast<I4>(hosttest::liveTableCount())});
  rt::flush(6);
  return 0;
}
