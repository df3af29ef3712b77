// The prism of one profile element between two bounding planes: the entry per element
// (prxpr1: a circle standing square between the planes, or the general case), the general
// case cut into pieces, each with its lateral face or faces (prfpri), and the caps
// (prxpr2).

#include <algorithm>
#include <cmath>
#include <vector>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Builds the lateral faces, side edges and cap faces that a profile element leaves between two
// planes, as elements in the database. prxpr1 resolves the element to its geometry, chooses prfprc
// or prfpri, and after a failure erases whatever the two counts still report. prfpri cuts the
// curve into pieces, lets prfprp or prfprq make the faces of each, and keeps the results as
// element numbers in one work table until they are turned back into pointers. prxpr2 works apart
// from these: it takes curve numbers gathered over a whole profile and lays one face on a plane
// moved to the bounding plane.
constexpr I4 kPlaneSubtype = 24;
constexpr I4 kCurveElement = 3, kIndirect = 232, kLine = 246, kCurve = 247, kCanonical = 248, kSurface = 5;

// An indirect element (type 232) carries its real type in the subtype, so the subtype is answered
// for it and the type itself otherwise.
I4 typeOf(I4 pointer) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  return type == kIndirect ? subtype : type;
}

// A null pointer is passed over. The status of the deletion is dropped, since this runs in
// clean-up, where an earlier error is already on its way out.
void erase(I4 pointer) {
  I4 e = 0;
  if (pointer != 0) mbueff(pointer, e);
}

// A used or left-over piece (a geometric element) erased through its curve element; the
// caller's own geometry stays.
void erasePiece(I4 piece, I4 kept) {
  if (piece == 0 || piece == kept) return;
  I4 owner = piece;
  const I4 type = typeOf(piece);
  // Types 2 and 3 are erased directly; other types are looked up through the component link. A
  // lookup that fails may have changed owner, so owner is put back to the piece.
  if (type != 2 && type != kCurveElement && (lecchn(elemtype::kLinkComponents, piece, 0, owner) != 0 || owner == 0))
    owner = piece;
  erase(owner);
}

// A face made here erased with its edges and its support (when nothing else uses it).
void eraseFace(I4 face) {
  I4 n = 0, support = 0, supportType = 0;
  lectp0(face, n);
  // Count, edges and support are read while the face still exists. The extra slot keeps the array
  // non-empty for a face with no edges.
  std::vector<I4> edges(std::size_t(n) + 1, 0);
  lectp1(face, n, edges.data());
  recfon(face, support, supportType);
  // The face goes before its edges and support, so that it no longer uses them when their turn
  // comes.
  erase(face);
  for (I4 k = 0; k < n; ++k) erase(edges[std::size_t(k)]);
  erase(support);
}

// A work table of 4-byte words over data, released on every exit.
using IntTable = work::Words;

}  // namespace

