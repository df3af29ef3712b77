// Transformed copy of volumes, skins, VELs, faces and supports (ytelfx and its entries):
// every face copied with its support and its edges with their curves, what the source
// shares shared by the copy (a support of several faces, an edge and its twin, a face of
// several VELs of a list), then the new volume, skin or VEL.  Under a mirror the supports
// of a copied volume, skin or VEL are reversed and the edge descriptions follow.
//
// A failure erases everything the call made, finished elements of a list included, and
// puts back a VEL that was being redefined in place; nothing that existed before is erased.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "boundaries/boundaries.h"
#include "construct/construct.h"
#include "elements/boxes.h"
#include "elements/faces.h"
#include "elements/volumes.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/workarea.h"
#include "shared/worktable.h"

namespace {

using namespace elemtype;

constexpr I4 kLine = 246, kCurve = 247, kConic = 248;
constexpr I4 kSharedPlane = 24;
constexpr I4 kCurveLink = kLinkComponents, kEdgeRing = kLinkEdges;
constexpr I4 kFirstBuffer = 2000;
constexpr I4 kSlack = 1000;
constexpr I4 kSupportRow = 10;  // source, new, then the plane map's four doubles
constexpr I4 kMapWords = 8;
constexpr I4 kNotSimilar = 23;
constexpr I4 kResample = 142;
constexpr I4 kRefused = 36, kNoAddress = 202, kWrongType = 27, kNotRead = 14;
constexpr std::int8_t kNo = 0, kYes = -1;
constexpr I4 kFaceBoxZone = 180, kFaceCellZone = 181, kIsoZone = 32, kProbeZone = 99, kProbeWords = 50;

enum class Kind { Volume, Skin, Vel, Face, Support, Other };

// An indirection is looked through by taking its subtype as the type. A boundary is handled as a
// VEL, while type keeps the exact code, which finish needs to tell the two apart.
Kind kindOf(I4 element, I4& type) {
  I4 t = 0, s = 0;
  lectyp(element, t, s);
  if (t == kIndirection) t = s;
  type = t;
  if (t == kVolume) return Kind::Volume;
  if (t == kSkin) return Kind::Skin;
  if (t == kVel || t == kBoundary) return Kind::Vel;
  if (t == kFace) return Kind::Face;
  if (t == kPlane || t == kSurface) return Kind::Support;
  return Kind::Other;
}

I4 subtypeOf(I4 element) {
  I4 t = 0, s = 0;
  lectyp(element, t, s);
  return s;
}

std::vector<I4> partsOf(I4 element) {
  I4 n = 0;
  lectp0(element, n);
  std::vector<I4> out(static_cast<std::size_t>(std::max(n, 0)));
  if (n > 0) lectp1(element, n, out.data());
  return out;
}

// The components of an element that are not passed over, in order, with their positions.
struct Component {
  I4 element, position;
};
// Walks the list by cursor until lecpsu answers nonzero. Parts with a flag are left out but still
// use up a position: flags 0, 1, 0 at positions 1 to 3 give positions 1 and 3. The caller's table
// of supports is indexed by these positions, not by the place in this vector.
std::vector<Component> componentsOf(I4 element) {
  std::vector<Component> out;
  I4 cursor = 0, next = 0, flag = 0, part = 0;
  while (lecpsu(element, cursor, next, flag, part) == 0) {
    if (flag == 0) out.push_back({part, next});
    cursor = next;
  }
  return out;
}

struct Zone {
  I4 address = 0, length = 0;
  bool read(I4 element, I4 zone) { return adres1(element, zone, address, length) == 0; }
  std::byte* at() const { return blk::zoneStart(address); }
};

// A work table of 8-byte words whose content is not kept when it grows.
struct Buffer {
  // Owns its handle and releases it on destruction. It must not be copied by value, as both copies
  // would then release the same table.
  WorkTable t{0, 0, 0};
  ~Buffer() { release(); }
  void release() {
    if (t.handle != 0) detes(t.handle);
    t = {0, 0, 0};
  }
  // A table that is large enough is kept as it is. Otherwise the old one is released first, so
  // pointers and content from before the call are lost; whatever is still needed has to be read
  // before asking for more room.
  bool ensure(I4 words) {
    if (t.handle != 0 && t.capacity >= words) return true;
    release();
    return work::allocateWords(t, std::max(words, 1));
  }
  std::byte* word(I8 k) const { return work::word(t, k); }
  R8* doubles(I8 k = 1) const { return reinterpret_cast<R8*>(word(k)); }
};

struct Failure {
  I4 stage, ier;
};

// Serves one call: run does the copying and stops at the first failure, leaving stage and ier set,
// after which erase can undo the work. The matrix and the table of supports are borrowed and must
// outlive the object.
class Copier {
 public:
  Copier(I4 mode, const R8* matrix, const I4* supports, I4 supportsSwitch)
      : mode_(mode), matrix_(matrix), supports_(supports), switch_(supportsSwitch) {}

  I4 stage = 0, ier = 0;

  void run(I4 n, const I4* list, I4* out, bool skinFlag, I& shift, I& threshold);
  void erase();

 private:
  // ---- the CopyTable: keys, then per key the index of its copy in its pair table ----
  bool addKey(I4 key) {
    // Half of the capacity is kept free for the copy indices, which lie behind the keys: with 3
    // keys these are words 1 to 3 and their indices words 4 to 6. The same key may be added
    // several times, for instance a support under several faces.
    if (keys_ + 1 > table_.capacity() / 2) {
      if (!table_.reserve(2 * (keys_ + 1) + 2 * kSlack)) return false;
    }
    table_(++keys_) = key;
    return true;
  }
  // A search in sorted keys, valid once run has sorted the table. For equal keys it gives the
  // first row of the group, so setIndex and copyIndex meet on the same row whatever the number of
  // duplicates. It gives 0 when the key is absent.
  I4 row(I4 key) {
    if (keys_ <= 0) return 0;
    I4 first = 0, last = -1;
    toupos(1, keys_, 1, table_.data(), key, first, last);
    return (first >= 1 && first <= last && first <= keys_) ? first : 0;
  }
  // Zero covers both a key that is not in the table and an element not copied yet.
  I4 copyIndex(I4 key) {
    const I4 r = row(key);
    return r == 0 ? 0 : table_(keys_ + r);
  }
  // An unknown key is passed over without error. This happens for the faces of a single element,
  // which collect does not enter.
  void setIndex(I4 key, I4 index) {
    if (const I4 r = row(key); r != 0) table_(keys_ + r) = index;
  }

