// The keep decision (iss330): the pass code's keep tables applied to the skins' positions
// (iss331), coincident skins paired two by two, single faces first (iss332) then skins of any
// size (iss333, with the boundary containment iss33c), the recovery of undecided marks
// (iss339), the forced positions (iss335), and the super skins gathered and nested (iss336,
// iss338, iss337), recovered and tried again once.  iss33b is the ring census the marking
// steps share.
//
// Writes SkinRecord words 6 and 10; reads the TwinFaceList.

#include <cstdlib>

#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using namespace p3;

// Stands in when istdff reports a failure without an IER of its own, and serves for a pass code
// without keep tables.
constexpr I4 kReadFailed = 14;

KeepTable tableOf(const I4* w) { return KeepTable{w[0], w[1], w[2], w[3]}; }

// The pairing of skins i and j with coincidence sense r.
void pair(const Tables& t, const KeepTable& k, I4 code, I4 i, I4 j, I4 r) {
  // A sense that agrees with the table keeps one skin of an operand pair and drops the other. With
  // w1 = 1 and w2 = -1, w is -1: r = -1 keeps operand 1 outside split passes and operand 2 in
  // them, while r = 1 drops both. When w is 0, w3 takes its place.
  const I4 w = k.w1 * k.w2;
  Skin& a = t.skin(i);
  Skin& b = t.skin(j);
  if (r == w || (w == 0 && r == k.w3)) {
    const I4 operand2Mark = splitPassCode(code) ? 1 : -1;
    a.keep = operandOf(a) == 2 ? operand2Mark : -operand2Mark;
    b.keep = operandOf(b) == 2 ? operand2Mark : -operand2Mark;
  } else {
    a.keep = -1;
    b.keep = -1;
  }
  // The state names the other skin of the pair. It also takes both skins off later lists, which
  // want state -1, and lets iss331 recognise them under the next table.
  a.state = kPaired * j;
  b.state = kPaired * i;
}

// The list holds two face numbers per entry, and a pair matches in either order. An empty list
// matches nothing.
bool twinFacePair(const TwinFaceList& twins, I4 m, I4 n) {
  if (twins.handle == 0 || twins.count <= 0) return false;
  const I4* pairs = &blk::tableItem<I4>(blk::data().base, twins.start, 1);
  for (I4 k = 0; k < twins.count; ++k) {
    const I4 a = pairs[2 * k], b = pairs[2 * k + 1];
    if ((a == m && b == n) || (a == n && b == m)) return true;
  }
  return false;
}

// Stops at the second face, so a result of 2 means two or more.
I4 faceCountOf(const Tables& t, I4 k) {
  I4 n = 0;
  forEachSkinFace(t, k, [&](I4) { return ++n < 2; });
  return n;
}

// The skins of position state -1 (single-face ones only when asked) into the SkinWorkList.
I4 listLying(const Tables& t, I4 skins, bool singleFace) {
  // The list ends silently when the room is used up, so growWorkList must have made room for every
  // skin before this is called.
  I4 n = 0;
  for (I4 k = 1; k <= skins && n < t.workRoom(); ++k)
    if (t.skin(k).state == -1 && (!singleFace || faceCountOf(t, k) == 1)) t.work(++n) = k;
  return n;
}

struct Failure {
  I4 step = 0, ier = 0;
};

