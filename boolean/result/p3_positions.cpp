// Skin positions and their consistency (iss320): the faces forced by option tag 1 (iss321,
// iss371), the number of skins meeting at each boundary edge (iss322, with the hook iss32a),
// each skin's position against the other operand (iss323), and, when every operand can be
// positioned against, the parity of inside and outside skins around the seam edges made
// consistent by forcing or inverting positions.  iss324 carries a decided position across
// twin edges.
//
// Writes SkinRecord words 6 to 9, EdgeSkinTable word 3 of the boundary edges and the
// SkinPositionMatrix; reads option tag 1 (its groups' flag words are its scratch).

#include <cstdlib>
#include <cstring>

#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/rayfaces.h"
#include "shared/options.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/workbase.h"

namespace {

using namespace p3;

constexpr I4 kPositionable = 2;
// Both travel through the ier argument of iss323 and iss325: -666 goes in to ask for a check, and
// -9999 comes back when the check contradicts the present position.
constexpr I4 kCheckingMode = -666, kDisagreement = -9999;
constexpr I2 kForcedTag = 1;

// ---- option tag 1 ----
// The option's 8-byte words from 1 (the header); its 32-bit items from 1 (two a word).
class ForcedOption {
 public:
  // The option is read and flagged in place and is not owned. Call wellFormed before the other
  // methods, since they trust the counts stored in the option.
  explicit ForcedOption(std::byte* header) : h_(header) {}
  I4 length() const { return i2(1); }
  I4 sign() const { return i2(3); }
  I4 groups() const { return i2(4); }
  I4 L() const { return i2(5); }
  I4 N() const { return i2(6); }
  // The list starts after two header words: face 1 is 32-bit item 5, at byte 16.
  I4 face(I4 i) const { return item(4 + i); }  // i from 1
  // Group g's first word (from 1), its length in words and face count; false when the
  // groups leave the option.
  bool groupAt(I4 g, I4& word) const {
    // Groups vary in length, so each search walks from the first one. A length below 1 would keep
    // the walk from advancing and ends it.
    word = L() + 2;
    for (I4 k = 1; k < g; ++k) {
      const I4 len = i2At(word, 1);
      if (len < 1) return false;
      word += len;
    }
    return word >= 1 && word <= length();
  }
  I4 groupCount(I4 word) const { return i2At(word, 2); }
  // The faces of a group start in the word after its first: for a group at word 5 the flag is at
  // byte 36 and face 1 is item 11, at byte 40.
  I4 groupFace(I4 word, I4 i) const { return item(2 * word + i); }
  // This is a reference into the option itself, so setting a flag changes the caller's option
  // data.
  I4& groupFlag(I4 word) { return *reinterpret_cast<I4*>(h_ + 8 * (word - 1) + 4); }
  bool listsFace(I4 word, I4 m) const {
    for (I4 i = 1; i <= groupCount(word); ++i)
      if (groupFace(word, i) == m) return true;
    return false;
  }
  bool listed(I4 m) const {
    for (I4 i = 1; i <= N(); ++i)
      if (face(i) == m) return true;
    return false;
  }
  // Every count and group stays inside the option's own length.
  bool wellFormed() const {
    const I4 len = length();
    // The face list must end within the option: a length of 4 words holds 8 items, which leaves
    // room for 4 faces after the header.
    if (len < 2 || N() < 0 || groups() < 0 || 4 + N() > 2 * len) return false;
    I4 word = L() + 2;
    for (I4 g = 1; g <= groups(); ++g) {
      if (word < 3 || word > len) return false;
      const I4 glen = i2At(word, 1), count = i2At(word, 2);
      // A group may end exactly on the last word: with 8 words, a group at word 7 may be 2 words
      // long and list 2 faces.
      if (glen < 1 || count < 0 || 2 * word + count > 2 * len || word + glen > len + 1) return false;
      word += glen;
    }
    return true;
  }

