// The look of new faces: copied from a source face, or taken from the model's standards.

#include <cstring>

#include "classify/classify.h"
#include "elements/attributes.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/segments.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Gives new faces their look in one of two ways. facsam reads the attributes of a source face once
// and applies them to each listed face, replacing what is there; facstd decodes the standards of
// the model and adds only the text, iso zone and visual data that a face lacks. Both stop at the
// first failure, so faces handled earlier keep their new look. They share the static buffers in
// `as`, so calls must not overlap.
constexpr I4 kTextZone = 4, kIsoZone = 32, kStandardsZone = 46;
constexpr I4 kFixedStandardsModel = 46;
constexpr I4 kVisualRefused = 228, kTextRefused = 201;
constexpr I4 kPlane = 4;
constexpr I4 kTextWords = 80;
constexpr I4 kFirstCapacity = 40;  // edges per array of facstd's table at the start
constexpr std::size_t kTextAttributeByte = 4;  // second half of word 1 of a text zone

// FaceStandardsZone (zone 46 of the standards element) as facstd reads it: the flags in
// the second half of word 1, four unsigned bytes in the second half of word 2.
struct FaceStandards {
  I4 zero1;
  std::uint32_t flags;
  I4 zero2;
  std::uint32_t packed;

  // Zone lengths count 8-byte words, so these two words cover the 16 bytes of the struct.
  static constexpr I4 kWords = 2;
  bool bit(int k) const { return ((flags >> k) & 1U) != 0; }
  // A packed value of 0x01020304 gives byte(0) = 1 and byte(3) = 4.
  I4 byte(int k) const { return I4((packed >> (8 * (3 - k))) & 0xFFU); }  // k = 0 the most significant
  bool text() const { return bit(3); }
  bool shown() const { return bit(7); }
  bool boundaryFlag() const { return bit(8); }
  bool isoFlag() const { return bit(9); }
  I4 boundaryAttribute() const { return byte(0); }
  I4 isoAttribute() const { return byte(1); }
  I4 uCount() const { return byte(2); }
  I4 vCount() const { return byte(3); }
};
// The zone is loaded as raw bytes into this struct, so a changed field size or order would misread
// the flags.
static_assert(sizeof(FaceStandards) == 16 && offsetof(FaceStandards, flags) == 4 &&
              offsetof(FaceStandards, packed) == 12);

// The host's logical arguments are one byte, with -1 (all bits set) for true.
std::int8_t logical(bool b) { return b ? std::int8_t(-1) : std::int8_t(0); }

bool hasZone(I4 element, I4 zone) {
  I4 address = 0, length = 0;
  return adres1(element, zone, address, length) == 0;
}

I4 standardsElement() { return *reinterpret_cast<I4*>(blk::ges() + 512 + 4 * blk::decale(1)); }

// The iso and boundary standards of a header word.
struct Header {
  // Same order as zone 32: iso in the first 4 bytes, boundary in the next 4.
  I4 iso = 0, boundary = 0;
};

struct AttributeState {
  R8 point[3] = {};
  R8 textArea[kTextWords] = {};
  // The pair is stored as one 8-byte zone word, hence the alignment.
  alignas(8) I4 header[2] = {};
};
AttributeState as;

// The anchor point of a new face's text: a point inside it, else the start of its first
// edge, else the origin.  False with IER when a record is missing.
bool anchorOf(I4 face, R8* p, I4& ier) {
  // Set first, because a face with neither an inside point nor an edge returns true with p
  // untouched.
  p[0] = p[1] = p[2] = 0;
  I4 support = 0, type = 0, address = 0, length = 0;
  recfon(face, support, type);
  if (adres1(support, 2, address, length) != 0) {
    ier = ier::kAddressNotFound;
    return false;
  }
  const std::byte* record = blk::zoneStart(address);
  I4 iu = 0, iv = 0;
  R8 u = 0, v = 0;
  ppufac(iu, iv, u, v, face, ier);
  // Another non-zero code from ppufac falls through to the edge search and may still be in ier
  // when true is returned, so the caller must go by the result and not by ier.
  if (ier == ier::kAllocationRefused) return false;  // a refused table, not a face without an inside
  if (ier == 0) {
    if (type == kPlane) {
      const auto pl = rec::load<rec::PlaneRecord>(record);
      seg::planePoint(pl, u, v, p);
      return true;
    }
    // On a patch surface iu and iv select the patch, and u and v are the parameters within it.
    I4 position = 0;
    adrcar(record, iu, iv, position);
    colt(rec::word(record, position), &u, &v, 1, 1, 1, 0, 0, 0, 0, 0, 0, p, nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr);
    return true;
  }
  I4 cursor = 0, flag = 0, edge = 0;
  bool found = false;
  while (!found && lecpas(face, cursor, cursor, flag, edge) == 0) found = flag == 0;
  if (!found) return true;  // no edge either: the origin
  I4 arcs = 0, ranges = 0;
  if (adres1(edge, 2, arcs, length) != 0 || adres1(edge, 3, ranges, length) != 0) {
    ier = ier::kMissingOrWrongType;
    return false;
  }
  const std::byte* curve = blk::zoneStart(arcs);
  const auto lim = rec::load<rec::EdgeLimits>(blk::zoneStart(ranges));
  I4 position = 0;
  adrarc(curve, lim.firstArc, position);
  // The edge starts on its arc number firstArc at parameter t1. How the arc is evaluated depends
  // on whether the support is a plane.
  const std::byte* arc = rec::word(curve, position);
  if (type == kPlane)
    appas(arc, record, lim.t1, p, 0);
  else
    appar(arc, record, lim.t1, p, 0);
  return true;
}

}  // namespace

