// Completion of the kept skins (iss340): each kept skin stitched to its neighbours across
// the seam (the pairs of IAZT become twins), the faces that change side turned over, each
// super skin checked to face outward (iss362, by points pushed off its faces) and removed
// when it does not, one VOL record with its DOM records per outer super skin appended to the
// pass's produced list, and the operand volumes consumed (I4VPR -1).
//
// Writes twins, face senses, FAC I4FDOM / I4FSUI / I2FZT (the new VOL record, held at 32767
// beyond), new ARE (phase 4), VOL and DOM records, the produced list and counts.

#include <algorithm>
#include <cstdlib>

#include "boolean/driver/driver.h"
#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

using namespace p3;

// Answers of iss33a1 that decide nothing. 99 is also the faults value iss362 gives for a single
// super skin that is empty or met no deciding point.
constexpr I4 kUndecided = 99, kNear = 88;
// Just over one tolerance, so that the pushed point lies beyond the tolerance handed to iss33a1:
// at 0.01 the point moves by 0.011 when I2FOR is 1.
constexpr R4 kPushOff = 1.1f;
constexpr I4 kMaxDeciding = 10;
constexpr I4 kLargestTag = 32767;  // I2FZT is 16 bits
constexpr I4 kForcedKeep = 10;     // a keep mark forced by option tag 1 keeps its faces as they are

// Tells whether the faces of a skin must change side. The forced keep mark wins over the other
// rules. A skin at position -1 is turned under code 1 but not under code 2; at position 0, code 8
// turns operand 1 and leaves operand 2 alone.
bool turned(const Skin& s, I4 code) {
  if (s.keep == kForcedKeep) return false;
  const I4 op = operandOf(s);
  if (s.position == -1 && code != 2 && code != 9 && code != 109) return true;
  if (s.position == 0 && ((op == 1 && (code == 8 || code == 108)) || (op == 2 && (code == 3 || code == 209))))
    return true;
  return (code == 802 || code == 803) && op == 2;
}

// One completion run over the caller's lists and counters, which it holds by reference or pointer.
// The steps of run depend on each other: seams and senses first, then the kinds of the super
// skins, then the records built from those kinds, and the operands consumed last.
class Completion {
 public:
  Completion(WorkAreaBlock& block, I4 superCount, I4 skins, const I4* l1, I4 c1, const I4* l2, I4 c2, I4 code,
             V options, I4* result, GrowList& produced, ResultCounts& counts)
      : block_(block), t_(block), superCount_(superCount), skins_(skins), l1_(l1), c1_(c1), l2_(l2), c2_(c2),
        code_(code), options_(options), result_(result), produced_(produced), counts_(counts) {}