  // ---- the pair tables, in one work table of 32-bit words ----
  I4& supportSource(I4 k) { return pairs_(supportsAt_ + (k - 1) * kSupportRow + 1); }
  I4& supportNew(I4 k) { return pairs_(supportsAt_ + (k - 1) * kSupportRow + 2); }
  void setMap(I4 k, const R8* map) { std::memcpy(&pairs_(supportsAt_ + (k - 1) * kSupportRow + 3), map, 32); }
  void getMap(I4 k, R8* map) { std::memcpy(map, &pairs_(supportsAt_ + (k - 1) * kSupportRow + 3), 32); }
  I4& edgeSource(I4 k) { return pairs_(edgesAt_ + 2 * k - 1); }
  I4& edgeNew(I4 k) { return pairs_(edgesAt_ + 2 * k); }
  I4& faceSource(I4 k) { return pairs_(facesAt_ + 2 * k - 1); }
  I4& faceNew(I4 k) { return pairs_(facesAt_ + 2 * k); }
  I4& newFace(I4 k) { return pairs_(newFacesAt_ + k); }
  I4& zero(I4 k) { return pairs_(zerosAt_ + k); }
  I4& newEdge(I4 k) { return pairs_(newEdgesAt_ + k); }

  // Returns false so that a step can record its stage and error and leave in a single statement.
  bool fail(I4 s, I4 e) {
    stage = s;
    ier = e;
    return false;
  }
  // A mirror turns the supports of a volume, skin or VEL in all modes, those of a lone face or
  // support in mode 1 only. Supports, plane maps and edge descriptions all ask this one test, so
  // that they stay in step.
  bool reverses() const { return mirror_ && (mode_ == 1 || asElement_); }
  // Whatever the call creates has to be entered here as soon as it exists, since erase knows no
  // other elements. Planes found and reused are left out on purpose: they existed before or are
  // entered already.
  void made(I4 element) { created_.push_back(element); }
  void toPlanes(I4 element) {
    I4 word = 0;
    giupla(element, word);
  }

  bool collect(I4 element, Kind kind, I4 n);
  bool copySupport(I4 source, I4 type, bool alone, I4& result, R8* map);
  bool copyFace(I4 face, I4 givenSupport, I4& result);
  bool copyCurve(I4 edge, I4& onto, I4& temporary);
  bool copyEdge(I4 edge, I4 support, const R8* map);
  bool finish(I4 element, Kind kind, I4 type, I4 count, I4& out, I4 i, I4 n, I4* list, I4* outs, I& shift,
              I& threshold);

