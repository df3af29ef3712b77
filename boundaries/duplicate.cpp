// Elements and element families transformed in place (repfel, rpffam, dupob3) and the
// orientation reversers of volumes and skins (trsvol, trsski).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "boundaries/boundaries.h"
#include "boundaries/records.h"
#include "elements/boxes.h"
#include "elements/forms.h"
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

constexpr I4 kNoMember = 208, kRefused = 36, kMode = 107, kZone = 110, kEmptied = 142, kSpecial = 111;
constexpr I4 kSmallList = 10;
constexpr I4 kRingWalkLimit = 1 << 22;  // a ring longer than this is taken as broken
constexpr I4 kFamilyFlagByte = 857, kSatureByte = 640;
// kYes has all its bits set, so a flag byte holding it passes the `& 1` tests used below as well
// as a comparison with zero; kNo fails both.
constexpr std::int8_t kYes = -1, kNo = 0;
constexpr I2 kFr0 = 50, kFr1 = 51, kFr3 = 53;

// Shared by successive calls of dupob3: the final pass fills it for one element and stores it
// before turning to the next, so no iteration relies on what an earlier one left here.
rec::XyzBox boxBuffer{};  // the last box of the final pass

// The position is worked out again at each call through blk::decale(3), and a reference is
// returned, so rpffam both tests and sets the byte in the shared block itself.
std::int8_t& familyFlag() { return *reinterpret_cast<std::int8_t*>(blk::ges() + kFamilyFlagByte + blk::decale(3)); }
I4 saturatedElement() { return *reinterpret_cast<I4*>(blk::ges() + kSatureByte + 4 * blk::decale(1)); }

// A view of one zone of an element: read fills address and length, at turns the address into a
// pointer. The address stays as it was read, so after a call that may rewrite or move the zone,
// read has to come before the next use of at.
struct Zone {
  I4 address = 0, length = 0;
  bool read(I4 element, I4 zone) { return adres1(element, zone, address, length) == 0; }
  std::byte* at() const { return blk::zoneStart(address); }
};

// A link that lecztr leaves unfilled reads as 0, which the ring walks of rpffam take as the end.
I4 successor(I4 e) {
  I4 v = 0;
  lecztr(e, v);
  return v;
}

// Takes the nine linear coefficients as three vectors. A negative result means that the map
// mirrors space: 1,0,0, 0,1,0, 0,0,-1 gives -1, and dupob3 then turns over the senses of volumes
// and skins.
R8 determinant(const R8* m) { return promix(m, m + 3, m + 6); }

// An explicit boundary (FR0 to FR3): its box at words 3 to 5, an FR1's one word further.
bool explicitBoundary(I4 t, I4 s) { return t == elemtype::kBoundary && s >= kFr0 && s <= kFr3; }

}  // namespace