extern "C" {

I4 facsam(cI source, const I4* faces, cI count, I ier) {
  I4 address = 0, length = 0;
  const bool text = adres1(source, kTextZone, address, length) == 0;
  // Copied out now, since address is reused for other zones further down.
  const I4 textAttribute = text ? rec::i32at(blk::zoneStart(address), kTextAttributeByte) : 0;
  I4 visibility = 0, level = 0;
  lecivi(source, visibility);
  veeres(visibility);
  lecniv(source, level);
  I4 isoU = 0, isoV = 0;
  if (gralec(source, isoU, isoV, ier) != 0) return 1;
  I4 present = 0, value = 0;
  if (vi173q(source, present, value) != 0) {
    ier = ier::kAddressNotFound;
    return 1;
  }
  Header header;
  const bool iso = adres1(source, kIsoZone, address, length) == 0;
  if (iso) {
    header.iso = rec::i32at(blk::zoneStart(address), 0);
    header.boundary = rec::i32at(blk::zoneStart(address), 4);
  }
  for (I4 k = 0; k < count; ++k) {
    const I4 face = faces[k];
    if ((present & 1) != 0 && vi173d(source, face, value) != 0) {
      ier = kVisualRefused;
      return 1;
    }
    if (text) {
      if (!anchorOf(face, as.point, ier)) return 1;
      if (texajo(face, 2, 0, as.point, 0, 0, ier) != 0) return 1;
      // texajo has just written the text, so the zone is looked up on the new face before its
      // attribute is set to that of the source.
      if (adres1(face, kTextZone, address, length) != 0) {
        ier = ier::kAddressNotFound;
        return 1;
      }
      std::byte* z = blk::zoneStart(address);
      if (rec::i32at(z, kTextAttributeByte) != textAttribute) rec::setI32(z, kTextAttributeByte, textAttribute);
    }
    modvis(face, visibility);
    modniv(face, level);
    if (iso) {
      if (gisofa(face, header.iso, header.boundary, isoU, isoV, ier) != 0) return 1;
    } else if (hasZone(face, kIsoZone)) {
      // The source has no iso zone, so one already on the face is removed to make the two match.
      if (supdes(face, kIsoZone, logical(false), ier) != 0) return 1;
    }
    visele(face);
    msgid();
  }
  ier = 0;
  return 0;
}

void facstd(const I4* faces, cI count, I ier) {
  ier = 0;
  if (count < 1) return;
  work::Words edges, records;
  // The work is wrapped in a lambda so that each early return still reaches the releases and the
  // trace below. A return with ier 0, as for a model without a standards zone, leaves the faces as
  // they are and is no failure.
  [&] {
    I4 capacity = kFirstCapacity;
    // One table holds two arrays of capacity entries: the addresses of the edges' zones 2 from
    // entry 1, those of their zones 3 from entry capacity + 1.
    if (!edges.reserve(2 * capacity)) {
      ier = ier::kAllocationRefused;
      return;
    }
    I4 type = 0, subtype = 0;
    lectyp(blk::currentModel(), type, subtype);
    if (subtype == kFixedStandardsModel) return;
    I4 address = 0, length = 0;
    if (adres1(standardsElement(), kStandardsZone, address, length) != 0 || length < FaceStandards::kWords) return;
    const auto st = rec::load<FaceStandards>(blk::zoneStart(address));
    Header header;
    veestd(header.iso);
    // Both attributes start from the same standard value and are then changed separately by their
    // own flag and byte.
    header.boundary = header.iso;
    veedtp(logical(st.isoFlag()), header.iso);
    veeatl(st.isoAttribute(), header.iso);
    veedtp(logical(st.boundaryFlag()), header.boundary);
    veeatl(st.boundaryAttribute(), header.boundary);
    if (!st.shown()) veeshp(logical(false), header.boundary);
    const bool isoLines = st.uCount() != 0 || st.vCount() != 0;
    const bool zone32 = isoLines || st.shown();
    auto eligible = [](I4 face) {
      return (leltem(face) & 1) == 0 && elemtype::lectypRaw(face) != elemtype::kIndirection;
    };
    if (!records.reserve(3 * count)) {
      ier = ier::kAllocationRefused;
      return;
    }
    // Room for the text and for the zone 32 that step 2 below writes: faces without one.
    for (I4 k = 0; k < count; ++k) {
      const I4 face = faces[k];
      I4 words = 0;
      if (eligible(face)) {
        // With text on, 3 u lines and 2 v lines, a face without zone 32 asks for 10 + 4 x 3 x 2 =
        // 34 words. An ineligible face keeps its entry with 0 words.
        words = st.text() ? 10 : 6;
        if (zone32 && !hasZone(face, kIsoZone)) words += 4 * st.uCount() * st.vCount();
      }
      records(3 * k + 1) = 0;
      records(3 * k + 2) = face;
      records(3 * k + 3) = words;
    }
    // Room is requested for all the faces at once, before the first is written, so a refusal ends
    // the call with no text or iso zone added by the loop below.
    if (ajodap(count, records.data(), ier) != 0) return;
    for (I4 k = 0; k < count; ++k) {
      const I4 face = faces[k];
      if (!eligible(face)) continue;
      if (st.text() && !hasZone(face, kTextZone)) {
        I4 cursor = 0, kind = 0, component = 0, stored = 0;
        while (lecpsu(face, cursor, cursor, kind, component) == 0) {
          if (kind != 0) continue;
          if (stored + 1 > capacity) {
            // twice the edges so far; the second array moves up behind the grown first
            const I4 grown = 2 * (stored + 1);
            if (!edges.reserve(2 * grown)) {
              ier = ier::kAllocationRefused;
              return;
            }
            // At the 41st edge stored is 40 and grown is 82, so the second array moves from entry
            // 41 to entry 83. The copy runs before capacity changes, because the old value still
            // locates the source, and the two ranges cannot overlap.
            crccop(&edges(capacity + 1), 4 * stored, &edges(grown + 1));
            capacity = grown;
          }
          ++stored;
          if (adres1(component, 2, edges(stored), length) != 0 ||
              adres1(component, 3, edges(capacity + stored), length) != 0) {
            ier = ier::kAddressNotFound;
            return;
          }
        }
        I4 record = 0, edgeCount = 0, support = 0, supportType = 0;
        // adrfac reports success with 1, unlike the calls around it, which use 0.
        if (adrfac(face, length, record, edgeCount, support, supportType) != 1) {
          ier = ier::kAddressNotFound;
          return;
        }
        as.point[0] = as.point[1] = as.point[2] = 0;  // a face without edges: the origin
        patfac(edges.data(), &edges(capacity + 1), stored, support, supportType, as.point);
        I4 visibility = 0, words = 0;
        lecivi(face, visibility);
        const std::int8_t no = 0, all = -1;
        texecr(1, visibility, 2, 1, as.point, 0, no, 0, 1, no, all, no, 0, as.textArea, words);
        I4 written = 0;
        if (ajodes(face, kTextZone, words, as.textArea, all, written, ier) != 0) {
          // Replaces whatever code ajodes gave, so a refused text can be told from a refused iso
          // zone.
          ier = kTextRefused;
          return;
        }
      }
      if (zone32 && !hasZone(face, kIsoZone)) {
        I4 written = 0;
        const std::int8_t all = -1;
        if (isoLines) {
          as.header[0] = header.iso;
          as.header[1] = header.boundary;
          if (toisog(face, 0, st.uCount(), st.vCount(), 0.0, 0.0, 1, as.header, ier) != 0) return;
        } else {
          // The zero stays in header for the later faces, which also take this branch because
          // isoLines is the same for all of them.
          header.iso = 0;
          as.header[0] = header.iso;
          as.header[1] = header.boundary;
          if (ajodes(face, kIsoZone, 1, as.header, all, written, ier) != 0) return;
        }
      }
      I4 present = 0, value = 0;
      if (vi173q(face, present, value) != 0) {
        ier = ier::kAddressNotFound;
        return;
      }
      if ((present & 1) == 0 && vi173c(face, value) != 0) {
        ier = kVisualRefused;
        return;
      }
      // A code left behind by a call that succeeded must not be traced as a failure after the last
      // face.
      ier = 0;
      visreg(face);
    }
  }();
  edges.release();
  records.release();
  if (ier != 0) trace::failure(ier, "FACSTD;");
}

}  // extern "C"
