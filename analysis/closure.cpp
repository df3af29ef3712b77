// Loop closure of a face: each edge meets the next end to end and the last meets the
// first, within the tolerance plus 0.0001.  The edges come in the face's order; which end
// leads on is found from the distances, with one recovery when the first two edges were
// joined at the wrong ends and forgiveness after a very short edge.  The full check
// (clncoc) then computes the face's edge senses and an interior point unless the face was
// made in ghost mode.

#include <cstring>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kNotClosed = 15, kSameEdge = 37;
constexpr I4 kEdgeType = 249;
constexpr R8 kClosingMargin = 0.0001;

struct Ends {
  R8 p[2][3];  // start P1, end P2
};

// One joint candidate of the first two edges: squared distance, then the ends (0 start,
// 1 end) of edge 1 and of edge 2 as two 32-bit integers.
struct Joint {
  R8 distance;
  I4 end1, end2;
};
static_assert(sizeof(Joint) == 16 && offsetof(Joint, end1) == 8 && offsetof(Joint, end2) == 12);

struct Closure {
  I4 face = 0, supportType = 0;
  const std::byte* support = nullptr;
  R8 t = 0;
  I4 stage = 0;
  bool ranOut = false;  // fewer components than the loop table announces

  bool meets(const R8* a, const R8* b) const { return cadis(a, b, 3) <= t; }

  // The end points of an edge; the stages of its zone 2, zone 3 and end-point failures.
  bool read(I4 edge, Ends& e, I4 zone2Stage, I4 zone3Stage, I4 pointStage, I4& ier) {
    I4 a2 = 0, a3 = 0, length = 0;
    if (adres1(edge, 2, a2, length) != 0) return fail(zone2Stage, ier::kAddressNotFound, ier);
    if (adres1(edge, 3, a3, length) != 0) return fail(zone3Stage, ier::kAddressNotFound, ier);
    I4 first = 0, last = 0;
    R8 t1 = 0, t2 = 0;
    if (mnpext(kEdgeType, blk::zoneStart(a2), blk::zoneStart(a3), supportType, support, first, last, t1, t2,
               e.p[0], e.p[1]) != 0)
      return fail(pointStage, ier::kMissingOrWrongType, ier);
    return true;
  }
  bool reread(I4 index, Ends& e, I4 zone2Stage, I4 zone3Stage, I4 pointStage, I4& ier) {
    I4 edge = 0;
    lecpar(face, index, edge, 0);
    return read(edge, e, zone2Stage, zone3Stage, pointStage, ier);
  }
  bool fail(I4 s, I4 code, I4& ier) {
    stage = s;
    ier = code;
    return false;
  }

