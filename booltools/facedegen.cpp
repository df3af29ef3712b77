// Whether a face is degenerate: its mean width, twice its area over its perimeter, no
// more than a tolerance.  The perimeter alone, then the area in the parameter plane scaled
// by the smallest area factor of the support's cells, and only then the area of the grid
// cells inside the face (istdg1) decide, from cheap to dear.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "booltools/booltools.h"
#include "booltools/edgework.h"
#include "booltools/fail.h"
#include "booltools/walks.h"
#include "classify/classify.h"
#include "elements/facearea.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

using bt::fail;

constexpr I4 kRecordZone = 2;

using bt::extOf;

// A table of 8-byte words over `data`, released when it goes out of scope.
class WordTable {
 public:
  WordTable() = default;
  WordTable(const WordTable&) = delete;
  WordTable& operator=(const WordTable&) = delete;
  ~WordTable() {
    if (handle_ != 0) detes(handle_);
  }
  bool take(I4 words) { return altes(blk::data().base, 3, std::max(words, 1), start_, handle_) == 0; }
  I4 start() const { return start_; }  // data word of word 1
  std::byte* at(I4 word) const { return blk::dataWord(I8(start_) + word - 1); }

 private:
  I4 start_ = 0, handle_ = 0;
};

// A caller-style table descriptor released when it goes out of scope.
template <class T>
struct Released : T {
  Released() : T{} {}
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  ~Released() {
    if (this->handle != 0) detes(this->handle);
  }
};

constexpr I4 kLines = 20, kSegments = kLines - 1;

// istdg1's grid: for each direction (0: u, 1: v) the 20 grid values, and the inside marks of
// each grid line's segments between the other direction's consecutive values.
struct Grid {
  R8 value[2][kLines];
  bool inside[2][kLines][kSegments];
};
Grid grid;

// The area of the part of the surface over the parameter rectangle [u0, u1] x [v0, v1]
// (global values, cell + fraction), cut along its patch cells: each piece's four corners
// evaluated, half the length of the product of its diagonals.
R8 rectangleArea(const std::byte* surface, R8 u0, R8 u1, R8 v0, R8 v1) {
  auto cellsOf = [](R8 a, R8 b, I4& first, I4& last) {
    first = I4(std::floor(a));
    last = I4(std::floor(b));
    if (last > first && R8(last) == b) --last;
  };
  I4 iu0 = 0, iu1 = 0, iv0 = 0, iv1 = 0;
  cellsOf(u0, u1, iu0, iu1);
  cellsOf(v0, v1, iv0, iv1);
  R8 sum = 0.0;
  for (I4 i = iu0; i <= iu1; ++i)
    for (I4 j = iv0; j <= iv1; ++j) {
      const R8 a = i == iu0 ? u0 - i : 0.0, b = i == iu1 ? u1 - i : 1.0;
      const R8 c = j == iv0 ? v0 - j : 0.0, d = j == iv1 ? v1 - j : 1.0;
      I4 word = 1;
      adrcar(surface, i, j, word);
      const R8 u[4] = {a, b, b, a}, v[4] = {c, c, d, d};
      R8 xyz[12] = {};
      coltpt(rec::word(surface, word), u, v, 4, 4, xyz);
      const R8 d1[3] = {xyz[2] - xyz[0], xyz[6] - xyz[4], xyz[10] - xyz[8]};
      const R8 d2[3] = {xyz[3] - xyz[1], xyz[7] - xyz[5], xyz[11] - xyz[9]};
      R8 n[3] = {};
      parvis(d1, d2, n, 3);
      sum += 0.5 * std::sqrt(vor(n, 3));
    }
  return sum;
}

}  // namespace

