// Layouts of the records the library reads and writes in place in `data`: the geometric
// records of the host (planes, patch surfaces, curves in a support's parameters and in
// space, lines, conics, points, stretches, boxes, canonical surface descriptions) and the
// topological zones of faces, volumes, skins and volume elements.
//
// Words are 8-byte words counted from 1 at a record's first word; bytes are counted from 0.
// Every field is read and written through memcpy (little-endian, x86-64 layout), so mixed
// 16-bit, 32-bit and floating fields of one word are exact whatever the caller's view.
// Fixed parts are structs with their layout asserted; variable parts are reached through
// the word functions beside them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/types.h"

namespace rec {

// ---- byte views ----
inline const std::byte* at(const void* r, std::size_t byte) {
  return static_cast<const std::byte*>(r) + byte;
}
inline std::byte* at(void* r, std::size_t byte) { return static_cast<std::byte*>(r) + byte; }

template <class T>
T get(const void* r, std::size_t byte) {
  static_assert(std::is_trivially_copyable_v<T>);
  T v;
  std::memcpy(&v, at(r, byte), sizeof v);
  return v;
}
template <class T>
void put(void* r, std::size_t byte, const T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(at(r, byte), &v, sizeof v);
}

inline I2 i16at(const void* r, std::size_t byte) { return get<I2>(r, byte); }
inline I4 i32at(const void* r, std::size_t byte) { return get<I4>(r, byte); }
inline R4 f32at(const void* r, std::size_t byte) { return get<R4>(r, byte); }
inline R8 f64at(const void* r, std::size_t byte) { return get<R8>(r, byte); }
inline void setI16(void* r, std::size_t byte, I2 v) { put(r, byte, v); }
inline void setI32(void* r, std::size_t byte, I4 v) { put(r, byte, v); }
inline void setF32(void* r, std::size_t byte, R4 v) { put(r, byte, v); }
inline void setF64(void* r, std::size_t byte, R8 v) { put(r, byte, v); }

// Word w (from 1) of a record: its address, and the word read as a double.
inline std::size_t wordByte(I8 w) { return std::size_t(w - 1) * 8; }
inline const std::byte* word(const void* r, I8 w) { return at(r, wordByte(w)); }
inline std::byte* word(void* r, I8 w) { return at(r, wordByte(w)); }
inline R8 f64w(const void* r, I8 w) { return f64at(r, wordByte(w)); }
inline void setF64w(void* r, I8 w, R8 v) { setF64(r, wordByte(w), v); }

// A whole fixed-layout struct read from or written to a record word.
template <class T>
T load(const void* r, I8 w = 1) {
  return get<T>(r, wordByte(w));
}
template <class T>
void store(void* r, const T& v, I8 w = 1) {
  put(r, wordByte(w), v);
}

using Point3 = std::array<R8, 3>;

// ---- boxes ----

// XyzBox: f32 (x min, x max), (y min, y max), (z min, z max); 3 words.  The empty box has
// minima +TOL(3) and maxima -TOL(3).
struct XyzBox {
  R4 xmin, xmax, ymin, ymax, zmin, zmax;
};
static_assert(sizeof(XyzBox) == 24 && std::is_standard_layout_v<XyzBox>);
static_assert(offsetof(XyzBox, xmin) == 0 && offsetof(XyzBox, xmax) == 4 &&
              offsetof(XyzBox, ymin) == 8 && offsetof(XyzBox, ymax) == 12 &&
              offsetof(XyzBox, zmin) == 16 && offsetof(XyzBox, zmax) == 20);

// UvBox: four i16 cells (u min, u max, v min, v max), then the four f64 fractions in the
// same order; 5 words.  The u range is [uCellMin + uMin, uCellMax + uMax].
struct UvBox {
  I2 uCellMin, uCellMax, vCellMin, vCellMax;
  R8 uMin, uMax, vMin, vMax;
};
static_assert(sizeof(UvBox) == 40 && std::is_standard_layout_v<UvBox>);
static_assert(offsetof(UvBox, uCellMin) == 0 && offsetof(UvBox, uCellMax) == 2 &&
              offsetof(UvBox, vCellMin) == 4 && offsetof(UvBox, vCellMax) == 6 &&
              offsetof(UvBox, uMin) == 8 && offsetof(UvBox, uMax) == 16 &&
              offsetof(UvBox, vMin) == 24 && offsetof(UvBox, vMax) == 32);

// Zone 180 of a face: validity mark 1, 0, then the face's XyzBox; 4 words.
struct XyzBoxZone {
  I4 mark;
  I4 zero;
  XyzBox box;
};
static_assert(sizeof(XyzBoxZone) == 32 && offsetof(XyzBoxZone, mark) == 0 &&
              offsetof(XyzBoxZone, zero) == 4 && offsetof(XyzBoxZone, box) == 8);

// Zone 181 of a face: validity mark 1, 0, then the face's UvBox; 6 words.
struct UvBoxZone {
  I4 mark;
  I4 zero;
  UvBox box;
};
static_assert(sizeof(UvBoxZone) == 48 && offsetof(UvBoxZone, mark) == 0 &&
              offsetof(UvBoxZone, zero) == 4 && offsetof(UvBoxZone, box) == 8);

inline constexpr I4 kBoxZoneMark = 1;

// UvBoxWords: a face's parameter box as eight 32-bit words: i32 u cell min, u cell max,
// f32 u fraction min, u fraction max, i32 v cell min, v cell max, f32 v fraction min,
// v fraction max.  The UvBox made from it narrows the cells and widens the fractions.
struct UvBoxWords {
  I4 uCellMin, uCellMax;
  R4 uMin, uMax;
  I4 vCellMin, vCellMax;
  R4 vMin, vMax;

