// Evaluation and kinds of elements by designation: ypreva, yprsup, ysrtyp, ytlfch, asurde;
// the general form of a curve element: adrcr3.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "geometry/kernel.h"
#include "geometry/owner.h"
#include "shared/blocks.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

// The codes left in ier: 14 when giucnz does not resolve the designation, 27 when the element's
// type, the selector or the arguments cannot be answered, 161 when a cell, an arc or a conic's
// frame cannot be found or read.
constexpr I4 kIerNumber = 14, kIerKind = 27, kIerHeader = 161;

void put(std::vector<R8>& out, const Point3& p) { out.insert(out.end(), p.begin(), p.end()); }

// Surfaces: selector 1 points, 2 (Su, Sv), 3 (point, Su, Sv), 4 (Suu, Suv, Svv).
I4 surface(const geo::Support& s, const std::vector<I4>& cells, const std::vector<R8>& parameters, I4 n,
           I4 selector, std::vector<R8>& out) {
  if (selector < 1 || selector > 4) return kIerKind;
  for (I4 i = 0; i < n; ++i) {
    const I4 iu = cells[std::size_t(2 * i)], iv = cells[std::size_t(2 * i + 1)];
    const R8 u = parameters[std::size_t(2 * i)], v = parameters[std::size_t(2 * i + 1)];
    // supportPoint's result is dereferenced below without a test, so a cell that the grid lacks
    // has to be refused here.
    if (s.type == geo::kLimitedSurface && rec::patchWord(s.record, iu, iv) == 0) return kIerHeader;
    auto d = [&](I4 du, I4 dv) { return *geo::supportPoint(s.record, s.type, iu, iv, u, v, du, dv); };
    // The numbers are packed in the order of these tests: selector 3 gives nine for each parameter
    // pair, selector 1 only three.
    if (selector == 1 || selector == 3) put(out, d(0, 0));
    if (selector == 2 || selector == 3) {
      put(out, d(1, 0));
      put(out, d(0, 1));
    }
    if (selector == 4) {
      put(out, d(2, 0));
      put(out, d(1, 1));
      put(out, d(0, 2));
    }
  }
  return 0;
}

// Curves: one arc at n parameters; selector 1 points, 2 first derivatives, 3 both.
template <class Eval>
I4 curve(I4 n, I4 selector, const std::vector<R8>& parameters, std::vector<R8>& out, Eval&& eval) {
  if (selector < 1 || selector > 3) return kIerKind;
  for (I4 i = 0; i < n; ++i) {
    const R8 t = parameters[std::size_t(i)];
    if (selector != 2) put(out, eval(t, 0));
    if (selector != 1) put(out, eval(t, 1));
  }
  return 0;
}