extern "C" {

I4 istdg1(cI face, cR perimeter, cR tolerance, I flag, I ier) {
  const I4 f = face;
  ier = 0;
  flag = 1;
  auto failed = [&](I4 stage) { return fail(ier, ier, trace::stepHundred(stage, ier), "ISTDG1;"); };
  if (!wb::exists(Entity::FAC, f)) {
    ier = ier::kIndexOutOfRange;
    return failed(6);
  }
  const I4 firstLoop = wb::fac(f).I4FLPR;
  if (!wb::exists(Entity::LOO, firstLoop) || wb::loo(firstLoop).I4LSUI > 0) return 0;
  const I4 firstEdge = wb::loo(firstLoop).I4LAPR;
  if (!wb::exists(Entity::ARE, firstEdge) || !wb::exists(Entity::FON, wb::are(firstEdge).I4AS1)) {
    ier = ier::kMissingOrWrongType;
    return failed(3);
  }
  I4 pointer = 0;
  if (giucnz(wb::fon(wb::are(firstEdge).I4AS1).ISJEL, pointer, ier) != 0) return failed(3);
  if (elemtype::resolvedType(pointer) != elemtype::kSurface) {
    ier = ier::kMissingOrWrongType;
    return failed(5);
  }
  I4 address = 0, words = 0;
  if (adres1(pointer, kRecordZone, address, words) != 0) {
    ier = ier::kMissingOrWrongType;
    return failed(4);
  }
  const std::byte* surface = blk::zoneStart(address);
  const R8 target = 0.5 * perimeter * tolerance;
  // The face's edges as pieces between their end vertices, with their senses.
  const I4 capacity = std::max(wb::areTable().NBX, 1);
  WordTable lists;
  if (!lists.take((4 * capacity + 1) / 2 + 1)) {
    ier = ier::kAllocationRefused;
    return failed(1);
  }
  I4* triples = reinterpret_cast<I4*>(lists.at(1));
  I4* senses = triples + 3 * capacity;
  I4 m = 0;
  bt::walkFaceEdges(f, false, [&](I4 e, I4) {
    if (m >= capacity) return false;
    const AreRecord& a = wb::are(e);
    triples[3 * m] = a.I4AZM;
    triples[3 * m + 1] = extOf(a.I4AEX1);
    triples[3 * m + 2] = extOf(a.I4AEX2);
    senses[m] = a.I2ASNS >= 1 ? 1 : -1;
    ++m;
    return true;
  });
  Released<WorkTable> polygons, scratch;
  Released<WorkArea> segments, crossings;
  std::int8_t planeFlag = 0;
  rec::UvBox box{};
  if (isgdis(1, &m, nullptr, triples, senses, planeFlag, polygons, scratch, box, ier) != 0) return failed(2);
  const R8 low[2] = {box.uCellMin + box.uMin, box.vCellMin + box.vMin};
  const R8 high[2] = {box.uCellMax + box.uMax, box.vCellMax + box.vMax};
  for (I4 d = 0; d < 2; ++d) {
    const R8 step = (high[d] - low[d]) / 21.0;
    for (I4 k = 0; k < kLines; ++k) grid.value[d][k] = low[d] + (k + 1) * step;
  }
  // The inside marks: a segment is inside when it lies strictly within one of the line's
  // intervals inside the face.
  for (I4 d = 0; d < 2; ++d)
    for (I4 k = 0; k < kLines; ++k) {
      std::fill(std::begin(grid.inside[d][k]), std::end(grid.inside[d][k]), false);
      const R8 w = grid.value[d][k];
      const I4 cell = I4(std::floor(w));
      I4 n1 = 0, n2 = 0;
      segments.count = 0;
      if (toisoi(planeFlag, reinterpret_cast<const I4*>(&polygons), cell, w - cell, d + 1,
                 reinterpret_cast<I4*>(&segments), n1, n2, reinterpret_cast<I4*>(&crossings), ier) != 0)
        return failed(2);
      const I4 pieces = d == 0 ? n1 : n2;
      const R8* other = grid.value[1 - d];
      for (I4 i = 0; i < pieces; ++i) {
        auto end = [&](I4 w3) {
          const std::byte* at = blk::dataWord(I8(segments.start) + 3 * i + w3);
          return R8(rec::i16at(at, 2)) + R8(rec::f32at(at, 4));
        };
        const R8 lo = end(1), hi = end(2);
        for (I4 l = 0; l < kSegments; ++l)
          if (other[l] > lo && other[l + 1] < hi) grid.inside[d][k][l] = true;
      }
    }
  // The area of the grid cells inside, until it exceeds the target.
  R8 sum = 0.0;
  for (I4 iu = 0; iu < kSegments; ++iu)
    for (I4 iv = 0; iv < kSegments; ++iv) {
      const bool counted = grid.inside[0][iu][iv] && grid.inside[0][iu + 1][iv] && grid.inside[1][iv][iu] &&
                           grid.inside[1][iv + 1][iu];
      if (!counted) continue;
      sum += rectangleArea(surface, grid.value[0][iu], grid.value[0][iu + 1], grid.value[1][iv], grid.value[1][iv + 1]);
      if (sum > target) {
        flag = 0;
        return 0;
      }
    }
  return 0;
}

I4 istdgf(cI face, cR tolerance, I result, I ier) {
  const I4 f = face;
  const R8 tol = tolerance;
  result = 0;
  ier = 0;
  auto failed = [&](I4 stage) {
    result = 0;
    return fail(ier, ier, trace::stepHundred(stage, ier), "ISTDGF;");
  };
  if (!wb::exists(Entity::FAC, f)) {
    ier = ier::kIndexOutOfRange;
    return failed(11);
  }
  const I4 first = wb::fac(f).I4FLPR;
  if (!wb::exists(Entity::LOO, first) || wb::loo(first).I4LSUI > 0) return 0;
  // The perimeter; an edge without its model edge ends the test.
  R8 perimeter = 0.0;
  I4 edges = 0;
  bool modelled = true;
  const bt::WalkEnd walked = bt::walkFaceEdges(f, false, [&](I4 e, I4) {
    const AreRecord& a = wb::are(e);
    if (a.IAJEL < 1) {
      modelled = false;
      return false;
    }
    R8 length = 0.0;
    if (isglar(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), length, ier) != 0) return false;
    perimeter += length;
    ++edges;
    return true;
  });
  if (!modelled) return 0;
  if (walked == bt::WalkEnd::Stopped) {
    if (ier == 0) ier = -1;
    return failed(1);
  }
  if (walked == bt::WalkEnd::Broken) {
    ier = ier::kIndexOutOfRange;
    return failed(1);
  }
  if (perimeter < 2.0 * tol) {
    result = 1;
    return 0;
  }
  // Per edge: its curve word, sense and limits word (32-bit lists of m entries each), then
  // its stretch (three 8-byte words), in 6 m words.
  WordTable table;
  if (!table.take(6 * edges)) {
    ier = ier::kAllocationRefused;
    return failed(5);
  }
  I4* curves = reinterpret_cast<I4*>(table.at(1));
  I4* senses = curves + edges;
  I4* limits = senses + edges;
  const I4 spans = 2 * edges + 1;  // the stretches from word 2m + 1 on
  I4 k = 0, support = 0;
  const bt::WalkEnd stored = bt::walkFaceEdges(f, false, [&](I4 e, I4) {
    if (k >= edges) return false;
    const AreRecord& a = wb::are(e);
    const I4 spanWord = spans + 3 * k;
    EdgeArcRange range{};
    I4 position = 0;
    if (isglcz(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), position, range, support, ier) != 0) return false;
    rec::store(table.at(spanWord), range);
    curves[k] = position;
    senses[k] = a.I2ASNS >= 1 ? 1 : -1;
    limits[k] = table.start() + spanWord - 1;
    ++k;
    return true;
  });
  if (stored != bt::WalkEnd::Done || k != edges) {
    if (ier == 0) ier = ier::kIndexOutOfRange;
    return failed(6);
  }
  std::int8_t orientation = 0;
  R8 signedArea = 0.0;
  pptfaa(edges, curves, limits, senses, orientation, signedArea, ier);
  if (ier != 0) return failed(7);
  const R8 area = std::abs(signedArea);
  XyzRecord xyz{};
  VuvBox uv{};
  if (istvxy(f, 2, xyz, uv, ier) != 0) return failed(4);
  I4 pointer = 0;
  if (giucnz(support, pointer, ier) != 0) return failed(8);
  R8 measured = area;
  if (elemtype::resolvedType(pointer) != elemtype::kPlane) {
    I4 address = 0, words = 0;
    if (adres1(pointer, kRecordZone, address, words) != 0) {
      ier = ier::kMissingOrWrongType;
      return failed(9);
    }
    const std::byte* surface = blk::zoneStart(address);
    // The smallest area factor |Su|^2 |Sv|^2 over the cells of the face's box, at their middles.
    R8 smallest = 1e20;
    for (I4 i = uv.I2VUMN; i <= uv.I2VUMX; ++i)
      for (I4 j = uv.I2VVMN; j <= uv.I2VVMX; ++j) {
        I4 word = 1;
        adrcar(surface, i, j, word);
        const R8 u = 0.5, v = 0.5;
        R8 su[3] = {}, sv[3] = {};
        colt(rec::word(surface, word), &u, &v, 1, 1, 0, 1, 1, 0, 0, 0, 0, nullptr, su, sv, nullptr, nullptr, nullptr,
             nullptr);
        smallest = std::min(smallest, vor(su, 3) * vor(sv, 3));
      }
    if (2.0 * std::sqrt(smallest) * area / perimeter > 5.0 * tol) return 0;
    I4 narrow = 1;
    if (istdg1(f, perimeter, tol, narrow, ier) != 0) return failed(10);
    const I4 model = wb::fac(f).IFJEL;
    if (narrow == 0 || model < 1) return 0;
    I4 modelPointer = 0;
    if (giucnz(model, modelPointer, ier) != 0) return failed(2);
    if (airfac(modelPointer, measured, ier) != 0 || ier != 0) {
      if (ier == 0) ier = -1;
      return failed(3);
    }
  }
  result = 2.0 * measured / perimeter <= tol ? 1 : 0;
  return 0;
}

}  // extern "C"