  UvBox uvBox() const {
    return {I2(uCellMin), I2(uCellMax), I2(vCellMin), I2(vCellMax), R8(uMin), R8(uMax), R8(vMin), R8(vMax)};
  }
};
static_assert(sizeof(UvBoxWords) == 32 && offsetof(UvBoxWords, uCellMin) == 0 &&
              offsetof(UvBoxWords, uCellMax) == 4 && offsetof(UvBoxWords, uMin) == 8 &&
              offsetof(UvBoxWords, uMax) == 12 && offsetof(UvBoxWords, vCellMin) == 16 &&
              offsetof(UvBoxWords, vCellMax) == 20 && offsetof(UvBoxWords, vMin) == 24 &&
              offsetof(UvBoxWords, vMax) == 28);

// ---- planes ----

// PlaneRecord (zone 2 of a plane, type 4; also the 9-word plane frame): for x, y and z in
// turn the origin, first-axis and second-axis components.  Point (a, b) = O + aU + bV;
// normal U x V.  The host's planes are orthonormal.
struct PlaneRecord {
  R8 x0, ux, vx;
  R8 y0, uy, vy;
  R8 z0, uz, vz;

  static constexpr I4 kWords = 9;
  Point3 origin() const { return {x0, y0, z0}; }
  Point3 u() const { return {ux, uy, uz}; }
  Point3 v() const { return {vx, vy, vz}; }
};
static_assert(sizeof(PlaneRecord) == 72 && std::is_standard_layout_v<PlaneRecord>);
static_assert(offsetof(PlaneRecord, x0) == 0 && offsetof(PlaneRecord, ux) == 8 &&
              offsetof(PlaneRecord, vx) == 16 && offsetof(PlaneRecord, y0) == 24 &&
              offsetof(PlaneRecord, uy) == 32 && offsetof(PlaneRecord, vy) == 40 &&
              offsetof(PlaneRecord, z0) == 48 && offsetof(PlaneRecord, uz) == 56 &&
              offsetof(PlaneRecord, vz) == 64);

// ---- patch surfaces ----

// PatchSurfaceRecord (zone 2 of a limited surface, type 5), words 1-4: nu x nv cells,
// third count (3: coordinates per pole), the surface box; the PatchRecords follow from
// word 5, column by column: (1,1), (1,2) ... (1,nv), (2,1) ...
struct PatchSurfaceRecord {
  I2 nu, nv, coordinates, zero;
  XyzBox box;

  static constexpr I4 kHeadWords = 4;
  static constexpr I4 kMaxCells = 400;
  static constexpr I4 kMaxOrder = 21;
};
static_assert(sizeof(PatchSurfaceRecord) == 32 && std::is_standard_layout_v<PatchSurfaceRecord>);
static_assert(offsetof(PatchSurfaceRecord, nu) == 0 && offsetof(PatchSurfaceRecord, nv) == 2 &&
              offsetof(PatchSurfaceRecord, coordinates) == 4 &&
              offsetof(PatchSurfaceRecord, zero) == 6 && offsetof(PatchSurfaceRecord, box) == 8);

// PatchRecord (one cell), words 1-5: length L = 3 cu cv + 5, coefficient counts cu, cv,
// sampling counts su, sv, the cell box at words 3-5; from word 6 the 3 cu cv coefficients,
// all x, then all y, then all z, u running fastest.
// X_k(u, v) = sum_i sum_j c_k(i, j) u^(i-1) v^(j-1), local u, v in [0, 1].
struct PatchRecord {
  I2 length, cu, cv, su;
  I2 sv, zero1, zero2, zero3;
  XyzBox box;

  static constexpr I4 kHeadWords = 5;
  static constexpr I4 words(I4 cu, I4 cv) { return 3 * cu * cv + kHeadWords; }
  // Word (from 1 in the patch) of coefficient (i, j) of coordinate k (all from 1).
  static constexpr I4 coefWord(I4 cu, I4 cv, I4 i, I4 j, I4 k) {
    return kHeadWords + 1 + (k - 1) * cu * cv + (j - 1) * cu + (i - 1);
  }
};
static_assert(sizeof(PatchRecord) == 40 && std::is_standard_layout_v<PatchRecord>);

// The surface patch buffer in utili4: one patch unpacked onto a fixed 21 x 21 grid of poles
// per coordinate.  i32 cu, cv, the sampling counts along v and along u, a third count, 0,
// and 111 once a patch is loaded; the poles from byte 40 ([coordinate][j][i]); the patch's
// box as six doubles in XyzBox order at byte 10624; a copy of its five head words at 11680.
struct PatchBufferHead {
  I4 cu, cv, samplesV, samplesU, thirdCount, zero, loaded;
};
static_assert(sizeof(PatchBufferHead) == 28 && offsetof(PatchBufferHead, samplesV) == 8 &&
              offsetof(PatchBufferHead, samplesU) == 12 && offsetof(PatchBufferHead, thirdCount) == 16 &&
              offsetof(PatchBufferHead, loaded) == 24);

struct PatchBuffer {
  static constexpr I4 kGrid = 21;
  static constexpr I4 kLoaded = 111;
  PatchBufferHead head;
  I4 notUsed28[3];
  R8 poles[3][kGrid][kGrid];  // [coordinate][j][i]
  R8 box[6];                  // XyzBox order
  std::byte notUsed10672[11680 - 10672];
  PatchRecord header;  // copy of the patch's five head words