// Dispatches on the type and appends the results to out. On an error out may already hold earlier
// points, so it counts only when 0 is returned. Types 2 and 3 are evaluated on the geometry they
// refer to.
I4 evaluate(I4 pointer, I4 type, const I4* cellsIn, I4 n, const R8* parametersIn, I4 selector, std::vector<R8>& out) {
  if (type == 2 || type == 3) {
    const I4 g = geo::geometryOf(pointer);
    if (g == 0) return kIerKind;
    return evaluate(g, geo::resolvedType(g), cellsIn, n, parametersIn, selector, out);
  }
  const std::byte* z2 = geo::zoneOf(pointer, 2);
  if (!z2) return kIerKind;
  const bool isSurface = type == geo::kPlane || type == geo::kLimitedSurface;
  // For n = 3 a surface reads 6 cell numbers and 6 parameters, a curve one arc number and 3
  // parameters.
  const std::size_t cellWords = isSurface ? 2 * std::size_t(n) : 1;
  const std::size_t parameterWords = isSurface ? 2 * std::size_t(n) : std::size_t(n);
  const std::vector<I4> cells(cellsIn, cellsIn + cellWords);
  const std::vector<R8> parameters(parametersIn, parametersIn + parameterWords);
  if (isSurface) return surface({z2, type}, cells, parameters, n, selector, out);
  const I4 arc = cells[0];
  switch (type) {
    case 246: {
      if (arc != 1) return kIerHeader;
      const auto line = rec::load<rec::LineRecord>(z2);
      const Point3 d{line.direction[0], line.direction[1], line.direction[2]};
      return curve(n, selector, parameters, out, [&](R8 t, I4 order) { return order == 0 ? geo::linePoint(z2, t) : d; });
    }
    case 247: {
      const I4 w = rec::arcWord(z2, arc);
      if (w == 0 || !geo::spaceArcReadable(rec::word(z2, w))) return kIerHeader;
      return curve(n, selector, parameters, out, [&](R8 t, I4 order) { return geo::spaceArcEval(rec::word(z2, w), t, order); });
    }
    case 248: {
      I4 plane = 0, planeType = 0;
      const std::byte* frame = recfon(pointer, plane, planeType) == 0 ? geo::zoneOf(plane, 2) : nullptr;
      if (arc != 1 || !frame) return kIerHeader;
      // A trial at t = 0 makes a conic that cannot be evaluated an error, before value_or below
      // could put zeros in its place.
      if (!geo::conicPoint(z2, frame, 0.0)) return kIerKind;
      return curve(n, selector, parameters, out, [&](R8 t, I4 order) {
        return (order == 0 ? geo::conicPoint(z2, frame, t) : geo::conicDerivative(z2, frame, t)).value_or(Point3{});
      });
    }
    case 249: {
      // These arcs answer selector 35 alone, with six numbers per parameter: u, v, their
      // derivatives, and the arc's cell as reals.
      if (selector != 35) return kIerKind;
      const I4 w = rec::arcWord(z2, arc);
      if (w == 0 || !geo::uvArcReadable(rec::word(z2, w))) return kIerHeader;
      const std::byte* a = rec::word(z2, w);
      const auto h = rec::load<rec::UvArc>(a);
      for (I4 i = 0; i < n; ++i) {
        const auto uv = geo::uvArcEval(a, parameters[std::size_t(i)]);
        const auto d = geo::uvArcEval(a, parameters[std::size_t(i)], 1);
        out.insert(out.end(), {uv[0], uv[1], d[0], d[1], R8(h.iu), R8(h.iv)});
      }
      return 0;
    }
    default:
      return kIerKind;
  }
}

// ---- kind codes ----

// The codes an element matches, as 32-bit words of the bytes (class, form, variant, 0).
constexpr I4 code(I4 klass, I4 form, I4 variant) { return klass | form << 8 | variant << 16; }
// For example, kPlaneCode is 3 + 18 * 256 = 4611, and kSurfaceCode is 4 + 33 * 256 + 65536 =
// 73988.
constexpr I4 kPlaneCode = code(3, 18, 0), kSurfaceCode = code(4, 33, 1), kDescribedCode = code(4, 33, 3);
constexpr I4 kCurveCode = code(4, 17, 1), kPolylineCode = code(2, 2, 0);
constexpr I4 kCanalCodes[4] = {code(5, 33, 83), code(5, 33, 115), code(5, 33, 147), code(5, 33, 179)};
static_assert(kPlaneCode == 4611 && kSurfaceCode == 73988 && kDescribedCode == 205060 && kCurveCode == 69892 &&
              kPolylineCode == 514 && kCanalCodes[0] == 5447941 && kCanalCodes[3] == 11739397);

// Types 2 and 3 get the codes of their geometry. An empty list, for a type without codes or an
// unreadable record, matches nothing in ysrtyp.
std::vector<I4> codesOf(I4 pointer) {
  I4 type = geo::resolvedType(pointer);
  if (type == 2 || type == 3) {
    const I4 g = geo::geometryOf(pointer);
    if (g == 0) return {};
    pointer = g;
    type = geo::resolvedType(g);
  }
  if (type == geo::kPlane) return {kPlaneCode};
  if (type == geo::kLimitedSurface) {
    I4 words = 0;
    const std::byte* z51 = geo::zoneOf(pointer, 51, &words);
    const I2 kind = z51 && words > 0 ? rec::load<rec::CanonicalSurfaceRecord>(z51).kind : I2(0);
    if (kind == 0) return {kSurfaceCode};
    if (kind >= rec::CanonicalSurfaceRecord::kCanal1 && kind <= rec::CanonicalSurfaceRecord::kCanal4)
      return {kDescribedCode, kCanalCodes[kind - rec::CanonicalSurfaceRecord::kCanal1]};
    return {kDescribedCode};
  }
  if (type == 247) {
    const std::byte* z2 = geo::zoneOf(pointer, 2);
    const auto arcs = z2 ? geo::arcList(z2) : std::nullopt;
    if (!arcs) return {};
    // One arc of order 3 or more is enough for the curve code; the polyline code needs every arc
    // to be below that.
    for (const auto& a : *arcs)
      if (a.order >= 3) return {kCurveCode};
    return {kPolylineCode};
  }
  return {};
}

