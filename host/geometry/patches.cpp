// Patch evaluation and surface queries: colt, coltpt, poupac, pnsur, yssnca, surclo, cnregl,
// gares, garer.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/kernel.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using geo::Point3;

// Evaluates points, derivatives and normals on single patches, on the cells of a surface and on
// elements given by number, and answers queries about a surface's closure and canonical
// description. The element routines go through supportOfNumber, which turns a number into a plane
// or limited surface record or an error code. gares and garer work on the shared patch buffer
// instead: finishBuffer reads the coefficients there and writes the box and sampling counts back.
// The buffer must therefore be filled before either is called.
constexpr I4 kIerGeometry = 23, kIerKind = 27, kIerNumber = 14, kIerHeader = 161, kIerZone = 202;

// Components are ld apart, so each coordinate fills its own run of the array: with ld = 5, point 2
// goes to places 2, 7 and 12.
void putColumn(R8* out, I4 ld, I4 i, const Point3& p) {
  for (I4 k = 0; k < 3; ++k) out[std::size_t(k * ld + i)] = p[std::size_t(k)];
}

void put3(void* out, const Point3& p) { std::memcpy(out, p.data(), sizeof(R8) * 3); }

// The support record of an element and its type (4 or 5); nullopt with the IER otherwise.
struct ElementSupport {
  geo::Support support;
  // Zero means the record pointer is set; otherwise it is null.
  I4 ier;
};
// The type is kept even when the kind or the zone is refused, and surclo relies on that to
// recognise a plane before it looks at the error.
ElementSupport supportOfNumber(I4 number) {
  I4 pointer = 0, ier = 0;
  if (giucnz(number, pointer, ier) != 0) return {{nullptr, 0}, kIerNumber};
  const I4 type = geo::resolvedType(pointer);
  if (type != geo::kPlane && type != geo::kLimitedSurface) return {{nullptr, type}, kIerKind};
  const std::byte* z = geo::zoneOf(pointer, 2);
  if (!z) return {{nullptr, type}, kIerZone};
  return {{z, type}, 0};
}

}  // namespace