  static constexpr std::size_t kPolesByte = 40;
  static constexpr std::size_t kBoxByte = 10624;
  static constexpr std::size_t kHeaderCopyByte = 11680;
  // Byte of pole (i, j) of coordinate k, all from 1.
  static constexpr std::size_t poleByte(I4 i, I4 j, I4 k) {
    return kPolesByte + 8 * std::size_t((k - 1) * kGrid * kGrid + (j - 1) * kGrid + (i - 1));
  }
};
static_assert(offsetof(PatchBuffer, poles) == PatchBuffer::kPolesByte &&
              offsetof(PatchBuffer, box) == PatchBuffer::kBoxByte &&
              offsetof(PatchBuffer, header) == PatchBuffer::kHeaderCopyByte && sizeof(PatchBuffer) <= 16 * 1024);
static_assert(offsetof(PatchRecord, length) == 0 && offsetof(PatchRecord, cu) == 2 &&
              offsetof(PatchRecord, cv) == 4 && offsetof(PatchRecord, su) == 6 &&
              offsetof(PatchRecord, sv) == 8 && offsetof(PatchRecord, box) == 16);
static_assert(PatchRecord::coefWord(10, 2, 1, 1, 1) == 6 &&
              PatchRecord::coefWord(10, 2, 1, 2, 1) == 16 &&
              PatchRecord::coefWord(10, 2, 1, 1, 3) == 46);

// True when a patch's header is that of a cell: 1 <= cu, cv <= 21 and L = 3 cu cv + 5.
inline bool patchHeaderValid(const PatchRecord& p) {
  return p.cu >= 1 && p.cv >= 1 && p.cu <= PatchSurfaceRecord::kMaxOrder &&
         p.cv <= PatchSurfaceRecord::kMaxOrder && p.length == PatchRecord::words(p.cu, p.cv);
}

// Word (from 1 in the surface record) where patch (i, j) begins; 0 when (i, j) is outside
// the grid or the record's head or patch lengths are not those of a patch grid.
inline I4 patchWord(const void* surface, I4 i, I4 j) {
  const auto head = load<PatchSurfaceRecord>(surface);
  if (head.nu < 1 || head.nv < 1 || head.nu > PatchSurfaceRecord::kMaxCells ||
      head.nv > PatchSurfaceRecord::kMaxCells || i < 1 || i > head.nu || j < 1 || j > head.nv)
    return 0;
  const I4 target = (i - 1) * head.nv + (j - 1);
  I4 w = PatchSurfaceRecord::kHeadWords + 1;
  for (I4 k = 0;; ++k) {
    const auto p = load<PatchRecord>(surface, w);
    if (!patchHeaderValid(p)) return 0;
    if (k == target) return w;
    w += p.length;
  }
}

// Length in words of a patch surface record (4 + the patch lengths); 0 when unreadable.
inline I4 surfaceWords(const void* surface) {
  const auto head = load<PatchSurfaceRecord>(surface);
  const I4 last = patchWord(surface, head.nu, head.nv);
  if (last == 0) return 0;
  return last + load<PatchRecord>(surface, last).length - 1;
}

// ---- curve records ----

// Word 1 of a curve record: number of arcs, format code (11), mark (-100: passed over).
struct CurveHead {
  I2 arcs, format, mark, zero;

  static constexpr I2 kFormat = 11;
};
static_assert(sizeof(CurveHead) == 8 && offsetof(CurveHead, arcs) == 0 &&
              offsetof(CurveHead, format) == 2 && offsetof(CurveHead, mark) == 4 &&
              offsetof(CurveHead, zero) == 6);

// Word 1 of every arc: its length in words (header included), its order n (coefficients
// per coordinate), its sampling hint (0: not yet computed).
struct ArcHeader {
  I2 length, order, samples, zero;
};
static_assert(sizeof(ArcHeader) == 8 && offsetof(ArcHeader, length) == 0 &&
              offsetof(ArcHeader, order) == 2 && offsetof(ArcHeader, samples) == 4 &&
              offsetof(ArcHeader, zero) == 6);

inline constexpr I4 kMaxArcOrder = 21;

// UvArc (curves of kind 249, in the parameter space of a support), words 1-2: header and
// the cell (iu, iv) that carries the arc (1, 1 on a plane); u(t) coefficients at words
// 3 .. n + 2, v(t) at n + 3 .. 2n + 2, constant first.  L = 2n + 2.
struct UvArc {
  ArcHeader header;
  I2 iu, iv;
  I4 zero;

  static constexpr I4 words(I4 n) { return 2 * n + 2; }
  static constexpr I4 uWord(I4 k) { return 2 + k; }           // coefficient k from 1
  static constexpr I4 vWord(I4 n, I4 k) { return 2 + n + k; }
};
static_assert(sizeof(UvArc) == 16 && offsetof(UvArc, header) == 0 && offsetof(UvArc, iu) == 8 &&
              offsetof(UvArc, iv) == 10 && offsetof(UvArc, zero) == 12);
static_assert(UvArc::uWord(1) == 3 && UvArc::vWord(4, 1) == 7 && UvArc::vWord(4, 4) == 10);

// SpaceArc (curves of kind 247), word 1 the header; x(t) coefficients at words 2 .. n + 1,
// y(t) at n + 2 .. 2n + 1, z(t) at 2n + 2 .. 3n + 1; the arc's XyzBox in the last three
// words 3n + 2 .. 3n + 4.  L = 3n + 4.
struct SpaceArc {
  ArcHeader header;

