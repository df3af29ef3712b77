// Orientation of faces: one face against the solid its faces close, by classifying two
// points just off it on either side (ornfac, orncap); all the faces of a skin or a volume
// alike, from one seed face across the edges each shares with exactly one other face,
// comparing the senses in which the two run the edge and the turning of their loops
// (ornsk1, ornvo1); and a skin's orientation zone 31 (ornski).
//
// The uses of one model edge are found through their common key (the largest pointer of
// the edge and its chain 124), looked up in a table of this call: no model element is
// written.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "classify/classify.h"
#include "classify/points.h"
#include "elements/helpers.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kInconsistent = 23, kDisagreement = 37, kNoPoint = 142, kTooManyTrials = 15;
constexpr I4 kUndecided = -1;
constexpr I4 kSkinZone = 31, kLoopZone = 2;
constexpr I4 kEdgeChain = 124;
constexpr std::int8_t kTrue = -1, kFalse = 0;
constexpr const char* kName = "ORNVO1  ";

// One use of an edge by a face of the list: the edge, the face (from 1), the edge's sense in
// the face, the turning sign of its loop (+1 direct for its rank), the edge's key, and the
// mark (1: the face's orientation is to be carried across it).
struct EdgeUse {
  I4 edge, face, sense, loopSign, key, mark;

  static constexpr I4 kWords = 6;  // 32-bit words
};
static_assert(sizeof(EdgeUse) == 24 && offsetof(EdgeUse, edge) == 0 && offsetof(EdgeUse, face) == 4 &&
              offsetof(EdgeUse, sense) == 8 && offsetof(EdgeUse, loopSign) == 12 && offsetof(EdgeUse, key) == 16 &&
              offsetof(EdgeUse, mark) == 20);

// A key and the record that holds it, for the lookup of a key's records.
struct KeyEntry {
  I4 key, record;
};
static_assert(sizeof(KeyEntry) == 8);

bool truth(std::int8_t b) { return (b & 1) != 0; }

// ---- one face against the solid ----

// The point of the support at (iu, iv, u, v) and its unit normal; false when none.
bool pointAndNormal(const std::byte* support, I4 kind, I4 iu, I4 iv, R8 u, R8 v, R8* p, R8* n) {
  if (kind == cls::kCellSurface)
    return pnsur(support, &u, &v, &iu, &iv, 1, &p[0], &p[1], &p[2], &n[0], &n[1], &n[2]) == 0 && vor(n) > 0;
  R8 d = 0;
  if (eqcarp(reinterpret_cast<const R8*>(support), n[0], n[1], n[2], d) != 0) return false;
  return cls::supportPoint(support, kind, u, v, 1, 1, p);
}

void orientOne(bool cap, const I4* faces, I4 count, I4 face, std::int8_t& orient, I4& ier) {
  ier = 0;
  const R8 h = cap ? blk::TOL(1) : 1.1 * blk::TOL(1);
  I4 length = 0, record = 0, edges = 0, support = 0, kind = 0;
  if (adrfac(face, length, record, edges, support, kind) != 1) {
    ier = ier::kAddressNotFound;
    return;
  }
  I4 cursor = 0;
  for (bool first = true;; first = false) {
    I4 iu = 1, iv = 1, e = 0;
    R8 u = 0, v = 0;
    if (first) {
      ppufac(iu, iv, u, v, face, e);
    } else {
      I4 flag = 0, part = 0;
      do {
        if (lecpsu(face, cursor, cursor, flag, part) != 0) {
          ier = kUndecided;
          return;
        }
      } while (flag != 0);
      ppifac(iu, iv, u, v, face, cursor, e);
    }
    if (e == kNoPoint || e == kTooManyTrials) continue;
    if (e != 0) {
      ier = e;
      return;
    }
    R8 p[3], n[3] = {0, 0, 0};
    if (!pointAndNormal(blk::zoneStart(support), kind, iu, iv, u, v, p, n)) continue;
    const R8 plus[3] = {p[0] + h * n[0], p[1] + h * n[1], p[2] + h * n[2]};
    const R8 minus[3] = {p[0] - h * n[0], p[1] - h * n[1], p[2] - h * n[2]};
    I4 r1 = 0, r2 = 0;
    if (cap) {
      pptvo1(faces, count, plus, r1, ier);
      if (ier == 0) pptvo1(faces, count, minus, r2, ier);
      if (ier != 0) return;
      if (r1 == r2) continue;
      orient = r1 == 1 || r2 == -1 ? kTrue : kFalse;
      return;
    }
    I4 n1 = 0, n2 = 0;
    pptvo2(faces, count, plus, n, r1, n1, ier);
    if (ier == 0) pptvo2(faces, count, minus, n, r2, n2, ier);
    if (ier != 0) return;
    if (n1 == face && (r1 == 1 || r1 == -1)) {
      orient = r1 == 1 ? kTrue : kFalse;
      return;
    }
    if (n2 == face && (r2 == 1 || r2 == -1)) {
      orient = r2 == 1 ? kFalse : kTrue;
      return;
    }
    if (r1 != r2 && r1 != 0 && r2 != 0) {
      orient = r1 == 1 ? kTrue : kFalse;
      return;
    }
  }
}