  I4 mode_;
  const R8* matrix_;
  const I4* supports_;
  I4 switch_;
  // unchanged_ stands for the identity, where records are copied as they are. limits_ stands for a
  // similarity and decides whether zones 45 and 197 of a surface may be carried over.
  bool mirror_ = false, unchanged_ = false, limits_ = false, asElement_ = false, fromVel_ = false;
  R8 det_ = 0;
  work::Words table_, pairs_;
  I4 keys_ = 0;
  I4 supportsAt_ = 0, edgesAt_ = 0, facesAt_ = 0, newFacesAt_ = 0, zerosAt_ = 0, newEdgesAt_ = 0;
  I4 supportCount_ = 0, edgeCount_ = 0, faceCount_ = 0, newFaceCount_ = 0, newEdgeCount_ = 0;
  // The span of edge pointers handled so far, which lets copyEdge drop most ring members without a
  // search; 0 in lowest_ means no edge yet.
  I4 lowest_ = 0, highest_ = 0;
  Buffer geometry_, resampled_, resampledLimits_;
  std::vector<I4> created_;  // in creation order
  // The VELs redefined in place, with their parts before, to be put back.
  std::vector<std::pair<I4, std::vector<I4>>> redefined_;
};

// Enters the supports and edges that a copy may share. Faces are entered only for a list of two or
// more elements, because within one element a face is not looked up again.
bool Copier::collect(I4 element, Kind kind, I4 n) {
  if (kind == Kind::Face) {
    const auto edges = partsOf(element);
    const I4 need = I4(edges.size()) + (n >= 2 ? 1 : 0);
    if (!table_.reserve(2 * std::max(need, 1))) return fail(76, kRefused);
    if (n >= 2) table_(++keys_) = element;
    for (const I4 e : edges) table_(++keys_) = e;
    return true;
  }
  for (const Component& c : componentsOf(element)) {
    if (n >= 2 && !addKey(c.element)) return fail(75, kRefused);
    I4 support = 0, type = 0;
    recfon(c.element, support, type);
    if (!addKey(support)) return fail(75, kRefused);
    for (const I4 e : partsOf(c.element))
      if (!addKey(e)) return fail(75, kRefused);
  }
  return true;
}

// With alone set, the support is itself the element asked for: a plane keeps its subtype and gets
// a new element. Under a face, a plane becomes a shared one and an equal existing plane is taken
// instead. The map returned tells how edge descriptions on a plane must change; for a surface it
// stays 1, 0, 1, 0.
bool Copier::copySupport(I4 source, I4 type, bool alone, I4& result, R8* map) {
  result = 0;
  const R8 identityMap[4] = {1, 0, 1, 0};
  std::memcpy(map, identityMap, sizeof identityMap);
  Zone z;
  if (!z.read(source, 2)) return fail(5, kNoAddress);
  // A zone the source does not have counts as success, since the copy then has none either.
  auto copyZone = [&](I4 to, I4 zone, I4 failStage) {
    Zone s;
    if (!s.read(source, zone)) return true;
    if (defdes(to, zone, s.length, s.at(), ier) != 0 || ier != 0) return fail(failStage, ier);
    return true;
  };
  bool reused = false;
  if (type == kPlane) {
    const I4 subtype = alone ? subtypeOf(source) : kSharedPlane;
    const R8* record = reinterpret_cast<const R8*>(z.at());
    std::array<R8, rec::PlaneRecord::kWords> moved{};
    if (!unchanged_) {
      if (trpln(matrix_, record, moved.data(), map, ier) != 0 || ier != 0) return fail(10, ier);
      if (reverses()) {
        // Entries 1, 4 and 7 of the plane change sign together with the first factor of the map.
        // The edges are later sent through that map by trare, so changing one without the other
        // would misplace them on the turned plane.
        moved[1] = -moved[1];
        moved[4] = -moved[4];
        moved[7] = -moved[7];
        map[0] = -map[0];
      }
      record = moved.data();
    } else if (!alone && (lptrok(source) & 1) && subtypeOf(source) == kSharedPlane) {
      result = source;  // a shared plane under the identity: the copy lies on it
      reused = true;
    }
    const I4 failStage = unchanged_ ? 6 : 11;
    if (!reused && !alone) {
      // The search uses the record after the transformation and the reversal, so what is found
      // matches the copy and not the source.
      if (const I4 equal = iadpeq(record); equal != 0) {
        result = equal;
        reused = true;
      }
    }
    if (!reused) {
      if (defpl(kNo, subtype, record, result, ier) != 0 || ier != 0) return fail(failStage, ier);
      made(result);
    }
  } else {
    const I4 length = z.length;
    if (unchanged_) {
      if (defsur(0, length, z.at(), result, ier) != 0 || ier != 0) return fail(7, ier);
      made(result);
      if (!copyZone(result, 45, 8) || !copyZone(result, 51, 9) || !copyZone(result, 197, 9)) return false;
    } else {
      // Room for two records: the transformed one from word 21 and, when it is reversed, a second
      // one right behind it. A length of 100 asks for 700 words and uses 21 to 120 and 121 to 220.
      if (!geometry_.ensure(2 * length + 500)) return fail(12, kRefused);
      if (traels(kSurface, matrix_, length, z.at(), geometry_.word(21), 1.0) != 0) return fail(13, 27);
      std::byte* used = geometry_.word(21);
      if (reverses()) {
        // The first parameter turned over: the reflection of the edges on it follows.
        if (reosrf(1, length, geometry_.word(21), geometry_.word(21), geometry_.word(21 + length)) != 0)
          return fail(13, 27);
        used = geometry_.word(21 + length);
      }
      if (defsur(0, length, used, result, ier) != 0 || ier != 0) return fail(13, ier);
      made(result);
      Zone limits;
      // The source's zone 45 is taken over for a similarity without mirror. In the other cases, or
      // when the source has none, surdes is called on the new surface.
      if (!limits_ || mirror_ || !limits.read(source, 45)) {
        if (surdes(result, 0, ier) != 0 || ier != 0) return fail(14, ier);
      } else if (!copyZone(result, 45, 8)) {
        return false;
      }
      Zone description;
      if (description.read(source, 51)) {
        if (!geometry_.ensure(description.length + 1)) return fail(12, kRefused);
        morgon(description.at(), matrix_, geometry_.word(1), ier);
        // The matrix does not keep this kind of description. The copy does without zone 51, and
        // the error is cleared because the surface itself is good.
        if (ier == kNotSimilar) {
          ier = 0;
        } else if (ier != 0) {
          return fail(15, ier);
        } else if (defdes(result, 51, description.length, geometry_.word(1), ier) != 0 || ier != 0) {
          return fail(16, ier);
        }
      }
      if (limits_ && !copyZone(result, 197, 9)) return false;
    }
  }
  if (!reused) toPlanes(result);
  return true;
}

// Copies the space curve under an edge and gives in onto the component of the new curve that the
// new edge will be attached to. An edge without such a curve first gets a temporary one computed
// from its own description; it is handed back so that copyEdge can remove it once the new edge
// exists.
bool Copier::copyCurve(I4 edge, I4& onto, I4& temporary) {
  onto = 0;
  temporary = 0;
  I4 q = 0;
  if (recbpl(edge, q) == 1 || q == 0) {
    I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
    adrare(edge, length, curve, limits, limitsLength, support, kind);
    const R8 work[3] = {0, 0, 0};
    if (dfcva1(3, 5 - kind, 0, length, blk::zoneStart(curve), blk::zoneStart(limits), blk::zoneStart(support), work,
               temporary, ier) != 0 || ier != 0)
      return fail(19, ier);
    // Entered like the other elements, so a failure before copyEdge removes it still gets it
    // erased.
    made(temporary);
    if (lecchn(kCurveLink, temporary, 0, q) != 0) return fail(21, kWrongType);
  }
  I4 colour = -1;
  // The colour is read from the source curve's component before anything is made, and just for
  // copies of a VEL. A temporary curve has no colour to pass on, and -1 marks that.
  if (fromVel_ && temporary == 0) {
    I4 owner = 0, word = 0;
    if (lecchn(kCurveLink, q, 0, owner) != 0) return fail(61, kWrongType);
    lecivi(owner, word);
    colour = velcol(word);
  }
  I4 qt = 0;
  kindOf(q, qt);
  I4 newCurve = 0, numberStage = 0;
  if (qt == kLine) {
    Zone z2, z3;
    if (!z3.read(q, 3)) return fail(23, kNoAddress);
    if (!z2.read(q, 2)) return fail(24, kNoAddress);
    if (!geometry_.ensure(8)) return fail(12, kRefused);
    // The line record is six doubles and its limits are two; the third limit stays 0 unless traels
    // sets it.
    R8 limits[3] = {0, 0, 0};
    if (!unchanged_) {
      traels(2, matrix_, 6, z2.at(), geometry_.word(1), det_, z3.at(), limits);
    } else {
      std::memcpy(geometry_.word(1), z2.at(), 48);
      std::memcpy(limits, z3.at(), 16);
    }
    if (defln(0, geometry_.doubles(), limits, 0, newCurve, ier) != 0 || ier != 0) return fail(25, ier);
    numberStage = 62;
  } else if (qt == kCurve) {
    Zone z2, z3;
    if (!z3.read(q, 3)) return fail(27, kNoAddress);
    if (!z2.read(q, 2)) return fail(28, kNoAddress);
    const I4 length = z2.length;
    const void* record = z2.at();
    if (!unchanged_) {
      if (!geometry_.ensure(length + 500)) return fail(30, kRefused);
      traels(3, matrix_, length, z2.at(), geometry_.word(1), 1.0);
      record = geometry_.word(1);
    }
    defcrv(0, length, record, z3.at(), 0, newCurve, ier);
    // The curve was refused in its present form. elicou rewrites it within TOL(2) and the result
    // is offered once more; an answer of 2 means there is no second try, and the test below ends
    // the copy if no curve came out.
    if (ier == kResample) {
      trace::failure(-q, unchanged_ ? "YTELFX_7CRV KO 1;" : "YTELFX_8CRV KO 2;");
      if (!resampled_.ensure(length + 1) || !resampledLimits_.ensure(length + 1)) {
        return fail(69, kRefused);
      }
      // The record pointer is taken again after the two ensure calls instead of being held across
      // them.
      record = unchanged_ ? static_cast<const void*>(z2.at()) : geometry_.word(1);
      I4 newLength = 0;
      const I4 answer = elicou(record, length, z3.at(), nullptr, 1, blk::TOL(2), blk::TOL(2), resampled_.word(1),
                               newLength, resampledLimits_.word(1), ier);
      if (answer != 2) defcrv(0, newLength, resampled_.word(1), resampledLimits_.word(1), 0, newCurve, ier);
    }
    if (ier != 0 || newCurve == 0) return fail(unchanged_ ? 29 : 31, ier != 0 ? ier : kResample);
    numberStage = 63;
  } else if (qt == kConic) {
    I4 length = 0, record = 0, subtype = 0, signedKind = 0, frame = 0, plane = 0;
    adrcan(q, length, record, subtype, signedKind, frame);
    lecdpa(q, 0, 0, plane);
    if (!geometry_.ensure(40)) return fail(12, kRefused);
    std::memcpy(geometry_.word(1), blk::zoneStart(record), std::size_t(std::min(length, 19)) * 8);
    // Gives the conic a plane: an equal one if there is one, otherwise a new shared plane, which
    // is entered for erasure.
    auto planeFor = [&](const R8* planeRecord, I4 failStage) {
      if (const I4 equal = iadpeq(planeRecord); equal != 0) {
        plane = equal;
        return true;
      }
      std::array<R8, 9> copy{};
      std::memcpy(copy.data(), planeRecord, sizeof copy);
      if (defpl(kNo, kSharedPlane, copy.data(), plane, ier) != 0 || ier != 0) return fail(failStage, ier);
      made(plane);
      toPlanes(plane);
      return true;
    };
    if (!unchanged_) {
      Zone p;
      if (!p.read(plane, 2)) return fail(35, kNoAddress);
      I4 planeElement = 0, success = 0;
      // A similarity goes through isconi, another matrix through trconi. Either may name a plane
      // element to use directly; if not, the plane record left from word 20 on goes to planeFor.
      const auto conicRoutine = limits_ ? isconi : trconi;
      conicRoutine(kYes, matrix_, blk::zoneStart(record), p.at(), geometry_.word(1), geometry_.word(20),
                   planeElement, success);
      if (!(success & 1)) return fail(36, 27);
      if (planeElement != 0) {
        plane = planeElement;
      } else if (!planeFor(geometry_.doubles(20), 36)) {
        return false;
      }
    } else if (!(lptrok(plane) & 1)) {
      Zone p;
      if (!p.read(plane, 2)) return fail(33, kNoAddress);
      if (!planeFor(reinterpret_cast<const R8*>(p.at()), 33)) return false;
    }
    if (defcan(0, geometry_.doubles(), plane, 0, newCurve, ier) != 0 || ier != 0) return fail(38, ier);
    numberStage = 64;
  } else {
    return fail(22, kWrongType);
  }
  made(newCurve);
  I4 number = 0;
  if (giurec(newCurve, number, ier) != 0) return fail(numberStage, ier);
  toPlanes(newCurve);
  if (I4 owner = 0; lecchn(kCurveLink, q, 0, owner) != 0) return fail(70, kWrongType);
  if (fromVel_ && colour >= 0) {
    I4 pointer = 0, word = 0;
    if (giucnz(number, pointer, ier) != 0) return fail(65, ier);
    lecivi(pointer, word);
    veecol(word, colour);
    modvis(pointer, word);
  }
  if (lecchn(kCurveLink, newCurve, 0, onto) != 0) return fail(68, kNoAddress);
  // Its geometric element goes after it on a failure (the curve uses it).
  created_.insert(std::find(created_.begin(), created_.end(), newCurve), onto);
  return true;
}

// Copies one edge onto the support already chosen for its face. Either it joins the copy of a
// twin, or it gets a new curve; in both cases its description in the parameters of the support is
// then carried over.
bool Copier::copyEdge(I4 edge, I4 support, const R8* map) {
  // A twin already copied: the new edge joins its copy's ring, without a new curve.
  I4 onto = 0;
  for (I4 cursor = 0, m = 0; lecchn(kEdgeRing, edge, cursor, m) == 0; cursor = m) {
    I4 t = 0;
    kindOf(m, t);
    // Members that are no edges, or lie outside the span of edges handled so far, cannot have a
    // copy yet and are skipped before the search.
    if (t != kEdge || lowest_ == 0 || m < lowest_ || m > highest_) continue;
    if (const I4 k = copyIndex(m); k != 0 && edgeNew(k) != 0) {
      onto = edgeNew(k);
      break;
    }
  }
  // A joined edge uses up an entry too, but with source 0 and without an index under its key.
  // Later twins therefore find the edge that was copied first.
  ++edgeCount_;
  if (onto != 0) {
    edgeSource(edgeCount_) = 0;
    edgeNew(edgeCount_) = 0;
  } else {
    edgeSource(edgeCount_) = edge;
    edgeNew(edgeCount_) = 0;
    setIndex(edge, edgeCount_);
  }
  lowest_ = lowest_ == 0 ? edge : std::min(lowest_, edge);
  highest_ = std::max(highest_, edge);
  I4 temporary = 0;
  // Runs before adrare, so that the addresses read next are those that hold after the curve has
  // been created.
  if (onto == 0 && !copyCurve(edge, onto, temporary)) return false;
  I4 length = 0, curve = 0, limits = 0, limitsLength = 0, supportRecord = 0, kind = 0;
  adrare(edge, length, curve, limits, limitsLength, supportRecord, kind);
  // On a surface the description is in the surface's own parameters, so moving the surface leaves
  // it valid and only a reversal touches it. On a plane it follows whenever the matrix is not the
  // identity, through the map.
  const bool transformed = !unchanged_ && (kind != kSurface || reverses());
  const void* record = blk::zoneStart(curve);
  if (transformed) {
    if (!geometry_.ensure(length + 500)) return fail(41, kRefused);
    std::memcpy(geometry_.word(1), blk::zoneStart(curve), std::size_t(length) * 8);
    std::byte* b = geometry_.word(1);
    if (kind == kPlane) {
      trare(map, b, b);
    } else {
      // The first parameter turned over with the support: cell k of c becomes c - k + 1,
      // u(t) becomes 1 - u(t).
      const I4 cells = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(supportRecord)).nu;
      const I4 arcs = rec::load<rec::CurveHead>(b).arcs;
      // Word 1 is the curve head, so the first arc starts at word 2.
      I4 w = 2;
      for (I4 a = 0; a < arcs && w <= length; ++a) {
        auto arc = rec::load<rec::UvArc>(b, w);
        const I4 order = arc.header.order;
        // Ends the walk on an arc length that would not advance properly or would run past the
        // record: with 20 words, an arc of 7 words at word 15 would reach word 21.
        if (arc.header.length < 2 || w + arc.header.length - 1 > length) break;
        arc.iu = I2(cells - arc.iu + 1);
        rec::store(b, arc, w);
        for (I4 k = 1; k <= order; ++k) {
          // Only the constant term takes the 1; the higher terms just change sign. With 4 cells,
          // an arc in cell 1 with u = 0.2 + 0.3t moves to cell 4 with u = 0.8 - 0.3t.
          const I8 at = w - 1 + rec::UvArc::uWord(k);
          const R8 c = rec::f64w(b, at);
          rec::setF64w(b, at, k == 1 ? 1.0 - c : -c);
        }
        w += arc.header.length;
      }
    }
    record = b;
  }
  I4 newEdgeElement = 0;
  defare(length, record, blk::zoneStart(limits), support, onto, newEdgeElement, ier);
  // The same second try as for curves, with the source edge's support given to elicou. The new
  // edge is still defined on the copied support.
  if (ier == kResample) {
    trace::failure(-edge, transformed ? "YTELFX_0ARE KO 2;" : "YTELFX_9ARE KO 1;");
    if (!resampled_.ensure(length + 1) || !resampledLimits_.ensure(limitsLength + 4))
      return fail(69, kRefused);
    I4 newLength = 0;
    const I4 answer = elicou(record, length, blk::zoneStart(limits), blk::zoneStart(supportRecord), kind - 2,
                             blk::TOL(2), blk::TOL(2), resampled_.word(1), newLength, resampledLimits_.word(1), ier);
    if (answer != 2)
      defare(newLength, resampled_.word(1), resampledLimits_.word(1), support, onto, newEdgeElement, ier);
  }
  if (ier != 0 || newEdgeElement == 0) return fail(transformed ? 42 : 40, ier != 0 ? ier : kResample);
  made(newEdgeElement);
  newEdge(++newEdgeCount_) = newEdgeElement;
  // Filled in last. Until then the entry holds 0, which the ring search and copyFace read as not
  // copied yet.
  edgeNew(edgeCount_) = newEdgeElement;
  // The temporary curve has served its purpose once the new edge is defined on the copied curve.
  // Its entry stays in created_, and erase checks for elements that are already gone.
  if (temporary != 0) {
    I4 e = 0;
    if (mbueff(temporary, e) != 0) return fail(18, e);
  }
  return true;
}

