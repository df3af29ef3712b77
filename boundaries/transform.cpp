// Transformation of a faceted record (trapol) and of a stored surface record (trsurf).

#include <cmath>

#include "boundaries/boundaries.h"
#include "boundaries/records.h"
#include "elements/helpers.h"
#include "elements/patchbuffer.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/sysserv.h"

namespace {

constexpr I4 kBadRecord = 1;        // a block or index list that runs past its bounds
constexpr R8 kShortNormal = 1e-6;   // a mapped normal this short is scaled, not divided
R8 normalMatrix[12];

I2 short16(const void* r, I8 index) { return rec::i16at(r, std::size_t(index) * 2); }

// Every plane block lies inside the record and, when `lists` is set, every index list inside
// its block: the walk the transformation makes, made first without writing.
bool walkFits(const void* record, const polyrec::Head& h, I8 length, bool lists) {
  I8 w = polyrec::kFirstPointWord + 3 * I8(h.points);
  for (I4 f = 0; f < h.faces; ++f) {
    if (w + polyrec::kFaceHeadWords - 1 > length) return false;
    const I4 blocks = rec::load<polyrec::FaceHead>(record, w).planeBlocks;
    w += polyrec::kFaceHeadWords;
    for (I4 b = 0; b < blocks; ++b) {
      if (w + polyrec::kPlaneHeadWords - 1 > length) return false;
      const auto p = rec::load<polyrec::PlaneHead>(record, w);
      if (p.length < polyrec::kPlaneHeadWords || w + p.length - 1 > length) return false;
      if (lists) {
        const I8 first = (w - 1) * 4, end = I8(p.length) * 4;  // shorts of the block, from 0
        I8 at = polyrec::kFirstListShort;
        for (I4 k = 0; k < p.lists; ++k) {
          const I8 count = at < end ? short16(record, first + at) : -1;
          if (count < 0 || at + count >= end) return false;
          at += count + 1;
        }
      }
      w += p.length;
    }
  }
  return true;
}

}  // namespace

extern "C" {

I4 trapol(V in, V, V, const R8* matrix, V out, V, V, I ier) {
  ier = 0;
  const auto head = rec::load<polyrec::Head>(in);
  if (fmat1(matrix, normalMatrix, ier) != 0 || ier != 0) return 1;
  const R8 det = promix(matrix, matrix + 3, matrix + 6);
  const bool mirror = det < 0;
  const I8 length = polyrec::length(head);
  const I8 lastPoint = polyrec::kFirstPointWord + 3 * I8(head.points) - 1;
  // Every check before the first write: a failure leaves the output as it was.
  if (head.points < 0 || head.faces < 0 || lastPoint > length || !walkFits(in, head, length, mirror)) {
    ier = kBadRecord;
    return 1;
  }
  if (head.points < 1) {  // no box without points: the box routine's own answer
    rec::XyzBox probe{};
    xyzvol(reinterpret_cast<const R8*>(rec::word(in, polyrec::kFirstPointWord)), head.points, &probe, ier);
    if (ier == 0) ier = kBadRecord;
    return 1;
  }
  if (in != out) crccop(in, I4(length * 8), out);
  for (I8 w = polyrec::kFirstPointWord; w < lastPoint; w += 3) {
    R8 x = rec::f64w(in, w), y = rec::f64w(in, w + 1), z = rec::f64w(in, w + 2);
    fmat6(x, y, z, matrix, x, y, z);
    rec::setF64w(out, w, x);
    rec::setF64w(out, w + 1, y);
    rec::setF64w(out, w + 2, z);
  }
  rec::XyzBox box{};
  R8* points = reinterpret_cast<R8*>(rec::word(out, polyrec::kFirstPointWord));
  if (xyzvol(points, head.points, &box, ier) != 0 || ier != 0) return 1;  // not reached: points checked
  auto h = rec::load<polyrec::Head>(out);
  h.box = box;
  rec::store(out, h);
  I8 w = lastPoint + 1;
  for (I4 f = 0; f < head.faces; ++f) {
    const I4 blocks = rec::load<polyrec::FaceHead>(out, w).planeBlocks;
    w += polyrec::kFaceHeadWords;
    for (I4 b = 0; b < blocks; ++b) {
      const auto p = rec::load<polyrec::PlaneHead>(in, w);  // in place: not written yet
      R8 x = 0, y = 0, z = 0;
      fmat61(p.normal[0], p.normal[1], p.normal[2], normalMatrix, x, y, z);
      const R8 r = std::sqrt(x * x + y * y + z * z);
      const R8 scale = r > kShortNormal ? 1 / r : r;
      auto q = rec::load<polyrec::PlaneHead>(out, w);
      q.normal[0] = x * scale;
      q.normal[1] = y * scale;
      q.normal[2] = z * scale;
      rec::store(out, q, w);
      if (mirror) {
        I4 failure = 0;
        invbar(reinterpret_cast<I2*>(rec::word(out, w)), failure);  // cannot fail: lists checked
      }
      w += p.length;
    }
  }
  return 0;
}

I4 trsurf(cL skip, cL scaleMode, cR scale, const R8* matrix, cV source, V destination) {
  if (isosur(matrix, source, destination) != 0) return 1;
  if (skip & 1) return 0;
  const I4 nu = rec::i16at(destination, 0), nv = rec::i16at(destination, 2);
  for (I4 i = 1; i <= nu; ++i) {
    for (I4 j = 1; j <= nv; ++j) {  // the load finds patch (i, j) itself
      faicar(destination, i, j);
      if (((scaleMode & 1) ? garer(scale) : gares()) != 0) return 1;
      discar(destination);
    }
  }
  return 0;
}

}  // extern "C"