// ---- definition words of surfaces ----

// True when side u = side of the grid (0 or 1 as a fraction of the first or last column)
// collapses to one point within TOL(1).
bool sideCollapses(const void* surface, bool atOne) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  const I4 column = atOne ? head.nu : 1;
  const R8 u = atOne ? 1.0 : 0.0;
  std::optional<Point3> first;
  for (I4 j = 1; j <= head.nv; ++j)
    for (I4 k = 0; k <= 16; ++k) {
      const auto p = geo::patchPoint(surface, column, j, u, R8(k) / 16);
      if (!p) return false;
      if (!first) first = p;
      // Each of the 17 samples per row is held against the first of the whole side, not against
      // its neighbour, so a long side of closely spaced points does not pass.
      if (geo::distance(*p, *first) > geo::tol(1)) return false;
    }
  return true;
}

}  // namespace

extern "C" {

// Gives the number of the support under a type 249 element, provided that the element has the arc
// asked for. On an error support is left as it was.
I4 yprsup(cI designation, cI arc, I support, I ier) {
  host::ensureInit();
  I4 pointer = 0, e = 0;
  if (giucnz(designation, pointer, e) != 0) {
    ier = kIerNumber;
    return 1;
  }
  I4 s = 0, type = 0, number = 0;
  const std::byte* z2 = geo::zoneOf(pointer, 2);
  if (geo::resolvedType(pointer) != 249 || !z2 || recfon(pointer, s, type) != 0 || giurec(s, number, e) != 0) {
    ier = kIerKind;
    return 1;
  }
  if (rec::arcWord(z2, arc) == 0) {
    ier = kIerHeader;
    return 1;
  }
  support = number;
  ier = 0;
  return 0;
}

// Gives the position, from 1, of the first of the caller's codes that the element matches. No
// match is no error: position and ier are both 0. For a described surface the codes {4611, 205060}
// give 2.
I4 ysrtyp(cI designation, cI k, const I4* codes, I position, I ier) {
  host::ensureInit();
  I4 pointer = 0, e = 0;
  if (giucnz(designation, pointer, e) != 0) {
    ier = kIerNumber;
    return 1;
  }
  const std::vector<I4> mine = codesOf(pointer);
  position = 0;
  for (I4 i = 0; codes && i < k && position == 0; ++i)
    if (std::find(mine.begin(), mine.end(), codes[i]) != mine.end()) position = i + 1;
  ier = 0;
  return 0;
}

// An absent or empty zone 197 gives code 0 and still succeeds; only an unresolved designation is
// an error.
I4 ytlfch(cI support, I code, I ier) {
  host::ensureInit();
  I4 pointer = 0, e = 0;
  if (giucnz(support, pointer, e) != 0) {
    ier = kIerNumber;
    return 1;
  }
  I4 words = 0;
  const std::byte* z = geo::zoneOf(pointer, 197, &words);
  code = z && words > 0 ? rec::i32at(z, 4) : 0;
  ier = 0;
  return 0;
}

// Turns the closure of a patch grid, and for a sphere also its collapsed sides, into a definition
// word. Returns 1 with word 0 when the index does not lead to a grid.
I4 asurde(cI index, I word) {
  host::ensureInit();
  const std::byte* surface = blk::zoneStart(index);
  if (rec::surfaceWords(surface) <= 0) {
    word = 0;
    return 1;
  }
  const I4 closure = geo::gridClosure(surface, geo::tol(1));
  I2 kind = 0;
  // The index leads only to a record, so its owner is looked up to reach zone 51. Without an
  // owner, or outside zone 2, kind stays 0 and the general table answers.
  if (const auto o = geo::whoOwns(surface); o && o->zone == 2) {
    I4 words = 0;
    if (const std::byte* z51 = geo::zoneOf(o->element, 51, &words); z51 && words > 0)
      kind = rec::load<rec::CanonicalSurfaceRecord>(z51).kind;
  }
  if (kind == rec::CanonicalSurfaceRecord::kSphere) {
    // geomrec::sphere runs the polar angle along u, so a pole shows as a collapsed side u = 0 or u
    // = 1.
    const bool low = sideCollapses(surface, false), high = sideCollapses(surface, true);
    const I4 poles = (low ? 1 : 0) + (high ? 2 : 0);  // 1 at u = 0, 2 at u = 1
    static constexpr I4 kOpen[4] = {0, 10, 11, 12}, kFull[4] = {133, 132, 131, 130};
    // With closure bit 2 set, a pole at u = 0 alone makes poles 1 and the word 132; both poles
    // give 130.
    word = (closure & 2) != 0 ? kFull[poles] : kOpen[poles];
    return 0;
  }
  static constexpr I4 kWords[4] = {0, 23, 13, 30};
  word = kWords[closure & 3];
  return 0;
}

I4 ypreva(cI designation, const I4* cells, cI n, const R8* parameters, cI selector, R8* results, I ier) {
  host::ensureInit();
  I4 pointer = 0, e = 0;
  if (giucnz(designation, pointer, e) != 0) {
    ier = kIerNumber;
    return 1;
  }
  const I4 count = n;
  // With n = 0 the arrays may be null; evaluate is then skipped, so neither type nor selector is
  // checked.
  if (count < 0 || (count > 0 && (!cells || !parameters || !results))) {
    ier = kIerKind;
    return 1;
  }
  std::vector<R8> out;
  const I4 code = count == 0 ? 0 : evaluate(pointer, geo::resolvedType(pointer), cells, count, parameters, selector, out);
  if (code != 0) {
    ier = code;
    return 1;
  }
  // The caller's array is written only after the whole evaluation has succeeded. It must have room
  // for all the numbers: two surface points with selector 3 take 18.
  if (!out.empty()) std::memcpy(results, out.data(), out.size() * sizeof(R8));
  ier = 0;
  return 0;
}

// Least form.  A line's and a conic's general form are made once and kept as zone 24 of
// the geometric element: the curve record followed by its three limit words.
I4 adrcr3(cI element, I length, I arcs, I limits, I limitsLength, I arcCount, I subtype) {
  host::ensureInit();
  // Cleared first, so that the returns 0 (a type not handled here) and 2 (a failed step) leave
  // zeros in all outputs.
  length = arcs = limits = limitsLength = arcCount = subtype = 0;
  constexpr I4 kLine = 246, kCurve = 247, kConic = 248, kKept = 24;
  I4 g = element, type = 0, sub = 0;
  lectyp(g, type, sub);
  if (type == 232) type = sub;
  if (type == 2 || type == 3) {
    I4 linked = 0;
    if (lecchn(122, element, 0, linked) != 0 || linked == 0) return 2;
    g = linked;
    lectyp(g, type, sub);
  }
  I4 a = 0, la = 0, b = 0, lb = 0;
  if (type == kCurve) {
    if (adres1(g, 2, a, la) != 0 || adres1(g, 3, b, lb) != 0) return 2;
  } else if (type == kLine || type == kConic) {
    if (adres1(g, kKept, a, la) != 0) {
      I4 zone2 = 0, l2 = 0, zone3 = 0, l3 = 0;
      if (adres1(g, 2, zone2, l2) != 0) return 2;
      std::vector<std::uint64_t> words;
      I4 made = 0;
      rec::EdgeLimits lim{};
      if (type == kLine) {
        if (adres1(g, 3, zone3, l3) != 0) return 2;
        words.assign(16, 0);
        if (lncr1(blk::zoneStart(zone2), blk::zoneStart(zone3), made, words.data(), &lim) != 0) return 2;
      } else {
        I4 size = 0, frame = 0, lf = 0, support = 0, supportType = 0;
        recfon(g, support, supportType);
        if (adres1(support, 2, frame, lf) != 0 || canal(blk::zoneStart(zone2), 1, size) != 0) return 2;
        words.assign(std::size_t(size) + 3, 0);
        if (cancrt(blk::zoneStart(zone2), blk::zoneStart(frame), words.data(), &lim, made) != 0) return 2;
      }
      // Cutting the buffer to the length made puts the limits directly behind the record, where
      // the split below expects them.
      words.resize(std::size_t(made) + 3);
      std::memcpy(&words[std::size_t(made)], &lim, sizeof lim);
      I4 address = 0, e = 0;
      if (moddes(g, kKept, I4(words.size()), words.data(), 0, address, e) != 0 || e != 0) return 2;
      if (adres1(g, kKept, a, la) != 0) return 2;
    }
    // The last three words are the limits: a zone of 19 words at 100 gives a record of 16 words at
    // 100 and limits at 116.
    b = a + la - 3;
    la -= 3;
    lb = 3;
  } else {
    return 0;
  }
  length = la;
  arcs = a;
  limits = b;
  limitsLength = lb;
  arcCount = rec::load<rec::CurveHead>(blk::zoneStart(a)).arcs;
  subtype = sub;
  return 1;
}

}  // extern "C"