// Two sweeps: the first pairs skins on the same model face or on listed twin faces, the second
// also accepts partner faces. The list is made anew for each, and skins paired in the first sweep
// have left state -1 and drop out.
Failure singleFaces(WorkAreaBlock& block, const KeepTable& k, I4 code, I4 skins, const TwinFaceList& twins,
                    I4& undecided) {
  Tables t(block);
  if (!growWorkList(block, skins)) return {1, ier::kAllocationRefused};
  undecided = 0;
  for (int sweep = 1; sweep <= 2; ++sweep) {
    if (sweep == 2 && undecided == 0) break;
    undecided = 0;
    const I4 n = listLying(t, skins, true);
    for (I4 p = 1; p <= n; ++p) {
      const I4 i = t.work(p);
      if (p < n && t.skin(i).keep == 0) {
        const I4 f = t.skin(i).firstFace;
        const I4 m = wb::fac(f).IFJELO;
        for (I4 q = p + 1; q <= n; ++q) {
          const I4 j = t.work(q);
          const I4 g = t.skin(j).firstFace;
          const I4 mg = wb::fac(g).IFJELO;
          // The sign of the partner word is ignored here, because istdff gives the sense.
          const bool candidate =
              mg == m || twinFacePair(twins, m, mg) || (sweep == 2 && std::abs(t.face(g).partner) == f);
          if (!candidate) continue;
          I4 r = 0, ier = 0;
          if (istdff(2, f, g, r, ier) != 0 || ier != 0) return {2, ier != 0 ? ier : kReadFailed};
          // No coincidence after all; the next candidate is tried.
          if (r == 0) continue;
          pair(t, k, code, i, j, r);
          break;
        }
      }
      // The first sweep counts every unmarked skin, to learn whether a second is needed. The
      // second leaves out skins whose table factor is 0.
      if (t.skin(i).keep == 0 && (sweep == 1 || k.factor(t.skin(i).side) != 0)) ++undecided;
    }
  }
  return {};
}

// Tries three ways in turn on one list: partner faces, then face comparison, then the marks around
// the boundary. The list is not made again, so open screens out skins marked since.
Failure anySize(WorkAreaBlock& block, const KeepTable& k, I4 code, I4 skins, I4& undecided) {
  Tables t(block);
  if (!growWorkList(block, skins)) return {1, ier::kAllocationRefused};
  const I4 n = listLying(t, skins, false);
  I4 paired = 0;
  auto open = [&](I4 i) {
    const Skin& s = t.skin(i);
    return s.position == 0 && k.factor(s.side) != 0 && s.keep == 0;
  };
  // By partner faces.
  for (I4 p = 1; p <= n; ++p) {
    const I4 i = t.work(p);
    if (!open(i)) continue;
    Failure failed;
    forEachSkinFace(t, i, [&](I4 f) {
      const I4 word = t.face(f).partner;
      const I4 g = std::abs(word);
      const I4 j = t.face(g).skin;
      if (g == 0 || j < 1 || t.skin(j).position != 0 || t.skin(j).keep != 0) return true;
      I4 r = 0, ier = 0;
      if (istdff(2, f, g, r, ier) != 0 || ier != 0) {
        failed = {2, ier != 0 ? ier : kReadFailed};
        return false;
      }
      // When the faces themselves do not compare, the boundary of i contained in that of j is
      // accepted instead, and the sign of the partner word supplies the sense.
      if (r == 0) {
        I4 contained = 0;
        if (iss33c(block, i, j, contained, ier) != 0) {
          failed = {5, ier};
          return false;
        }
        if (contained == 0) return true;
        r = word > 0 ? 1 : -1;
      }
      pair(t, k, code, i, j, r);
      // Counts skins, not pairs, so that it can be compared with n.
      paired += 2;
      return false;
    });
    if (failed.step != 0) return failed;
  }
  // By faces.
  for (I4 p = 1; p <= n && paired < n; ++p) {
    const I4 i = t.work(p);
    if (!open(i)) continue;
    // Only the first face of i is compared, but against the faces of j until one coincides.
    const I4 f = t.skin(i).firstFace;
    for (I4 q = p + 1; q <= n; ++q) {
      const I4 j = t.work(q);
      const Skin& o = t.skin(j);
      if (o.position != 0 || o.keep != 0 || o.firstFace == 0) continue;
      I4 r = 0;
      Failure failed;
      forEachSkinFace(t, j, [&](I4 g) {
        I4 ier = 0;
        if (istdff(2, f, g, r, ier) != 0 || ier != 0) {
          failed = {2, ier != 0 ? ier : kReadFailed};
          return false;
        }
        return r == 0;
      });
      if (failed.step != 0) return failed;
      if (r == 0) continue;
      pair(t, k, code, i, j, r);
      paired += 2;
      break;
    }
  }
  // By the parity of the keep marks around the boundary edges.
  for (I4 rounds = 0; paired != n && rounds <= n; ++rounds) {
    bool changed = false;
    for (I4 p = 1; p <= n; ++p) {
      const I4 i = t.work(p);
      if (!open(i) || t.skin(i).firstEdge == 0) continue;
      Failure failed;
      forEachBoundaryEdge(t, i, [&](I4 e) {
        Census c;
        if (const I4 ier = census(t, 2, e, c); ier != 0) {
          failed = {4, ier};
          return false;
        }
        // Decides only when one mark is still open around the edge, then makes the odd count even:
        // 1 positive and 0 negative give 1, 2 positive and 1 negative give -1. Both odd or both
        // even leave the skin open for another edge.
        if (c.z() != 1) return true;
        if (c.p() % 2 != 0 && c.n() % 2 == 0)
          t.skin(i).keep = 1;
        else if (c.p() % 2 == 0 && c.n() % 2 != 0)
          t.skin(i).keep = -1;
        if (t.skin(i).keep == 0) return true;
        changed = true;
        return false;
      });
      if (failed.step != 0) return failed;
    }
    if (!changed) break;
  }
  undecided = 0;
  // Marks set by parity are not in paired, so the skins are looked at again one by one.
  if (paired < n)
    for (I4 p = 1; p <= n; ++p) {
      const Skin& s = t.skin(t.work(p));
      if (s.keep == 0 && k.factor(s.side) != 0) ++undecided;
    }
  return {};
}

}  // namespace

