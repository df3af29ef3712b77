// The points where a curve-like element (a line, general curve or conic, or a contour of
// them) meets a surface-like element (a plane, limited surface, face, or the faces of a skin,
// volume or VEL): xelel2, xelmsh (also the surface element of each point) and xelet2 (the
// caller's tolerance, and tangents), one body.  Each (member, surface) pair goes to the face
// family (intln4, intcr4, intci4, intca4); at most ten points per call.

#include <algorithm>
#include <cstring>

#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Each call builds one Crossing and feeds it the single element, or the contour's members one
// after another, against the other element. For each member the two elements are classed and
// ordered, the curve's record and limits are read, and each surface or face of a set goes through
// surfaceStep. That step picks the intersection routine by curve class, and outcome and store turn
// its answer into output entries. The count and the coplanar tally are shared by all members, so
// the room of ten is for the whole call. A Step returned at each level says whether to go on with
// the next face, the next member or not at all.
constexpr I4 kRoom = 10;
// Faces of up to 30 edges need no allocation: surfaceStep keeps two words per edge, so its fixed
// table has 60.
constexpr I4 kFixedEdges = 30;
constexpr I4 kLineClass = 1, kCurveClass = 2, kConicClass = 3, kEdgeClass = 4;
constexpr I4 kPlaneClass = 5, kSurfaceClass = 6, kFaceClass = 7, kSetClass = 8, kPlaneFaceClass = 9;
constexpr I4 kSame = 8, kNone = 6, kInPlane = 7, kTooMany = 50, kCoplanar = 129, kLineOnSurface = 368,
             kCurveOnSurface = 403;
constexpr I4 kSubtypedA = 244, kSubtypedB = 245, kLineOwner = 2, kCurveOwner = 3, kFreeSurface = 25;
constexpr I4 kLine = 246, kCurve = 247, kConic = 248;
constexpr I4 kCanonicalZone = 51, kOffsetZone = 31;

enum class Entry { Plain, WithSurfaces, WithTangents };

// The flags guard the pointers: a pointer may be null when its flag is false. The parameters flag
// covers the arcs too, while surfacesOut is governed by the entry, not by a flag.
struct Outputs {
  bool points, parameters, tangents;
  R8* pointsOut;
  R8* parametersOut;
  I4* arcsOut;
  I4* surfacesOut;
  R8* tangentsOut;
};

// Gives null when the element has no such zone, and then leaves length untouched, so callers start
// their length at 0.
const std::byte* zone(I4 element, I4 z, I4* length = nullptr) {
  I4 address = 0, words = 0;
  if (adres1(element, z, address, words) != 0) return nullptr;
  if (length != nullptr) *length = words;
  return blk::zoneStart(address);
}

// An element with its class; for types 2 and 3 the element they stand for.
struct Classed {
  I4 element = 0;
  I4 cls = 0;
  bool free = false;  // type 25: class 6, not counted as a surface
  bool surface() const { return cls >= kPlaneClass && cls <= kSetClass && !free; }
};

// 0, or 14 for a type neither side takes.
I4 classify(I4 pointer, bool second, Classed& c) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  if (type == elemtype::kIndirection) type = subtype;
  c.element = pointer;
  // With subtype 2 the element is itself the line and keeps its own pointer; with another subtype,
  // that subtype is classified in its place.
  if (type == kSubtypedA || type == kSubtypedB) {
    if (subtype == kLineOwner) {
      c.cls = kLineClass;
      return 0;
    }
    type = subtype;
  }
  // A type 2 or 3 stands for the first element on its link chain, which replaces it from here on;
  // an empty chain is a failed read.
  if (type == kLineOwner || type == kCurveOwner) {
    I4 linked = 0;
    if (lecchn(elemtype::kLinkComponents, pointer, 0, linked) != 0 || linked == 0) return ier::kReadFailed;
    const I4 t = elemtype::resolvedType(linked);
    if (t < kLine || t > elemtype::kEdge) return ier::kReadFailed;
    c.element = linked;
    // The classes follow the type numbers: 246 - 245 = 1 for a line, 247 gives 2 for a curve and
    // 248 gives 3 for a conic.
    c.cls = t - kSubtypedB;
    return 0;
  }
  switch (type) {
    case kLine: c.cls = kLineClass; return 0;
    case kCurve: c.cls = kCurveClass; return 0;
    case kConic: c.cls = kConicClass; return 0;
    case elemtype::kEdge: c.cls = kEdgeClass; return 0;
    case elemtype::kPlane: c.cls = kPlaneClass; return 0;
    case elemtype::kSurface: c.cls = kSurfaceClass; return 0;
    case kFreeSurface:
      c.cls = kSurfaceClass;
      c.free = true;
      return 0;
    case elemtype::kFace: c.cls = kFaceClass; return 0;
    case elemtype::kSkin: c.cls = kSetClass; return 0;
    case elemtype::kVolume:
    case elemtype::kVel:
      // A volume or VEL is taken only as the second element, whereas a skin may stand on either
      // side. A contour passed second still works with a volume passed first, because crossings
      // has swapped them by then.
      if (second) {
        c.cls = kSetClass;
        return 0;
      }
      return ier::kReadFailed;
    default: return ier::kReadFailed;
  }
}