  static constexpr I4 words(I4 n) { return 3 * n + 4; }
  // Word of coefficient k (from 1) of coordinate c (0 x, 1 y, 2 z).
  static constexpr I4 coefWord(I4 n, I4 c, I4 k) { return 1 + c * n + k; }
  static constexpr I4 boxWord(I4 n) { return 3 * n + 2; }
};
static_assert(sizeof(SpaceArc) == 8);
static_assert(SpaceArc::coefWord(10, 0, 1) == 2 && SpaceArc::coefWord(10, 2, 10) == 31 &&
              SpaceArc::boxWord(10) == 32 && SpaceArc::words(10) == 34);

// Walks longer than this many words are taken as a damaged record.
inline constexpr I4 kMaxCurveWords = 100000;

// Length in words of a curve record, 1 + the arc lengths; -1 when an arc length is below 2,
// the walk passes kMaxCurveWords or the arc count is negative (so far: the length reached
// before the fault).
inline I4 curveWords(const void* curve, I4* soFar = nullptr) {
  const auto head = load<CurveHead>(curve);
  I4 w = 1;
  if (head.arcs < 0) {
    if (soFar) *soFar = w;
    return -1;
  }
  for (I4 k = 0; k < head.arcs; ++k) {
    const auto h = load<ArcHeader>(curve, w + 1);
    if (h.length < 2 || w + h.length > kMaxCurveWords) {
      if (soFar) *soFar = w;
      return -1;
    }
    w += h.length;
  }
  if (soFar) *soFar = w;
  return w;
}

// Word (from 1) where arc k begins; arc numbers A + 1 .. 2A stand for arcs 1 .. A on a
// closed curve.  0 for an arc number outside 1 .. 2A or a damaged record.
inline I4 arcWord(const void* curve, I4 k) {
  const I4 a = load<CurveHead>(curve).arcs;
  if (a < 1 || k < 1 || k > 2 * a) return 0;
  if (k > a) k -= a;
  I4 w = 2;
  for (I4 m = 1; m < k; ++m) {
    const auto h = load<ArcHeader>(curve, w);
    if (h.length < 2 || w + h.length > kMaxCurveWords) return 0;
    w += h.length;
  }
  if (load<ArcHeader>(curve, w).length < 2) return 0;
  return w;
}

// EdgeLimits = CurveLimits (zone 3 of an edge 249 or a general curve 247): first and last
// arc (the last may exceed the arc count on a closed curve), the parameter in the first arc
// where the stretch starts and in the last arc where it ends.  3 words.
struct EdgeLimits {
  I2 firstArc, lastArc;
  I4 zero;
  R8 t1, t2;

  static constexpr I4 kWords = 3;
};
using CurveLimits = EdgeLimits;
// PatchRange: an iso line's stretch read as first and last patch with the fractions there.
using PatchRange = EdgeLimits;
static_assert(sizeof(EdgeLimits) == 24 && offsetof(EdgeLimits, firstArc) == 0 &&
              offsetof(EdgeLimits, lastArc) == 2 && offsetof(EdgeLimits, zero) == 4 &&
              offsetof(EdgeLimits, t1) == 8 && offsetof(EdgeLimits, t2) == 16);

// ---- lines, conics, points ----

// LineRecord (zone 2 of a line 246): direction D, origin P0; point(t) = P0 + tD.
struct LineRecord {
  R8 direction[3];
  R8 origin[3];

  static constexpr I4 kWords = 6;
};
static_assert(sizeof(LineRecord) == 48 && offsetof(LineRecord, direction) == 0 &&
              offsetof(LineRecord, origin) == 24);

// LineParameters (zone 3 of a line 246): start and end parameter, 0.0.
struct LineParameters {
  R8 t1, t2, spare;

  static constexpr I4 kWords = 3;
};
static_assert(sizeof(LineParameters) == 24 && offsetof(LineParameters, t1) == 0 &&
              offsetof(LineParameters, t2) == 8 && offsetof(LineParameters, spare) == 16);

// CanonicalCurveRecord (zone 2 of a canonical curve 248), in its support plane's
// parameters: eccentricity (0 circle, < 1 ellipse, 1 parabola, > 1 hyperbola), centre,
// size a, reference angle phi (major axis from U towards V), parameter range.
struct CanonicalCurveRecord {
  R8 e, cx, cy, a, phi, t1, t2;

  static constexpr I4 kWords = 7;
};
static_assert(sizeof(CanonicalCurveRecord) == 56 && offsetof(CanonicalCurveRecord, e) == 0 &&
              offsetof(CanonicalCurveRecord, cx) == 8 && offsetof(CanonicalCurveRecord, cy) == 16 &&
              offsetof(CanonicalCurveRecord, a) == 24 && offsetof(CanonicalCurveRecord, phi) == 32 &&
              offsetof(CanonicalCurveRecord, t1) == 40 && offsetof(CanonicalCurveRecord, t2) == 48);

// ==== Second share, part 1: plane-section records ====
// PlaneSectionRecord (9 words; one per curve of a plane section): a conic (words 1-7 a
// CanonicalCurveRecord in the section plane's frame, words 8-9 zero), or a straight
// segment: parameters t0, t1, word 3 the straight tag, unit direction D and point P in
// model space (point(t) = P + t D).  A record whose word 3 is the tag is straight.
struct PlaneSectionRecord {
  R8 w1, w2, w3;
  R8 w4, w5, w6;
  R8 w7, w8, w9;