// The support comes from one of three places: the one the caller gave, the copy made for an
// earlier face, or a fresh copy. The edges follow on that support, then the face itself, and only
// then is the pair entered for reuse.
bool Copier::copyFace(I4 face, I4 givenSupport, I4& result) {
  result = 0;
  I4 support = 0, type = 0;
  R8 map[4] = {1, 0, 1, 0};
  recfon(face, support, type);
  I4 target = 0;
  if (givenSupport != 0) {
    if (giucnz(givenSupport, target, ier) != 0) return fail(57, kNotRead);
    // Edges of a plane are carried by the map the face's own plane would have.
    Zone z;
    if (type == kPlane && !unchanged_ && z.read(support, 2)) {
      std::array<R8, 9> moved{};
      if (trpln(matrix_, z.at(), moved.data(), map, ier) == 0 && ier == 0 && reverses()) map[0] = -map[0];
      // A failure here is not one of the copy: the given support stands, and the error is cleared.
      ier = 0;
    }
  } else if (const I4 k = asElement_ ? copyIndex(support) : 0; k != 0 && supportSource(k) == support) {
    target = supportNew(k);
    // The map goes with the support: the edges of this face need the same change as those of the
    // face for which the plane was copied.
    getMap(k, map);
  } else {
    if (!copySupport(support, type, false, target, map)) return false;
    ++supportCount_;
    supportSource(supportCount_) = support;
    supportNew(supportCount_) = target;
    setMap(supportCount_, map);
    if (asElement_) setIndex(support, supportCount_);
  }
  newEdgeCount_ = 0;
  for (const Component& c : componentsOf(face)) {
    // An edge already copied under the same pointer is taken as it is. A twin has another pointer
    // and goes through copyEdge, which joins the two copies.
    if (const I4 k = copyIndex(c.element); k != 0 && edgeNew(k) != 0 && edgeSource(k) == c.element) {
      newEdge(++newEdgeCount_) = edgeNew(k);
      continue;
    }
    if (!copyEdge(c.element, target, map)) return false;
  }
  Zone z;
  if (!z.read(face, 2)) return fail(43, kNoAddress);
  for (I4 k = 1; k <= newEdgeCount_; ++k) zero(k) = 0;
  const R8 unused[4] = {0, 0, 0, 0};
  if (deffac(kNo, 0, newEdgeCount_, &zero(1), &newEdge(1), z.length, reinterpret_cast<const I2*>(z.at()), 0, kNo,
             unused, result, ier) != 0 || ier != 0)
    return fail(44, ier != 0 ? ier : kWrongType);
  made(result);
  I4 number = 0;
  // The outcome of giurec matters here and not the number: a face for which it fails ends the
  // copy.
  if (ajopl3(result, 4, ier) != 0 || ier != 0 || giurec(result, number, ier) != 0)
    return fail(44, ier != 0 ? ier : kWrongType);
  ++faceCount_;
  faceSource(faceCount_) = face;
  faceNew(faceCount_) = result;
  // Entered once the face is complete, so that another VEL of the list finds a finished copy. With
  // a single element the key is missing and this does nothing.
  setIndex(face, faceCount_);
  if (unchanged_) {
    // The geometry unchanged: the iso lines and both boxes of the face still hold.
    const std::pair<I4, I4> zones[] = {{kIsoZone, 58}, {kFaceBoxZone, 59}, {kFaceCellZone, 60}};
    for (const auto& [zone, s] : zones) {
      Zone from;
      if (from.read(face, zone) && (defdes(result, zone, from.length, from.at(), ier) != 0 || ier != 0))
        return fail(s, ier);
    }
  }
  std::array<R8, kProbeWords> probe{};
  I4 address = 0, e = 0;
  // A zone of 50 words is added and taken off again at once. Its errors go to a local variable, so
  // they do not make the copy fail.
  if (ajodes(result, kProbeZone, kProbeWords, probe.data(), kNo, address, e) == 0 && e == 0)
    supdes(result, kProbeZone, kNo, e);
  ier = 0;
  return true;
}