// ---- the faces of a skin or a volume ----

class Propagation {
 public:
  Propagation(bool volume, const I4* faces, I4 n, std::int8_t* flags, I4& ier)
      : volume_(volume), faces_(faces), n_(n), flags_(flags), ier_(ier) {}

  void run() {
    ier_ = 0;
    const I4 stage = body();
    if (stage >= 0 && ier_ != 0) trace::failure(trace::ierHundred(ier_, stage), kName);
  }

 private:
  I4 fail(I4 code, I4 stage) {
    ier_ = code;
    return stage;
  }

  EdgeUse use(I4 r) { return rec::get<EdgeUse>(&records_(EdgeUse::kWords * I8(r - 1) + 1), 0); }
  void put(I4 r, const EdgeUse& u) { rec::put(&records_(EdgeUse::kWords * I8(r - 1) + 1), 0, u); }
  I4& link(I4 r) { return chains_(r); }
  I4& firstOf(I4 face) { return chains_(e_ + face); }
  I4& head(I4 r) { return chains_(e_ + n_ + 1 + r); }
  KeyEntry* keys() { return reinterpret_cast<KeyEntry*>(&chains_(2 * I8(e_) + n_ + 2)); }
  std::int8_t* loopFlags() { return reinterpret_cast<std::int8_t*>(&records_(EdgeUse::kWords * I8(e_) + m_ + 1)); }
  std::int8_t& visited(I4 face) { return loopFlags()[face - 1]; }

  // 0, or the stage of the failure (IER set).
  I4 body() {
    if (n_ < 1) return fail(kInconsistent, 5);
    for (I4 i = 0; i < n_; ++i) {
      I4 c = 0;
      lectp0(faces_[i], c);
      e_ += c;
      m_ = std::max(m_, c);
    }
    m_ = std::max(m_, n_);
    if (!records_.reserve(EdgeUse::kWords * e_ + 2 * m_) || !chains_.reserve(4 * e_ + n_ + 1))
      return fail(ier::kAllocationRefused, 1);
    for (I4 i = 1; i <= n_; ++i) {
      const I4 stage = recordsOf(i);
      if (stage != 0) return stage;
    }
    firstOf(n_ + 1) = count_ + 1;
    chain();
    // The seed.
    I4 seed = 1;
    if (volume_) {
      seed = 0;
      for (I4 s = 1; s <= n_ && seed == 0; ++s) {
        std::int8_t flag = kFalse;
        ornfac(faces_, n_, faces_[s - 1], flag, ier_);
        if (ier_ == kUndecided || ier_ == kNoPoint) {
          ier_ = 0;
          continue;
        }
        if (ier_ != 0) return 6;
        flags_[s - 1] = flag;
        seed = s;
      }
      if (seed == 0) return fail(kInconsistent, 5);
    } else {
      flags_[0] = kTrue;
    }
    for (I4 f = 1; f <= n_; ++f) visited(f) = 0;
    visited(seed) = 1;
    markFace(seed);
    const I4 stage = passes();
    if (stage != 0) return stage;
    if (setAside_) return fail(kDisagreement, 6);  // a disagreement stands
    for (I4 f = 1; f <= n_; ++f)
      if (visited(f) == 0) return fail(kDisagreement, 0);
    return 0;
  }