  static constexpr I4 kWords = 9;
  static constexpr std::uint64_t kStraightTag = 0x7FF8000053545254ull;  // a quiet NaN
  static constexpr I4 kLineWord = 4;        // D, then P: a LineRecord
  static constexpr I4 kParametersWord = 1;  // t0, t1, tag: LineParameters
  static bool straight(const void* r) { return get<std::uint64_t>(r, 16) == kStraightTag; }
};
static_assert(sizeof(PlaneSectionRecord) == 72 && offsetof(PlaneSectionRecord, w3) == 16 &&
              offsetof(PlaneSectionRecord, w4) == 24);
// ==== end of plane-section records ====

// Point record (zone 2 of a point element): x, y, z, 0.0.
struct PointRecord {
  R8 x, y, z, spare;

  static constexpr I4 kWords = 4;
};
static_assert(sizeof(PointRecord) == 32 && offsetof(PointRecord, x) == 0 &&
              offsetof(PointRecord, y) == 8 && offsetof(PointRecord, z) == 16 &&
              offsetof(PointRecord, spare) == 24);

// ---- zone 51: canonical description of a surface ----

// Word 1: the kind (0 none, 5 sphere, 6 revolution, 7 cylinder, 9 cone, 11 torus,
// 21-24 canal surfaces of canal types 1-4).
struct CanonicalSurfaceRecord {
  I2 kind, zero1, zero2, zero3;

  static constexpr I2 kNone = 0, kSphere = 5, kRevolution = 6, kCylinder = 7, kCone = 9,
                      kTorus = 11, kCanal1 = 21, kCanal2 = 22, kCanal3 = 23, kCanal4 = 24;
};
static_assert(sizeof(CanonicalSurfaceRecord) == 8 && offsetof(CanonicalSurfaceRecord, kind) == 0);

// Kinds 7 (cylinder), 9 (cone), and the canal types 2 and 3: axis points A (v = 0) and
// B (v = 1), radii at A and B, unit reference direction (angle 0), angle range.  14 words.
struct CylinderDescription {
  CanonicalSurfaceRecord head;
  R8 a[3], b[3];
  R8 radiusA, radiusB;
  R8 reference[3];
  R8 theta0, theta1;

  static constexpr I4 kWords = 14;
};
static_assert(sizeof(CylinderDescription) == 14 * 8 && offsetof(CylinderDescription, a) == 8 &&
              offsetof(CylinderDescription, b) == 32 &&
              offsetof(CylinderDescription, radiusA) == 56 &&
              offsetof(CylinderDescription, radiusB) == 64 &&
              offsetof(CylinderDescription, reference) == 72 &&
              offsetof(CylinderDescription, theta0) == 96 &&
              offsetof(CylinderDescription, theta1) == 104);

// Kind 5: centre, radius, 0, unit axis, unit reference direction (azimuth 0), azimuth
// range, polar range.  16 words.
struct SphereDescription {
  CanonicalSurfaceRecord head;
  R8 centre[3];
  R8 radius, zero;
  R8 axis[3];
  R8 reference[3];
  R8 azimuth0, azimuth1;
  R8 polar0, polar1;

  static constexpr I4 kWords = 16;
};
static_assert(sizeof(SphereDescription) == 16 * 8 && offsetof(SphereDescription, centre) == 8 &&
              offsetof(SphereDescription, radius) == 32 && offsetof(SphereDescription, axis) == 48 &&
              offsetof(SphereDescription, reference) == 72 &&
              offsetof(SphereDescription, azimuth0) == 96 &&
              offsetof(SphereDescription, polar0) == 112);

// Kind 11: centre, tube radius r, major radius R, unit axis, reference point (the direction
// from the centre to it is angle 0), start angle around the axis, end angle, tube range.
// 16 words.
struct TorusDescription {
  CanonicalSurfaceRecord head;
  R8 centre[3];
  R8 tubeRadius, majorRadius;
  R8 axis[3];
  R8 referencePoint[3];
  R8 angle0, angle1;
  R8 tube0, tube1;

  static constexpr I4 kWords = 16;
};
static_assert(sizeof(TorusDescription) == 16 * 8 && offsetof(TorusDescription, centre) == 8 &&
              offsetof(TorusDescription, tubeRadius) == 32 &&
              offsetof(TorusDescription, majorRadius) == 40 &&
              offsetof(TorusDescription, axis) == 48 &&
              offsetof(TorusDescription, referencePoint) == 72 &&
              offsetof(TorusDescription, angle0) == 96 && offsetof(TorusDescription, tube0) == 112);

// Kind 6: a point of the meridian at angle 0, unit axis direction, a point of the axis,
// span angle.  11 words.
struct RevolutionDescription {
  CanonicalSurfaceRecord head;
  R8 meridianPoint[3];
  R8 axis[3];
  R8 axisPoint[3];
  R8 span;

  static constexpr I4 kWords = 11;
};
static_assert(sizeof(RevolutionDescription) == 11 * 8 &&
              offsetof(RevolutionDescription, meridianPoint) == 8 &&
              offsetof(RevolutionDescription, axis) == 32 &&
              offsetof(RevolutionDescription, axisPoint) == 56 &&
              offsetof(RevolutionDescription, span) == 80);

// Canal types 1 (constant radius) and 4 (varying radius), kinds 21 and 24: a point of the
// spine, radius, second radius, spine direction at the start, reference direction, range
// of the first parameter (along the spine), range of the second (around it).  16 words.
struct CanalDescription {
  CanonicalSurfaceRecord head;
  R8 spinePoint[3];
  R8 radius, radius2;
  R8 spineDirection[3];
  R8 reference[3];
  R8 a0, a1;
  R8 b0, b1;

