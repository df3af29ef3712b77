// The prism of a planar profile between two planes (prxpri1): the profile's contours carried
// along the axis onto the two bounding planes, the lateral faces of every piece, the two
// caps bounded by the pieces' images, and the volume element of them all.

#include <cmath>
#include <utility>
#include <vector>

#include "construct/construct.h"
#include "elements/registry.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "report/glue.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Turns a prism definition into a volume element and, when a step fails, takes back what was made.
// prxpri1 copies the definition record, gets the profile's pieces from dcdfcs, checks that the
// contours close, and sends each piece to prfprp or prxpr1. The resulting faces, side edges and
// cap curves are kept as element numbers in one main table, from which prxpr2 makes the caps and
// prxfin the volume. A failing step returns from the inner function to one shared clean-up, where
// leftoversOf must read the faces before prxeff erases them.
constexpr I4 kDefinitionType = 255, kPrismSubtype = 4, kDefinitionZone = 14;
constexpr I4 kLineElement = 2, kCurveElement = 3, kLine = 246, kCurve = 247, kConic = 248;
constexpr I4 kFaceType = 6, kPieceParentType = 3, kCapParentType = 5;
constexpr I4 kLateralCode = 6, kCapCode = 10, kLateralInfo = 11;
constexpr I4 kParallel = 6, kCoincident = 7;
constexpr I4 kOverrun = 161;
// 8-byte words of the definition record, from 1.
constexpr I8 kOptionWord = 3, kAxisWord = 4, kPlane1Word = 7, kPlane2Word = 11, kReferenceWord = 15,
             kContoursWord = 19;
constexpr std::size_t kOptionByte = 4;  // of the option word
using P = rec::ContourProfile;
// Ties the word numbers used here to the shared record layout: byte 4 of word 3 is byte (3 - 1) *
// 8 + 4 = 20 of the record. A change on one side then stops the build instead of misreading
// records.
static_assert(std::size_t(kOptionWord - 1) * 8 + kOptionByte == P::kOptionByte);
static_assert(kAxisWord == P::kAxisWord && kPlane1Word == P::kPlane1Word && kPlane2Word == P::kPlane2Word &&
              kReferenceWord == P::kProfilePlaneWord);
// The contour count stands at byte (19 - 1) * 8 = 144, where prxpri1 reads it as a 16-bit value.
static_assert(std::size_t(kContoursWord - 1) * 8 == P::contoursByte(kPrismSubtype));

// Entry i (from 1) of a list of dcdfcs (start one below the table's position).
I4& entry(const WorkArea& list, I4 i) { return reinterpret_cast<I4*>(blk::data().base)[I8(list.start) + i - 1]; }

// A number of 0 counts as a failure, because 0 marks an empty cell in the tables.
bool numberOf(I4 pointer, I4& number) {
  I4 e = 0;
  return pointer != 0 && giurec(pointer, number, e) == 0 && e == 0 && number != 0;
}

// The edges, their curves and the supports of faces (numbers) that are to be erased.
struct Leftovers {
  // These are pointers, collected while the faces still exist. One that several faces share can be
  // listed more than once, which the test in erase allows for.
  std::vector<I4> edges, curves, geometries, supports;
  // Each list in turn, so that nothing is still in use when its turn comes; an element
  // already erased is passed over.
  void erase() const {
    for (const std::vector<I4>* list : {&edges, &curves, &geometries, &supports})
      for (const I4 p : *list) {
        I4 e = 0;
        if (lecefa(p) != 0) continue;
        if (list == &edges) supchn(elemtype::kLinkEdges, p);
        mbueff(p, e);
      }
  }
};