extern "C" {

// Turns over the face senses in place. A volume has its boundary record in zone 2, the other types
// in zone 59. The checks go from the outside in: the count words must lie in the zone before the
// face counts are read, and the whole record before a sense byte is touched, so a refusal leaves
// the record unchanged.
I4 trsvol(cI element, I ier) {
  I4 t = 0, s = 0;
  lectyp(element, t, s);
  if (t == elemtype::kIndirection) t = s;
  Zone z;
  const bool found = z.read(element, t == elemtype::kVolume ? 2 : 59);
  const I4 skins = found ? rec::BoundaryRecord::domains(z.at()) : 0;
  I4 faces = 0;
  bool fits = found && skins > 0 && rec::BoundaryRecord::countWords(skins) <= z.length;
  for (I4 k = 1; fits && k <= skins; ++k) faces += rec::BoundaryRecord::faces(z.at(), k);
  // The sense bytes must lie in the zone: a damaged count is refused, not written past.
  if (!fits || faces < 0 || rec::BoundaryRecord::words(skins, faces) > z.length) {
    ier = kEmptied;
    trace::failure(kEmptied, "TRSVOL  ");
    return 1;
  }
  std::byte* senses = z.at() + 8 * std::size_t(rec::BoundaryRecord::countWords(skins));
  // The complement exchanges 0 and -1 (0x00 and 0xFF), so a second call restores the record.
  for (I4 f = 0; f < faces; ++f) senses[f] = ~senses[f];
  ier = 0;
  return 0;
}

// The counterpart of trsvol for a skin, whose senses are floating values in zone 31. The face
// count comes from lecnpa and not from the zone, hence the comparison with the zone's length
// before the loop writes.
I4 trsski(cI skin, I ier) {
  Zone z;
  I4 faces = 0;
  lecnpa(skin, faces);
  if (!z.read(skin, 31) || faces <= 0 || rec::SkinOrientation::words(faces) > z.length) {
    ier = kEmptied;
    trace::failure(kEmptied, "TRSSKI  ");
    return 1;
  }
  // Subtracting from 0.0f turns 1.0 into -1.0 and leaves a zero as +0.0, where a unary minus would
  // give -0.0.
  for (I4 f = 1; f <= faces; ++f)
    rec::SkinOrientation::setValue(z.at(), f, 0.0f - rec::SkinOrientation::value(z.at(), f));
  ier = 0;
  return 0;
}

// Works in two passes: the first changes each element according to its type, the second sets the
// boxes of the collected elements once the whole list has been transformed. The data mode of the
// first element stands for the entire list. An error stops the work at once and the elements
// already transformed stay so. With n zero or negative nothing is done and the incoming ier
// decides the answer.
I4 dupob3(const I4* list, cI n, const R8* matrix, I ier) {
  if (n <= 0) return ier == 0 ? 0 : 1;
  ier = kMode;
  I4 dataMode = 0, count = 0, o1 = 0, o2 = 0, o3 = 0;
  if (lecnum(list[0], dataMode, count, o1, o2, o3) != 0) return 1;
  ier = 0;
  const R8 det = determinant(matrix);
  std::vector<I4> collected;
  WorkTable zone13{0, 0, 0};
  auto done = [&](I4 code) {
    if (zone13.handle != 0) detes(zone13.handle);
    ier = code;
    return code == 0 ? I4{0} : I4{1};
  };
  auto rewrite = [&](I4 element, I4 zone, I4 length, const void* words) {
    I4 address = 0, e = 0;
    const I4 r = dataMode == 0 ? moddes(element, zone, length, words, kYes, address, e)
                               : moddat(element, zone, length, words, kYes, address, e);
    return r == 0;
  };
  // A geometric record transformed in place (type t), with the steps that follow by type.
  auto geometric = [&](I4 element, I4 t, const Zone& z) {
    // This is a message and not a refusal: the plane is transformed all the same.
    if (t == elemtype::kPlane && !(lplnor(z.at()) & 1))
      msgver("DUPOB3  ", "PLAN NON NORMALISE;", element, 746, 8, 19);
    traels(t, matrix, z.length, z.at(), z.at(), 1.0);
    supdst(element, 2);
    supdst(element, 3);
    if (t == 8) {
      axsvis(element, z.at());
      if (element == saturatedElement()) satur();
    } else if (t == elemtype::kSurface) {
      I4 e = 0;
      // A failure without a code of its own answers kZone, because the callers read 0 as success.
      if (trad51(element, matrix, kYes, e) != 0) return e != 0 ? e : kZone;
      volsur(z.at());
    } else if (t == 247) {
      voiles(z.at());
      Zone z10;
      if (z10.read(element, 10)) tdes10(matrix, z10.at());
    }
    return I4{0};
  };
  for (I4 i = 0; i < n; ++i) {
    const I4 e = list[i];
    I4 t = 0, s = 0, number = 0;
    lectyp(e, t, s);
    if (giurec(e, number, ier) != 0) return done(ier != 0 ? ier : kZone);
    // An indirection holds the real type in its subtype. Clearing s afterwards means that an
    // indirection to a boundary does not count as FR0 to FR3 below and goes on to the lvisvl test.
    if (t == elemtype::kIndirection) {
      t = s;
      s = 0;
    }
    if (t != elemtype::kSurface && t != 137) numflg(e, 0);
    // Zone 4: the points of its items; an item shorter than a word ends the walk.
    if (Zone z4; z4.read(e, 4)) {
      // An item of 4 words at w = 1 has its point at words 2 to 4 and puts the next item at w = 5.
      // The loop condition keeps the point's last word, w + 3, inside the zone.
      for (I4 w = 1; w + 3 <= z4.length;) {
        const I4 length = rec::i16at(rec::word(z4.at(), w), 2);
        if (length < 1) break;
        R8* p = reinterpret_cast<R8*>(rec::word(z4.at(), w + 1));
        traels(1, matrix, 3, p, p, 1.0);
        w += length;
      }
    }
    // Zone 13: carried when the map is a similarity, else dropped in data mode 0.
    if (Zone z13; z13.read(e, 13)) {
      // The table is kept from one element to the next and replaced when it is too small. Its
      // handle is cleared between the two steps so that done does not free the old one again if
      // the allocation is refused.
      if (zone13.capacity < z13.length) {
        if (zone13.handle != 0) detes(zone13.handle);
        zone13 = {0, 0, 0};
        if (!work::allocateWords(zone13, z13.length)) return done(kRefused);
      }
      std::memcpy(work::word(zone13, 1), z13.at(), std::size_t(z13.length) * 8);
      R8 scale = 0;
      I4 similar = 0, rigid = 0, mirror = 0, identity = 0;
      tsttrf(matrix, scale, similar, rigid, mirror, identity);
      if (similar & 1) {
        I4 kind = 1;
        bool go = true;
        if (t == elemtype::kFace || t == elemtype::kVolume) {
          Zone z2;
          go = z2.read(e, 2);
          if (go) kind = rec::i16at(z2.at(), 0);
        }
        // The copy is transformed first and then written back through rewrite. A face or volume
        // whose zone 2 cannot be read keeps its zone 13 as it was.
        if (go) {
          trad13(work::word(zone13, 1), t, kind, matrix, work::word(zone13, 1));
          if (!rewrite(e, 13, z13.length, work::word(zone13, 1))) return done(kZone);
        }
      } else if (dataMode == 0) {
        if (supdat(e, 13, kYes, 0) != 0) return done(kZone);
      }
    }
    if (t < 1 || t > 255) continue;
    switch (t) {
      case 1: case 4: case 5: case 8: case 28: case 29: case 137: case 203: case 246: case 247: {
        Zone z;
        if (!z.read(e, 2)) return done(kZone);
        if (const I4 f = geometric(e, t, z); f != 0) return done(f);
        break;
      }
      case 248: {
        supdst(e, 2);
        supdst(e, 3);
        if (Zone z24; z24.read(e, 24))
          if (const I4 f = geometric(e, 247, z24); f != 0) return done(f);
        break;
      }
      case 25:
        supdst(e, 2);
        break;
      case elemtype::kBoundary:
      case elemtype::kVel: {
        if (t == elemtype::kVel && s > 0) break;
        if (explicitBoundary(t, s)) {
          // An explicit boundary: its own box mapped where its record keeps it (an FR1's
          // after its contour count); it has no senses to turn over.
          Zone z;
          if (!z.read(e, 2)) return done(kZone);
          const I4 boxWord = s == kFr1 ? 4 : 3;
          // The box takes three words: an FR1 needs at least 6 words in its zone, the others 5.
          if (z.length < boxWord + 2) return done(kZone);
          trcpf2(matrix, rec::word(z.at(), boxWord), rec::word(z.at(), boxWord));
          break;
        }
        if (lvisvl(e) & 1) {
          Zone z;
          if (!z.read(e, 2)) return done(kZone);
          // Rewritten from its own words: the box kept until the final pass.
          const std::vector<std::byte> words(z.at(), z.at() + std::size_t(z.length) * 8);
          if (!rewrite(e, 2, z.length, words.data())) return done(kZone);
          collected.push_back(e);
          if (det < 0 && trsvol(e, ier) != 0) return done(ier);
        } else {
          Zone z;
          if (!z.read(e, 2)) return done(kZone);
          I4 f = 0;
          trapol(z.at(), z.at(), z.at(), matrix, z.at(), z.at(), z.at(), f);
          if (f != 0) return done(f);
        }
        break;
      }
      case 255: {
        Zone z;
        if (!z.read(e, 2)) return done(kZone);
        fmat4(reinterpret_cast<R8*>(z.at()), matrix, reinterpret_cast<R8*>(z.at()));
        if (Zone z34; z34.read(e, 34))
          fmat4(reinterpret_cast<R8*>(z34.at()), matrix, reinterpret_cast<R8*>(z34.at()));
        break;
      }
      case elemtype::kVolume:
        if (det < 0 && trsvol(e, ier) != 0) return done(ier);
        break;
      case elemtype::kSkin:
        if (det < 0 && trsski(e, ier) != 0) return done(ier);
        break;
      case elemtype::kFace:
        if (!(leltem(e) & 1) && dataMode == 0) {
          if (supdat(e, 180, kYes, 0) != 0 || supdat(e, 181, kYes, 0) != 0) return done(kZone);
        }
        break;
      default:
        break;
    }
  }
  if (zone13.handle != 0) detes(zone13.handle);
  // The cleared handle stops done, which also ends the final pass, from freeing the table twice.
  zone13 = {0, 0, 0};
  // The boxes of the VELs, from their new faces; failing that, their old box mapped.
  for (const I4 e : collected) {
    Zone z;
    if (!z.read(e, 2) || z.length < 5) return done(kZone);
    I4 f = 0;
    std::array<R4, 6> box{};
    if (volvol(e, box.data(), f) == 0 && f == 0) {
      boxBuffer = {box[0], box[1], box[2], box[3], box[4], box[5]};
    } else {
      // The zone is read again because volvol has run since the last read; the read before the
      // store has the same reason.
      if (!z.read(e, 2)) return done(kZone);
      trcpf2(matrix, rec::word(z.at(), 3), &boxBuffer);
    }
    if (!z.read(e, 2)) return done(kZone);
    rec::store(z.at(), boxBuffer, 3);
  }
  return done(0);
}

// Joins the rings of the components to the family's ring where needed, then lists the family,
// passes its planes to iscr24 and has dupob3 transform the list. The order matters: the table is
// sized and filled from the ring, so a join made later would leave elements out.
I4 rpffam(const R8* matrix, cI family, I ier) {
  ier = 0;
  std::vector<I4> members;
  work::Words table;
  auto finish = [&](I4 code) {
    ier = code;
    return code == 0 ? I4{0} : I4{1};
  };
  if (!(familyFlag() & 1) && familt(ier) != 0) return finish(ier != 0 ? ier : kNoMember);
  I4 n = 0;
  nomedf(family, n);
  if (n == 0) return finish(kNoMember);
  bool merged = false;
  I4 own[kSmallList];
  I4 v = family;
  for (I4 step = 0; step < n; ++step) {
    const I4 next = successor(v);
    if (next == 0) break;  // a member alone, without a ring
    v = next;
    I4 t = 0, s = 0;
    lectyp(v, t, s);
    I4 work = 0;
    lecztr(v, work);
    if (!((t == elemtype::kVel || t == elemtype::kBoundary) && s > 0 && !(lelfan(work) & 1))) continue;
    merged = true;
    I4 k = 0;
    lecnbp(v, k);
    work::Words components(own, kSmallList);
    if (k > kSmallList && !components.reserve(k)) return finish(kRefused);
    if (k <= 0 || lectpi(v, 22, k, components.data()) != 0) continue;
    for (I4 j = 1; j <= k; ++j) {
      const I4 q = components(j);
      bool met = false;
      I4 walk = 0;
      for (I4 p = successor(v); p != v && p != 0; p = successor(p)) {
        if (p == q) {
          met = true;
          break;
        }
        if (++walk > kRingWalkLimit) return finish(kNoMember);  // a broken ring
      }
      if (met) continue;
      // Exchanging two successors joins two separate rings. With v -> a and q -> b -> q, the
      // result is v -> b -> q -> a. On one and the same ring the exchange would cut it in two,
      // which is why a component already met is skipped.
      const I4 a = successor(v), b = successor(q);
      modztr(v, kYes, b);
      modztr(q, kYes, a);
      // Going on from q, whose successor is now a, steps over the elements just joined, so the n
      // steps still cover the ring as first counted.
      v = q;
    }
  }
  if (merged) {
    familyFlag() = kYes;
    // The joins have lengthened the ring, so the old n would be too small for the table.
    nomedf(family, n);
    if (n == 0) return finish(kNoMember);
  }
  if (!table.reserve(n)) return finish(kRefused);
  I4 e = 0;
  if (tabfam(family, n, table.data(), e) != 0) return finish(e != 0 ? e : kNoMember);
  std::vector<I4> list(table.data(), table.data() + n);
  table.release();
  I4 m = 0;
  nomels(blk::secondModel(), m, kNo, 4, 24);
  I4 k1 = 0, k2 = 0;
  work::Words planes;
  if (m > 0) {
    if (!planes.reserve(m)) return finish(kRefused);
    if (tabnp2(blk::secondModel(), m, kNo, n, list.data(), k1, k2, planes.data()) != 0) return finish(kRefused);
  }
  ier = 0;
  if (k1 != 0 && iscr24(list.data(), n, planes.data(), k1, k2, matrix, ier) != 0) return finish(ier);
  planes.release();
  if (dupob3(list.data(), n, matrix, ier) != 0) return finish(ier);
  tcrcot(n, list.data(), 1, 12, matrix, ier);
  // rimgtra runs when tcrcot reports no error. Code 111 is passed to the caller as 4, other codes
  // unchanged.
  if (ier == 0) {
    rimgtra(list.data(), n, matrix, ier);
  } else if (ier == kSpecial) {
    ier = 4;
  }
  return finish(ier);
}

I4 repfel(const R8* matrix, cI family, cI, I ier) { return rpffam(matrix, family, ier); }

}  // extern "C"