  // 0, or the step of a failure with its IER.
  I4 run(I4& ier) {
    counts_ = ResultCounts{0, 0, 0};
    produced_.count = 0;
    // The tags must start at zero, because partlyTaken reads a tag of 1 or more as a face already
    // given to a new volume.
    for (I4 f = 1; f <= wb::facTable().NBX; ++f) wb::fac(f).I2FZT = 0;
    const bool p4 = phase4Code(code_), split = splitLikeCode(code_);
    bool anyForced = false;
    // Looked up over all skins, not per super skin: one forced skin anywhere switches repair off
    // for the whole run.
    for (I4 k = 1; k <= skins_; ++k) anyForced = anyForced || t_.skin(k).forced != 0;
    for (I4 s = 1; s <= superCount_; ++s) {
      if (t_.super(s).firstSkin == 0) continue;
      bool operand1 = false, operand2 = false;
      I4 step = 0;
      forEachSuperMember(t_, s, [&](I4 k) {
        (operandOf(t_.skin(k)) == 1 ? operand1 : operand2) = true;
        forEachBoundaryEdge(t_, k, [&](I4 e) {
          stitch(s, e, p4, step, ier);
          return step == 0;
        });
        if (step == 0 && turned(t_.skin(k), code_))
          forEachSkinFace(t_, k, [&](I4 f) {
            if (istfop(f, f, ier) != 0) step = 1;
            return step == 0;
          });
        return step == 0;
      });
      if (step != 0) return step;
      SuperSkin& ss = t_.super(s);
      // A super skin made of operand 2 skins alone is set apart here, so that the second volume
      // loop can hand over the tool volume itself instead of building a copy of its records.
      if (split && ss.kind == kOuter && operand2 && !operand1) ss.kind = kToolOnly;
      if (code_ == 300 || code_ == 701 || code_ == 702 || p4 || split || ss.kind == 0) continue;
      I4 faults = 0, e = 0;
      // The negative number asks iss362 for this super skin alone, so faults comes back as 0, 1 or
      // 99 and not as a count over several.
      if (iss362(block_, -s, skins_, l1_, c1_, l2_, c2_, code_, options_, faults, e) != 0) {
        ier = e;
        return 4;
      }
      // Undecided: the member skins and their keep marks stay, but kind 0 names no parent, so
      // newVolume does not take this super skin as a cavity.
      if (faults == kUndecided) {
        ss.kind = 0;
      } else if (faults == 1) {
        // The faces are made again before the marks and the chain head are cleared, since repair
        // still walks the members and their faces. A failure here returns with the super skin not
        // yet cleared.
        if (!anyForced && (step = repair(s, ier)) != 0) return step;
        forEachSuperMember(t_, s, [&](I4 k) {
          t_.skin(k).keep = -1;
          return true;
        });
        ss.kind = 0;
        // Cleared last, after the member walk; a zero firstSkin makes the loops below pass over
        // this super skin.
        ss.firstSkin = 0;
      }
    }
    // In phase 4 the nesting is given up: a cavity's -s is overwritten too, so each remaining
    // super skin ends as a volume with a single domain.
    if (p4)
      for (I4 s = 1; s <= superCount_; ++s)
        if (t_.super(s).firstSkin != 0) t_.super(s).kind = kOuter;
    I4 volumes = 0;
    for (I4 s = 1; s <= superCount_; ++s)
      if (t_.super(s).firstSkin != 0 && t_.super(s).kind >= kOuter) ++volumes;
    // The list gets its full size once, because append writes without looking at the capacity.
    // Copies of start and handle go to altes, so a refusal leaves the caller's descriptor as it
    // was.
    if (volumes > produced_.capacity) {
      I4 start = produced_.start, handle = produced_.handle;
      if (altes(result_, 2, volumes, start, handle) != 0) {
        ier = ier::kAllocationRefused;
        return 3;
      }
      produced_.start = start;
      produced_.handle = handle;
      produced_.capacity = volumes;
    }
    const I4 codes[2] = {I4(Entity::VOL), I4(Entity::DOM)};
    // One DOM per super skin is enough: each becomes either the first domain of its own volume or
    // a cavity of the one parent its kind names.
    const I4 room[2] = {volumes, superCount_};
    if (istall(2, codes, room, ier) != 0) return 2;
    const bool group1 = code_ == 9 || code_ == 109;
    // The outer super skins come before the tool-only ones, because newVolume sets the I2FZT tags
    // that partlyTaken looks for in the next loop.
    for (I4 s = 1; s <= superCount_; ++s) {
      if (t_.super(s).firstSkin == 0 || t_.super(s).kind != kOuter) continue;
      const I4 v = newVolume(s, ier);
      if (v == 0) return 2;
      append(v);
      ++(group1 ? counts_.group1 : counts_.group0);
    }
    for (I4 s = 1; split && s <= superCount_; ++s) {
      if (t_.super(s).firstSkin == 0 || t_.super(s).kind != kToolOnly) continue;
      // Read before newVolume rewrites the I4FDOM of these faces.
      const I4 tool = faceVolume(t_.skin(t_.super(s).firstSkin).firstFace);
      I4 v = tool;
      // An untouched tool volume is produced as it stands. If one of its faces already went to a
      // new volume, a new record is built for this super skin instead.
      if (partlyTaken(tool) && (v = newVolume(s, ier)) == 0) return 2;
      append(v);
      ++counts_.group2;
      t_.super(s).kind = kOuter;
    }
    // I4VPR holds the first domain of a volume, so -1 cuts the volume from its domains. It is
    // written only after the loops above have finished with the tool volumes.
    for (I4 i = 0; i < c1_; ++i)
      if (wb::exists(Entity::VOL, l1_[i])) wb::vol(l1_[i]).I4VPR = -1;
    for (I4 i = 0; i < c2_; ++i) {
      if (!wb::exists(Entity::VOL, l2_[i])) continue;
      bool kept = false;
      // In a split pass a tool volume may itself be in the produced list; it must keep its first
      // domain, so it is not consumed.
      for (I4 k = 1; split && k <= produced_.count; ++k) kept = kept || entry(k) == l2_[i];
      if (!kept) wb::vol(l2_[i]).I4VPR = -1;
    }
    return 0;
  }

 private:
  I4& entry(I4 k) { return growlist::entryAtPosition<I4>(result_, produced_, k); }
  void append(I4 v) { entry(++produced_.count) = v; }