Leftovers leftoversOf(const std::vector<I4>& faces) {
  Leftovers left;
  for (const I4 number : faces) {
    I4 face = 0, e = 0;
    // Unfilled cells hold 0 and a number may no longer lead to a face. Both are skipped, so a
    // whole column can be handed in.
    if (number <= 0 || giucnz(number, face, e) != 0 || e != 0 || face == 0) continue;
    I4 n = 0;
    lectp0(face, n);
    std::vector<I4> edges(std::size_t(n > 0 ? n : 1), 0);
    if (n > 0) lectp1(face, n, edges.data());
    for (I4 k = 0; k < n; ++k) {
      const I4 edge = edges[std::size_t(k)];
      left.edges.push_back(edge);
      I4 synonym = 0;
      // An edge whose synonym is missing or is the edge itself has no separate curve to note.
      // Otherwise the curve is noted, and with it the geometry it is made of.
      if (recsyn(edge, synonym) != 0 || synonym == 0 || synonym == edge) continue;
      left.curves.push_back(synonym);
      I4 geometry = 0;
      if (lecchn(elemtype::kLinkComponents, synonym, 0, geometry) == 0 && geometry != 0 && geometry != synonym)
        left.geometries.push_back(geometry);
    }
    I4 support = 0, kind = 0;
    if (recfon(face, support, kind) == 0 && support != 0) left.supports.push_back(support);
  }
  return left;
}

}  // namespace

