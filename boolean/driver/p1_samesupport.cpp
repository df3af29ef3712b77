// Cutting edges of a face pair on one support (iss104): each boundary edge b of face B is
// imaged onto A's support (iss107), the image is cut against A (iss105), and every piece
// inside A becomes a cutting edge of A standing for b; its ends are put onto b as vertices
// when b has none of their rings, and the image and the twins standing for it are deleted.
//
// Work areas: areas[0] the image list (32-bit edge numbers two to a word), areas[1] the
// pieces iss105 lists, areas[2] (and the ones after it) iss105's scratch.

#include <array>
#include <string>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/seam.h"
#include "booltools/faces.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using namespace seam;

constexpr I4 kImages = 0, kPieces = 1, kScratch = 2;
constexpr I4 kImageGrowth = 100;
constexpr I4 kDisplayFace = 110, kDisplayBefore = 95, kDisplayResult = 5;
constexpr I4 kDisplayMost = 99;

// The edges of face f's loops, in loop order.
std::vector<I4> boundaryEdges(I4 f) {
  std::vector<I4> out;
  bt::walkFaceEdges(f, false, [&](I4 b, I4) {
    out.push_back(b);
    return true;
  });
  return out;
}

// Face f's xyz box widened by tol on every side.
bool widenedBox(I4 f, R4 tol, XyzRecord& box, I4& ier) {
  VuvBox uv{};
  if (istvxy(f, 1, box, uv, ier) != 0) return false;
  box.xmin -= tol, box.ymin -= tol, box.zmin -= tol;
  box.xmax += tol, box.ymax += tol, box.zmax += tol;
  return true;
}

// The working box of b's image: B's widened box, narrowed on each axis to the box of the
// face across b's twin (widened by tol) when there is one.  false when the box misses A's
// widened box on an axis where it is not empty.
bool workingBox(I4 b, const XyzRecord& boxA, const XyzRecord& boxB, R4 tol, XyzRecord& w, I4& stage, I4& ier) {
  w = boxB;
  const I4 t = wb::are(b).I4AJUM;
  const I4 g = isEdge(t) ? wb::are(t).I4ANF : 0;
  if (!isFace(g)) return true;
  XyzRecord boxG{};
  VuvBox uv{};
  if (istvxy(g, 1, boxG, uv, ier) != 0) {
    stage = 9;
    return false;
  }
  std::array<R4*, 6> wv{&w.xmin, &w.xmax, &w.ymin, &w.ymax, &w.zmin, &w.zmax};
  const std::array<R4, 6> gv{boxG.xmin, boxG.xmax, boxG.ymin, boxG.ymax, boxG.zmin, boxG.zmax};
  const std::array<R4, 6> av{boxA.xmin, boxA.xmax, boxA.ymin, boxA.ymax, boxA.zmin, boxA.zmax};
  bool meets = true;
  for (int k = 0; k < 3; ++k) {
    R4& lo = *wv[2 * k];
    R4& hi = *wv[2 * k + 1];
    lo = std::max(lo, R4(gv[2 * k] - tol));
    hi = std::min(hi, R4(gv[2 * k + 1] + tol));
    if (lo <= hi && (av[2 * k] > hi || lo > av[2 * k + 1])) meets = false;
  }
  return meets;
}