// How a surface, a member or the call goes on.
enum class Flow { SurfaceDone, MemberEnd, CallEnd };
// SurfaceDone lets the next face of a set be tried. MemberEnd drops the member's remaining faces
// and leaves the code to the member-end rule in crossings. CallEnd hands its code straight to the
// caller, bypassing that rule.
struct Step {
  Flow flow;
  I4 code;
};

// One object serves one call. The count and coplanar tally build up over the members, while the
// curve, surface, limits and work arrays are overwritten as each member or surface comes.
class Crossing {
 public:
  Crossing(Entry entry, R8 tol, bool bounded, const Outputs& out, I4& count)
      : entry_(entry), tol_(tol), bounded_(bounded), out_(out), count_(count) {}

  // The member against the second element: the member-end rule's code, or the call's end.
  Step member(I4 memberElement, I4 second, bool inContour) {
    Classed a, b;
    if (const I4 e = classify(memberElement, false, a); e != 0) return {Flow::CallEnd, e};
    if (const I4 e = classify(second, true, b); e != 0) return {Flow::CallEnd, e};
    if (a.surface() && b.surface()) return {Flow::CallEnd, ier::kMissingOrWrongType};
    // The lower class becomes the curve, so the caller may give a line and a plane in either
    // order.
    if (b.cls < a.cls) std::swap(a, b);
    curve_ = a;
    surface_ = b;
    free_ = a.free || b.free;
    // Kept before the class is overwritten: the set's faces are handled as class 7, but
    // surface_.element still names the set whose faces are walked.
    const bool set = surface_.cls == kSetClass;
    if (set) surface_.cls = kFaceClass;
    // Edges stop here, and so does a plane paired with a type 25: that type has class 6 but does
    // not count as a surface, so the plane, class 5, has landed on the curve side.
    if (curve_.cls < kLineClass || curve_.cls > kConicClass) return {Flow::CallEnd, ier::kMissingOrWrongType};
    if (const Step s = readCurve(inContour); s.flow != Flow::SurfaceDone) return s;
    if (skip_) return {Flow::MemberEnd, 0};
    if (!set) return surfaceStep(surface_.element, surface_.cls, 0.0);
    // the faces of the set one by one, each with its offset
    I4 offsetWords = 0;
    const std::byte* offsets = zone(surface_.element, kOffsetZone, &offsetWords);
    if (offsets != nullptr && rec::SkinOrientation::head(offsets) == 0) offsets = nullptr;
    I4 cursor = 0, next = 0, flag = 0, face = 0;
    while (lecpsu(surface_.element, cursor, next, flag, face) == 0) {
      cursor = next;
      // Components with a nonzero flag are passed over, but the cursor has already moved on, so
      // the walk still advances.
      if (flag != 0) continue;
      R8 offset = 0.0;
      // The offset is looked up by the face's position in the set. A zone too short to hold that
      // position leaves the offset at 0.
      if (offsets != nullptr && rec::SkinOrientation::words(next) <= offsetWords)
        offset = rec::SkinOrientation::value(offsets, next);
      const Step s = surfaceStep(face, kFaceClass, offset);
      if (s.flow != Flow::SurfaceDone) return s;
    }
    // Codes of faces that were merely missed are not kept: a line that meets no face of a skin
    // ends with 0 and no points, where a line missing a single plane ends with 6.
    return {Flow::MemberEnd, 0};
  }

