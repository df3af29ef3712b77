// How the supports of two faces stand to each other over the faces: they miss, they cross,
// or they coincide (isgcnf on the intersection lists' boxes, isgcf1 on boxes given).

#include <array>
#include <cmath>

#include "intersect/intersect.h"
#include "intersect/curvework.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/state.h"

namespace {

// The answers 1 and 2 both mean coincident supports and say which face leads; they are negated
// when the two plane normals point opposite ways.
constexpr I4 kMiss = 0, kCross = 3, kFirstLeads = 1, kSecondLeads = 2;

// One face as the test sees it: its support element, model-space box and parameter box.
struct FaceSide {
  I4 element;
  rec::XyzBox box;
  std::array<I4, 4> cells;  // u min, u max, v min, v max
  std::array<R8, 4> uv;     // fractions, same order
  // Cell and fraction are added so that bounds in different cells compare directly: cell 2 at 0.25
  // is 2.25.
  R8 uMin() const { return cells[0] + uv[0]; }
  R8 uMax() const { return cells[1] + uv[1]; }
  R8 vMin() const { return cells[2] + uv[2]; }
  R8 vMax() const { return cells[3] + uv[3]; }
};

using Vec = std::array<R8, 3>;
R8 dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec unitNormal(const void* plane) {
  R8 a = 0, b = 0, c = 0, d = 0;
  eqcarp(static_cast<const R8*>(plane), a, b, c, d);
  return {a, b, c};
}

// Two planes: coincident over both faces within the tolerance, or crossing.
I4 planeAgainstPlane(const void* record1, const FaceSide& f1, const void* record2, const FaceSide& f2,
                     R8 tolerance, bool& opposed) {
  I4 indicator = 0;
  // Each plane is tried against the other face's box, and a miss on either side settles the answer
  // before any distance is measured.
  xplvol(record1, &f2.box, indicator);
  if (indicator != 0) return kMiss;
  xplvol(record2, &f1.box, indicator);
  if (indicator != 0) return kMiss;
  const auto p1 = rec::load<rec::PlaneRecord>(record1), p2 = rec::load<rec::PlaneRecord>(record2);
  auto centre = [](const rec::PlaneRecord& p, const FaceSide& f) {
    // For a plane the uv values are used as the parameters themselves; the cells play no part.
    const R8 u = (f.uv[0] + f.uv[1]) / 2, v = (f.uv[2] + f.uv[3]) / 2;
    const Vec o = p.origin(), a = p.u(), b = p.v();
    return Vec{o[0] + u * a[0] + v * b[0], o[1] + u * a[1] + v * b[1], o[2] + u * a[2] + v * b[2]};
  };
  auto halfDiagonal2 = [](const FaceSide& f) {
    // The square of half the parameter box's diagonal: a box of 6 by 8 gives 9 + 16 = 25, a half
    // diagonal of 5. It is a model length when the plane's u and v vectors are unit and
    // perpendicular.
    const R8 du = (f.uv[1] - f.uv[0]) / 2, dv = (f.uv[3] - f.uv[2]) / 2;
    return du * du + dv * dv;
  };
  const Vec n1 = unitNormal(record1), n2 = unitNormal(record2);
  const Vec c1 = centre(p1, f1), c2 = centre(p2, f2), o1 = p1.origin(), o2 = p2.origin();
  // Distance from the centre of each face to the plane of the other.
  R8 d1 = std::fabs(dot(n2, {c1[0] - o2[0], c1[1] - o2[1], c1[2] - o2[2]}));
  R8 d2 = std::fabs(dot(n1, {c2[0] - o1[0], c2[1] - o1[1], c2[2] - o1[2]}));
  // The absolute value lets planes with opposite normals count as coincident too.
  const R8 cosine = std::fabs(dot(n1, n2));
  if (cosine < blk::TOL(1)) return kCross;
  const R8 sine2 = 1.0 - cosine * cosine;
  // Rounding can take the cosine slightly above 1, and the square root of a negative number must
  // be avoided.
  if (sine2 > 0.0) {
    // Adds what the tilt can contribute between the centre and a corner: a half diagonal of 5 with
    // a sine of 0.001 adds 0.005.
    d1 += std::sqrt(halfDiagonal2(f1) * sine2);
    d2 += std::sqrt(halfDiagonal2(f2) * sine2);
  }
  if (d1 >= tolerance || d2 >= tolerance) return kCross;
  opposed = dot(n1, n2) < 0.0;
  // The face whose centre lies nearer to the other plane does not lead; on a tie the second one
  // does.
  return d1 <= d2 ? kSecondLeads : kFirstLeads;
}

// 0, or the failing stage; code answered.
I4 standing(const FaceSide& f1, const FaceSide& f2, R8 tolerance, I4& code, I4& ier) {
  ier = 0;
  if (f1.element == f2.element) {
    code = kFirstLeads;
    return 0;
  }
  I4 pointer1 = 0, pointer2 = 0;
  if (giucnz(f1.element, pointer1, ier) != 0 || giucnz(f2.element, pointer2, ier) != 0) return 1;
  I4 address1 = 0, address2 = 0, length = 0;
  if (adres1(pointer1, isg::kRecordZone, address1, length) != 0 ||
      adres1(pointer2, isg::kRecordZone, address2, length) != 0) {
    // Reported through IER as well, so that a caller testing IER alone sees the failure.
    ier = ier::kAddressNotFound;
    return 1;
  }
  const std::byte* record1 = blk::zoneStart(address1);
  const std::byte* record2 = blk::zoneStart(address2);
  const bool plane1 = elemtype::resolvedType(pointer1) == elemtype::kPlane;
  const bool plane2 = elemtype::resolvedType(pointer2) == elemtype::kPlane;
  bool opposed = false;
  if (plane1 && plane2) {
    code = planeAgainstPlane(record1, f1, record2, f2, tolerance, opposed);
  } else if (plane1 || plane2) {
    // A plane and another kind of surface are never reported as coincident: either the plane meets
    // the other face's box or it misses it.
    I4 indicator = 0;
    xplvol(plane1 ? record1 : record2, plane1 ? &f2.box : &f1.box, indicator);
    code = indicator == 0 ? kCross : kMiss;
  } else {
    I4 indicator = 1;
    if (surega(record1, record2, 0, blk::TOL(2) / 1000, indicator, ier) != 0 || ier != 0) return 2;
    // A zero indicator is taken as the same surface, which is what makes comparing the two
    // parameter boxes meaningful. Boxes that share just a border still overlap.
    if (indicator != 0) {
      code = kCross;
    } else {
      const bool overlap = f2.uMin() <= f1.uMax() && f1.uMin() <= f2.uMax() && f2.vMin() <= f1.vMax() &&
                           f1.vMin() <= f2.vMax();
      code = overlap ? kFirstLeads : kMiss;
    }
  }
  // opposed is set solely for coincident planes, so neither a miss nor a crossing changes sign: -2
  // means that the second leads and the normals are opposite.
  if (opposed) code = -code;
  return 0;
}

// Reads the face's boxes from the work lists, reordering the parameter record into the u min, u
// max, v min, v max order that FaceSide uses.
FaceSide recorded(I4 element, I4 xyz, I4 uvWord) {
  FaceSide f{element, {}, {}, {}};
  const XyzRecord& x = wb::xyz(xyz);
  f.box = rec::XyzBox{x.xmin, x.xmax, x.ymin, x.ymax, x.zmin, x.zmax};
  const auto uv = rec::load<rec::UvBox>(blk::dataWord(uvWord));
  f.cells = {uv.uCellMin, uv.uCellMax, uv.vCellMin, uv.vCellMax};
  f.uv = {uv.uMin, uv.uMax, uv.vMin, uv.vMax};
  return f;
}

FaceSide given(I4 element, const R8* box, const I4* cells, const R8* uv) {
  // The boxes are narrowed to the single precision of the recorded ones.
  return FaceSide{element,
                  {R4(box[0]), R4(box[1]), R4(box[2]), R4(box[3]), R4(box[4]), R4(box[5])},
                  {cells[0], cells[1], cells[2], cells[3]},
                  {uv[0], uv[1], uv[2], uv[3]}};
}

I4 answer(I4 stage, I4 ier, const char* name) {
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), name);
  return 1;
}

}  // namespace

extern "C" {

I4 isgcnf(cI e1, cI xyz1, cI uv1, cI e2, cI xyz2, cI uv2, cR tolerance, I code, I ier) {
  // Tested before the arguments are built, so that for equal elements the box records are not read
  // at all. isgcf1 leaves the same test to standing.
  if (e1 == e2) {
    ier = 0;
    code = kFirstLeads;
    return 0;
  }
  const I4 stage = standing(recorded(e1, xyz1, uv1), recorded(e2, xyz2, uv2), tolerance, code, ier);
  return answer(stage, ier, "ISGCNF;");
}

I4 isgcf1(cI e1, const R8* box1, const I4* cells1, const R8* uv1, cI e2, const R8* box2, const I4* cells2,
          const R8* uv2, cR tolerance, I code, I ier) {
  const I4 stage = standing(given(e1, box1, cells1, uv1), given(e2, box2, cells2, uv2), tolerance, code, ier);
  return answer(stage, ier, "ISGCF1;");
}

}  // extern "C"