// Puts the ends of cutting edge c (cut from image e of b) onto b when b has no vertex in
// their rings.  0, or the failing stage.
I4 endsOntoBoundary(I4 c, I4 e, I4 b, bool verbose, I4& ier) {
  for (const I4 v : {wb::are(c).I4AEX1, wb::are(c).I4AEX2}) {
    I4 found = 0;
    if (istseq(v, b, found, ier) != 0 && ier != 4) return 5;
    if (ier == 0 && found != 0) continue;
    ier = 0;
    I4 w = 0;
    if (istnps(w, v, ier) != 0) return 6;
    I4 ext = extOf(v);
    const AreRecord& image = wb::are(e);
    const AreRecord& edge = wb::are(b);
    if (image.I4AZM != edge.I4AZM) {
      const R8 t = ext == -2 ? 1.0 : 0.0;
      I4 made = 0;
      if (isgmto(image.I4AZM, extOf(image.I4AEX1), extOf(image.I4AEX2), edge.I4AZM, extOf(edge.I4AEX1),
                 extOf(edge.I4AEX2), ext, made, t, 0, ier) != 0)
        return 4;
      ext = made;
    }
    pushOnEdge(w, b);
    wb::pnt(w).I4PEXT = ext;
    wb::are(b).I2AZT = 1;
    if (verbose) {
      I4 s1 = 0, s2 = 0, e1 = 0, e2 = 0;
      isgsns(edge.I4AZM, extOf(edge.I4AEX1), ext, s1, e1);
      isgsns(edge.I4AZM, ext, extOf(edge.I4AEX2), s2, e2);
      if (s1 != 1 || s2 != 1)
        rt::writeFree(kOut, {" ISS104 WARNING LE SOMMET ", w, " N EST PAS FULL DANS ", b});
      rt::writeFree(kOut, {" ISS104: LE SOMMET: ", w, " EQUIVALENT AU SOMMET: ", v, " A ETE RAJOUTE SUR L ARETE: ", b});
    }
  }
  return 0;
}

// Deletes the members of c's twin ring that stand for image e.
bool dropImageTwins(I4 c, I4 e, I4& ier) {
  std::vector<I4> twins;
  twinsOf(c, twins);
  for (const I4 x : twins)
    if (isEdge(x) && wb::are(x).I4ASUI != -1 && wb::are(x).I4AEQU == e && istdas(x, ier) != 0) return false;
  return true;
}

// The level-3 display of one cut: face A, the image, the first cutting edges made.
void display(I4 a, I4 e, const WorkArea& pieces) {
  I4 selection = 0;
  isdcmr(1, selection);
  if (selection != -1 && selection != a) return;
  I4 one = 1;
  isdcmr(6, one);
  std::string title = " ISS104 IMAGE " + std::to_string(e);
  title.resize(40, ' ');
  isdmre(kDisplayFace, title.c_str(), 1, &a, "", 0, &a, 40, 0);
  isdmre(kDisplayBefore, title.c_str(), 1, &e, "AVANT;", 0, &a, 40, 6);
  std::vector<I4> made;
  for (I4 k = 1; k <= pieces.count && k <= kDisplayMost; ++k) made.push_back(entry(pieces, k));
  isdmre(kDisplayResult, title.c_str(), I4(made.size()), made.data(), "RESU;", 0, &a, 40, 5);
}

}  // namespace