extern "C" {

// vol is written at the end of a full run; after a failure it is left as it came and ier is not 0.
// The pieces from dcdfcs are used up in a full run and erased by the clean-up otherwise.
void prxpri1(I /*a1*/, const I4* parents, cI capParent1, cI capParent2, cI def, const I4* optrec,
             const R8* placement, cI mode, I vol, I ier) {
  I4 stage = 0;
  ier = ier::kOk;
  // Rows 1 and 2 of the main table and groups 1 and 2 are kept for the caps, which are made last.
  // The lateral faces therefore start at row 3 and group 3.
  I4 n = 2, g = 2, lateralValue = 0, capCount = 0, offset = 0;
  I4 hinge = 0, reporting = 0;
  bool meet = false;
  work::Words8 copy;
  work::Words table, piece;
  WorkArea perContour{}, pieces{}, senses{}, further{};
  I4 r = 0, m = 0;
  // The piece's faces while they are not yet rows of the main table.
  I4 pendingFaces = 0;
  swcrep(2, reporting);
  // A code of 0 is replaced because the clean-up runs on ier != 0: a step that failed without
  // giving a code would otherwise pass for a success.
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code != 0 ? code : ier::kMissingOrWrongType;
  };
  // Main table: column c (1-7) row k, and entry i of the chain (columns 8 and 9).
  auto cell = [&](I4 c, I4 k) -> I4& { return table(I8(c - 1) * r + k); };
  // Column 8 begins after 7 * r words and runs on into column 9, which gives 2 * r entries, two
  // edges per row.
  auto chain = [&](I4 i) -> I4& { return table(I8(7) * r + i); };
  [&] {
    I4 definition = 0, e = 0;
    if (giucnz(def, definition, e) != 0 || e != 0 || definition == 0) return fail(1, ier::kMissingOrWrongType);
    I4 address = 0, length = 0;
    if (adres1(definition, kDefinitionZone, address, length) != 0 || address == 0) return fail(2, ier::kAddressNotFound);
    I4 type = 0, subtype = 0;
    lectyp(definition, type, subtype);
    // The record is read up to its contour count.
    if (length < kContoursWord) return fail(2, ier::kAddressNotFound);
    if (!copy.take(length)) return fail(5, ier::kAllocationRefused);
    for (I4 k = 1; k <= length; ++k) rec::setF64w(copy.word(1), k, 0.0);
    if (type != kDefinitionType || subtype != kPrismSubtype) return fail(6, ier::kMissingOrWrongType);
    // The axis and planes are read from this copy, so they do not depend on where the database
    // keeps the record while new elements are made.
    crccop(blk::zoneStart(address), 8 * length, copy.word(1));
    // Cleared in the copy alone; the stored definition keeps its option.
    rec::setI16(copy.word(1), P::kOptionByte, 0);
    auto word = [&](I8 k) { return reinterpret_cast<const R8*>(copy.word(k)); };

    R8 plane1[9] = {}, plane2[9] = {}, common[6] = {};
    eparmp(word(kPlane1Word)[0], word(kPlane1Word)[1], word(kPlane1Word)[2], word(kPlane1Word)[3], plane1);
    eparmp(word(kPlane2Word)[0], word(kPlane2Word)[1], word(kPlane2Word)[2], word(kPlane2Word)[3], plane2);
    I4 e2 = 0;
    // Status 0 means that the planes meet in a line, which the profile must then not cross.
    // Parallel and coincident planes have no such line and go on; any other status ends the call.
    xplpln(plane1, plane2, common, e2);
    if (e2 == 0) {
      meet = true;
    } else if (e2 != kParallel && e2 != kCoincident) {
      return fail(28, 23);
    }
    if (meet) {
      // The common line on plane 1 carried along the axis onto the profile's plane.
      R8 matrix[12] = {};
      I4 e3 = 0;
      if (matppe(word(kPlane1Word), word(kAxisWord), word(kReferenceWord), matrix, e3) != 0 || e3 != 0)
        return fail(7, e3);
      R8 line[6] = {};
      // common holds a point in 0-2 and a direction in 3-5. They go through different routines,
      // since a direction must not be shifted with the point.
      fmat6(common[3], common[4], common[5], matrix, line[3], line[4], line[5]);
      fmat61(common[0], common[1], common[2], matrix, line[0], line[1], line[2]);
      // squared length against the squared tolerance
      const R8 squared = vor(line, 3), tol5 = blk::TOL(5);
      // Carrying the line along a slanting axis can change the length of its direction. Near 0 no
      // usable line is left; otherwise the direction is scaled back to length 1.
      if (squared < tol5 * tol5) return fail(27, 23);
      const R8 length3 = std::sqrt(squared);
      for (int c = 0; c < 3; ++c) line[c] /= length3;
      const R8 limits[3] = {-blk::TOL(3), blk::TOL(3), 0};
      if (defln(0, line, limits, 0, hinge, e3) != 0 || e3 != 0 || hinge == 0) return fail(7, e3);
    }

    if (dcdfcs(definition, 1, 0, blk::data().base, perContour, pieces, senses, further, ier) != 0 || ier != 0)
      return fail(7, ier);
    const I4 bound = pieces.capacity;
    // A count of 0 or less stands for one contour, as dcdfcs also takes 0 for one.
    const I4 contours = rec::i16at(copy.word(1), P::contoursByte(kPrismSubtype));
    const I4 nc = contours > 0 ? contours : 1;
    // The loops below index perContour up to nc, so the record may not claim more contours than
    // dcdfcs delivered.
    if (nc > perContour.count) return fail(7, ier::kMissingOrWrongType);
    // Every contour must close: each piece ends where the next one starts, the last where
    // the first starts (squared distances against the squared tolerance).
    {
      const R8 tol1 = blk::TOL(1);
      I4 first = 1;
      for (I4 c = 1; c <= nc; ++c) {
        const I4 count = entry(perContour, c);
        // Six values per piece, the start point in 0-2 and the end point in 3-5. Sense -1
        // exchanges them, so that they follow the contour.
        std::vector<R8> ends(6 * std::size_t(count > 0 ? count : 1), 0.0);
        for (I4 j = 0; j < count; ++j) {
          I4 p = 0, e4 = 0;
          R8* at = &ends[6 * std::size_t(j)];
          if (giucnz(entry(pieces, first + j), p, e4) != 0 || e4 != 0 || p == 0) return fail(9, ier::kMissingOrWrongType);
          if (tmnext(p, at, e4) != 0 || e4 != 0) return fail(30, 23);
          if (entry(senses, first + j) == -1)
            for (int k = 0; k < 3; ++k) std::swap(at[k], at[k + 3]);
        }
        for (I4 j = 0; j < count; ++j) {
          const R8* end = &ends[6 * std::size_t(j) + 3];
          // The modulo leads the last piece back to the first: with three pieces, j = 2 looks at
          // piece 0. A lone piece is compared with itself, so its own ends must coincide.
          const R8* next = &ends[6 * std::size_t((j + 1) % count)];
          if (cadis(end, next, 3) > tol1 * tol1) return fail(30, 23);
        }
        first += count;
      }
    }
    // A contour of one piece may give one face and one cap curve more than its bound.
    r = (bound == 1 ? 2 : bound) + 2 + nc;
    // With a bound of 4 and one contour, r = 4 + 2 + 1 = 7 and the table has 63 words. Columns 1
    // to 4 hold face number, group, code and value, 5 the cap edges per contour, 6 and 7 the cap
    // curves on planes 1 and 2.
    if (!table.take(9 * r)) return fail(8, ier::kAllocationRefused);
    for (I4 k = 1; k <= 9 * r; ++k) table(k) = 0;

    for (I4 c = 1; c <= nc; ++c) {
      const I4 count = entry(perContour, c);
      // Mode 2 marks a contour of one piece, which closes on itself: it may get two faces and adds
      // no edges to the chain.
      const I4 contourMode = count == 1 ? 2 : 1;
      // The chain and the edge count start again with each contour, while capCount, n and offset
      // run on through all of them.
      I4 chainCount = 0, capEdges = 0, parentIndex = 0;
      for (I4 p = 1; p <= count; ++p) {
        const I4 listed = offset + p;
        I4 element = 0;
        if (giucnz(entry(pieces, listed), element, e) != 0 || e != 0 || element == 0)
          return fail(9, ier::kMissingOrWrongType);
        // Along the hinge both planes are reached at the same point of the axis direction, so the
        // prism would have no height there. A piece of contour 1 that crosses it ends the call.
        if (meet && c == 1) {
          const std::int8_t no = 0, yes = 1;
          I4 crossings = 0, e4 = 0;
          xelel1(hinge, element, no, no, no, no, yes, yes, crossings, e4);
          if (e4 != 0) return fail(29, e4);
          if (crossings != 0) return fail(29, 23);
        }
        const I4 sense = entry(senses, listed);
        I4 pieceBound = 0;
        prxmjo(&element, 1, pieceBound, ier);
        if (ier != 0) return fail(10, ier);
        if (contourMode == 2 && pieceBound == 1) pieceBound = 2;
        if (pieceBound < 1) pieceBound = 1;
        // The table is reused until a piece needs more room. m changes only when it grows, because
        // the faces start at word 2m + 3: with m = 3 there are 11 words, elements in 1-8 and faces
        // in 9-11.
        if (piece.capacity() < 3 * pieceBound + 2) {
          if (!piece.take(3 * pieceBound + 2)) return fail(11, ier::kAllocationRefused);
          m = pieceBound;
        }
        // Cleared for each piece, so that no word left by the previous one can be taken for a
        // result.
        for (I4 k = 1; k <= piece.capacity(); ++k) piece(k) = 0;
        // the piece's elements (2 M + 2 words), then its faces (M words)
        I4* elements = piece.at(1);
        I4* faces = piece.at(2 * I8(m) + 3);
        I4 k = 0, f = 0;
        const I4 pieceType = elemtype::resolvedType(element);
        if (pieceType == kLineElement || pieceType == kLine) {
          if (prfprp(placement, mode, element, sense, word(kAxisWord), word(kPlane1Word), elements, k, faces[0], ier) !=
                  0 ||
              ier != 0)
            return fail(12, ier);
          f = 1;
        } else if (pieceType == kCurveElement || pieceType == kCurve || pieceType == kConic) {
          const I4 counter = 0;
          // word(1) hands over the whole record, in which prxpr1 finds the axis and both planes at
          // fixed offsets.
          if (prxpr1(counter, contourMode, placement, mode, element, sense, word(1), elements, k, faces, f, ier) !=
                  0 ||
              ier != 0)
            return fail(13, ier);
        } else {
          return fail(14, ier::kMissingOrWrongType);
        }
        // Until their rows are written, these faces are known in piece alone; the count tells the
        // clean-up how many to fetch from there.
        pendingFaces = f;
        // The profile piece has served its purpose. Its entry is zeroed after the deletion, so
        // that the clean-up does not erase it again.
        if (mbueff(element, e) != 0 || e != 0) return fail(15, e);
        entry(pieces, listed) = 0;
        // k counts the bottoms, the tops and two laterals: k = 4 gives one curve per plane, k = 6
        // gives two.
        const I4 perPlane = (k - 2) / 2;
        if (contourMode == 1) {
          if (chainCount + 2 > 2 * r) return fail(38, kOverrun);
          // The laterals are the last two elements. Taken in walking order, the second edge of a
          // piece stands in the chain beside the first edge of the next, where the two pieces
          // meet.
          const I4 first = sense == 1 ? k - 1 : k, second = sense == 1 ? k : k - 1;
          for (const I4 j : {first, second})
            if (!numberOf(piece(j), chain(++chainCount))) return fail(16, ier::kMissingOrWrongType);
        }
        // Tested before writing because the columns lie end to end: row r + 1 of column 6 would be
        // row 1 of column 7.
        if (capCount + perPlane > r) return fail(38, kOverrun);
        for (I4 j = 1; j <= perPlane; ++j) {
          if (!numberOf(piece(j), cell(6, capCount + j)) || !numberOf(piece(perPlane + j), cell(7, capCount + j)))
            return fail(17, ier::kMissingOrWrongType);
        }
        capCount += perPlane;
        capEdges += perPlane;
        // All faces of a piece share one group and one value. The first piece gets group 3 and
        // value 1, the second 4 and 2, counted on across contours.
        ++g;
        ++lateralValue;
        if (n + f > r) return fail(38, kOverrun);
        for (I4 j = 1; j <= f; ++j) {
          if (!numberOf(piece(2 * I8(m) + 2 + j), cell(1, n + j))) return fail(18, ier::kMissingOrWrongType);
          cell(2, n + j) = g;
          cell(3, n + j) = kLateralCode;
          cell(4, n + j) = lateralValue;
        }
        pendingFaces = 0;
        if ((reporting & 1) != 0) {
          const I4 parent = parents[parentIndex++];
          const I4 parentType = kPieceParentType;
          for (I4 j = 1; j <= f; ++j)
            if (istece(0, 4, 0, kLateralInfo, 0, kFaceType, cell(1, n + j), 1, &parentType, &parent, ier) != 0 ||
                ier != 0)
              return fail(34, ier);
        }
        n += f;
      }
      offset += count;
      // Two pieces already give four chained edges. The first argument is 1, as prfpri passes for
      // a closed element, since the last edge meets the first again.
      if (contourMode == 1 && chainCount > 2) {
        const std::vector<I4> edges(&chain(1), &chain(1) + chainCount);
        if (prxchn(1, edges.data(), chainCount, ier) != 0 || ier != 0) return fail(19, ier);
      }
      // prxpr2 takes these counts to divide the cap curves among the contours: with 4 and 1,
      // curves 1-4 belong to the first and curve 5 to the second.
      cell(5, c) = capEdges;
    }

    for (I4 k = 1; k <= 2; ++k) {
      I4 face = 0;
      // Column 6 serves plane 1 and column 7 plane 2. Both caps start from the profile's plane,
      // which prxpr2 carries along the axis.
      if (prxpr2(&cell(6 + k - 1, 1), capCount, &cell(5, 1), nc, word(kAxisWord),
                 word(k == 1 ? kPlane1Word : kPlane2Word), word(kReferenceWord), placement, mode, face, ier) != 0 ||
          ier != 0)
        return fail(20, ier);
      // Without a number the face cannot be entered in the table, where the clean-up would look
      // for it, so it is erased on the spot.
      if (!numberOf(face, cell(1, k))) {
        I4 e5 = 0;
        mbueff(face, e5);
        return fail(21, ier::kMissingOrWrongType);
      }
      cell(2, k) = k;
      cell(3, k) = kCapCode;
      cell(4, k) = k;
    }
    if ((reporting & 1) != 0) {
      // each cap once: with its parent when one is given
      for (I4 k = 1; k <= 2; ++k) {
        const I4 parent = k == 1 ? capParent1 : capParent2;
        const I4 parentType = kCapParentType;
        if (parent == 0) {
          if (istece(0, 4, 0, k, 0, kFaceType, cell(1, k), 0, nullptr, nullptr, ier) != 0 || ier != 0)
            return fail(35, ier);
        } else if (istece(0, 0, 10, 0, 0, kFaceType, cell(1, k), 1, &parentType, &parent, ier) != 0 || ier != 0) {
          return fail(35 + k, ier);
        }
      }
    }

    // The faces by their pointers for the volume step.
    std::vector<I4> facePointers(std::size_t(n), 0);
    for (I4 j = 1; j <= n; ++j)
      if (giucnz(cell(1, j), facePointers[std::size_t(j - 1)], e) != 0 || e != 0)
        return fail(22, ier::kMissingOrWrongType);
    I4 scratch = 4;
    const I4 one = 1, value = optrec[3];
    // Each column is one unbroken run of words, so rows 1 to n can be copied as a range, the two
    // caps first.
    const std::vector<I4> groups(&cell(2, 1), &cell(2, 1) + n), codes(&cell(3, 1), &cell(3, 1) + n),
        values(&cell(4, 1), &cell(4, 1) + n);
    I4 volume = 0;
    prxfin(scratch, one, value, n, g, facePointers.data(), groups.data(), codes.data(), values.data(), one, &n, volume,
           ier);
    if (ier != 0) return fail(22, ier);
    vol = volume;
  }();

  // The hinge only served the crossing test, so it goes after a success as well.
  if (hinge != 0) {
    I4 e = 0;
    mbueff(hinge, e);
  }
  if (ier != 0) {
    // Used entries hold 0, so this reaches the pieces that no step has consumed.
    for (I4 i = 1; i <= pieces.capacity && pieces.handle != 0; ++i) {
      I4 p = 0, e = 0;
      if (entry(pieces, i) > 0 && giucnz(entry(pieces, i), p, e) == 0 && e == 0 && p > 0) mbueff(p, e);
      entry(pieces, i) = 0;
    }
    std::vector<I4> made;
    for (I4 j = 1; j <= pendingFaces; ++j) {
      I4 number = 0;
      if (numberOf(piece(2 * I8(m) + 2 + j), number)) made.push_back(number);
    }
    // If the table was refused, r is set but the words are not there, and this test keeps the loop
    // away from them. If the run ended before r was set, r is 0 and the loop does nothing.
    if (table.capacity() >= 9 * r)
      for (I4 j = 1; j <= r; ++j) made.push_back(cell(1, j));
    // What the faces stand on is noted first: prxeff leaves their edges, the edges' curves
    // and planar supports, which go after it.
    const Leftovers left = leftoversOf(made);
    I4 e = 0;
    if (!made.empty()) prxeff(made.data(), I4(made.size()), e);
    left.erase();
  }
  // The lists are released this late because the clean-up above still reads pieces.
  for (WorkArea* l : {&perContour, &pieces, &senses, &further})
    if (l->handle != 0) detes(l->handle);
  table.release();
  piece.release();
  copy.release();
  // stage leaves 0 through fail alone, so a successful run reports nothing.
  if (stage != 0) trace::failure(trace::ierHundred(ier, stage), "PRXPRI1 ");
}

}  // extern "C"