  static constexpr I4 kWords = 16;
};
static_assert(sizeof(CanalDescription) == 16 * 8 && offsetof(CanalDescription, radius) == 32 &&
              offsetof(CanalDescription, spineDirection) == 48 &&
              offsetof(CanalDescription, reference) == 72 && offsetof(CanalDescription, a0) == 96 &&
              offsetof(CanalDescription, b0) == 112);

// ---- topological zones ----

// Standards of new faces (zone 46 of the standards element), 2 words.  The face definer
// reads the 16-bit flags at bytes 6-7 of word 1 (bit 2: no text zone; bits 7, 8, 9: iso
// curves shown, iso flag, face flag) and the packed values in bytes 4-7 of word 2 (iso
// value x 2^24 + face value x 2^16 + first iso count x 2^8 + second iso count).
struct StandardsZone {
  I4 zero1;
  I4 word1;  // bytes 4-7 of word 1
  I4 zero2;
  I4 packed;  // bytes 4-7 of word 2

  static constexpr I4 kWords = 2;
  I2 flags() const { return I2(std::uint32_t(word1) >> 16); }
};
static_assert(sizeof(StandardsZone) == 16 && offsetof(StandardsZone, word1) == 4 &&
              offsetof(StandardsZone, packed) == 12);

// Face loop table (zone 2 of a face): i16 number of loops L, then the edge count of each
// loop in the order of the face's parts; zero-filled to whole words: L / 4 + 1 words.
struct FaceLoopTable {
  static constexpr I4 words(I4 loops) { return loops / 4 + 1; }
  static I4 loops(const void* z) { return i16at(z, 0); }
  static I4 edges(const void* z, I4 loop) { return i16at(z, 2 * std::size_t(loop)); }
  static void setLoops(void* z, I4 n) { setI16(z, 0, I2(n)); }
  static void setEdges(void* z, I4 loop, I4 n) { setI16(z, 2 * std::size_t(loop), I2(n)); }
};

// Boundary record (zone 2 of a volume) = skin-sense record (zone 59 of 253 and 254): i16
// number of domains D, then the face count of each domain, zero-filled to D / 4 + 1 words;
// then one byte per face in part order, 0xFF sense +1, 0x00 sense -1, zero-filled to
// (F + 7) / 8 words.  A record of D / 4 + 1 words carries no senses.
struct BoundaryRecord {
  static constexpr I4 countWords(I4 domains) { return domains / 4 + 1; }
  static constexpr I4 words(I4 domains, I4 faces) {
    return countWords(domains) + (faces + 7) / 8;
  }
  static I4 domains(const void* z) { return i16at(z, 0); }
  static I4 faces(const void* z, I4 domain) { return i16at(z, 2 * std::size_t(domain)); }
  static std::size_t senseByte(I4 domains, I4 face) {
    return 8 * std::size_t(countWords(domains)) + std::size_t(face - 1);
  }
  // The signed sense byte of face f (from 1), as written: -1 (0xFF) means sense +1.
  static std::int8_t senseCode(const void* z, I4 face) {
    return get<std::int8_t>(z, senseByte(domains(z), face));
  }
  static void setDomains(void* z, I4 n) { setI16(z, 0, I2(n)); }
  static void setFaces(void* z, I4 domain, I4 n) { setI16(z, 2 * std::size_t(domain), I2(n)); }
  static void setSense(void* z, I4 face, int sense) {
    put<std::uint8_t>(z, senseByte(domains(z), face), sense > 0 ? 0xFF : 0x00);
  }
};

// Skin orientation zone (zone 31 of a skin): i16 K (0: the values are senses; otherwise
// signed offsets, K their multiplier), then from byte 8 one f32 per face in part order.
// 1 + (F + 1) / 2 words.
struct SkinOrientation {
  static constexpr I4 words(I4 faces) { return 1 + (faces + 1) / 2; }
  static I4 head(const void* z) { return i16at(z, 0); }
  static R4 value(const void* z, I4 face) { return f32at(z, 8 + 4 * std::size_t(face - 1)); }
  static void setHead(void* z, I4 k) { setI16(z, 0, I2(k)); }
  static void setValue(void* z, I4 face, R4 v) { setF32(z, 8 + 4 * std::size_t(face - 1), v); }
};

// Volume descriptor (zone 2 of 253 and 254): word 1 i16 0 and i16 B blocks; word 2 the
// producer (i16 at bytes 4-5); words 3-5 the box; from word 6 B blocks.
struct VolumeDescriptorHead {
  I2 zero1, blocks, zero2, zero3;
  I2 zero4, zero5, producer, zero6;
  XyzBox box;

  static constexpr I4 kWords = 5;
};
static_assert(sizeof(VolumeDescriptorHead) == 40 && offsetof(VolumeDescriptorHead, blocks) == 2 &&
              offsetof(VolumeDescriptorHead, producer) == 12 &&
              offsetof(VolumeDescriptorHead, box) == 16);

// Block head: step S (its length in words), face count k, attribute; two i16 attributes;
// then k i32 face positions (from 1 among the element's parts), two per word.
// S = 2 + (k + 1) / 2.
struct VolumeBlockHead {
  I2 step, faces;
  I4 attribute;
  I2 attribute1, attribute2, zero1, zero2;