extern "C" {

void iss107(cI faceB, cI faceA, WorkArea& images, I ier) {
  const I4 level = debugLevel();
  const bool verbose = level == kVerbose;
  ier = 0;
  auto fail = [&](I4 stage) { trace::failure(trace::stepHundred(stage, ier), "ISS107;"); };
  if (verbose) {
    stars();
    rt::writeFree(kOut, {" ENTREE DANS ISS107 ", I4(faceB), I4(faceA)});
    altver();
    stars();
  }
  const I4 fon = bt::faceSupportFon(faceA);
  const I4 surface = fon != 0 ? wb::fon(fon).ISJEL : 0;
  const std::vector<I4> edges = boundaryEdges(faceB);
  const I4 n = I4(edges.size());
  if (images.handle == 0 || images.capacity < (n + 1) / 2) {
    const I4 capacity = std::max(n + kImageGrowth, 2 * images.capacity);
    if (images.handle != 0) {
      detes(images.handle);
      images.capacity = 0;
    }
    if (!work::allocateWords(images.table(), capacity)) {
      ier = ier::kAllocationRefused;
      return fail(3);
    }
  }
  images.count = 0;
  for (const I4 b : edges) {
    const AreRecord& edge = wb::are(b);
    I4 piece = 0, ext1 = extOf(edge.I4AEX1), ext2 = extOf(edge.I4AEX2);
    if (isgwpf(edge.I4AZM, extOf(edge.I4AEX1), extOf(edge.I4AEX2), surface, piece, ext1, ext2, ier) != 0)
      return fail(1);
    if (verbose) {
      I4 code = 0, e2 = 0;
      isgcaa(edge.I4AZM, extOf(edge.I4AEX1), extOf(edge.I4AEX2), piece, ext1, ext2, code, e2);
      if (code == 0) rt::writeFree(kOut, {" ISS107 WARNING ARETES NON MERGEABLES"});
      if (code == -1) rt::writeFree(kOut, {" ISS107 WARNING ARETES DE SENS OPPOSES"});
    }
    I4 e = 0, v1 = 0, v2 = 0;
    if (istnas(e, 0, ier) != 0 || istnps(v1, 0, ier) != 0 || istnps(v2, 0, ier) != 0) return fail(2);
    AreRecord& image = wb::are(e);
    image.I2AVIF = 2;
    image.I4AS1 = fon;
    image.I4AZM = piece;
    image.I4AEX1 = v1;
    image.I4AEX2 = v2;
    image.I4AEQU = b;
    image.I4AJUM = e;
    image.I4ANF = image.I4ANL = 0;
    for (const auto& [v, ext, of] : {std::array<I4, 3>{v1, ext1, wb::are(b).I4AEX1},
                                     std::array<I4, 3>{v2, ext2, wb::are(b).I4AEX2}}) {
      PntRecord& p = wb::pnt(v);
      p.I4PARE = e;
      p.I4PEXT = ext;
      if (isPoint(of)) {
        p.I4PEQU = wb::pnt(of).I4PEQU;
        wb::pnt(of).I4PEQU = v;
      } else {
        p.I4PEQU = v;
      }
    }
    if (!append(images, e, kImageGrowth)) {
      ier = ier::kAllocationRefused;
      return fail(3);
    }
    if (verbose)
      rt::writeFree(kOut, {" FACE ", I4(faceB), " L ARETE ", e, " DEBUT ", v1, " FIN ", v2,
                           " EST LA PROJECTION DE ", b, " SUR LA FACE ", I4(faceA)});
  }
  if (verbose) stars();
}

void iss104(cI faceA, cI faceB, I count, WorkArea* areas, WorkArea& context, I ier) {
  const I4 a = faceA, bFace = faceB;
  const I4 level = debugLevel();
  const bool verbose = level == kVerbose;
  ier = 0;
  count = 0;
  I4 stage = 0;
  auto fail = [&](I4 s) { trace::failure(trace::stepHundred(s, ier), "ISS104;"); };
  if (verbose) {
    stars();
    rt::writeFree(kOut, {" ENTREE DANS ISS104 ", a, bFace});
    stars();
  }
  const R4 tol = R4(blk::TOL(1));
  WorkArea& images = areas[kImages];
  WorkArea& pieces = areas[kPieces];
  iss107(bFace, a, images, ier);
  if (ier != 0) return fail(1);
  XyzRecord boxB{}, boxA{};
  if (!widenedBox(bFace, tol, boxB, ier)) return fail(7);
  if (!widenedBox(a, tol, boxA, ier)) return fail(8);
  for (I4 k = 1; k <= images.count; ++k) {
    const I4 e = entry(images, k);
    const I4 b = wb::are(e).I4AEQU;
    XyzRecord w{};
    const bool cut = workingBox(b, boxA, boxB, tol, w, stage, ier);
    if (stage != 0) return fail(stage);
    if (cut) {
      ier = 0;
      iss105(a, e, w, pieces, areas + kScratch, &context, ier);
      if (ier != 0) return fail(2);
      if (level == kDisplay) display(a, e, pieces);
      for (I4 j = 1; j <= pieces.count; ++j) {
        const I4 c = entry(pieces, j);
        if (!isEdge(c) || wb::are(c).I4ASUI == -1) continue;
        wb::are(c).I4AEQU = b;
        if (const I4 s = endsOntoBoundary(c, e, b, verbose, ier); s != 0) return fail(s);
        if (!dropImageTwins(c, e, ier)) return fail(3);
      }
    }
    if (istdas(e, ier) != 0) return fail(3);
    if (cut) count += pieces.count;
  }
}

}  // extern "C"