extern "C" {

I4 colt(cV patch, const R8* u, const R8* v, cI n, cI ld, cI r1, cI r2, cI r3, cI r4, cI r5, cI r6, cI r7,
        R8* o1, R8* o2, R8* o3, R8* o4, R8* o5, R8* o6, R8* o7) {
  const I4 count = n, lead = ld;
  // A lead smaller than the count would make the coordinate runs overlap. Nothing has been written
  // when this returns 1.
  if (!patch || !geo::patchReadable(patch) || count < 0 || lead < count || (count > 0 && (!u || !v))) return 1;
  struct Request {
    bool wanted;
    R8* out;
    I4 du, dv;
  };
  // Each row pairs a flag and an output with its derivative orders in u and v. Rows 1 and 2 are
  // the first derivatives, and the normal below depends on those positions.
  const Request requests[6] = {{r1 != 0, o1, 0, 0}, {r2 != 0, o2, 1, 0}, {r3 != 0, o3, 0, 1},
                               {r4 != 0, o4, 2, 0}, {r5 != 0, o5, 1, 1}, {r6 != 0, o6, 0, 2}};
  const bool normal = r7 != 0 && o7;
  // Inputs first: an output may overlay the parameter arrays.
  constexpr I4 kInline = 64;
  // Up to 64 points are copied on the stack; only larger requests allocate.
  R8 inlineU[kInline], inlineV[kInline];
  std::vector<R8> heapU, heapV;
  R8* us = inlineU;
  R8* vs = inlineV;
  if (count > kInline) {
    heapU.assign(u, u + count);
    heapV.assign(v, v + count);
    us = heapU.data();
    vs = heapV.data();
  } else {
    std::copy(u, u + count, us);
    std::copy(v, v + count, vs);
  }
  for (I4 i = 0; i < count; ++i) {
    Point3 d[6];
    // A wanted normal forces both first derivatives to be evaluated even when the caller did not
    // ask for them.
    for (std::size_t r = 0; r < 6; ++r)
      if ((requests[r].wanted && requests[r].out) || (normal && (r == 1 || r == 2)))
        d[r] = geo::patchEval(patch, us[i], vs[i], requests[r].du, requests[r].dv);
    for (std::size_t r = 0; r < 6; ++r)
      if (requests[r].wanted && requests[r].out) putColumn(requests[r].out, lead, i, d[r]);
    if (normal) {
      const Point3 none{0.0, 0.0, 0.0};
      // Where the normal vanishes a zero vector is stored and the return value stays 0, so the
      // caller must look at the vector to notice.
      putColumn(o7, lead, i, geo::normalVanishes(d[1], d[2]) ? none : geo::unit(geo::cross(d[1], d[2])).value_or(none));
    }
  }
  return 0;
}

I4 coltpt(cV patch, const R8* u, const R8* v, cI n, cI ld, R8* out) {
  return colt(patch, u, v, n, ld, 1, 0, 0, 0, 0, 0, 0, out, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

I4 poupac(cV patch, cR u, cR v, R8* normal, I ier) {
  if (!patch || !geo::patchReadable(patch)) {
    ier = kIerKind;
    return 1;
  }
  const auto n = geo::cellNormal(patch, u, v);
  if (!n) {
    ier = kIerGeometry;
    return 1;
  }
  // The normal is worked out even without an output for it, so a null pointer can serve to ask
  // whether one exists.
  if (normal) put3(normal, *n);
  ier = 0;
  return 0;
}

I4 pnsur(cV surface, const R8* u, const R8* v, const I4* iu, const I4* iv, cI n, R8* x, R8* y, R8* z, R8* nx,
         R8* ny, R8* nz) {
  const I4 count = n;
  if (!surface || count < 0 || (count > 0 && (!u || !v || !iu || !iv || !x || !y || !z))) return 1;
  struct In {
    R8 u, v;
    I4 iu, iv;
  };
  std::vector<In> in;
  // All inputs are copied before the first write, so an output array may lie over an input array.
  for (I4 i = 0; i < count; ++i) in.push_back({u[i], v[i], iu[i], iv[i]});
  I4 result = 0;
  for (I4 i = 0; i < count; ++i) {
    const In& p = in[std::size_t(i)];
    const I4 w = rec::patchWord(surface, p.iu, p.iv);
    // An absent cell leaves its output places untouched and the loop goes on; the return of 1 says
    // that at least one point was skipped.
    if (w == 0) {
      result = 1;
      continue;
    }
    const std::byte* patch = rec::word(surface, w);
    const Point3 q = geo::patchEval(patch, p.u, p.v);
    // A point without a normal gets the zero vector and does not change the result.
    const Point3 nn = geo::cellNormal(patch, p.u, p.v).value_or(Point3{0.0, 0.0, 0.0});
    x[i] = q[0];
    y[i] = q[1];
    z[i] = q[2];
    if (nx) nx[i] = nn[0];
    if (ny) ny[i] = nn[1];
    if (nz) nz[i] = nn[2];
  }
  return result;
}

I4 yssnca(cI element, cV second, cV third, V fourth, V fifth, I sixth, V points, V /*base*/, I ier) {
  host::ensureInit();
  // The points argument selects between two call forms. With it, second is the cell pair, third
  // the counts, fourth and fifth the start and end parameters, and the status goes to ier. Without
  // it, second holds cell and fractions, third two request flags, fourth and fifth receive point
  // and normal, and the status goes to sixth.
  const bool grid = points != nullptr;
  I4& status = grid ? ier : sixth;
  const ElementSupport es = supportOfNumber(element);
  if (es.ier != 0) {
    status = es.ier;
    return 1;
  }
  const geo::Support& s = es.support;
  if (grid) {
    const I4 i = rec::i32at(second, 0), j = rec::i32at(second, 4);
    const I4 nu = rec::i32at(third, 0), nv = rec::i32at(third, 4);
    const R8 us = rec::f64at(fourth, 0), vs = rec::f64at(fourth, 8);
    const R8 ue = rec::f64at(fifth, 0), ve = rec::f64at(fifth, 8);
    if (nu < 1 || nv < 1) {
      status = kIerKind;
      return 1;
    }
    // The loop below dereferences supportPoint's answer untested, so an absent cell has to be
    // turned away here.
    if (s.type == geo::kLimitedSurface && rec::patchWord(s.record, i, j) == 0) {
      status = kIerHeader;
      return 1;
    }
    auto* out = static_cast<R8*>(points);
    for (I4 b = 0; b < nv; ++b) {
      // Both ends are included: from 0 to 1 with nv = 5, row 1 lies at 0.25. A single row stays at
      // the start and avoids dividing by nv - 1 = 0.
      const R8 vv = nv == 1 ? vs : vs + (ve - vs) * R8(b) / R8(nv - 1);
      for (I4 a = 0; a < nu; ++a) {
        const R8 uu = nu == 1 ? us : us + (ue - us) * R8(a) / R8(nu - 1);
        const Point3 p = *geo::supportPoint(s.record, s.type, i, j, uu, vv);
        // The u index runs fastest: with nu = 4, b = 1 and a = 2 the point is entry 6 and fills
        // doubles 18 to 20.
        std::memcpy(out + 3 * std::size_t(b * nu + a), p.data(), sizeof(R8) * 3);
      }
    }
    status = 0;
    return 0;
  }
  // Parameter point: i32 cells in word 1, then the two fractions.
  const I4 i = rec::i32at(second, 0), j = rec::i32at(second, 4);
  const R8 u = rec::f64w(second, 2), v = rec::f64w(second, 3);
  const bool wantPoint = rec::i32at(third, 0) != 0, wantNormal = rec::i32at(third, 4) != 0;
  Point3 p{}, n{};
  // On a plane u and v are coordinates along its directions and the cell pair is not used.
  if (s.type == geo::kPlane) {
    const auto pl = geo::plane(s.record);
    p = geo::planePoint(pl, u, v);
    n = geo::unit(geo::cross(pl.u(), pl.v())).value_or(Point3{});
  } else {
    const I4 w = rec::patchWord(s.record, i, j);
    if (w == 0) {
      status = kIerHeader;
      return 1;
    }
    const std::byte* patch = rec::word(s.record, w);
    p = geo::patchEval(patch, u, v);
    const auto nn = geo::cellNormal(patch, u, v);
    // A missing normal is an error only when it was asked for, and this is settled before either
    // output is written.
    if (wantNormal && !nn) {
      status = kIerGeometry;
      return 1;
    }
    n = nn.value_or(Point3{});
  }
  if (wantPoint && fourth) put3(fourth, p);
  if (wantNormal && fifth) put3(fifth, n);
  status = 0;
  return 0;
}

I4 surclo(cI number, I closure, I ier) {
  host::ensureInit();
  closure = 0;
  const ElementSupport es = supportOfNumber(number);
  // Tested before es.ier, so a plane gets kIerGeometry even when its zone could not be found.
  if (es.support.type == geo::kPlane) {  // a plane is open, and not a limited surface
    ier = kIerGeometry;
    return 1;
  }
  if (es.ier != 0) {
    ier = es.ier;
    return 1;
  }
  if (rec::surfaceWords(es.support.record) <= 0) {
    ier = kIerHeader;
    return 1;
  }
  closure = geo::gridClosure(es.support.record, geo::tol(1));
  ier = 0;
  return 0;
}

// Takes an element pointer, not a number as surclo does. An element without zone 51, or with a
// kind of kNone there, is a valid case: the answer is 0 and so is the return value.
I4 cnregl(cI support, I answer) {
  answer = 0;
  if (geo::resolvedType(support) == 0) return 1;
  I4 words = 0;
  const std::byte* z51 = geo::zoneOf(support, 51, &words);
  if (z51 && words >= 1 && rec::load<rec::CanonicalSurfaceRecord>(z51).kind != rec::CanonicalSurfaceRecord::kNone)
    answer = 1;
  return 0;
}

}  // extern "C"

namespace {

// Rebuilds the loaded patch as a PatchRecord, then writes back the box and, unless counts
// are given, the recomputed sampling counts.
I4 finishBuffer(const R8* scaleCounts) {
  host::ensureInit();
  std::byte* buffer = blk::utili4();
  auto head = rec::load<rec::PatchBufferHead>(buffer);
  const I4 cu = head.cu, cv = head.cv;
  // The orders size the record and index the buffer, so values outside 1 .. kGrid stop here with
  // the buffer unchanged.
  if (cu < 1 || cv < 1 || cu > rec::PatchBuffer::kGrid || cv > rec::PatchBuffer::kGrid) return 1;
  std::vector<std::uint64_t> words(std::size_t(rec::PatchRecord::words(cu, cv)), 0);
  rec::store(words.data(), rec::PatchRecord{I2(rec::PatchRecord::words(cu, cv)), I2(cu), I2(cv), 0, 0, 0, 0, 0, {}});
  for (I4 k = 1; k <= 3; ++k)
    for (I4 j = 1; j <= cv; ++j)
      for (I4 i = 1; i <= cu; ++i)
        rec::setF64w(words.data(), rec::PatchRecord::coefWord(cu, cv, i, j, k),
                     rec::f64at(buffer, rec::PatchBuffer::poleByte(i, j, k)));
  // The hull is widened by a hundredth of the tolerance, and the bounds are then stored as min,
  // max pairs per axis.
  const rec::XyzBox box = geo::outwardBox(geo::patchHull(words.data()), geo::tol(1) / 100);
  const R8 bounds[6] = {box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax};
  std::memcpy(buffer + rec::PatchBuffer::kBoxByte, bounds, sizeof bounds);
  if (scaleCounts) {
    auto scaled = [&](I4 count) {
      // Rounds up, so 10 * 1.25 = 12.5 becomes 13. The small subtraction keeps rounding noise from
      // adding a sample: 50 * 0.14 comes out just above 7 and stays 7.
      const R8 s = std::ceil(R8(count) * *scaleCounts - 1e-9);
      // A scale that gives no finite count ends at 2, the lower limit.
      return I4(std::clamp(std::isfinite(s) ? s : 2.0, 2.0, 50.0));
    };
    head.samplesU = scaled(head.samplesU);
    head.samplesV = scaled(head.samplesV);
  } else {
    const auto [su, sv] = geo::cellSampling(words.data());
    head.samplesU = su;
    head.samplesV = sv;
  }
  rec::store(buffer, head);
  return 0;
}

}  // namespace

extern "C" {

I4 gares() { return finishBuffer(nullptr); }

// Scales the counts already in the buffer, so repeated calls add up: 10 at scale 1.5 becomes 15,
// then 23.
I4 garer(cR scale) {
  const R8 s = scale;
  return finishBuffer(&s);
}

}  // extern "C"