extern "C" {

I4 iss331(WorkAreaBlock& block, const I4* table, cI skinCount, const I4*, cI, const I4*, cI, cV, I ier) {
  ier = 0;
  Tables t(block);
  const KeepTable k = tableOf(table);
  for (I4 i = 1; i <= skinCount; ++i) {
    Skin& s = t.skin(i);
    // A pair made under an earlier table is undone. The state becomes 0, not -1, so listLying does
    // not offer these skins again.
    if (s.state >= kPaired) {
      s.state = 0;
      s.keep = 0;
    } else if (s.state == 0) {
      s.keep = 0;
    } else {
      // Factor 1 turns position -1 into a drop mark and position 1 into a keep mark; position 0
      // gives 0 and leaves the skin to the pairing steps.
      s.keep = k.factor(s.side) * s.position;
    }
  }
  return 0;
}

I4 iss332(WorkAreaBlock& block, const I4* table, cI code, I, cI skinCount, const I4*, cI, const I4*, cI,
          const TwinFaceList& twinFaces, cV, I undecided, I ier) {
  const Failure f = singleFaces(block, tableOf(table), code, skinCount, twinFaces, undecided);
  ier = f.ier;
  if (f.step == 0) return 0;
  trace::failure(trace::stepHundred(f.step, ier), "ISS332;");
  return 1;
}

I4 iss333(WorkAreaBlock& block, const I4* table, cI code, I, cI skinCount, const I4*, cI, const I4*, cI,
          const TwinFaceList&, cV, I undecided, I ier) {
  const Failure f = anySize(block, tableOf(table), code, skinCount, undecided);
  ier = f.ier;
  if (f.step == 0) return 0;
  trace::failure(trace::stepHundred(f.step, ier), "ISS333;");
  return 1;
}

// The counts are copied out even when the census fails, so the caller's arrays are overwritten
// either way.
I4 iss33b(WorkAreaBlock& block, cI mode, cI edge, I4* positives, I4* negatives, I4* zeros, I selfClosed, I ier) {
  Census c;
  ier = census(Tables(block), mode, edge, c);
  for (int o = 0; o < 2; ++o) {
    positives[o] = c.positives[o];
    negatives[o] = c.negatives[o];
    zeros[o] = c.zeros[o];
  }
  selfClosed = c.selfClosed ? 1 : 0;
  return ier != 0 ? 1 : 0;
}

// A one-way test: each boundary edge of skin1 must match one of skin2, which may have more. A
// skin1 without boundary edges counts as contained.
I4 iss33c(WorkAreaBlock& block, cI skin1, cI skin2, I contained, I ier) {
  ier = 0;
  contained = 1;
  Tables t(block);
  bool failed = false;
  forEachBoundaryEdge(t, skin1, [&](I4 e) {
    bool found = false;
    forEachBoundaryEdge(t, skin2, [&](I4 f) {
      // Either submode of istequ is enough for a match.
      for (const I4 submode : {1, 2}) {
        I4 result = 0, e2 = 0;
        if (istequ(submode, 2, f, e, result, e2) != 0 || e2 != 0) {
          ier = e2 != 0 ? e2 : ier::kIndexOutOfRange;
          failed = true;
          return false;
        }
        if (result == 1) found = true;
      }
      return !found;
    });
    if (failed || !found) {
      contained = 0;
      return false;
    }
    return true;
  });
  if (!failed) return 0;
  contained = 0;
  trace::failure(trace::stepHundred(1, ier), "ISS33C;");
  return 1;
}

I4 iss330(WorkAreaBlock& block, I superCount, cI skinCount, const I4* list1, cI count1, const I4* list2, cI count2,
          const TwinFaceList& twinFaces, cI code, V options, I ier) {
  superCount = 0;
  ier = 0;
  // A negative count means an unknown pass code; step is then set and the loop over the tables
  // does not run.
  const I4 tables = keepTableCount(code);
  I4 step = 0;
  auto failAt = [&](I4 s, I4 e) {
    step = s;
    ier = e;
  };
  if (tables < 0) {
    trace::failure(code, "OPER KO;");
    failAt(1, kReadFailed);
  }
  Tables t(block);
  // Code 300 skips iss331, so its marks are set here: operand 1 skins and skins without a boundary
  // edge are kept, and the others are left for the steps below.
  if (code == 300)
    for (I4 k = 1; k <= skinCount; ++k) {
      Skin& s = t.skin(k);
      if (operandOf(s) == 1 || s.firstEdge == 0) {
        s.state = 1;
        s.position = 1;
        s.keep = 1;
      }
    }
  const KeepTable first = keepTable(code, 1);
  for (I4 n = 1; n <= tables && step == 0; ++n) {
    const KeepTable k = keepTable(code, n);
    const I4 w[4] = {k.w1, k.w2, k.w3, k.w4};
    const I4 w1[4] = {first.w1, first.w2, first.w3, first.w4};
    I4 e = 0, undecided = 0;
    if (code != 300) iss331(block, w, skinCount, list1, count1, list2, count2, options, e);
    if (iss332(block, w, code, superCount, skinCount, list1, count1, list2, count2, twinFaces, options, undecided, e) !=
        0) {
      failAt(2, e);
      break;
    }
    // Overwrites the undecided count of iss332, so the recovery below depends on what is still
    // open after both pairings.
    if (iss333(block, w, code, superCount, skinCount, list1, count1, list2, count2, twinFaces, options, undecided, e) !=
        0) {
      failAt(5, e);
      break;
    }
    if (undecided >= 1) {
      I4 flipped = 0, set = 0;
      if (iss339(block, skinCount, flipped, set, e) != 0) {
        failAt(10, e);
        break;
      }
      trace::failure(5, "RATRAPPAGE ISS339;");
    }
    // Takes the first table on each turn, not the current one, and runs after the recovery so that
    // it works on the recovered marks.
    iss335(block, w1, skinCount, list1, count1, list2, count2, e);
    // iss338 is called only when iss336 leaves skins over, and iss337 only when both went well.
    // After a failed first attempt iss339 changes the marks and the whole sequence runs again.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      I4 remaining = 0, failedStep = 0;
      e = 0;
      if (iss336(block, w, superCount, skinCount, list1, count1, list2, count2, options, remaining, e) != 0)
        failedStep = 3;
      else if (remaining > 0 && iss338(block, w, superCount, skinCount, list1, count1, list2, count2, options, e) != 0)
        failedStep = 9;
      else if (iss337(block, w, superCount, skinCount, list1, count1, list2, count2, options, e) != 0)
        failedStep = 4;
      if (failedStep == 0) break;
      // IER 462 from iss336 is final: no second attempt here, and iss300 does not run the pass
      // again for it either.
      if (attempt == 2 || (failedStep == 3 && e == 462)) {
        failAt(failedStep, e);
        break;
      }
      I4 flipped = 0, set = 0;
      if (iss339(block, skinCount, flipped, set, e) != 0) {
        failAt(11, e);
        break;
      }
      trace::failure(6, "RATRAPPAGE ISS339;");
    }
  }
  if (step == 0) return 0;
  trace::failure(trace::stepHundred(step, ier), "ISS330;");
  return 1;
}

}  // extern "C"