  // Step 2.1 for one boundary edge e of a skin of super skin s.
  void stitch(I4 s, I4 e, bool p4, I4& step, I4& ier) {
    // An edge set aside is paired only when its ring offers exactly one unpaired edge of the same
    // super skin. With two or more the choice would be arbitrary, and e keeps the IAZT it had.
    if (t_.edge(e).cls == kSetAside && hasRing(e)) {
      I4 only = 0, found = 0;
      forEachRingEdge(e, [&](I4 x) {
        const I4 j = t_.edge(x).skin;
        if (j > 0 && t_.skin(j).superSkin == s && wb::are(x).IAZT == 0) {
          only = x;
          ++found;
        }
        return true;
      });
      if (found == 1) {
        wb::are(e).IAZT = only;
        wb::are(only).IAZT = e;
        wb::are(e).I2AZT = -1;
        wb::are(only).I2AZT = -1;
      }
    }
    // Read after the ring step, which may just have filled it.
    const I4 p = wb::are(e).IAZT;
    if (p > 0 && liveEdge(p)) {
      // The former twins are read before relinkTwins changes the links. Clearing IAZT on all four
      // edges keeps the seam from being stitched a second time when the walk reaches p.
      const I4 a = wb::are(e).I4AJUM, b = wb::are(p).I4AJUM;
      relinkTwins(e, p);
      for (const I4 x : {e, p, a, b})
        if (liveEdge(x)) wb::are(x).IAZT = 0;
    } else if (p == -1 && p4) {
      I4 made = 0;
      if (istnas(made, 0, ier) != 0) {
        step = 6;
        return;
      }
      // The made edge becomes the other side of e: the two name each other in I4AJUM and their
      // senses are opposite, so an I2ASNS of 1 on e gives -1 here.
      AreRecord& n = wb::are(made);
      n.IAJEL = n.IAJELO = n.I4AS1 = n.I4ANF = n.I4ANL = n.I4AEX1 = n.I4AEX2 = -1;
      n.I2ASNS = I2(-wb::are(e).I2ASNS);
      n.I4AJUM = e;
      wb::are(e).I4AJUM = made;
      wb::are(e).IAZT = 0;
    }
  }

  // Each face of super skin s made again without its neighbours.
  I4 repair(I4 s, I4& ier) {
    I4 step = 0;
    forEachSuperMember(t_, s, [&](I4 k) {
      forEachSkinFace(t_, k, [&](I4 f) {
        if (wb::fac(f).I4FSUI < 0) return true;
        I4 status = 0, e = 0;
        // Three signs of failure are tested: the return value, the error word, and a status other
        // than 1. Each is reported as step 5 with the same IER.
        if (istfx2(f, status, e) != 0 || e != 0 || status != 1) {
          ier = ier::kBadMode;
          step = 5;
          return false;
        }
        return true;
      });
      t_.skin(k).firstFace = 0;
      return step == 0;
    });
    return step;
  }

  // A VOL record with one DOM record for super skin s and one for each of its cavities.
  I4 newVolume(I4 s, I4& ier) {
    // Returns 0 with ier set when a record is refused. Super skin 2 with cavities 4 and 5, both of
    // kind -2, gives three DOM records chained from I4VPR through I4DSUI, and an I2VND of 3.
    I4 v = 0;
    if (istali(I4(Entity::VOL), v, ier) != 0) return 0;
    wb::vol(v) = VolRecord{};
    I4 domains = 0, lastDom = 0;
    auto addDomain = [&](I4 member) {
      I4 d = 0;
      if (istali(I4(Entity::DOM), d, ier) != 0) return false;
      wb::dom(d) = DomRecord{};
      wb::dom(d).I4DVO = v;
      if (lastDom == 0)
        wb::vol(v).I4VPR = d;
      else
        wb::dom(lastDom).I4DSUI = d;
      lastDom = d;
      ++domains;
      I4 lastFace = 0;
      // Volume 40000 is tagged 32767; without the limit the 16-bit field could turn negative and
      // partlyTaken would miss the face.
      const I2 tag = I2(std::min(v, kLargestTag));
      forEachSuperMember(t_, member, [&](I4 k) {
        forEachSkinFace(t_, k, [&](I4 f) {
          FacRecord& r = wb::fac(f);
          r.I4FDOM = d;
          // Each face starts as the end of the chain and is linked on when the next one arrives,
          // so the last face of the domain keeps 0.
          r.I4FSUI = 0;
          r.I2FZT = tag;
          if (lastFace == 0)
            wb::dom(d).I4DFPR = f;
          else
            wb::fac(lastFace).I4FSUI = f;
          lastFace = f;
          return true;
        });
        return true;
      });
      return true;
    };
    if (!addDomain(s)) return 0;
    for (I4 c = 1; c <= superCount_; ++c)
      if (t_.super(c).firstSkin != 0 && t_.super(c).kind == -s && !addDomain(c)) return 0;
    wb::vol(v).I2VND = I2(domains);
    return v;
  }