  static constexpr I4 words(I4 faces) { return 2 + (faces + 1) / 2; }
  static std::size_t positionByte(I4 k) { return 16 + 4 * std::size_t(k - 1); }
};
static_assert(sizeof(VolumeBlockHead) == 16 && offsetof(VolumeBlockHead, step) == 0 &&
              offsetof(VolumeBlockHead, faces) == 2 && offsetof(VolumeBlockHead, attribute) == 4 &&
              offsetof(VolumeBlockHead, attribute1) == 8 &&
              offsetof(VolumeBlockHead, attribute2) == 10);

// Fr0Record (zone 2 of an explicit boundary FR0, 253/50): i32 point count N, three i32 0,
// then the points' box enlarged by TOL(1).  5 words.
struct Fr0Record {
  I4 points, zero1, zero2, zero3;
  XyzBox box;

  static constexpr I4 kWords = 5;
};
static_assert(sizeof(Fr0Record) == 40 && offsetof(Fr0Record, points) == 0 &&
              offsetof(Fr0Record, box) == 16);

// Fr1Record (zone 2 of an explicit boundary FR1, 253/51): a six-word head (i32 length L in
// words and curve count N2; i32 1 and node count; i32 contour count N1 and 0; the curves'
// box), N2 curve entries of one word each, then (nodes + 3) / 4 words of 16-bit node slots.
// L = N2 + 6 + (nodes + 3) / 4.
struct Fr1Head {
  I4 length, curves;
  I4 one, nodes;
  I4 contours, zero;
  XyzBox box;