  I4 coplanarSurfaces() const { return coplanar_; }

 private:
  // The curve's records: its record, its limits (a conic: its working copy and the record
  // of its reference element); skip_ when its limits are all 0.
  Step readCurve(bool inContour) {
    skip_ = false;
    I4 length2 = 0;
    const std::byte* z2 = zone(curve_.element, 2, &length2);
    if (z2 == nullptr) return {Flow::CallEnd, ier::kReadFailed};
    curveRecord_ = z2;
    if (curve_.cls == kConicClass) {
      std::memcpy(conic_, z2, sizeof conic_);
      // For a contour member with bounded false, words 8 and 9 replace the two limits in the
      // working copy, if the record is long enough to have them. The stored record is not changed.
      if (inContour && !bounded_ && length2 >= 9) {
        conic_[5] = rec::f64w(z2, 8);
        conic_[6] = rec::f64w(z2, 9);
      }
      if (conic_[5] == 0.0 && conic_[6] == 0.0) {
        skip_ = true;
        return {Flow::SurfaceDone, 0};
      }
      circle_ = rec::f64w(z2, 1) == 0.0;
      I4 reference = 0;
      lecdpa(curve_.element, 0, 0, reference);
      reference_ = zone(reference, 2);
      if (reference_ == nullptr) return {Flow::CallEnd, ier::kReadFailed};
      lastReference_ = reference_;
      // From here the conic is read through the working copy, so the limits replaced above are the
      // ones the intersection routines see.
      curveRecord_ = conic_;
      return {Flow::SurfaceDone, 0};
    }
    I4 length3 = 0;
    const std::byte* z3 = zone(curve_.element, 3, &length3);
    if (z3 == nullptr) return {Flow::CallEnd, ier::kReadFailed};
    // The limits are three words, counted from 1. A contour member with bounded false takes words
    // 4 to 6 when the zone reaches that far, otherwise words 1 to 3.
    const I4 from = inContour && !bounded_ && length3 >= 6 ? 4 : 1;
    std::memcpy(limits_, rec::word(z3, from), sizeof limits_);
    const R8 zero[3] = {0, 0, 0};
    skip_ = std::memcmp(limits_, zero, sizeof limits_) == 0;
    return {Flow::SurfaceDone, 0};
  }