  // Checks every loop; false with the stage and IER on the first failure.
  bool run(I4& ier) {
    I4 length = 0, record = 0, edges = 0, address = 0;
    if (adrfac(face, length, record, edges, address, supportType) != 1)
      return fail(1, ier::kAddressNotFound, ier);
    support = blk::zoneStart(address);
    const std::byte* loops = blk::zoneStart(record);
    const I4 nl = rec::FaceLoopTable::loops(loops);
    I4 cursor = 0, previous = 0, index = 0;
    for (I4 l = 1; l <= nl; ++l) {
      const I4 n = rec::FaceLoopTable::edges(loops, l);
      Ends first{}, second{}, last{};
      I4 joint1 = 0, entry2 = 0;  // the end of edge 1 at the joint, the end where edge 2 is entered
      I4 entryPrevious = 0;       // the end where the edge before the current one was entered
      bool shortPrevious = false, shortSecond = false, s2Set = false;
      R8 s[3] = {}, r[3] = {}, s2[3] = {};
      for (I4 k = 1; k <= n; ++k) {
        I4 flag = 0, edge = 0;
        do {
          if (lecpsu(face, cursor, cursor, flag, edge) != 0) return ranOut = true;  // fewer edges than announced
        } while (flag != 0);
        if (edge == previous) return fail(17, kSameEdge, ier);
        previous = edge;
        ++index;
        Ends e{};
        if (!read(edge, e, 6, 7, 13, ier)) return false;
        if (k == 1) {
          first = e;
          last = e;
          continue;
        }
        if (k == 2) {
          Joint j[4];
          for (I4 a = 0; a < 2; ++a)
            for (I4 b = 0; b < 2; ++b) j[2 * a + b] = {cadis(first.p[a], e.p[b], 3), a, b};
          sorr8(j, 2, 4, 1, nullptr);
          if (j[0].distance > t) return fail(12, kNotClosed, ier);
          joint1 = j[0].end1;
          entry2 = j[0].end2;
          std::memcpy(s, first.p[1 - joint1], sizeof s);
          std::memcpy(r, e.p[1 - entry2], sizeof r);
          shortSecond = meets(first.p[joint1], e.p[0]) && meets(first.p[joint1], e.p[1]);
          shortPrevious = shortSecond;
          entryPrevious = entry2;
          second = e;
          last = e;
          continue;
        }
        auto nearer = [&](const Ends& x) { return cadis(x.p[0], r, 3) < cadis(x.p[1], r, 3) ? 0 : 1; };
        I4 near = nearer(e);
        if (!meets(e.p[near], r)) {
          if (k == 3) {
            std::memcpy(s2, s, sizeof s2);
            s2Set = true;
            if (!reread(index - 2, first, 8, 9, 14, ier) || !reread(index - 1, second, 10, 11, 15, ier)) return false;
            std::memcpy(s, first.p[joint1], sizeof s);
            std::memcpy(r, second.p[entry2], sizeof r);
          } else if (shortPrevious) {
            if (!reread(index - 1, last, 10, 11, 15, ier)) return false;
            std::memcpy(r, last.p[entryPrevious], sizeof r);
          } else {
            return fail(2, kNotClosed, ier);
          }
          near = nearer(e);
          if (!meets(e.p[near], r)) return fail(3, kNotClosed, ier);
        }
        shortPrevious = meets(e.p[0], r) && meets(e.p[1], r);
        entryPrevious = near;
        std::memcpy(r, e.p[1 - near], sizeof r);
        last = e;
      }
      if (n == 1) {
        if (!meets(first.p[0], first.p[1])) return fail(4, kNotClosed, ier);
      } else if (n > 1 && !meets(r, s)) {
        if (!s2Set || !shortSecond) return fail(16, kNotClosed, ier);
        if (!meets(r, s2)) return fail(5, kNotClosed, ier);
      }
    }
    return true;
  }
};

// The two words torgra keeps.
I4 torgraKept[2];

}  // namespace

extern "C" {

void clncoc(cI face, I ier) {
  static Closure c;
  ier = 0;
  c = Closure{};
  c.face = face;
  const R8 tolerance = blk::TOL(1);
  c.t = (tolerance + kClosingMargin) * (tolerance + kClosingMargin);
  auto run = [&] {
    if (!c.run(ier) || c.ranOut || (lelfan(face) & 1) != 0) return;
    I4 count = 0;
    lecnpa(face, count);
    work::Words senses;
    if (!senses.reserve(count < 1 ? 1 : count)) {
      c.fail(20, ier::kAllocationRefused, ier);
      return;
    }
    sensfa(face, senses.data(), ier);
    if (ier != 0) {
      c.stage = 21;
      return;
    }
    I4 iu = 0, iv = 0;
    R8 u = 0, v = 0;
    ppufac1(iu, iv, u, v, face, senses.data(), ier);
    if (ier != 0) c.stage = 18;
  };
  run();
  if (ier != 0) trace::failure(trace::stageThousand(c.stage, ier), "CLNCOC; ");
}

void clncoc1(cI face, cR tolerance, I ier) {
  static Closure c;
  ier = 0;
  c = Closure{};
  c.face = face;
  c.t = (tolerance + kClosingMargin) * (tolerance + kClosingMargin);
  if (!c.run(ier)) trace::failure(trace::stageThousand(c.stage, ier), "CLNCOC; ");
}

void torgra(cI, cI, cI, cI fourth, cI, cI, cI, cI, cI ninth, cI) {
  torgraKept[0] = fourth;
  torgraKept[1] = ninth;
}

}  // extern "C"