  static constexpr I4 kWords = 6;
  static constexpr I4 nodeWords(I4 nodes) { return (nodes + 3) / 4; }
};
static_assert(sizeof(Fr1Head) == 48 && offsetof(Fr1Head, curves) == 4 && offsetof(Fr1Head, one) == 8 &&
              offsetof(Fr1Head, nodes) == 12 && offsetof(Fr1Head, contours) == 16 &&
              offsetof(Fr1Head, box) == 24);
// One curve of an FR1 (word 6 + k): its position among the FR1's links, its sense (+1 / -1)
// and its start and end nodes.  Consecutive entries of one contour share their node.
struct Fr1CurveEntry {
  I2 position, sense, startNode, endNode;
};
static_assert(sizeof(Fr1CurveEntry) == 8 && offsetof(Fr1CurveEntry, sense) == 2 &&
              offsetof(Fr1CurveEntry, startNode) == 4 && offsetof(Fr1CurveEntry, endNode) == 6);

// ---- profiles (zone 14 of a profile, type 255) ----

// Subtype 24: i32 closure word of group 2 at byte 16, i16 flag of group 3 at byte 20; the
// i16 contour count of group 3 at byte 24, of group 2 at 28, of group 1 at 40, each followed
// by one i16 part count per contour.  The parts: 2 leading parts, then groups 3, 2, 1; the
// parts before a group: 2 (group 3), 2 + word 26 (group 2), 2 + words 26 and 30 (group 1).
// As laid out, group 3's counts run into group 2's from its second contour on, and group 2's
// into group 1's from its sixth.
struct GroupedProfile {
  static constexpr std::size_t kClosureByte = 16, kGroup3FlagByte = 20;
  static constexpr std::size_t contoursByte(I4 group) { return group == 3 ? 24 : group == 2 ? 28 : 40; }
  static constexpr std::size_t partsByte(I4 group, I4 contour) {
    return contoursByte(group) + 2 * std::size_t(contour);
  }
  static I4 closure(const void* z) { return i32at(z, kClosureByte); }
  static I4 group3Flag(const void* z) { return i16at(z, kGroup3FlagByte); }
  static void setGroup3Flag(void* z, I4 v) { setI16(z, kGroup3FlagByte, I2(v)); }
  static I4 contours(const void* z, I4 group) { return i16at(z, contoursByte(group)); }
  static I4 parts(const void* z, I4 group, I4 contour) { return i16at(z, partsByte(group, contour)); }
  static I4 partsBefore(const void* z, I4 group) {
    return 2 + (group <= 2 ? parts(z, 3, 1) : 0) + (group == 1 ? parts(z, 2, 1) : 0);
  }
};

// Subtypes 4 and 10: the i16 contour count at byte 144 (subtype 4) or 120 (subtype 10),
// then one i16 part count per contour; the contours' parts are the profile's from the first.
// A prism profile (subtype 4) also holds an i16 option at byte 20, the axis in words 4-6,
// the bounding planes 1 and 2 as equations (a, b, c, d) in words 7-10 and 11-14 and the
// profile plane's equation in words 15-18.
struct ContourProfile {
  static constexpr std::size_t kOptionByte = 20;
  static constexpr I8 kAxisWord = 4, kPlane1Word = 7, kPlane2Word = 11, kProfilePlaneWord = 15;
  static constexpr std::size_t contoursByte(I4 subtype) { return subtype == 4 ? 144 : 120; }
  static constexpr std::size_t partsByte(I4 subtype, I4 contour) {
    return contoursByte(subtype) + 2 * std::size_t(contour);
  }
  // Words of a record of that many contours.
  static constexpr I4 words(I4 subtype, I4 contours) { return I4((partsByte(subtype, contours) + 2 + 7) / 8); }
  static I4 contours(const void* z, I4 subtype) { return i16at(z, contoursByte(subtype)); }
  static I4 parts(const void* z, I4 subtype, I4 contour) { return i16at(z, partsByte(subtype, contour)); }
  static void setContours(void* z, I4 subtype, I4 n) { setI16(z, contoursByte(subtype), I2(n)); }
  static void setParts(void* z, I4 subtype, I4 contour, I4 n) { setI16(z, partsByte(subtype, contour), I2(n)); }
};

// ---- the edge merge's table of replaced elements (one 8-byte word per pair) ----

struct MergePair {
  I4 oldNumber, newNumber;
};
static_assert(sizeof(MergePair) == 8 && offsetof(MergePair, oldNumber) == 0 && offsetof(MergePair, newNumber) == 4);

// ---- composite curves (zone 2 of type 12) ----

// The i16 member count at byte 0, then one sense bit per member in ring order: member p at
// byte 2 + (p - 1) div 8 under the mask 0x80 >> (p - 1) mod 8, set when the composite curve
// runs through the member from its end to its start.  (n + 15) div 64 + 1 words.
struct CompositeCurveRecord {
  static constexpr std::size_t kCountByte = 0, kSensesByte = 2;
  static constexpr I4 words(I4 members) { return (members + 15) / 64 + 1; }
  static constexpr std::size_t senseByte(I4 p) { return kSensesByte + std::size_t(p - 1) / 8; }
  static constexpr std::uint8_t senseMask(I4 p) { return std::uint8_t(0x80u >> ((p - 1) % 8)); }
  static I4 members(const void* z) { return i16at(z, kCountByte); }
  static void setMembers(void* z, I4 n) { setI16(z, kCountByte, I2(n)); }
  static bool reversed(const void* z, I4 p) { return (get<std::uint8_t>(z, senseByte(p)) & senseMask(p)) != 0; }
  static void setReversed(void* z, I4 p, bool on) {
    const std::uint8_t b = get<std::uint8_t>(z, senseByte(p));
    put<std::uint8_t>(z, senseByte(p), std::uint8_t(on ? b | senseMask(p) : b & ~senseMask(p)));
  }
};

// Zone 45 of a composite curve: word 1 the total length (f64), then one word per junction
// of consecutive members taken into the walk, the last one closing it: the gap between the
// end of one and the start of the next, and the angle of their tangents there (radians).
struct CompositeJunction {
  R4 gap, angle;
};
static_assert(sizeof(CompositeJunction) == 8 && offsetof(CompositeJunction, gap) == 0 &&
              offsetof(CompositeJunction, angle) == 4);

// ---- display lists (entries of the lists the host draws from) ----

// FaceDisplayEntry: id, face element pointer, display value, orientation (+1 / -1, 0 not
// asked).  16 bytes.
struct FaceDisplayEntry {
  I4 id, face, value, orientation;
};
static_assert(sizeof(FaceDisplayEntry) == 16 && offsetof(FaceDisplayEntry, id) == 0 &&
              offsetof(FaceDisplayEntry, face) == 4 && offsetof(FaceDisplayEntry, value) == 8 &&
              offsetof(FaceDisplayEntry, orientation) == 12);

// EdgeDisplayEntry: the element pointer standing for the edge, free-edge flag (1: bounds one
// face only), display value, id, EdgeSharpCode (0 not asked).  20 bytes.
struct EdgeDisplayEntry {
  I4 element, free, value, id, code;
};
static_assert(sizeof(EdgeDisplayEntry) == 20 && offsetof(EdgeDisplayEntry, element) == 0 &&
              offsetof(EdgeDisplayEntry, free) == 4 && offsetof(EdgeDisplayEntry, value) == 8 &&
              offsetof(EdgeDisplayEntry, id) == 12 && offsetof(EdgeDisplayEntry, code) == 16);

// ==== Toolkit: a line against a support ====
// LineHitRecord: one hit of a line with a support, as isgxlf writes them one after the
// other (12 words): the cells (i32 iu, iv; 1, 1 on a plane), the fractions (plane
// parameters on a plane), the line parameter t, the hit point, the support's unit normal
// there, two words of zero.
struct LineHitRecord {
  I4 iu, iv;
  R8 u, v, t;
  R8 point[3];
  R8 normal[3];
  R8 zero[2];

  static constexpr I4 kWords = 12;
};
static_assert(sizeof(LineHitRecord) == 8 * LineHitRecord::kWords && offsetof(LineHitRecord, iu) == 0 &&
              offsetof(LineHitRecord, iv) == 4 && offsetof(LineHitRecord, u) == 8 &&
              offsetof(LineHitRecord, v) == 16 && offsetof(LineHitRecord, t) == 24 &&
              offsetof(LineHitRecord, point) == 32 && offsetof(LineHitRecord, normal) == 56);

}  // namespace rec

// ---- volume and VEL services: reading a boundary record safely ----

namespace rec {

// The number of faces a boundary record of `length` words counts (the sum of its domain
// counts); -1 when its counts run past the zone or one is negative.
inline I4 boundaryFaces(const void* z, I4 length) {
  const I4 d = BoundaryRecord::domains(z);
  if (d < 0 || BoundaryRecord::countWords(d) > length) return -1;
  I4 total = 0;
  for (I4 k = 1; k <= d; ++k) {
    const I4 f = BoundaryRecord::faces(z, k);
    if (f < 0) return -1;
    total += f;
  }
  return total;
}

}  // namespace rec