  // The records of the edges of face i.
  I4 recordsOf(I4 i) {
    const I4 face = faces_[i - 1];
    firstOf(i) = count_ + 1;
    I4 address = 0, length = 0;
    if (adres1(face, kLoopZone, address, length) != 0) return fail(ier::kAddressNotFound, 2);
    const I4 nl = rec::FaceLoopTable::loops(blk::zoneStart(address));
    if (nl > 4 * m_) return fail(kInconsistent, 2);
    I4* senses = &records_(EdgeUse::kWords * I8(e_) + 1);
    sensfa(face, senses, ier_);
    if (ier_ != 0) return 3;
    pptfax(face, loopFlags(), ier_);
    if (ier_ != 0) return 4;
    const std::byte* table = blk::zoneStart(address);
    I4 cursor = 0, flag = 0, edge = 0, k = 0, loop = 1, lastOfLoop = nl >= 1 ? rec::FaceLoopTable::edges(table, 1) : 0;
    while (lecpas(face, cursor, cursor, flag, edge) == 0) {
      if (flag != 0) continue;
      ++k;
      while (k > lastOfLoop && loop < nl) lastOfLoop += rec::FaceLoopTable::edges(table, ++loop);
      if (k > lastOfLoop || count_ >= e_) return fail(kInconsistent, 2);  // an edge in no loop
      const bool positive = truth(loopFlags()[loop - 1]);
      I4 key = edge, e = 0;
      recbig(kEdgeChain, edge, key, e);
      put(++count_, {edge, i, records_(EdgeUse::kWords * I8(e_) + k), (loop == 1) == positive ? 1 : -1, key, 0});
    }
    return 0;
  }

  // The records of one key chained: each to the one before with its key, each knowing the
  // last.
  void chain() {
    if (count_ == 0) return;
    KeyEntry* k = keys();
    for (I4 r = 1; r <= count_; ++r) k[r - 1] = {use(r).key, r};
    std::sort(k, k + count_, [](const KeyEntry& a, const KeyEntry& b) {
      return a.key != b.key ? a.key < b.key : a.record < b.record;
    });
    for (I4 a = 0; a < count_;) {
      I4 b = a;
      while (b + 1 < count_ && keys()[b + 1].key == keys()[a].key) ++b;
      for (I4 x = a; x <= b; ++x) {
        link(keys()[x].record) = x == a ? 0 : keys()[x - 1].record;
        head(keys()[x].record) = keys()[b].record;
      }
      a = b + 1;
    }
  }

  // Calls f(q) for every record q with r's key.
  template <class F>
  void sameKey(I4 r, F&& f) {
    if (chains_on_) {
      for (I4 q = head(r); q != 0; q = link(q)) f(q);
      return;
    }
    const I4 key = use(r).key;
    for (I4 q = 1; q <= count_; ++q)
      if (use(q).key == key) f(q);
  }

  void markFace(I4 face) {
    auto mark = [&](I4 r) {
      EdgeUse u = use(r);
      u.mark = 1;
      put(r, u);
    };
    if (!reordered_) {
      for (I4 r = firstOf(face); r < firstOf(face + 1); ++r) mark(r);
      return;
    }
    for (I4 r = 1; r <= count_; ++r)
      if (use(r).face == face) mark(r);
  }