// Ties the new faces, gathered in component order, into the final element. A volume or a skin is
// newly defined. A VEL is either defined anew or, depending on leltem, keeps its element and gets
// the new faces in place of its own; out then stays 0.
bool Copier::finish(I4 element, Kind kind, I4 type, I4 count, I4& out, I4 i, I4 n, I4* list, I4* outs, I& shift,
                    I& threshold) {
  for (I4 k = 1; k <= count; ++k) zero(k) = 0;
  const R8 none[3] = {0, 0, 0};
  if (kind == Kind::Vel) {
    Zone d;
    if (!d.read(element, 2)) return fail(51, kNoAddress);
    if (leltem(element) & 1) {
      Zone s;
      if (!s.read(element, 59)) return fail(66, kNoAddress);
      // Both zones are copied out first, so that defvel does not read its input from the data base
      // it is adding to.
      const std::vector<std::byte> descriptor(d.at(), d.at() + std::size_t(d.length) * 8);
      const std::vector<std::byte> senses(s.at(), s.at() + std::size_t(s.length) * 8);
      const std::int8_t volumeFlag = type == kVel ? kYes : kNo;
      if (defvel(0, volumeFlag, descriptor.data(), d.length, senses.data(), s.length, &newFace(1), &zero(1), count,
                 out, ier) != 0 || ier != 0) {
        // An element handed back along with an error is still entered, so that erase removes it.
        if (out != 0) made(out);
        return fail(67, ier != 0 ? ier : kWrongType);
      }
      made(out);
    } else {
      I4 dependents = 0;
      lectp0(element, dependents);
      if (dependents != count) return fail(49, kNotRead);
      // Must come before supall, which takes the parts off: erase puts back the list saved here.
      redefined_.push_back({element, partsOf(element)});
      supall(element);
      I4 moved = 0, above = 0;
      if (ajopar(element, count, 0, &newFace(1), moved, above, ier) != 0 || ier != 0)
        return fail(50, ier != 0 ? ier : kWrongType);
      if (moved != 0) {
        // Every pointer at or above the threshold moved: the list, the outputs made so far,
        // the pair tables and the keys follow.
        auto raise = [&](I4& p) {
          // With a threshold of 500 and a shift of 3, pointer 500 becomes 503 and 499 stays. Zero
          // means no element and is left alone whatever the threshold.
          if (p >= above && p != 0) p += moved;
        };
        for (I4 k = 0; k < n; ++k) {
          raise(list[k]);
          raise(outs[k]);
        }
        for (I4& c : created_) raise(c);
        for (I4 k = 1; k <= supportCount_; ++k) raise(supportSource(k)), raise(supportNew(k));
        for (I4 k = 1; k <= edgeCount_; ++k) raise(edgeSource(k)), raise(edgeNew(k));
        for (I4 k = 1; k <= faceCount_; ++k) raise(faceSource(k)), raise(faceNew(k));
        if (keys_ > 0) {
          ytelfpd();
          // The keys are sorted, so walking down from the last one can stop at the first below the
          // threshold. Adding the same amount to the upper end keeps the order that row depends
          // on.
          for (I4 k = keys_; k >= 1 && table_(k) >= above; --k) table_(k) += moved;
        }
        for (auto& r : redefined_) {
          raise(r.first);
          for (I4& p : r.second) raise(p);
        }
        // The local pointer may have moved as well; the raised entry in redefined_ has the value
        // that now holds. shift and threshold tell the caller to do the same with pointers of its
        // own.
        element = redefined_.back().first;
        shift = moved;
        threshold = above;
      }
      Zone again;
      if (!again.read(element, 2)) return fail(52, kNoAddress);
      const std::vector<std::byte> descriptor(again.at(), again.at() + std::size_t(again.length) * 8);
      I4 address = 0;
      if (moddes(element, 2, again.length, descriptor.data(), kNo, address, ier) != 0 || ier != 0)
        return fail(52, ier != 0 ? ier : kWrongType);
    }
    const I4 vel = out != 0 ? out : element;
    std::array<R4, 6> box{};
    if (volvol(vel, box.data(), ier) != 0 || ier != 0) return fail(53, ier != 0 ? ier : kNoAddress);
    // Six 4-byte floats fill three 8-byte words, so the box takes words 3 to 5 of zone 2.
    modat8(vel, 2, 3, 3, box.data());
    if (out != 0) toPlanes(out);
    (void)i;
    return true;
  }
  if (kind == Kind::Skin) {
    std::array<R8, 3> anchor{};
    if (defski(0, count, &zero(1), &newFace(1), 0, kNo, anchor.data(), out, ier) != 0 || ier != 0)
      return fail(54, ier != 0 ? ier : kWrongType);
    made(out);
    Zone z;
    if (mode_ == 4) {
      // A skin made of a VEL: the face signs from the VEL's senses.
      if (!z.read(element, 59)) return fail(55, kNoAddress);
      std::vector<std::uint64_t> signs(std::size_t(rec::SkinOrientation::words(count)), 0);
      // A sense code other than 0 gives the face the sign 1, and a code of 0 gives -1. A skin
      // copied from a skin takes over its zone 31 instead.
      for (I4 f = 1; f <= count; ++f)
        rec::SkinOrientation::setValue(signs.data(), f, rec::BoundaryRecord::senseCode(z.at(), f) != 0 ? 1.0f : -1.0f);
      if (defdes(out, 31, I4(signs.size()), signs.data(), ier) != 0 || ier != 0) return fail(56, ier);
    } else {
      if (!z.read(element, 31)) return fail(55, kNoAddress);
      if (defdes(out, 31, z.length, z.at(), ier) != 0 || ier != 0) return fail(56, ier);
    }
    toPlanes(out);
    return true;
  }
  Zone s;
  // The senses come from zone 59 when the source is a VEL (mode 4) and from zone 2 when it is a
  // volume.
  if (!s.read(element, mode_ == 4 ? 59 : 2)) return fail(46, kNoAddress);
  const std::vector<std::byte> senses(s.at(), s.at() + std::size_t(s.length) * 8);
  if (defvol(kNo, 0, count, &zero(1), &newFace(1), s.length, senses.data(), 0, kNo, none, out, ier) != 0 || ier != 0)
    return fail(47, ier != 0 ? ier : kWrongType);
  made(out);
  toPlanes(out);
  return true;
}