  Step surfaceStep(I4 surface, I4 cls, R8 offset) {
    I4 length = 0, record = 0, edges = 0, support = 0, supportKind = 0, nu = 0, nv = 0;
    // Stays 0 for a class with no reader below, so a curve that landed on the surface side ends
    // the call as a failed read.
    I4 answer = 0;
    if (cls == kPlaneClass)
      answer = adrpln(surface, length, record);
    else if (cls == kSurfaceClass)
      answer = adrsu3(surface, length, record, nu, nv);
    else if (cls == kFaceClass)
      answer = adrfac(surface, length, record, edges, support, supportKind);
    if (answer != 1) return {Flow::CallEnd, ier::kReadFailed};
    I4 fixed[2 * kFixedEdges] = {};
    work::Words table(fixed, 2 * kFixedEdges);
    // The first half of the table holds one word per edge and the second half the other. With 4
    // edges the entries are 1 to 4 and 5 to 8, counted from 1.
    if (!table.reserve(2 * edges)) return {Flow::CallEnd, ier::kAllocationRefused};
    // the curve lying on the surface answers at once
    if (!free_) {
      I4 tested = surface;
      // A face is tested through the support found from its first component; when none is found,
      // tested stays 0 and the test is skipped.
      if (cls == kFaceClass) {
        I4 next = 0, flag = 0, component = 0, kind = 0;
        tested = 0;
        if (lecpsu(surface, 0, next, flag, component) == 0) recfon(component, tested, kind);
      }
      I4 words[5] = {0, 0, 0, 0, 0}, w = 0;
      if (tested != 0 && adrmnp(curve_.element, tested, w, words) == 1)
        return {Flow::CallEnd, cls == kPlaneClass ? kCoplanar : curve_.cls == kLineClass ? kLineOnSurface : kCurveOnSurface};
    }
    I4 filled = 0;
    if (cls == kFaceClass && !free_) {
      I4 cursor = 0, flag = 0, edge = 0;
      while (filled < edges && lecpsu(surface, cursor, cursor, flag, edge) == 0) {
        // Flagged edges take no table entry, so filled, not edges, is the number passed to the
        // intersection routines. The second half still starts at edges.
        if (flag != 0) continue;
        I4 edgeLength = 0, limitsLength = 0, edgeSupport = 0, kind = 0;
        if (adrare(edge, edgeLength, table(filled + 1), table(edges + filled + 1), limitsLength, edgeSupport, kind) != 1)
          return {Flow::CallEnd, ier::kReadFailed};
        ++filled;
      }
    }
    // Must come after the edges are read, since that step looks for class 7. It also keeps faces
    // on a plane out of the retry below, which asks for class 7 again.
    if (cls == kFaceClass && supportKind == elemtype::kPlane) cls = kPlaneFaceClass;
    const std::byte* surfaceRecord = blk::zoneStart(record);
    const std::byte* supportRecord = cls == kFaceClass || cls == kPlaneFaceClass ? blk::zoneStart(support) : nullptr;
    const I4* firstTable = table.data();
    const I4* secondTable = table.data() + edges;
    // Only the general curve's routine fills the arcs, so lines and conics report arc 0; without
    // the reset they would show the arcs of an earlier curve member.
    std::fill(arcs_, arcs_ + kRoom, 0);
    I4 n = 0, code = 0;
    const std::int8_t yes = -1, bounded = bounded_ ? -1 : 0, freeFlag = free_ ? -1 : 0;
    const std::byte* area = blk::zoneStart(1);
    const I4 surfaceClass = cls;
    I4 faceClass = cls;
    if (curve_.cls == kLineClass) {
      const std::byte* canonical = cls == kSurfaceClass ? zone(surface, kCanonicalZone) : nullptr;
      const I2 kind = canonical != nullptr ? rec::i16at(canonical, 0) : 0;
      if (canonical != nullptr && (kind == 5 || kind == 7 || kind == 9 || kind == 11)) {
        R8 foot = 0, scratch[kRoom] = {};
        I4 hitKind = 0;
        wxlncs(canonical, curveRecord_, limits_, bounded, freeFlag, tol_, points_, foot, n, scratch, scratch, hitKind,
               code);
        // Tested before the hit kind and the code, so no points counts as a plain miss and the
        // next face or member can still be tried.
        if (n == 0) return {Flow::SurfaceDone, kNone};
        if (hitKind == 11 || hitKind == 12 || hitKind == 13) return {Flow::MemberEnd, kLineOnSurface};
        if (code != 0) return {Flow::MemberEnd, code};
        n = std::min(n, kRoom);
        const auto l = rec::load<rec::LineRecord>(curveRecord_);
        for (I4 k = 0; k < n; ++k) {
          const R8* p = points_ + 3 * k;
          // The parameter is the point's offset from the line's origin projected on its direction.
          // With origin (1,0,0) and direction (1,0,0), the point (4,2,0) gives 3.
          parameters_[k] = (p[0] - l.origin[0]) * l.direction[0] + (p[1] - l.origin[1]) * l.direction[1] +
                           (p[2] - l.origin[2]) * l.direction[2];
        }
        return store(n, 0, surface);
      }
      intln4(curveRecord_, limits_, surfaceRecord, faceClass, supportRecord, area, filled, firstTable, secondTable, yes,
             bounded, tol_, offset, n, points_, parameters_, code);
      // Retry either leaves points in n with code 0, which go on to outcome like a first answer,
      // or its own step is returned as it stands.
      if (code == kNone && surfaceClass == kFaceClass) {
        const Step retried = retry(surface, n, code);
        if (retried.flow != Flow::SurfaceDone || retried.code != 0) return retried;
      }
    } else if (curve_.cls == kCurveClass) {
      if (intcr4(curveRecord_, limits_, surfaceRecord, faceClass, supportRecord, area, filled, firstTable, secondTable,
                 yes, yes, bounded, tol_, offset, n, points_, arcs_, parameters_, code) != 0)
        return {Flow::MemberEnd, code};
    } else {
      auto conicRoutine = circle_ ? intci4 : intca4;
      if (conicRoutine(curveRecord_, reference_, surfaceRecord, faceClass, supportRecord, area, filled, firstTable,
                       secondTable, yes, yes, bounded, tol_, offset, n, points_, parameters_, code) != 0)
        return {Flow::MemberEnd, code};
    }
    return outcome(n, code, surface);
  }

