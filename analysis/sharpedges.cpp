// Tangency and sharp-edge classification: the sampling test of one edge seen from its two
// faces (tptavi), one edge pair (tpcrvi), the same-support shortcut over a list (ytviac), a
// list of pairs with the codes stored on their shared edges (tpviar), the faces reached
// through smooth edges (ytfrvi), and the iso lines of a list of faces rebuilt (ytvito).

#include <cmath>
#include <cstring>
#include <numbers>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "elements/forms.h"
#include "elements/growlist.h"
#include "elements/helpers.h"
#include "elements/sharpness.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "shared/trace.h"

namespace {

constexpr I4 kPlane = 4, kSurface = 5;
constexpr I4 kSmooth = 127, kSharp = 126, kSmoothNearFlagged = 124, kSharpMark = 125;
constexpr I4 kSkin = 13, kFace = 6, kVolume = 7, kVel = 254;
constexpr I4 kEdgeChain = 124, kIsoZone = 32, kDescriptionZone = 51;
constexpr R8 kFrontierThreshold = 0.04;
constexpr R8 kFractions[5] = {0.0, 1.0, 0.5, 0.25, 0.75};

bool storedCode(I4 c) { return c >= kSmoothNearFlagged && c <= kSmooth; }

// A support whose zone-51 kind (sphere, cylinder, cone, torus) makes one support smooth
// wherever two faces meet on it; a missing zone 51 only says no.
bool smoothKind(I4 support) {
  I4 address = 0, length = 0;
  if (adres1(support, kDescriptionZone, address, length) != 0 || length < 1) return false;
  const I4 kind = rec::i16at(blk::zoneStart(address), 0);
  return kind == 5 || kind == 7 || kind == 9 || kind == 11;
}

// A face is flat along its edge when its support is a plane, or a one-cell limited surface
// whose patch is bilinear (two coefficients each way) without its uv terms.
struct PatchHead {
  static constexpr std::size_t kCells = 0, kOrders = 34, kUvTerms[3] = {96, 128, 160};
};
bool flatSupport(I4 type, I4 support) {
  if (type == kPlane) return true;
  const std::byte* r = blk::zoneStart(support);
  if (rec::i16at(r, PatchHead::kCells) != 1 || rec::i16at(r, PatchHead::kCells + 2) != 1) return false;
  if (rec::i16at(r, PatchHead::kOrders) != 2 || rec::i16at(r, PatchHead::kOrders + 2) != 2) return false;
  for (const std::size_t b : PatchHead::kUvTerms)
    if (rec::f64at(r, b) != 0.0) return false;
  return true;
}

// One side of the edge pair as tptavi reads it: the edge's curve and limits records and
// its support's record and type.
struct Side {
  const std::byte* curve;
  const std::byte* limits;
  const std::byte* support;
  I4 type;
  bool surface() const { return type == kSurface; }
  // The support's normal at (arc, t) of the edge: Su x Sv on a limited surface, the
  // plane's normal on a plane.
  bool normal(I4 arc, R8 t, R8* n) const {
    if (!surface()) {
      R8 extra = 0;
      return provec(reinterpret_cast<const R8*>(support), n, extra) == 0;
    }
    R8 u = 0, v = 0;
    I4 iu = 0, iv = 0;
    if (uvare(curve, t, arc, u, v, iu, iv) != 0) return false;
    R8 point[3], su[3], sv[3];
    if (pnsur4(support, &u, &v, &iu, &iv, 1, point, su, sv) != 0) return false;
    parvis(su, sv, n, 3);
    return true;
  }
  bool point(I4 arc, R8 t, R8* p) const {
    return surface() ? aretan(curve, support, arc, t, p) == 0 : aretap(support, curve, arc, t, p) == 0;
  }
};

// The angle between the two normals as the senses ask: with both senses given each
// normal takes its face's sense; without (either 0) the angle is taken between the lines.
struct Angle {
  I4 sense1, sense2;
  bool oriented() const { return sense1 != 0 && sense2 != 0; }
  bool operator()(const R8* n1, const R8* n2, R8& angle) const {
    R8 a[3], b[3];
    for (int k = 0; k < 3; ++k) {
      a[k] = oriented() ? sense1 * n1[k] : n1[k];
      b[k] = oriented() ? sense2 * n2[k] : n2[k];
    }
    I4 e = 0;
    if (ynvrvv(3, a, b, angle, e) != 0 || e != 0) return false;
    if (!oriented() && angle > std::numbers::pi / 2) angle -= std::numbers::pi;
    return true;
  }
};

// ---- ytfrvi's lists: eight GrowLists over one fixed area of 480 words ----

constexpr I4 kFixedWords = 480;
enum ListId { kFaces, kFaceEdges, kEdgeKeys, kEdgeCodes, kQueue, kFaceRows, kEdgeRows, kFirstRow, kLists };
constexpr I4 kStarts[kLists] = {0, 30, 60, 90, 120, 150, 270, 450};
constexpr I4 kCapacities[kLists] = {30, 30, 30, 30, 30, 120, 180, 30};

// Face row: position, face element number, start flag, reached flag.
struct FaceRow {
  I4 position, face, start, reached;
};
static_assert(sizeof(FaceRow) == 16);
// Edge row: face position, partner face position, shared-edge key, EdgeSharpCode (0 still
// to classify), edge element pointer, partner edge element pointer.
struct EdgeRow {
  I4 face, partnerFace, key, code, edge, partnerEdge;
};
static_assert(sizeof(EdgeRow) == 24);
constexpr I4 kFaceRowWords = 4, kEdgeRowWords = 6;

struct FrontierLists {
  alignas(8) I4 fixed[kFixedWords];
  GrowList list[kLists];
  void reset() {
    for (int k = 0; k < kLists; ++k) list[k] = GrowList{0, kStarts[k], kCapacities[k], 0, 2};
  }
  void release() {
    for (auto& l : list)
      if (l.handle != 0) detes(l.handle);
    reset();
  }
  V area() { return fixed; }
  I4& word(ListId id, I4 k) { return growlist::entry<I4>(fixed, list[id], k); }
  I4* first(ListId id) { return &word(id, 1); }
  FaceRow& faceRow(I4 k) { return reinterpret_cast<FaceRow&>(word(kFaceRows, kFaceRowWords * (k - 1) + 1)); }
  EdgeRow& edgeRow(I4 k) { return reinterpret_cast<EdgeRow&>(word(kEdgeRows, kEdgeRowWords * (k - 1) + 1)); }
  // Room for `needed` words of a list, the words counted so far kept.
  bool grow(ListId id, I4 needed, I4 margin, I4& ier) { return sorall(fixed, list[id], needed, margin, ier) == 0; }
};

FrontierLists& frontier() {
  static FrontierLists lists;
  return lists;
}

}  // namespace

