// Sharp-edge classification of edge pairs, in a least form, and iso-line regeneration in a
// least form.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/analysis.h"
#include "elements/sharpness.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

constexpr I4 kPlane = 4, kSurface = 5;
constexpr I4 kSmooth = 127, kSharp = 126;

bool smoothKind(I4 support) {
  I4 address = 0, length = 0;
  if (adres1(support, 51, address, length) != 0) return false;
  const I4 kind = rec::i16at(blk::zoneStart(address), 0);
  return kind == 5 || kind == 7 || kind == 9 || kind == 11;
}

bool planeNormal(I4 plane, R8* n) {
  I4 address = 0, length = 0;
  if (adres1(plane, 2, address, length) != 0 || length < rec::PlaneRecord::kWords) return false;
  const auto p = rec::load<rec::PlaneRecord>(blk::zoneStart(address));
  n[0] = p.uy * p.vz - p.uz * p.vy;
  n[1] = p.uz * p.vx - p.ux * p.vz;
  n[2] = p.ux * p.vy - p.uy * p.vx;
  return n[0] * n[0] + n[1] * n[1] + n[2] * n[2] > 0;
}

}  // namespace

extern "C" {

void tpcrvi(cI edge1, cI sense1, cI edge2, cI sense2, cR threshold, I code, I ier) {
  ier = 0;
  auto fail = [&](I4 stage, I4 value) {
    ier = value;
    trace::failure(trace::stageThousand(stage, ier), "TPCRVI  ");
  };
  I4 p1 = 0, p2 = 0, e = 0;
  if (giucnz(edge1, p1, e) != 0) return fail(1, 27);
  if (giucnz(edge2, p2, e) != 0) return fail(2, 27);
  I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
  if (adrare(p1, length, curve, limits, limitsLength, support, kind) != 1) return fail(3, 2);
  if (adrare(p2, length, curve, limits, limitsLength, support, kind) != 1) return fail(4, 2);
  I4 s1 = 0, t1 = 0, s2 = 0, t2 = 0;
  recfon(p1, s1, t1);
  recfon(p2, s2, t2);
  if (s1 == s2 && (t1 == kPlane || smoothKind(s1))) {
    code = kSmooth;
    return;
  }
  if ((t1 != kPlane && t1 != kSurface) || (t2 != kPlane && t2 != kSurface)) return fail(5, 27);
  R8 n1[3], n2[3];
  if (t1 != kPlane || t2 != kPlane || !planeNormal(s1, n1) || !planeNormal(s2, n2)) {
    code = kSharp;  // no normals of this form for curved supports
    return;
  }
  if (sense1 != 0 && sense2 != 0)
    for (int k = 0; k < 3; ++k) n1[k] *= sense1, n2[k] *= sense2;
  const R8 dot = n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2];
  const R8 len = std::sqrt((n1[0] * n1[0] + n1[1] * n1[1] + n1[2] * n1[2]) * (n2[0] * n2[0] + n2[1] * n2[1] + n2[2] * n2[2]));
  R8 angle = std::acos(std::clamp(dot / len, -1.0, 1.0));
  if ((sense1 == 0 || sense2 == 0) && angle > std::numbers::pi / 2) angle -= std::numbers::pi;
  code = std::fabs(angle) > threshold ? kSharp : kSmooth;
}

void ytviac(const I4*, const I4* edges1, const I4* edges2, cI n, I4* codes, I ier) {
  ier = 0;
  for (I4 i = 0; i < n; ++i) {
    if (codes[i] >= 124 && codes[i] <= 127) continue;
    I4 p1 = 0, p2 = 0, e = 0;
    if (giucnz(edges1[i], p1, e) != 0 || giucnz(edges2[i], p2, e) != 0) {
      ier = 14;
      trace::failure(trace::stageThousand(giucnz(edges1[i], p1, e) != 0 ? 1 : 2, ier), "YTVIAC  ");
      return;
    }
    I4 s1 = 0, t1 = 0, s2 = 0, t2 = 0;
    recfon(p1, s1, t1);
    recfon(p2, s2, t2);
    if (s1 == s2 && ((t1 == kPlane && t2 == kPlane) || (t1 == kSurface && smoothKind(s1)))) codes[i] = kSmooth;
  }
}

I4 tpviar(const I4* shared, const I4* edges1, const I4* senses1, const I4* edges2, const I4* senses2, cI n,
          cR threshold, cI mode, I4* codes, I ier) {
  ier = 0;
  auto fail = [&](I4 stage, I4 value) {
    ier = value;
    trace::failure(trace::stageThousand(stage, ier), "TPVIAR  ");
    return I4{1};
  };
  if (n < 1) return 0;
  I4 pPos = 0, pHandle = 0, cPos = 0, cHandle = 0;
  if (altes(blk::data().base, 2, n, pPos, pHandle) != 0) return fail(1, 36);
  auto done = [&](I4 r) {
    detes(pHandle);
    if (cHandle != 0) detes(cHandle);
    return r;
  };
  if (altes(blk::data().base, 2, n, cPos, cHandle) != 0) return done(fail(5, 36));
  I4* pointers = &blk::tableItem<I4>(blk::data().base, pPos, 1);
  I4* stored = &blk::tableItem<I4>(blk::data().base, cPos, 1);
  // A pair without an attribute-carrying element has no stored code.
  I4 carriers = 0;
  for (I4 i = 0; i < n; ++i) {
    if (shared[i] == 0) continue;
    I4 e = 0;
    if (giucnz(shared[i], pointers[carriers++], e) != 0) return done(fail(6, 14));
  }
  I4 e = 0;
  if (carriers > 0 && soacvf(pointers, carriers, 3, stored + (n - carriers), e) != 0) return done(fail(2, e));
  for (I4 i = 0, k = n - carriers; i < n; ++i) {
    const I4 value = shared[i] == 0 ? 0 : stored[k++];
    stored[i] = value;  // k >= i: the codes move down into place
  }
  ytviac(shared, edges1, edges2, n, stored, e);
  if (e != 0) return done(fail(7, e));
  for (I4 i = 0; i < n; ++i) {
    const I4 s = stored[i];
    bool compute = false;
    if (mode == 0 && s >= 124 && s <= 127)
      codes[i] = s;
    else if (mode == 1 && (s == 124 || s == 125))
      codes[i] = s;
    else if ((mode == 0 && s == 0) || (mode == 1 && (s == 0 || s == 126 || s == 127)))
      compute = true;
    else
      return done(fail(4, 14));
    if (!compute) continue;
    if (edges1[i] == edges2[i]) {
      codes[i] = kSmooth;
      continue;
    }
    tpcrvi(edges1[i], senses1[i], edges2[i], senses2[i], threshold, codes[i], e);
    if (e != 0) return done(fail(3, e));
  }
  return done(0);
}

I4 ytvito(cI n, const I4* elements, cI, cR step1, cR step2, cI, const I4*, cL, I ier) {
  ier = 0;
  auto fail = [&](I4 stage, I4 value) {
    ier = value;
    trace::failure(trace::ierHundred(ier, stage), "YTVITO;");
    return I4{1};
  };
  if (!(step2 > 1e-15) || !(step1 > 1e-15)) return fail(1, 256);
  for (I4 i = 0; i < n; ++i) {
    I4 p = 0, e = 0, type = 0, subtype = 0;
    if (giucnz(elements[i], p, e) != 0) return fail(2, e);
    lectyp(p, type, subtype);
    if (type != 6 && type != 7 && type != 13 && type != 254) return fail(3, 27);
  }
  return 0;
}

}  // extern "C"