  // A line that met nothing on a face: its crossings with the support's canonical
  // description, kept inside the face.  {SurfaceDone, 0} when some were found (n, code
  // then hold them).
  Step retry(I4 face, I4& n, I4& code) {
    I4 support = 0, kind = 0;
    recfon(face, support, kind);
    const std::byte* canonical = zone(support, kCanonicalZone);
    if (canonical == nullptr) return {Flow::SurfaceDone, kNone};
    // a support that cannot be addressed gives this face nothing: the later faces of a skin
    // are still visited
    I4 length = 0, record = 0, nu = 0, nv = 0;
    if (adrsu3(support, length, record, nu, nv) != 1) return {Flow::SurfaceDone, kNone};
    I4 iu[kRoom] = {}, iv[kRoom] = {}, hitKind = 0, own = 0, count = 0;
    R8 u[kRoom] = {}, v[kRoom] = {}, scratch[4 * kRoom] = {};
    wxlica(blk::zoneStart(record), canonical, curveRecord_, limits_, tol_, 4, 1, 2, points_, parameters_, scratch,
           count, iu, iv, u, v, hitKind, own);
    // Ends the member, so the later faces of a skin are not visited; in a contour, code 6 still
    // lets the next member be tried.
    if (own != 0) return {Flow::MemberEnd, kNone};
    count = std::min(count, kRoom);
    I4 kept = 0;
    for (I4 k = 0; k < count; ++k) {
      I4 position = 1, e = 0;
      pptfac(iu[k], iv[k], u[k], v[k], face, position, e);
      if (position >= 1) continue;
      // Kept points are closed up in place, which works because kept never passes k: if hits 0 and
      // 2 of three are in the face, hit 2 moves to place 1. The parameters must move with them.
      std::copy(points_ + 3 * k, points_ + 3 * k + 3, points_ + 3 * kept);
      parameters_[kept] = parameters_[k];
      ++kept;
    }
    if (kept == 0) return {Flow::SurfaceDone, kNone};
    n = kept;
    code = 0;
    return {Flow::SurfaceDone, 0};
  }

  Step outcome(I4 n, I4 code, I4 surface) {
    if (n > 0) {
      // Points are taken only with code 0 or 50; with another code they are dropped and the member
      // ends.
      if (code == 0 || code == kTooMany) return store(n, code, surface);
      return {Flow::MemberEnd, code};
    }
    if (code == 0 || code == kNone || code == kInPlane) return {Flow::SurfaceDone, code};
    if (code == kCoplanar) {
      // Counted rather than returned at once, so that other faces or members can still give
      // points. The tally becomes code 129 only if the count is still 0 when a member ends.
      ++coplanar_;
      return {Flow::SurfaceDone, 0};
    }
    return {Flow::MemberEnd, code};
  }

  Step store(I4 n, I4 code, I4 surface) {
    // With 8 points held and 4 new ones, 2 are stored and the code becomes 50. Exactly ten points
    // is not an overflow; the next point found makes it one, with n then 0.
    if (count_ + n > kRoom) {
      n = kRoom - count_;
      code = kTooMany;
    }
    for (I4 k = 0; k < n; ++k) {
      const I4 at = count_ + k;
      if (out_.points) std::copy(points_ + 3 * k, points_ + 3 * k + 3, out_.pointsOut + 3 * at);
      if (out_.parameters) {
        out_.parametersOut[at] = parameters_[k];
        out_.arcsOut[at] = arcs_[k];
      }
      // For a skin or volume this is the face that was met, not the set itself.
      if (entry_ == Entry::WithSurfaces) out_.surfacesOut[at] = surface;
      if (entry_ == Entry::WithTangents && out_.tangents)
        mnptan(kSubtypedB + curve_.cls, curveRecord_, 4, lastReference_, arcs_[k], parameters_[k], points_,
               out_.tangentsOut + 3 * at);
    }
    // The count grows even when no output was asked for, so a caller can ask for the number of
    // points alone.
    count_ += n;
    if (code == kTooMany) return {Flow::MemberEnd, code};
    return {Flow::SurfaceDone, code};
  }