 private:
  // Copying the bytes avoids any demand on alignment, and the signed 16-bit value keeps its sign
  // when widened.
  I4 i2(I4 k) const {  // 16-bit item k from 1
    I2 v;
    std::memcpy(&v, h_ + 2 * (k - 1), sizeof v);
    return v;
  }
  I4 i2At(I4 word, I4 k) const { return i2(4 * (word - 1) + k); }
  I4 item(I4 k) const {
    I4 v;
    std::memcpy(&v, h_ + 4 * (k - 1), sizeof v);
    return v;
  }
  std::byte* h_;
};

// A growing list of 32-bit numbers in a WorkArea of `data` (at least 100 words).
bool append(WorkArea& list, I4 value) {
  return appendItem(list, value, [](I4 capacity) { return capacity == 0 ? 100 : 2 * capacity; });
}
I4& entry(WorkArea& list, I4 k) { return listItem(list, k); }

// The faces of edge x's neighbourhood: its equivalence ring, or its twin ring without one.
template <class Visit>
void neighbourEdges(I4 x, Visit&& visit) {
  // Without an equivalence ring the twin links are followed until they return to x or leave the
  // table. The step limit ends a chain that loops without passing through x.
  if (hasRing(x)) {
    forEachRingEdge(x, [&](I4 y) {
      visit(y);
      return true;
    });
    return;
  }
  const I4 n = wb::areTable().NBX;
  I4 y = wb::are(x).I4AJUM;
  for (I4 steps = 0; y >= 1 && y <= n && y != x && steps < n; ++steps) {
    visit(y);
    y = wb::are(y).I4AJUM;
  }
}

template <class Visit>
void forEachOperandFace(const I4* list, I4 count, Visit&& visit) {
  // isblvf moves the domain and face cursors on until it returns non-zero. The limit by the face
  // table's size stops a damaged chain from running for ever.
  const I4 nFac = wb::facTable().NBX;
  for (I4 i = 0; i < count; ++i) {
    I4 domain = 0, face = 0;
    for (I4 steps = 0; steps <= nFac && isblvf(list[i], domain, face, face) == 0; ++steps)
      if (wb::exists(Entity::FAC, face)) visit(face);
  }
}

// ---- consistency around the seam ----
struct Vote {
  // False means that some skin at the edge is still unknown, so the counts must not be used.
  bool conclusive = true;
  I4 out = 0, in = 0, other = 0;
  I4 total() const { return out + in + other; }
  void add(I4 position) {
    if (position == 1)
      ++out;
    else if (position == -1)
      ++in;
    else
      ++other;
  }
};

class Consistency {
 public:
  Consistency(WorkAreaBlock& block, I4 skins, const I4* l1, I4 c1, const I4* l2, I4 c2, V options)
      : block_(block), t_(block), skins_(skins), l1_(l1), c1_(c1), l2_(l2), c2_(c2), options_(options) {}