void Copier::erase() {
  // A VEL redefined in place gets its own faces back before the new faces go.
  for (auto r = redefined_.rbegin(); r != redefined_.rend(); ++r) {
    const I4 vel = r->first;
    if (lecefa(vel) & 1) continue;
    supall(vel);
    I4 moved = 0, above = 0, e = 0;
    if (!r->second.empty()) ajopar(vel, I4(r->second.size()), 0, r->second.data(), moved, above, e);
    std::array<R4, 6> box{};
    e = 0;
    if (volvol(vel, box.data(), e) == 0 && e == 0) modat8(vel, 2, 3, 3, box.data());
  }
  // Runs against the order of creation, so faces go before their edges and edges before their
  // curves. Elements with the lecefa bit set, such as a temporary curve removed earlier, are
  // passed over.
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    const I4 element = *it;
    if (element == 0 || (lecefa(element) & 1)) continue;
    I4 t = 0, e = 0;
    kindOf(element, t);
    if (t == kEdge) {
      // The synonym of an edge is removed ahead of the edge, while it can still be reached through
      // it.
      I4 synonym = 0;
      if (recsyn(element, synonym) == 0 && synonym != 0 && synonym != element && !(lecefa(synonym) & 1))
        mbueff(synonym, e);
    }
    mbueff(element, e);
  }
}