  Entry entry_;
  R8 tol_;
  bool bounded_;
  Outputs out_;
  // Refers to the caller's count, which crossings sets to 0 before the object is built.
  I4& count_;
  Classed curve_, surface_;
  bool free_ = false, skip_ = false, circle_ = false;
  // For a conic this points at conic_ inside the same object, so a copied Crossing would still
  // read the original's data.
  const void* curveRecord_ = nullptr;
  const void* reference_ = nullptr;
  const void* lastReference_ = nullptr;
  R8 conic_[rec::CanonicalCurveRecord::kWords] = {};
  R8 limits_[3] = {0, 0, 0};
  R8 points_[3 * kRoom] = {}, parameters_[kRoom] = {};
  I4 arcs_[kRoom] = {};
  I4 coplanar_ = 0;
};

void crossings(Entry entry, I4 first, I4 second, R8 tol, bool bounded, const Outputs& out, I4& count, I4& ier) {
  count = 0;
  ier = 0;
  if (first == second) {
    ier = kSame;
    return;
  }
  // After this a contour, if there is one, is first, so only that side needs walking.
  if (elemtype::resolvedType(second) == elemtype::kContour) std::swap(first, second);
  const bool contour = elemtype::resolvedType(first) == elemtype::kContour;
  Crossing x(entry, tol, bounded, out, count);
  I4 cursor = 0;
  for (;;) {
    I4 member = first;
    if (contour) {
      // The end of the chain is the normal way out for a contour and gives 0, even when no member
      // met the surface.
      if (lecchn(elemtype::kLinkComponents, first, cursor, member) != 0) {
        ier = 0;
        return;
      }
      cursor = member;
    }
    const Step s = x.member(member, second, contour);
    if (s.flow == Flow::CallEnd) {
      ier = s.code;
      return;
    }
    // the member-end rule
    if (x.coplanarSurfaces() > 0 && count == 0) {
      ier = kCoplanar;
      return;
    }
    // A contour goes on after 0 or 6 and stops at another code, with the points found so far still
    // counted. A single element leaves here after one pass, its code 6 for a miss included.
    if ((s.code != 0 && s.code != kNone) || !contour) {
      ier = s.code;
      return;
    }
  }
}

}  // namespace

extern "C" {

void xelel2(cI first, cI second, cL wantPoints, cL wantParameters, cL bounded, I count, I ier, R8* points,
            R8* parameters, I4* arcs) {
  // Only the lowest bit of a logical is read, so both 1 and -1 count as true.
  const Outputs out{(wantPoints & 1) != 0, (wantParameters & 1) != 0, false, points, parameters, arcs, nullptr, nullptr};
  crossings(Entry::Plain, first, second, blk::TOL(2), (bounded & 1) != 0, out, count, ier);
}

void xelmsh(cI first, cI second, cL wantPoints, cL wantParameters, cL bounded, I count, I ier, R8* points,
            R8* parameters, I4* arcs, I4* surfaces) {
  const Outputs out{(wantPoints & 1) != 0, (wantParameters & 1) != 0, false, points, parameters, arcs, surfaces, nullptr};
  crossings(Entry::WithSurfaces, first, second, blk::TOL(2), (bounded & 1) != 0, out, count, ier);
}

void xelet2(cI first, cI second, cL wantPoints, cL wantParameters, cL wantTangents, cR tol, cL bounded, I count, I ier,
            R8* points, R8* parameters, I4* arcs, R8* tangents) {
  const Outputs out{(wantPoints & 1) != 0, (wantParameters & 1) != 0, (wantTangents & 1) != 0, points, parameters, arcs,
                    nullptr, tangents};
  // Uses the caller's tolerance, where the other two entries take the shared TOL(2).
  crossings(Entry::WithTangents, first, second, tol, (bounded & 1) != 0, out, count, ier);
}

}  // extern "C"