  void firstSweep() {
    const FixedTables t(t_);  // no table is taken meanwhile
    // All flags are cleared before the main loop because a skin's edges also set the flags of its
    // neighbours. From here on 1 means consistent, -1 doubtful and 0 not yet judged.
    for (I4 k = 1; k <= skins_; ++k) t.skin(k).flag = 0;
    for (I4 k = 1; k <= skins_; ++k) {
      Skin& s = t.skin(k);
      // A skin without a position has no vote to compare; it passes if one of its faces has a
      // partner, and is otherwise left for repair.
      if (s.position == 0) {
        bool partner = false;
        forEachSkinFace(t, k, [&](I4 f) {
          partner = t.face(f).partner != 0;
          return !partner;
        });
        s.flag = partner ? 1 : -1;
        continue;
      }
      forEachBoundaryEdge(t, k, [&](I4 e) {
        Vote v;
        v.add(s.position);
        forEachRingEdge(e, [&](I4 x) {
          const I4 o = t.edge(x).skin;
          if (wb::are(x).I4AS1 < 0 || o < 1 || t.skin(o).state == 0 || t.skin(o).position == 0) {
            v.conclusive = false;
            return false;
          }
          v.add(t.skin(o).position);
          return true;
        });
        if (!v.conclusive) return true;
        // With no other votes, an even total and an even outside count make the inside count even
        // too. Two out and two in agree; three out and one in do not, nor do one and one.
        const bool even = v.total() % 2 == 0 && v.out % 2 == 0 && v.other == 0;
        if (even) {
          s.flag = 1;
          forEachRingEdge(e, [&](I4 x) {
            t.skin(t.edge(x).skin).flag = 1;
            return true;
          });
        } else {
          // Doubt is written only over 0, while an even edge writes 1 over anything, so one
          // consistent edge clears a skin whatever the order of the edges.
          if (s.flag == 0) s.flag = -1;
          forEachRingEdge(e, [&](I4 x) {
            Skin& o = t.skin(t.edge(x).skin);
            if (o.flag == 0) o.flag = -1;
            return true;
          });
        }
        return true;
      });
    }
  }

  // Repair sweeps until one changes nothing.
  void repair() {
    // Each sweep that changes something sets at least one flag to 1, and such skins are skipped
    // afterwards, so skins_ + 1 sweeps are enough.
    for (I4 sweep = 0; sweep <= skins_; ++sweep) {
      bool changed = false;
      for (I4 k = 1; k <= skins_; ++k) {
        Skin& s = t_.skin(k);
        if (s.flag >= 1) continue;
        bool settled = false;
        forEachBoundaryEdge(t_, k, [&](I4 e) {
          Vote v;
          v.add(s.position);
          forEachRingEdge(e, [&](I4 x) {
            const I4 o = t_.edge(x).skin;
            const Skin& r = t_.skin(o);
            // Neighbours vote here only once they are flagged consistent, so corrections spread
            // outwards from settled skins and never rest on doubtful ones.
            if (wb::are(x).I4AS1 < 0 || o < 1 || r.state == 0 || r.position == 0 || r.flag != 1) {
              v.conclusive = false;
              return false;
            }
            v.add(r.position);
            return true;
          });
          // The vote includes this skin, so it takes three settled neighbours. The first such edge
          // decides and the remaining edges are not looked at.
          if (!v.conclusive || v.total() != 4) return true;
          settled = true;
          s.flag = 1;
          if (s.position == 0) {
            // The missing vote goes to the side with the odd count: one out and two in give
            // position 1, two out and one in give -1, and both end at two and two.
            if (v.out % 2 != 0) {
              s.position = 1;
              trace::failure(k, "FORCE-PEAU1;");
            } else if (v.in % 2 != 0) {
              s.position = -1;
              trace::failure(k, "FORCE-PEAU2;");
            }
          } else if (v.out % 2 != 0) {
            // Turning this skin over makes both counts even: three out and one in become two and
            // two if the skin was out, or four and none if it was in.
            s.position = -s.position;
            trace::failure(k, "INV-PEAU2;");
          }
          return false;
        });
        // No edge could decide, so the skin is located again in checking mode. A disagreement
        // turns it over, a return of 0 confirms it, and any other error leaves it doubtful for a
        // possible later sweep. The position returned is not used.
        if (!settled && s.position != 0) {
          I4 position = 0, ier = kCheckingMode;
          iss323(block_, k, skins_, l1_, c1_, l2_, c2_, options_, position, ier);
          if (ier == kDisagreement) {
            s.flag = 1;
            s.position = -s.position;
            trace::failure(k, "INV-PEAU1;");
            settled = true;
          } else if (ier == 0) {
            s.flag = 1;
            settled = true;
          }
        }
        changed = changed || settled;
      }
      if (!changed) return;
    }
  }