// Works in three parts: checks and counts, then sorting and laying out the tables, then the copies
// one by one. The first failure returns at once, and what was made so far is left to erase.
void Copier::run(I4 n, const I4* list, I4* out, bool skinFlag, I& shift, I& threshold) {
  // A private copy, because finish raises the pointers in it when a VEL redefined in place makes
  // elements move.
  std::vector<I4> elements(list, list + n);
  R8 work[12];
  if (wnmdm3c(matrix_, work, ier) != 0 || ier != 0) {
    stage = 77;
    if (ier == 0) ier = 27;
    return;
  }
  if (n == 0) return;
  I4 type = 0;
  Kind kind = kindOf(elements[0], type);
  if (kind != Kind::Vel && mode_ >= 2) {
    fail(70, kWrongType);
    return;
  }
  // In mode 4 the elements are VELs, but the result is a skin or a volume; from here on kind names
  // what is built, and fromVel_ keeps what it is built from.
  if (mode_ == 4) kind = skinFlag ? Kind::Skin : Kind::Volume;
  asElement_ = kind == Kind::Volume || kind == Kind::Skin || kind == Kind::Vel;
  fromVel_ = kindOf(elements[0], type) == Kind::Vel;
  if (kind == Kind::Other) {
    fail(1, kWrongType);
    return;
  }
  // Sizes for the pair tables, and the CopyTable.
  I4 faces = 0, edges = 0, largest = 0, widest = 1;
  for (I4 i = 0; i < n; ++i) {
    I4 t = 0;
    const Kind k = kindOf(elements[std::size_t(i)], t);
    if (mode_ >= 2 && k != Kind::Vel) {
      fail(70, kWrongType);
      return;
    }
    if (kind == Kind::Support) continue;
    if (!collect(elements[std::size_t(i)], kind, n)) return;
    const auto comps = kind == Kind::Face ? std::vector<Component>{{elements[std::size_t(i)], 1}}
                                          : componentsOf(elements[std::size_t(i)]);
    faces += I4(comps.size());
    largest = std::max(largest, I4(comps.size()));
    for (const Component& c : comps) {
      I4 e = 0;
      lectp0(c.element, e);
      edges += e;
      widest = std::max(widest, e);
    }
  }
  // The row of zeros serves the edges of a face in copyFace and the faces of an element in finish,
  // so it must be as long as the larger of the two.
  widest = std::max(widest, largest);
  if (keys_ > 0) {
    std::array<I4, 1> scratch{};
    // No key is looked up before this sort, and none is added after it. The index half is cleared
    // next, so that each element counts as not copied.
    sori4(table_.data(), 1, keys_, 1, scratch.data());
    for (I4 k = 1; k <= keys_; ++k) table_(keys_ + k) = 0;
  }
  if (keys_ > 999) ytelfp3();
  if (keys_ > 9999) ytelfp4();
  if (keys_ > 99999) ytelfp5();
  R8 scale = 0;
  I4 similarity = 0, rigid = 0, mirrored = 0, identity = 0;
  tsttrf(matrix_, scale, similarity, rigid, mirrored, identity);
  limits_ = similarity & 1;
  unchanged_ = identity & 1;
  det_ = promix(matrix_, matrix_ + 3, matrix_ + 6);
  // A matrix that flattens space, or one with NaN, is turned down before the first element is
  // made.
  if (det_ == 0 || std::isnan(det_)) {
    fail(2, kWrongType);
    return;
  }
  mirror_ = det_ < 0;
  supportsAt_ = 0;
  // The parts lie one behind another and are read from index 1, with room to spare in each. With 2
  // faces of 4 edges the offsets are 0 for supports, 30 for edges, 48 for faces, 54 for new faces,
  // 57 for zeros and 62 for new edges, and 68 words are reserved.
  edgesAt_ = supportsAt_ + kSupportRow * (faces + 1);
  facesAt_ = edgesAt_ + 2 * (edges + 1);
  newFacesAt_ = facesAt_ + 2 * (faces + 1);
  zerosAt_ = newFacesAt_ + largest + 1;
  newEdgesAt_ = zerosAt_ + widest + 1;
  if (!pairs_.reserve(newEdgesAt_ + widest + 2)) {
    fail(3, kRefused);
    return;
  }
  if (!geometry_.ensure(kFirstBuffer)) {
    fail(4, kRefused);
    return;
  }
  for (I4 i = 0; i < n; ++i) {
    const I4 element = elements[std::size_t(i)];
    I4 result = 0;
    if (kind == Kind::Support) {
      R8 map[4];
      if (!copySupport(element, type, true, result, map)) return;
      out[i] = result;
      continue;
    }
    if (kind == Kind::Face) {
      if (!copyFace(element, 0, result)) return;
      out[i] = result;
      continue;
    }
    newFaceCount_ = 0;
    for (const Component& c : componentsOf(element)) {
      I4 number = 0;
      if (giurec(element, number, ier) != 0) {
        fail(71, ier);
        return;
      }
      if (n >= 2) {
        // VELs of a list that meet at a face share its copy. The source is compared as well as the
        // index, since the indices of supports, edges and faces are stored in the same half of the
        // table.
        if (const I4 k = copyIndex(c.element); k != 0 && faceSource(k) == c.element) {
          newFace(++newFaceCount_) = faceNew(k);
          continue;
        }
      }
      I4 given = 0;
      if (switch_ != 0 && (kind == Kind::Volume || kind == Kind::Skin) && supports_ != nullptr)
        given = supports_[c.position - 1];
      if (!copyFace(c.element, given, result)) return;
      newFace(++newFaceCount_) = result;
    }
    I4 copy = 0;
    if (!finish(element, kind, type, newFaceCount_, copy, i, n, elements.data(), out, shift, threshold)) return;
    out[i] = copy;
  }
}