  // A face of the tool volume already belongs to a new result volume.
  bool partlyTaken(I4 tool) {
    if (!wb::exists(Entity::VOL, tool)) return false;
    I4 domain = 0, face = 0;
    // The face walk starts from zeros and ends when isblvf returns non-zero. The step limit, taken
    // from the size of the face table, stops a chain that loops back on itself.
    for (I4 steps = 0; steps <= wb::facTable().NBX && isblvf(tool, domain, face, face) == 0; ++steps)
      if (wb::exists(Entity::FAC, face) && wb::fac(face).I2FZT >= 1) return true;
    return false;
  }

  WorkAreaBlock& block_;
  Tables t_;
  I4 superCount_, skins_;
  const I4* l1_;
  I4 c1_;
  const I4* l2_;
  I4 c2_;
  I4 code_;
  V options_;
  I4* result_;
  GrowList& produced_;
  ResultCounts& counts_;
};

}  // namespace

extern "C" {

// A failure returns 1 with the changes made so far still in the work data base; iss300 goes back
// to its save before it runs the pass again.
I4 iss340(WorkAreaBlock& block, cI superCount, cI skinCount, const I4* list1, cI count1, const I4* list2,
          cI count2, cI code, V options, I4* result, GrowList& produced, ResultCounts& counts, I ier) {
  ier = 0;
  Completion c(block, superCount, skinCount, list1, count1, list2, count2, code, options, result, produced, counts);
  const I4 step = c.run(ier);
  if (step == 0) return 0;
  trace::failure(trace::stepHundred(step, ier), "ISS340;");
  return 1;
}

// The sign of superSkin chooses the range: -5 checks super skin 5 alone, 5 checks 1 to 5 and
// counts the inverted ones in faults.
I4 iss362(WorkAreaBlock& block, cI superSkin, cI skinCount, const I4*, cI, const I4*, cI, cI, cV, I faults, I ier) {
  ier = 0;
  faults = 0;
  (void)skinCount;
  Tables t(block);
  const bool single = superSkin < 0;
  const I4 from = single ? -superSkin : 1, to = single ? -superSkin : superSkin;
  I4 step = 0;
  for (I4 s = from; s <= to && step == 0; ++s) {
    if (t.super(s).firstSkin == 0) {
      if (single) faults = kUndecided;
      continue;
    }
    const I4 kind = t.super(s).kind;
    I4 deciding = 0;
    bool inverted = false, correct = false;
    forEachSuperMember(t, s, [&](I4 k) {
      // Members before the last contribute one point each; the last goes on drawing points until
      // one confirms the sense, the limit is reached or iss32c has no more.
      const bool last = t.skin(k).nextInSuper == 0;
      TestPoint p;
      // Stage -2 starts the enumeration of iss32c and stage 0 ends it. The fields of p carry its
      // place from one call to the next, so p must live outside the loop.
      p.stage = -2;
      for (I4 points = 0; points <= wb::areTable().NBX + wb::facTable().NBX; ++points) {
        I4 e = 0;
        if (iss32c(block, k, p.face, p.loop, p.edge, p.stage, p.fon, p.cells, p.parameters, e) != 0) {
          ier = e;
          step = 2;
          return false;
        }
        if (p.stage == 0) break;
        R8 point[3], normal[3];
        if (const I4 failed = evaluate(p, point, normal, ier); failed != 0) {
          step = failed + 1;
          return false;
        }
        // I2FOR gives the push the sense of the face: with -1 the point moves against the computed
        // normal.
        const R8 off = R8(kPushOff) * bd::booleanTolerance() * wb::fac(p.face).I2FOR;
        for (int c = 0; c < 3; ++c) point[c] += off * normal[c];
        I4 answer = 0, face = 0, cells[2] = {0, 0};
        R8 parameters[2] = {0.0, 0.0};
        if (iss33a1(block, bd::booleanTolerance(), point, normal, s, answer, face, cells, parameters, ier) != 0) {
          step = 5;
          return false;
        }
        if (answer != kUndecided && std::abs(answer) != kNear && answer != 0) {
          ++deciding;
          // The sign of kind gives the expected side: a cavity of super skin 3 has kind -3, so
          // answer 1 gives -3 and counts as inverted, while -1 gives 3 and is correct. One correct
          // point ends the search and outweighs earlier inverted ones.
          if (answer * kind > 0) {
            correct = true;
            return false;
          }
          inverted = true;
          // The eleventh deciding point without a confirmation ends the search.
          if (deciding > kMaxDeciding) return false;
        }
        if (!last) break;
      }
      return true;
    });
    if (step != 0) break;
    if (inverted && !correct) ++faults;
    if (single && deciding == 0) faults = kUndecided;
  }
  if (step == 0) return 0;
  trace::failure(trace::stepHundred(step, ier), "ISS362;");
  return 1;
}

}  // extern "C"