  I4 passes() {
    const R8 l0 = 5.0 * blk::TOL(2);
    for (bool oriented = true; oriented;) {
      oriented = false;
      I4 lastActive = count_;
      for (I4 r = 1; r <= count_;) {
        const EdgeUse ur = use(r);
        if (ur.mark != 1) {
          ++r;
          continue;
        }
        I4 other = 0, others = 0;
        sameKey(r, [&](I4 q) {
          if (q != r) {
            other = q;
            ++others;
          }
        });
        if (others != 1) {
          ++r;
          continue;
        }
        const EdgeUse uq = use(other);
        const I4 negatives = (ur.sense < 0) + (ur.loopSign < 0) + (uq.sense < 0) + (uq.loopSign < 0);
        const bool mine = truth(flags_[ur.face - 1]);
        const bool wanted = negatives % 2 == 1 ? mine : !mine;
        if (visited(uq.face) == 0) {
          flags_[uq.face - 1] = wanted ? kTrue : kFalse;
          visited(uq.face) = 1;
          markFace(uq.face);
          sameKey(r, [&](I4 q) {
            EdgeUse u = use(q);
            u.mark = 0;
            put(q, u);
          });
          oriented = true;
          ++r;
          continue;
        }
        if (truth(flags_[uq.face - 1]) == wanted) {
          ++r;
          continue;
        }
        // A disagreement: ignored across a tiny edge, else set aside for the end.
        R8 chord = 0.0, length = 0.0;
        if (!edgeSize(uq.edge, chord, length)) return fail(ier::kIndexOutOfRange, 8);
        if (chord < l0) {
          if (length < l0) {
            ++r;
            continue;
          }
          return fail(kDisagreement, 6);
        }
        if (r >= lastActive) return fail(kDisagreement, 6);
        chains_on_ = false;
        reordered_ = true;
        setAside_ = true;
        EdgeUse moved = ur;
        moved.mark = 0;
        put(r, use(lastActive));
        put(lastActive, moved);
        --lastActive;
      }
    }
    return 0;
  }

  // The distance between the ends of an edge in space and its length; false when its ends
  // cannot be evaluated.
  static bool edgeSize(I4 edge, R8& chord, R8& length) {
    I4 words = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
    if (adrare(edge, words, curve, limits, limitsLength, support, kind) != 1) return false;
    I4 a1 = 0, a2 = 0;
    R8 t1 = 0, t2 = 0, p[3], q[3];
    if (mnpext(cls::kEdgeType, blk::zoneStart(curve), blk::zoneStart(limits), kind, blk::zoneStart(support), a1, a2,
               t1, t2, p, q) != 0)
      return false;
    chord = std::sqrt(cadis(p, q));
    length = chord;
    longa2(kind, blk::zoneStart(support), blk::zoneStart(curve), blk::zoneStart(limits), length);
    return true;
  }

  const bool volume_;
  const I4* faces_;
  const I4 n_;
  std::int8_t* flags_;
  I4& ier_;
  I4 e_ = 0, m_ = 0, count_ = 0;
  bool chains_on_ = true, reordered_ = false, setAside_ = false;
  work::Words records_, chains_;
};

}  // namespace

extern "C" {

void ornfac(const I4* faces, cI count, cI face, std::int8_t& orient, I ier) { orientOne(false, faces, count, face, orient, ier); }

void orncap(const I4* faces, cI count, cI face, std::int8_t& orient, I ier) { orientOne(true, faces, count, face, orient, ier); }

void ornsk1(const I4* faces, cI count, std::int8_t* flags, I ier) { Propagation(false, faces, count, flags, ier).run(); }

void ornvo1(const I4* faces, cI count, std::int8_t* flags, I ier) { Propagation(true, faces, count, flags, ier).run(); }

void ornski(cI skin, I ier) {
  ier = 0;
  I4 n = 0;
  lectp0(skin, n);
  work::Words list;
  if (!list.reserve(2 * n + 500)) {
    ier = ier::kAllocationRefused;
    return;
  }
  I4 cursor = 0, flag = 0, part = 0, faces = 0;
  while (faces < n) {
    if (lecpsu(skin, cursor, cursor, flag, part) != 0) {
      ier = kInconsistent;  // fewer faces than the skin counts: nothing to write
      return;
    }
    if (flag == 0) list(++faces) = part;
  }
  auto* flags = reinterpret_cast<std::int8_t*>(&list(n + 1));
  ornsk1(list.data(), n, flags, ier);
  if (ier != 0) return;
  const I4 words = rec::SkinOrientation::words(n);
  work::Words zone;
  if (!zone.reserve(2 * words)) {
    ier = ier::kAllocationRefused;
    return;
  }
  for (I4 k = 1; k <= 2 * words; ++k) zone(k) = 0;
  flags = reinterpret_cast<std::int8_t*>(&list(n + 1));
  for (I4 i = 1; i <= n; ++i) rec::SkinOrientation::setValue(zone.data(), i, truth(flags[i - 1]) ? 1.0f : -1.0f);
  const std::int8_t no = 0;
  I4 address = 0;
  ajodes(skin, kSkinZone, words, zone.data(), no, address, ier);
}

}  // extern "C"