void body(I4 mode, cI n, const I4* list, const R8* matrix, const I4* supports, cI supportsSwitch, I4* out,
          bool skinFlag, I shift, I threshold, I ier) {
  ier = 0;
  shift = 0;
  threshold = 0;
  // Cleared before the work starts, so that an early return leaves no stale pointer in the
  // outputs.
  for (I4 k = 0; k < n; ++k) out[k] = 0;
  Copier c(mode, matrix, supports, supportsSwitch);
  c.run(n, list, out, skinFlag, shift, threshold);
  ier = c.ier;
  if (c.stage != 0 || c.ier != 0) {
    if (c.stage != 70) {
      c.erase();
      for (I4 k = 0; k < n; ++k) out[k] = 0;
    }
    if (c.stage != 0) trace::failure(trace::ierHundred(c.ier, c.stage), "YTELFX  ");
  }
}

}  // namespace

extern "C" {

// These four do nothing. run calls the first three when there are more than 999, 9999 and 99999
// keys, so 12000 keys reach two of them; finish calls ytelfpd before it raises the keys.
void ytelfp3() {}
void ytelfp4() {}
void ytelfp5() {}
void ytelfpd() {}

// Mode 0: under a mirror a lone face or support is transformed without being reversed.
void ytelfx(cI element, const R8* matrix, const I4* supports, cI supportsSwitch, I newElement, I shift, I threshold,
            I ier) {
  body(0, 1, &element, matrix, supports, supportsSwitch, &newElement, false, shift, threshold, ier);
}

// Mode 1 differs from ytelfx in that a lone face or support is reversed under a mirror as well.
void ytelf2(cI element, const R8* matrix, const I4* supports, cI supportsSwitch, I newElement, I shift, I threshold,
            I ier) {
  body(1, 1, &element, matrix, supports, supportsSwitch, &newElement, false, shift, threshold, ier);
}

// Mode 2 takes a list of VELs and refuses other elements. Faces, supports and edges they have in
// common are copied once.
void ytelf3(cI n, const I4* elements, const R8* matrix, const I4* supports, cI supportsSwitch, I4* newElements,
            I shift, I threshold, I ier) {
  body(2, n, elements, matrix, supports, supportsSwitch, newElements, false, shift, threshold, ier);
}

// Mode 3 takes the same path through Copier as mode 2; the unnamed argument is not read.
void ytelf4(cI n, const I4* elements, const R8* matrix, const I4* supports, cI supportsSwitch, cI, I4* newElements,
            I shift, I threshold, I ier) {
  body(3, n, elements, matrix, supports, supportsSwitch, newElements, false, shift, threshold, ier);
}

// Mode 4 builds a skin from a VEL if the lowest bit of skin is set, and a volume if it is not.
void ytelf5(cI element, cL skin, const R8* matrix, const I4* supports, cI supportsSwitch, I newElement, I shift,
            I threshold, I ier) {
  body(4, 1, &element, matrix, supports, supportsSwitch, &newElement, (skin & 1) != 0, shift, threshold, ier);
}

I4 dpelfx(cI element, const R8* matrix, I newElement, I shift, I threshold, I ier) {
  // A placeholder that is not read, since the switch passed with it is 0.
  const I4 none = 0;
  ytelfx(element, matrix, &none, 0, newElement, shift, threshold, ier);
  if (ier != 0) {
    trace::failure(trace::stageThousand(1, ier), "DPELFX  ");
    return 1;
  }
  return 0;
}

I4 dpelfn(cI element, const R8* matrix, I newElement, I ier) {
  // VELs are refused below, so nothing is redefined in place and both values come back as 0. They
  // exist to fill the argument list of dpelfx.
  static I4 shift = 0, threshold = 0;
  ier = 0;
  newElement = 0;
  I4 t = 0, s = 0;
  lectyp(element, t, s);
  if (t == kIndirection) t = s;
  if (t != kVolume && t != kFace && t != kSkin && t != kSurface && t != kPlane) {
    ier = kWrongType;
    trace::failure(trace::stageThousand(1, ier), "DPELFN  ");
    return 1;
  }
  dpelfx(element, matrix, newElement, shift, threshold, ier);
  if (ier != 0) {
    trace::failure(trace::stageThousand(2, ier), "DPELFN  ");
    return 1;
  }
  return 0;
}

}  // extern "C"