extern "C" {

// On success the new plane stays in place under the face; on a failure after its creation it is
// erased and face is 0. The curves remain the caller's in both cases.
I4 prxpr2(const I4* numbers, cI n, const I4* counts, cI k, const R8* direction, const R8* boundingPlane,
          const R8* profilePlane, const R8* placement, cI /*mode*/, I face, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRXPR2; "};
  ier = ier::kOk;
  face = 0;
  IntTable curves;
  if (!curves.take(n < 1 ? 1 : n)) return fail(1, ier::kAllocationRefused);
  R8 record[9] = {};
  eparmp(profilePlane[0], profilePlane[1], profilePlane[2], profilePlane[3], record);
  R8 m[12] = {};
  // The matrix carries the profile's plane along the direction onto the bounding plane. The
  // placement is then combined into the same matrix, so trpl moves the frame to its final position
  // in one step.
  if (matppe(profilePlane, direction, boundingPlane, m, ier) != 0 || ier != 0)
    return fail(2, ier != 0 ? ier : ier::kMissingOrWrongType);
  fmat4(m, placement, m);
  if (trpl(record, m, record, ier) != 0 || ier != 0) return fail(3, ier != 0 ? ier : ier::kMissingOrWrongType);
  I4 plane = 0;
  const std::int8_t noFlag = 0;
  defpl(noFlag, kPlaneSubtype, record, plane, ier);
  auto erasePlane = [&] {
    I4 e = 0;
    if (plane != 0) mbueff(plane, e);
  };
  if (ier != 0 || plane == 0) {
    erasePlane();
    return fail(4, ier != 0 ? ier : ier::kMissingOrWrongType);
  }
  for (I4 j = 1; j <= n; ++j) {
    I4 e = 0;
    // The curves come by number and prfpln takes pointers, so each is resolved here. One that
    // cannot be found ends the call and takes the new plane with it.
    if (giucnz(numbers[j - 1], *curves.at(j), e) != 0) {
      erasePlane();
      return fail(5, ier::kMissingOrWrongType);
    }
  }
  const std::vector<I4> pointers(curves.at(1), curves.at(1) + n);
  if (prfpln(pointers.data(), counts, n, k, plane, face, ier) != 0 || ier != 0) {
    face = 0;
    erasePlane();
    return fail(6, ier);
  }
  return 0;
}

// Answers curves as the bottoms, the tops, then two end laterals: three pieces of one face each
// give entries 0-2, 3-5, 6 and 7, and count 8. After a failure both counts are 0, because undo has
// already erased everything and prxpr1 would otherwise erase it a second time.
I4 prfpri(cI existing, cI single, const R8* placement, cI mode, cI element, cI sense, const R8* direction,
          const R8* firstPlane, I4* curves, I count, I4* faces, I faceCount, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRFPRI; "};
  ier = ier::kOk;
  count = 0;
  faceCount = 0;
  I4 geometry = element;
  I4 type = typeOf(element);
  if (type == kCurveElement) {
    if (lecchn(elemtype::kLinkComponents, element, 0, geometry) != 0 || geometry == 0)
      return fail(1, ier::kMissingOrWrongType);
    type = typeOf(geometry);
  }
  if (type != kCurve && type != kCanonical) return fail(2, ier::kMissingOrWrongType);
  I4 p = 1;
  if (type == kCurve) {
    I4 z = 0, l = 0;
    if (adres1(geometry, 2, z, l) != 0 || z == 0) return fail(13, ier::kAddressNotFound);
    // The arc count bounds the number of pieces and so sizes the table. A canonical curve keeps
    // the bound of 1.
    p = rec::load<rec::CurveHead>(blk::zoneStart(z)).arcs;
    if (p < 1) return fail(11, ier::kMissingOrWrongType);
  }
  // A lone piece with single == 2 may get two faces, hence two bottoms and two tops, which a table
  // sized for p = 1 could not hold.
  if (p == 1 && single == 2) p = 2;
  IntTable table;
  // The seven runs add up to 9p + 2 words. For p = 3 they start at 1, 4, 7, 15, 21, 24 and 27, and
  // the last word is 29.
  if (!table.take(9 * p + 2)) return fail(3, ier::kAllocationRefused);
  // the runs, from word 1: pieces, types, piece curves (2p + 2), laterals (2p), bottoms,
  // tops, faces (element numbers but for the pieces)
  const I8 piecesRun = 1, typesRun = piecesRun + p, curvesRun = typesRun + p, lateralsRun = curvesRun + 2 * p + 2,
           bottomsRun = lateralsRun + 2 * p, topsRun = bottomsRun + p, facesRun = topsRun + p;
  I4 laterals = 0, bottoms = 0, tops = 0, made = 0;
  // after a failure: the pieces not yet erased, and every face and curve made so far
  auto undo = [&] {
    // A piece already used has 0 in its slot and is skipped, and the caller's own geometry is kept
    // by erasePiece.
    for (I4 k = 1; k <= p; ++k)
      if (const I4 piece = *table.at(piecesRun + k - 1); piece != 0) {
        erasePiece(piece, geometry);
        *table.at(piecesRun + k - 1) = 0;
      }
    // Faces go before the curves entered in the other runs. Each number is resolved again just
    // before use, so one that no longer leads to an element is passed over.
    for (I4 k = 1; k <= made; ++k) {
      I4 f = 0, e = 0;
      if (giucnz(*table.at(facesRun + k - 1), f, e) == 0) eraseFace(f);
    }
    auto eraseNumbers = [&](I8 run, I4 n) {
      for (I4 k = 1; k <= n; ++k) {
        I4 c = 0, e = 0;
        if (giucnz(*table.at(run + k - 1), c, e) == 0) erase(c);
      }
    };
    eraseNumbers(bottomsRun, bottoms);
    eraseNumbers(topsRun, tops);
    eraseNumbers(lateralsRun, laterals);
  };
  auto failAndUndo = [&](I4 s, I4 code) {
    undo();
    return fail(s, code);
  };
  I4 pieceCount = 0, lines = 0, extra = 0;
  std::vector<I4> pieces(std::size_t(p) + 1, 0), types(std::size_t(p) + 1, 0);
  if (prxdcd(geometry, sense, pieces.data(), pieceCount, types.data(), lines, extra, ier) != 0 || ier != 0)
    return fail(4, ier != 0 ? ier : ier::kMissingOrWrongType);
  if (pieceCount > p) {
    // more pieces than the curve has arcs: the runs were sized on fewer
    for (I4 k = 0; k < pieceCount && k <= p; ++k) erasePiece(pieces[std::size_t(k)], geometry);
    // Plain fail is enough here: the pieces were erased just above and nothing has been entered in
    // the table yet.
    return fail(4, ier::kMissingOrWrongType);
  }
  for (I4 k = 1; k <= pieceCount; ++k) {
    *table.at(piecesRun + k - 1) = pieces[std::size_t(k - 1)];
    *table.at(typesRun + k - 1) = types[std::size_t(k - 1)];
  }
  // Two faces are made when single is 2 and the element stayed in one piece. If it was cut into
  // two or more, each piece gets one.
  const I4 m = pieceCount == 1 && single == 2 ? 2 : 1;
  auto number = [&](I4 pointer, I4& out) {
    I4 e = 0;
    return giurec(pointer, out, e) == 0;
  };
  for (I4 k = 1; k <= pieceCount; ++k) {
    const I4 piece = *table.at(piecesRun + k - 1);
    I4* pieceCurves = table.at(curvesRun);
    I4 c = 0;
    I4 built[2] = {};
    I4 builtCount = 0;
    if (*table.at(typesRun + k - 1) == kLine) {
      I4 face = 0;
      std::vector<I4> out(4, 0);
      // A straight piece gives one face and four curves: bottom, top, and the two laterals in
      // words 3 and 4.
      if (prfprp(placement, mode, piece, sense, direction, firstPlane, out.data(), c, face, ier) != 0 || ier != 0)
        return failAndUndo(5, ier != 0 ? ier : ier::kMissingOrWrongType);
      // The address is taken afresh after the call, so the copy does not rely on the table having
      // stayed in place.
      pieceCurves = table.at(curvesRun);
      std::copy(out.begin(), out.end(), pieceCurves);
      built[0] = face;
      builtCount = 1;
    } else {
      // A number above 0 must lead to a surface element. The test stands in this branch because
      // prfprp is not handed existing.
      if (existing > 0) {
        I4 s = 0, e = 0;
        if (giucnz(existing, s, e) != 0) return failAndUndo(15, ier::kReadFailed);
        if (typeOf(s) != kSurface) return failAndUndo(16, ier::kMissingOrWrongType);
      }
      std::vector<I4> out(std::size_t(2 * p + 2), 0);
      if (prfprq(existing, m, placement, mode, piece, sense, direction, firstPlane, out.data(), c, built, builtCount,
                 ier) != 0 ||
          ier != 0)
        return failAndUndo(7, ier != 0 ? ier : ier::kMissingOrWrongType);
      pieceCurves = table.at(curvesRun);
      std::copy(out.begin(), out.begin() + c, pieceCurves);
    }
    // Each face is entered by number and counted in made at once, so that undo can find it if a
    // later step fails.
    for (I4 f = 0; f < builtCount; ++f) {
      I4 n = 0;
      if (!number(built[f], n)) return failAndUndo(6, ier::kMissingOrWrongType);
      *table.at(facesRun + made++) = n;
    }
    const I4 perPlane = *table.at(typesRun + k - 1) == kLine ? 1 : m;
    // Bottoms fill the first perPlane words and tops the next perPlane. Both counters rise
    // together, which lets the final copy use bottoms as the length of either run.
    for (I4 j = 0; j < perPlane; ++j) {
      I4 b = 0, t = 0;
      if (!number(*table.at(curvesRun + j), b) || !number(*table.at(curvesRun + perPlane + j), t))
        return failAndUndo(6, ier::kMissingOrWrongType);
      *table.at(bottomsRun + bottoms++) = b;
      *table.at(topsRun + tops++) = t;
    }
    // The laterals close the list: words 3 and 4 for a line, otherwise the last two of c. With m =
    // 2 and c = 6, words 1-2 are bottoms, 3-4 tops, and first is 5.
    const I4 first = *table.at(typesRun + k - 1) == kLine ? 3 : c - 1, second = first + 1;
    // For a sense other than 1 the pair is entered in swapped order, so that the run follows the
    // direction in which the contour is walked.
    I4 l1 = 0, l2 = 0;
    if (!number(*table.at(curvesRun + first - 1), l1) || !number(*table.at(curvesRun + second - 1), l2))
      return failAndUndo(6, ier::kMissingOrWrongType);
    *table.at(lateralsRun + laterals++) = sense == 1 ? l1 : l2;
    *table.at(lateralsRun + laterals++) = sense == 1 ? l2 : l1;
    // the used piece: its curve element (the geometry the caller gave stays)
    if (piece != geometry) {
      I4 owner = piece;
      const I4 pieceType = typeOf(piece);
      if (pieceType != 2 && pieceType != kCurveElement &&
          (lecchn(elemtype::kLinkComponents, piece, 0, owner) != 0 || owner == 0))
        owner = piece;
      // Unlike in erasePiece, a failed deletion ends the call. The slot is zeroed afterwards so
      // that undo passes over a piece that is gone.
      if (mbueff(owner, ier) != 0 || ier != 0) return failAndUndo(8, ier != 0 ? ier : ier::kMissingOrWrongType);
    }
    *table.at(piecesRun + k - 1) = 0;
  }
  // One piece leaves two laterals and no neighbour to join. From two pieces on, neighbours meet at
  // entries 2-3, 4-5 and so on; the first argument is 1 for a closed element.
  if (laterals > 2) {
    const std::vector<I4> run(table.at(lateralsRun), table.at(lateralsRun) + laterals);
    if (prxchn(single == 2 ? 1 : 0, run.data(), laterals, ier) != 0 || ier != 0)
      return failAndUndo(9, ier != 0 ? ier : ier::kMissingOrWrongType);
  }
  // Pointers are fetched after the last step that changes elements. faceCount is set after the
  // loop, so a failure half-way leaves it at 0.
  for (I4 k = 1; k <= made; ++k) {
    I4 e = 0;
    if (giucnz(*table.at(facesRun + k - 1), faces[k - 1], e) != 0) return failAndUndo(10, ier::kMissingOrWrongType);
  }
  faceCount = made;
  I4 w = 0;
  for (I8 run : {bottomsRun, topsRun})
    for (I4 k = 1; k <= bottoms; ++k) {
      I4 e = 0;
      if (giucnz(*table.at(run + k - 1), curves[w++], e) != 0) {
        faceCount = 0;
        return failAndUndo(10, ier::kMissingOrWrongType);
      }
    }
  // the element's end laterals; a closed element has none, and those entries hold 0
  curves[w] = curves[w + 1] = 0;
  if (single == 1) {
    I4 a = 0, b = 0, e = 0;
    if (giucnz(*table.at(lateralsRun), a, e) != 0 || giucnz(*table.at(lateralsRun + laterals - 1), b, e) != 0) {
      faceCount = 0;
      return failAndUndo(10, ier::kMissingOrWrongType);
    }
    // For sense -1 the two ends of the run are exchanged, and prxpri1 exchanges them back when it
    // chains the pieces.
    curves[w] = sense == -1 ? b : a;
    curves[w + 1] = sense == -1 ? a : b;
  }
  count = 2 * bottoms + 2;
  return 0;
}

// frame is the definition record from its first word: the direction starts at index 3, plane 1 at
// 6 and plane 2 at 10, each plane with its fourth coefficient last, at 9 and 13.
I4 prxpr1(cI existing, cI single, const R8* placement, cI mode, cI element, cI sense, const R8* frame, I4* curves,
          I count, I4* faces, I faceCount, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRXPR1; "};
  ier = ier::kOk;
  count = 0;
  faceCount = 0;
  const R8 tol5 = blk::TOL(5), tol2 = blk::TOL(2);
  const R8* direction = frame + 3;
  const R8* plane1 = frame + 6;
  const R8* plane2 = frame + 10;
  I4 geometry = element;
  if (typeOf(element) == kCurveElement &&
      (lecchn(elemtype::kLinkComponents, element, 0, geometry) != 0 || geometry == 0))
    return fail(1, ier::kAddressNotFound);
  const I4 type = typeOf(geometry);
  if (type != kCurve && type != kCanonical) return fail(2, ier::kMissingOrWrongType);
  bool square = false;
  if (type == kCanonical) {
    I4 length = 0, record = 0, subtype = 0, kind = 0, circleFrame = 0;
    // The square case needs a canonical curve of kind 1 or -1 and a mode from 1 to 4; everything
    // else goes to prfpri.
    if (adrcan(geometry, length, record, subtype, kind, circleFrame) == 1 && (kind == 1 || kind == -1) && mode >= 1 &&
        mode <= 4) {
      bool collinear = true;
      // Both planes must have their normal along the direction, because a leaning plane would cut
      // the swept circle in another curve.
      for (const R8* plane : {plane1, plane2}) {
        R8 r[9] = {}, normal[3] = {}, extra = 0;
        eparmp(plane[0], plane[1], plane[2], plane[3], r);
        provec(r, normal, extra);
        collinear = collinear && neslin(normal, direction, tol5) == 1;
      }
      R8 circleNormal[3] = {}, extra = 0, cross[3] = {};
      provec(reinterpret_cast<const R8*>(blk::zoneStart(circleFrame)), circleNormal, extra);
      parvis(circleNormal, direction, cross, 3);
      // Measures how far a slight tilt of the circle shows over the distance between the planes,
      // in squares. With q = 1e-8 and a distance of 100 the product is 1e-4, a deviation of 0.01,
      // which is compared with TOL(2).
      const R8 q = vor(cross, 3), drift = frame[9] - frame[13];
      square = collinear && q * drift * drift < tol2 * tol2;
    }
  }
  const I4 answer =
      square ? prfprc(existing, single, placement, mode, geometry, sense, direction, plane1, curves, count, faces,
                      faceCount, ier)
             : prfpri(existing, single, placement, mode, geometry, sense, direction, plane1, curves, count, faces,
                      faceCount, ier);
  if (answer != 0 || ier != 0) {
    const I4 code = ier != 0 ? ier : ier::kMissingOrWrongType;
    // prfpri comes back from a failure with both counts 0, so these loops act on what prfprc
    // reports. Erased entries are zeroed so that the caller holds no dead pointers.
    for (I4 k = 0; k < faceCount; ++k)
      if (faces[k] > 0) eraseFace(faces[k]), faces[k] = 0;
    for (I4 k = 0; k < count; ++k)
      if (curves[k] > 0) erase(curves[k]), curves[k] = 0;
    count = 0;
    faceCount = 0;
    return fail(square ? 3 : 4, code);
  }
  return 0;
}

}  // extern "C"