 private:
  WorkAreaBlock& block_;
  Tables t_;
  I4 skins_;
  const I4 *l1_;
  I4 c1_;
  const I4* l2_;
  I4 c2_;
  V options_;
};

// Each volume must exist and lead through I4VPR to an existing domain of the required kind. An
// empty list passes.
bool positionable(const I4* list, I4 count) {
  for (I4 i = 0; i < count; ++i) {
    if (!wb::exists(Entity::VOL, list[i])) return false;
    const I4 d = wb::vol(list[i]).I4VPR;
    if (!wb::exists(Entity::DOM, d) || wb::dom(d).kind != kPositionable) return false;
  }
  return true;
}

bool inList(const I4* list, I4 count, I4 v) {
  for (I4 i = 0; i < count; ++i)
    if (list[i] == v) return true;
  return false;
}

}  // namespace

extern "C" {

// Faces touching all groups are stored as positive numbers, and those that merely have a suitable
// neighbour on every edge as negative ones. The sign is only a rank used to choose at the end, and
// the list returned holds positive numbers. It must come in empty.
I4 iss371(V option, const I4* list1, cI count1, const I4* list2, cI count2, WorkArea& faceList, I ier) {
  ier = 0;
  ForcedOption o(static_cast<std::byte*>(option));
  if (!o.wellFormed()) {
    ier = ier::kBadMode;
    trace::failure(trace::stepHundred(1, ier), "ISS371;");
    return 1;
  }
  auto refused = [&]() {
    ier = ier::kAllocationRefused;
    trace::failure(3601, "ISS371;");
    return 1;
  };
  // The work faces of both operands whose model face is listed.
  I4 fixed[16];
  work::Words collected(fixed, 16);
  I4 n = 0;
  bool full = false;
  auto collect = [&](I4 f) {
    // The visitor cannot stop the walk over the faces, so after a refused allocation the full flag
    // turns the remaining calls into no-ops.
    if (full || !o.listed(wb::fac(f).IFJELO)) return;
    if (n >= collected.capacity() && !collected.reserve(2 * collected.capacity())) {
      full = true;
      return;
    }
    collected(++n) = f;
  };
  forEachOperandFace(list1, count1, collect);
  forEachOperandFace(list2, count2, collect);
  if (full) return refused();
  I4 positives = 0, negatives = 0;
  for (I4 i = 1; i <= n; ++i) {
    const I4 f = collected(i);
    const I4 own = wb::fac(f).IFJELO;
    I4 word = 0;
    // The group flags belong to one face at a time and are cleared before its edges are walked.
    for (I4 g = 1; g <= o.groups(); ++g)
      if (o.groupAt(g, word)) o.groupFlag(word) = 0;
    bool candidate = true;
    I4 loop = 0, x = 0;
    for (I4 steps = 0; steps <= wb::areTable().NBX && isblva(f, loop, x, x) == 0; ++steps) {
      bool groupMet = false, otherMet = false, disqualified = false;
      neighbourEdges(x, [&](I4 y) {
        const I4 f2 = wb::are(y).I4ANF;
        if (!wb::exists(Entity::FAC, f2)) return;
        const I4 m = wb::fac(f2).IFJELO;
        bool inGroup = false;
        for (I4 g = 1; g <= o.groups(); ++g)
          if (o.groupAt(g, word) && o.listsFace(word, m)) {
            o.groupFlag(word) = 1;
            inGroup = true;
          }
        // When a single face is listed, a neighbour outside all groups rules the edge out unless a
        // group face was met before it, so the order of the ring matters.
        if (o.N() == 1 && !inGroup && !groupMet) disqualified = true;
        if (inGroup) groupMet = true;
        if (m != own && o.listed(m)) otherMet = true;
      });
      if (disqualified || (!groupMet && !otherMet)) candidate = false;
    }
    // With no groups at all this stays true, and every collected face is taken as positive.
    bool all = true;
    for (I4 g = 1; g <= o.groups(); ++g)
      if (o.groupAt(g, word) && o.groupFlag(word) != 1) all = false;
    if (all || candidate) {
      if (!append(faceList, all ? f : -f)) return refused();
      ++(all ? positives : negatives);
    }
  }
  // No face met either condition, so all the collected faces are used.
  if (faceList.count == 0) {
    for (I4 i = 1; i <= n; ++i)
      if (!append(faceList, collected(i))) return refused();
  } else if (positives > 0 && negatives > 0) {
    // Positive faces displace the weaker negative ones. Packing in place works because kept never
    // passes k: 4, -7, 9 becomes 4, 9.
    I4 kept = 0;
    for (I4 k = 1; k <= faceList.count; ++k)
      if (entry(faceList, k) > 0) entry(faceList, ++kept) = entry(faceList, k);
    faceList.count = kept;
  } else if (negatives > 0) {
    // Only weaker candidates were found, so they are accepted and lose their mark.
    for (I4 k = 1; k <= faceList.count; ++k) entry(faceList, k) = std::abs(entry(faceList, k));
  }
  return 0;
}

I4 iss321(WorkAreaBlock& block, cI skinCount, const I4* list1, cI count1, const I4* list2, cI count2, V options,
          I ier) {
  ier = 0;
  (void)skinCount;
  if (options == nullptr) return 0;
  Tables t(block);
  I4 step = 0;
  TaggedOptionList(options).forEach([&](const TaggedOptionList::Option& option) {
    if (option.tag() != kForcedTag) return true;
    std::byte* header = const_cast<std::byte*>(option.header());
    // Each option gets its own list, which is freed below on success and failure alike.
    WorkArea faces{0, 1, 0, 0};
    I4 e = 0;
    if (iss371(header, list1, count1, list2, count2, faces, e) != 0) {
      ier = e;
      step = 1;
    } else {
      const I4 sign = ForcedOption(header).sign();
      const I4 forced = sign > 0 ? 1 : sign < 0 ? -1 : 0;
      for (I4 k = 1; k <= faces.count && forced != 0; ++k) {
        Skin& s = t.skin(t.face(entry(faces, k)).skin);
        // A negative product means that an earlier face or option forced this skin the other way.
        // The forcing is dropped and the call fails, while repeating the same sign is harmless.
        if (s.forced * forced < 0) {
          s.forced = 0;
          ier = ier::kBadMode;
          step = 2;
          break;
        }
        s.forced = forced;
      }
    }
    if (faces.handle != 0) detes(faces.handle);
    return step == 0;
  });
  if (step == 0) return 0;
  trace::failure(trace::stepHundred(step, ier), "ISS321;");
  return 1;
}

// The default answer of 0 keeps a count of four as it is; an answer of 1 would make iss322 store
// kHookedFour instead.
I4 iss32a(WorkAreaBlock&, cI, I answer, I ier) {
  answer = 0;
  ier = 0;
  return 0;
}

I4 iss322(WorkAreaBlock& block, cI mode, cI skinCount, cV, I ier) {
  ier = 0;
  (void)mode;
  const FixedTables t{Tables(block)};  // no table is taken meanwhile
  const I4 nAre = wb::areTable().NBX;
  bool falseSeam = false;
  I4 step = 0;
  for (I4 k = 1; k <= skinCount && step == 0; ++k) {
    const I4 own = operandOf(t.skin(k));
    forEachBoundaryEdge(t, k, [&](I4 e) {
      I4 count = 0, members = 0;
      bool other = false;
      // The walk starts at e itself and follows I4AEQU, so e is counted too. It ends on returning
      // to e, on a link to itself, a zero link or an edge that is not live, with the table size as
      // the last limit.
      for (I4 x = e, steps = 0; steps <= nAre; ++steps) {
        ++members;
        const AreRecord& a = wb::are(x);
        const bool noTwin = a.I4AJUM <= 0;
        // Skipped edges still count as ring members but not as skins meeting at the edge. If the
        // chain ends with a zero link on a skipped edge, the call fails.
        const bool skip = a.I4AS1 < 1 || a.I4ASUI == -1 || noTwin;
        if (noTwin) trace::failure(x, "DANS I4FCOU;");
        if (!skip) {
          ++count;
          const I4 s = t.edge(x).skin;
          if (s > 0 && operandOf(t.skin(s)) != own) other = true;
        }
        const I4 next = a.I4AEQU;
        if (next == 0) {
          if (skip) {
            ier = ier::kReadFailed;
            step = 3;
            return false;
          }
          break;
        }
        if (next == e || next == x) break;
        if (!liveEdge(next)) break;
        x = next;
      }
      if (count == 4) {
        I4 answer = 0, e2 = 0;
        if (iss32a(block, e, answer, e2) != 0) {
          ier = e2;
          step = 1;
          return false;
        }
        if (answer == 1) count = kHookedFour;
      }
      t.edge(e).cls = count;
      // A ring of several edges whose skins all belong to one operand is not a seam between the
      // two. It is traced once at the end and does not make the call fail.
      if (members > 1 && !other) falseSeam = true;
      return true;
    });
  }
  if (step != 0) {
    trace::failure(trace::stepHundred(step, ier), "ISS322;");
    return 1;
  }
  if (falseSeam) trace::failure(777, "CPCM FAUSSES COUPANTES;");
  return 0;
}

I4 iss323(WorkAreaBlock& block, cI skin, cI skinCount, const I4* list1, cI count1, const I4* list2, cI count2, cV,
          I position, I ier) {
  // ier is an input here as well, so the mode must be read before it is cleared.
  const bool checking = ier == kCheckingMode;
  ier = 0;
  position = 1;
  Tables t(block);
  const I4 volume = faceVolume(t.skin(skin).firstFace);
  const bool first = inList(list1, count1, volume);
  const I4* other = first ? list2 : list1;
  const I4 count = first ? count2 : count1;
  // The matrix holds the rows of list 1's volumes first, then those of list 2. With one volume in
  // list 1 and 5 skins, skin 3 of list 1 against the first volume of list 2 goes to 1 * 5 + 3 = 8.
  const I4 rowBase = first ? count1 : 0;
  I4 step = 0;
  auto locate = [&](I4 v, I4& answer) {
    I4 e = checking ? kCheckingMode : 0;
    iss325(block, skin, v, answer, e);
    if (e == kDisagreement) {
      ier = kDisagreement;
      return false;
    }
    if (e != 0) {
      ier = e;
      step = 1;
      return false;
    }
    return true;
  };
  I4 nearVolume = 0, nearAnswer = 0;
  const I4 firstEdge = t.skin(skin).firstEdge;
  if (firstEdge != 0) {
    I4 neighbour = 0, neighbourEdge = 0, e = 0;
    if (iss32b(block, 14, 0, skin, firstEdge, neighbour, neighbourEdge, e) != 0) {
      ier = e;
      step = 2;
    } else if (neighbour > 0 && liveEdge(neighbourEdge)) {
      // The volume of the seam neighbour is tried first. An answer of -1 or 0 settles the skin at
      // once, without a matrix entry; any other answer is kept so that the loop need not locate it
      // again.
      nearVolume = faceVolume(wb::are(neighbourEdge).I4ANF);
      if (locate(nearVolume, nearAnswer)) {
        if (nearAnswer == -1 || nearAnswer == 0) {
          position = nearAnswer;
          return 0;
        }
      }
    }
  }
  for (I4 i = 0; i < count && step == 0 && ier == 0; ++i) {
    I4 answer = 0;
    if (other[i] == nearVolume && nearVolume != 0)
      answer = nearAnswer;
    else if (!locate(other[i], answer))
      break;
    t.position(I8(rowBase + i) * skinCount + skin) = I2(answer);
    // Position 1 stands only if no volume of the other operand answers -1 or 0; the first such
    // answer ends the search.
    if (answer == -1 || answer == 0) {
      position = answer;
      break;
    }
  }
  // A disagreement is an answer to the checking caller, so it is returned without a trace.
  if (ier == kDisagreement) return 1;
  if (step == 0) return 0;
  trace::failure(trace::stepHundred(step, ier), "ISS323;");
  return 1;
}

I4 iss324(WorkAreaBlock& block, cI state, cI skin, cI skinCount, cV, I ier) {
  ier = 0;
  Tables t(block);
  Skin& s = t.skin(skin);
  if ((s.position != 1 && s.position != -1) || (state != 1 && state != 2) || !growWorkList(block, skinCount)) {
    ier = ier::kReadFailed;
    trace::failure(trace::stepHundred(1, ier), "ISS324;");
    return 1;
  }
  // The flags serve as queue marks here: 0 is not reached, 1 is waiting and -1 is done. A skin
  // whose flag is not 0 on entry is never given a position.
  s.flag = 1;
  I4 listed = 1;
  t.work(1) = skin;
  for (I4 i = 1; i <= listed; ++i) {
    const I4 k = t.work(i);
    if (t.skin(k).flag != 1) continue;
    forEachBoundaryEdge(t, k, [&](I4 e) {
      I4 neighbour = 0, neighbourEdge = 0, e2 = 0;
      // An edge whose neighbour cannot be found is passed over, and the spread goes on through the
      // others.
      if (iss32b(block, 1, 0, k, e, neighbour, neighbourEdge, e2) != 0 || neighbour < 1) return true;
      Skin& n = t.skin(neighbour);
      if (n.flag != 0 || listed >= t.workRoom()) return true;
      // Crossing a twin edge changes side, so signs alternate: 1, then -1 for the neighbour, then
      // 1 for the next. A skin already reached keeps its first value.
      n.position = -t.skin(k).position;
      n.flag = 1;
      t.work(++listed) = neighbour;
      return true;
    });
    t.skin(k).flag = -1;
  }
  return 0;
}

I4 iss320(WorkAreaBlock& block, cI skinCount, const I4* list1, cI count1, const I4* list2, cI count2, V options,
          I ier) {
  ier = 0;
  Tables t(block);
  I4 step = 0, e = 0;
  if (iss321(block, skinCount, list1, count1, list2, count2, options, e) != 0) {
    step = 1;
  } else if (iss322(block, 0, skinCount, options, e) != 0) {
    step = 2;
  } else {
    // The domains and their faces stay as they are until the loop ends.
    const DomainBoxes boxes;
    // Nothing names these two objects; what counts is that they live through the loop. They are
    // gone before the consistency repair, which calls iss323 again.
    const bt::RayFaces rayFaces;
    for (I4 k = 1; k <= skinCount; ++k) {
      Skin& s = t.skin(k);
      if (s.state != 0) continue;
      I4 position = 0;
      // iss323 reads this as its mode, so it is reset to ask for a plain positioning.
      e = 0;
      if (iss323(block, k, skinCount, list1, count1, list2, count2, options, position, e) != 0) {
        step = 3;
        break;
      }
      s.position = position;
      // State -1 records a skin that was examined but got position 0, as distinct from 0, not
      // examined.
      s.state = position != 0 ? 1 : -1;
    }
  }
  if (step != 0) {
    ier = e;
    trace::failure(trace::stepHundred(step, ier), "ISS320;");
    return 1;
  }
  // If a volume of either operand is not positionable, the positions found above stand as they are
  // and the call succeeds.
  if (!positionable(list1, count1) || !positionable(list2, count2)) return 0;
  Consistency c(block, skinCount, list1, count1, list2, count2, options);
  // The sweep must come first, since repair relies on the flags it leaves.
  c.firstSweep();
  c.repair();
  return 0;
}

}  // extern "C"