extern "C" {

void tptavi(cI curve1, cI limits1, cI type1, cI support1, cI sense1, cI curve2, cI limits2, cI type2, cI support2,
            cI sense2, cI supportPointer1, cI supportPointer2, cI edge1, cI edge2, cR threshold, I code, I ier) {
  code = kSmooth;
  ier = 0;
  auto fail = [&](I4 stage, I4 value) {
    ier = value;
    trace::failure(trace::stageThousand(stage, ier), "TPTAVI  ");
  };
  // The identifiers handed to the matching: four 8-byte words, each integer in the low half.
  I4 identifiers[8] = {supportPointer1, 0, supportPointer2, 0, edge1, 0, edge2, 0};
  if (type1 != kPlane && type1 != kSurface) return fail(1, 27);
  if (type2 != kPlane && type2 != kSurface) return fail(2, 27);
  const Side a{blk::zoneStart(curve1), blk::zoneStart(limits1), blk::zoneStart(support1), type1};
  const Side b{blk::zoneStart(curve2), blk::zoneStart(limits2), blk::zoneStart(support2), type2};
  const I4 samples = flatSupport(type1, support1) && flatSupport(type2, support2) ? 1 : 5;
  const Angle angleOf{sense1, sense2};
  const R8 degenerate = blk::TOL(4);
  I4 degenerateSamples = 0;
  for (I4 i = 0; i < samples && code == kSmooth; ++i) {
    const R8 t = kFractions[i];
    const bool end = t == 0.0 || t == 1.0;
    I4 arc1 = 0;
    R8 t1 = 0;
    propan(a.limits, t, arc1, t1);
    R8 p1[3] = {0, 0, 0}, n1[3] = {0, 0, 0}, n2[3] = {0, 0, 0};
    const bool got1 = a.point(arc1, t1, p1) && a.normal(arc1, t1, n1);
    if (!got1 || vor(n1, 3) <= degenerate) {
      ++degenerateSamples;
      if (samples == 1) code = kSharp;
      continue;
    }
    I4 arc2 = 0;
    R8 t2 = 0;
    if (b.surface()) {
      if (end) {
        propan(b.limits, t, arc2, t2);
      } else {
        I4 e = 0;
        if (wmarto1b(a.support, 5 - type1, a.curve, a.limits, arc1, t1, b.support, 5 - type2, b.curve, b.limits, arc2,
                     t2, identifiers, e) != 0 ||
            e != 0) {
          I4 flag1 = 0, arcB = 0, flag2 = 0;
          R8 d1 = 0, d2 = 0, tB = 0, foot1[3], tangent1[3], foot2[3], tangent2[3];
          e = 0;
          if (xptcr3(p1, 1, type2, b.curve, b.limits, b.support, 1, arc2, t2, foot1, tangent1, d1, flag1, arcB, tB,
                     foot2, tangent2, d2, flag2, e) != 0 ||
              e != 0)
            return fail(3, e != 0 ? e : 23);
        }
      }
    }
    if (!b.normal(arc2, t2, n2) || vor(n2, 3) < degenerate) {
      ++degenerateSamples;
      continue;
    }
    R8 angle = 0;
    if (!angleOf(n1, n2, angle)) return fail(4, 89);
    if (std::fabs(angle) <= threshold) continue;
    code = kSharp;
    if (!b.surface() || end) continue;
    // Second look: the first edge's point re-located on the whole second edge.
    arc2 = 0;
    I4 e = 0;
    aries(p1, b.support, type2, b.curve, b.limits, arc2, t2, e);
    if (e != 0 || arc2 == 0 || !b.normal(arc2, t2, n2)) continue;
    // The same comparison as the first look (a face without orientation stays blind).
    if (angleOf(n1, n2, angle) && std::fabs(angle) <= threshold) code = kSmooth;
  }
  if (samples == 5 && degenerateSamples == 5) code = kSharp;
}

void tpcrvi(cI edge1, cI sense1, cI edge2, cI sense2, cR threshold, I code, I ier) {
  ier = 0;
  auto fail = [&](I4 stage, I4 value) {
    ier = value;
    trace::failure(trace::stageThousand(stage, ier), "TPCRVI  ");
  };
  I4 p1 = 0, p2 = 0, e = 0;
  if (giucnz(edge1, p1, e) != 0) return fail(1, 27);
  if (giucnz(edge2, p2, e) != 0) return fail(2, 27);
  I4 length1 = 0, curve1 = 0, limits1 = 0, limitsLength1 = 0, support1 = 0, kind1 = 0;
  I4 length2 = 0, curve2 = 0, limits2 = 0, limitsLength2 = 0, support2 = 0, kind2 = 0;
  I4 s1 = 0, t1 = 0, s2 = 0, t2 = 0;
  if (adrare(p1, length1, curve1, limits1, limitsLength1, support1, kind1) != 1) return fail(3, 2);
  recfon(p1, s1, t1);
  if (adrare(p2, length2, curve2, limits2, limitsLength2, support2, kind2) != 1) return fail(4, 2);
  recfon(p2, s2, t2);
  if (s1 == s2 && (t1 == kPlane || smoothKind(s1))) {
    code = kSmooth;
    return;
  }
  tptavi(curve1, limits1, t1, support1, sense1, curve2, limits2, t2, support2, sense2, s1, s2, edge1, edge2, threshold,
         code, e);
  if (e != 0) return fail(5, e);
}

void ytviac(const I4*, const I4* edges1, const I4* edges2, cI n, I4* codes, I ier) {
  ier = 0;
  for (I4 i = 0; i < n; ++i) {
    if (storedCode(codes[i])) continue;
    I4 p[2] = {0, 0}, e = 0;
    for (int side = 0; side < 2; ++side)
      if (giucnz(side == 0 ? edges1[i] : edges2[i], p[side], e) != 0) {
        ier = 14;
        trace::failure(trace::stageThousand(side + 1, ier), "YTVIAC  ");
        return;
      }
    I4 s1 = 0, t1 = 0, s2 = 0, t2 = 0;
    recfon(p[0], s1, t1);
    recfon(p[1], s2, t2);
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
  // A pair without an attribute-carrying element (shared edge 0) has no stored code.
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
    if (mode == 0 && storedCode(s))
      codes[i] = s;
    else if (mode == 1 && (s == kSmoothNearFlagged || s == kSharpMark))
      codes[i] = s;
    else if ((mode == 0 && s == 0) || (mode == 1 && (s == 0 || s == kSharp || s == kSmooth)))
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

I4 ytfrvi(cI solid, cI nStart, const I4* starts, V area, GrowList& result, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  FrontierLists& L = frontier();
  L.reset();
  auto fail = [&](I4 s, I4 value) {
    stage = s;
    ier = value;
    L.release();
    trace::failure(trace::ierHundred(ier, stage), "YTFRVI  ");
    return I4{1};
  };
  I4 e = 0, pointer = 0;
  if (giucnz(solid, pointer, e) != 0) return fail(1, e != 0 ? e : 14);
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  const bool skinMode = type == kSkin;
  // The faces, by position.
  I4 nf = 0;
  lectp0(pointer, nf);
  if (!L.grow(kFaces, nf, 0, e)) return fail(2, e);
  if (nf > 0) {
    I4 count = nf;
    lectp1(pointer, count, L.first(kFaces));
  }
  L.list[kFaces].count = nf;
  if (!L.grow(kFaceRows, kFaceRowWords * nf, 0, e)) return fail(3, e);
  for (I4 k = 1; k <= nf; ++k) {
    I4 number = 0;
    if (giurec(L.word(kFaces, k), number, e) != 0) return fail(4, e != 0 ? e : 14);
    L.faceRow(k) = FaceRow{k, number, 0, 0};
    L.list[kFaceRows].count = kFaceRowWords * k;
  }
  // The start flags: both lists sorted on the face number, walked once.
  if (nStart > 0) {
    if (!L.grow(kQueue, nStart, 0, e)) return fail(5, e);
    if (crccop(starts, 4 * nStart, L.first(kQueue)) != 0) return fail(6, 4);
    L.list[kQueue].count = nStart;
    I4 work = 0;
    sori4(L.first(kQueue), 1, nStart, 1, &work);
    if (nf > 0) sori4(L.first(kFaceRows), kFaceRowWords, nf, 2, &work);
    for (I4 j = 1, k = 1; j <= nStart && k <= nf; ++j) {
      const I4 wanted = L.word(kQueue, j);
      while (k <= nf && L.faceRow(k).face < wanted) ++k;
      if (k <= nf && L.faceRow(k).face == wanted) L.faceRow(k).start = 1;
    }
    if (nf > 0) sori4(L.first(kFaceRows), kFaceRowWords, nf, 1, &work);
  }
  // The edge rows, face by face.
  I4 rows = 0;
  for (I4 k = 1; k <= nf; ++k) {
    const I4 face = L.word(kFaces, k);
    I4 ne = 0;
    lectp0(face, ne);
    if (ne < 1) continue;
    for (const ListId id : {kFaceEdges, kEdgeKeys, kEdgeCodes})
      if (!L.grow(id, ne, 20, e)) return fail(7, e);
    I4 count = ne;
    lectp1(face, count, L.first(kFaceEdges));
    for (I4 j = 1; j <= ne; ++j) {
      const I4 edge = L.word(kFaceEdges, j);
      I4 key = 0;
      if (skinMode) {
        if (recbig(kEdgeChain, edge, key, e) != 0) return fail(9, e);
        L.word(kEdgeCodes, j) = 0;
      } else if (recsyn(edge, key) != 0) {
        return fail(8, 21);
      }
      L.word(kEdgeKeys, j) = key;
    }
    if (!skinMode && soacvf(L.first(kEdgeKeys), ne, 1, L.first(kEdgeCodes), e) != 0) return fail(9, e);
    if (!L.grow(kEdgeRows, kEdgeRowWords * (rows + ne), kEdgeRowWords * ne * (nf - k + 1), e)) return fail(10, e);
    for (I4 j = 1; j <= ne; ++j) {
      L.edgeRow(rows + j) = EdgeRow{k, 0, L.word(kEdgeKeys, j), L.word(kEdgeCodes, j), L.word(kFaceEdges, j), 0};
      L.list[kEdgeRows].count = kEdgeRowWords * (rows + j);
    }
    rows += ne;
  }
  // Pairs of rows on one key, taken two by two along the sorted rows; a row whose key the
  // next row does not share has no partner and is dropped.
  I4 work = 0;
  if (rows > 1) sori4(L.first(kEdgeRows), kEdgeRowWords, rows, 3, &work);
  I4 kept = 0;
  for (I4 i = 1; i <= rows;) {
    if (i < rows && L.edgeRow(i).key == L.edgeRow(i + 1).key) {
      EdgeRow first = L.edgeRow(i), second = L.edgeRow(i + 1);
      first.partnerFace = second.face;
      first.partnerEdge = second.edge;
      second.partnerFace = first.face;
      second.partnerEdge = first.edge;
      L.edgeRow(++kept) = first;
      L.edgeRow(++kept) = second;
      i += 2;
    } else {
      ++i;
    }
  }
  rows = kept;
  L.list[kEdgeRows].count = kEdgeRowWords * rows;
  if (rows > 1) sori4(L.first(kEdgeRows), kEdgeRowWords, rows, 1, &work);
  if (!L.grow(kFirstRow, nf, 0, e)) return fail(11, e);
  for (I4 k = 1; k <= nf; ++k) L.word(kFirstRow, k) = 0;
  for (I4 i = rows; i >= 1; --i) L.word(kFirstRow, L.edgeRow(i).face) = i;
  L.list[kFirstRow].count = nf;
  // Propagation from each start face not yet reached.
  if (!L.grow(kQueue, nf, 0, e)) return fail(12, e);
  for (I4 s = 1; s <= nf; ++s) {
    if (L.faceRow(s).start != 1 || L.faceRow(s).reached != 0) continue;
    I4 queued = 0;
    L.word(kQueue, ++queued) = s;
    L.faceRow(s).reached = 1;
    for (I4 q = 1; q <= queued; ++q) {
      const I4 f = L.word(kQueue, q);
      L.faceRow(f).reached = 1;
      for (I4 i = L.word(kFirstRow, f); i >= 1 && i <= rows && L.edgeRow(i).face == f; ++i) {
        if (L.edgeRow(i).code == 0) {
          const EdgeRow r = L.edgeRow(i);
          I4 sense = 0, partnerSense = 0, skinNumber = 0;
          if (klborn(pointer, r.face, sense, skinNumber, e) != 0) return fail(13, e);
          if (klborn(pointer, r.partnerFace, partnerSense, skinNumber, e) != 0) return fail(14, e);
          I4 key = 0, edge = 0, partner = 0;
          if (giurec(r.key, key, e) != 0) return fail(15, e != 0 ? e : 14);
          if (giurec(r.edge, edge, e) != 0) return fail(16, e != 0 ? e : 14);
          if (giurec(r.partnerEdge, partner, e) != 0) return fail(17, e != 0 ? e : 14);
          I4 code = 0;
          if (skinMode) {
            tpcrvi(edge, sense, partner, partnerSense, kFrontierThreshold, code, e);
            if (e != 0) return fail(19, e);
          } else {
            if (tpviar(&key, &edge, &sense, &partner, &partnerSense, 1, kFrontierThreshold, 0, &code, e) != 0)
              return fail(18, e);
            if (soacvf(&r.key, 1, 2, &code, e) != 0) return fail(19, e);
          }
          L.edgeRow(i).code = code;
        }
        if (L.edgeRow(i).code != kSmooth) continue;
        const I4 partnerFace = L.edgeRow(i).partnerFace;
        if (L.faceRow(partnerFace).reached != 0) continue;
        L.faceRow(partnerFace).reached = 1;
        L.word(kQueue, ++queued) = partnerFace;
        L.list[kQueue].count = queued;
      }
    }
  }
  // The faces reached that are not start faces, in position order.
  I4 found = 0;
  for (I4 k = 1; k <= nf; ++k)
    if (L.faceRow(k).reached == 1 && L.faceRow(k).start == 0) ++found;
  if (found > 0) {
    if (result.kind != 2 || result.count > result.capacity) return fail(21, 36);
    if (sorall(area, result, result.count + found, 10, e) != 0) return fail(20, e);
    for (I4 k = 1; k <= nf; ++k)
      if (L.faceRow(k).reached == 1 && L.faceRow(k).start == 0)
        growlist::entry<I4>(area, result, ++result.count) = L.faceRow(k).face;
  }
  L.release();
  return 0;
}

I4 ytvito(cI n, const I4* elements, cI isoMode, cR step1, cR step2, cI further, const I4* standards, cL allFaces,
          I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  auto fail = [&](I4 s, I4 value) {
    stage = s;
    ier = value;
    trace::failure(trace::ierHundred(ier, stage), "YTVITO;");
    return I4{1};
  };
  if (!(step2 > 1e-15) || !(step1 > 1e-15)) return fail(1, 256);
  auto treat = [&](I4 face) {
    I4 address = 0, length = 0;
    if ((allFaces & 1) == 0 && adres1(face, kIsoZone, address, length) != 1) return true;
    I4 e = 0;
    if (toisog(face, isoMode, 1, 1, step1, step2, further, standards, e) != 0) {
      fail(4, e != 0 ? e : 36);
      return false;
    }
    return true;
  };
  for (I4 i = 0; i < n; ++i) {
    I4 p = 0, e = 0, type = 0, subtype = 0;
    if (giucnz(elements[i], p, e) != 0) return fail(2, e != 0 ? e : 14);
    lectyp(p, type, subtype);
    if (type != kFace && type != kVolume && type != kSkin && type != kVel) return fail(3, 27);
    if (type == kFace) {
      if (!treat(p)) return 1;
      continue;
    }
    I4 faces = 0;
    lectp0(p, faces);
    for (I4 k = 1; k <= faces; ++k) {
      I4 face = 0;
      lecpar(p, k, face, 0);
      if (!treat(face)) return 1;
    }
  }
  return 0;
}

}  // extern "C"
