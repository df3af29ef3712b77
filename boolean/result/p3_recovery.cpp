// Two corrections of the keep marks inside the marking: the positions forced through option
// tag 1 (iss335: a face forced out discards its skin, a face forced in discards the other
// kept skins of its operand, the forced marks carried to the skins of the other operand that
// meet them), and the recovery pass (iss339: the certain marks fixed, the others settled one
// by one by the parity of kept and discarded skins around their seam edges).
//
// Marks: 1 keep, -1 discard, 0 undecided, +-10 forced; +-100 and +-1000 fixed while the
// recovery runs, divided by 100 at its end.

#include <cstdlib>

#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using namespace p3;

constexpr I4 kForced = 10, kFixed = 100, kForcedFixed = 1000;
constexpr I4 kSelfClosed = 462;

I4 sign(I4 v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The propagation of the forced discards across the seam (one sweep).
void propagate(const Tables& t, const KeepTable& k, I4 skins) {
  for (I4 i = 1; i <= skins; ++i) {
    const Skin& s = t.skin(i);
    if (s.keep != -kForced) continue;
    const I4 own = operandOf(s);
    const I4 f = own == 1 && k.w2 < 0 ? -1 : 1;
    forEachBoundaryEdge(t, i, [&](I4 e) {
      I4 same = 0, other = 0, positive = 0, candidates[2] = {0, 0}, found = 0;
      bool abandoned = false;
      forEachRingEdge(e, [&](I4 x) {
        const I4 j = t.edge(x).skin;
        if (j < 1) return true;
        const Skin& r = t.skin(j);
        ++(operandOf(r) == own ? same : other);
        if (r.keep == 0) {
          abandoned = true;
          return false;
        }
        if (r.keep == -f) {
          if (found == 2) {
            abandoned = true;
            return false;
          }
          candidates[found++] = j;
        }
        if (r.keep > 0) ++positive;
        return true;
      });
      if (abandoned || found == 0) return true;
      auto capped = [](I4 c) { return c > 2 ? 2 - c % 2 : c; };
      if (capped(same) != 1 || capped(other) != 2 || capped(positive) != 1) return true;
      if (found == 2) {
        const I4 o0 = operandOf(t.skin(candidates[0])), o1 = operandOf(t.skin(candidates[1]));
        if (o0 == o1) return true;
        candidates[0] = o0 != own ? candidates[0] : candidates[1];
        found = 1;
      }
      for (I4 c = 0; c < found; ++c) {
        Skin& r = t.skin(candidates[c]);
        r.keep = f;
        if (r.state >= kPaired) t.skin(r.state / kPaired).keep = -f;
      }
      return true;
    });
  }
}

}  // namespace

extern "C" {

I4 iss335(WorkAreaBlock& block, const I4* table1, cI skinCount, const I4*, cI, const I4*, cI, I ier) {
  ier = 0;
  Tables t(block);
  const KeepTable k{table1[0], table1[1], table1[2], table1[3]};
  bool forced = false;
  for (I4 i = 1; i <= skinCount; ++i) {
    Skin& s = t.skin(i);
    if (s.forced < 0) {
      forced = true;
      if (s.keep == -1) continue;
      s.keep = -kForced;
      if (s.state >= kPaired) t.skin(s.state / kPaired).keep = -kForced;
    } else if (s.forced > 0) {
      forced = true;
      const I4 own = operandOf(s);
      auto discard = [&](I4 j) {
        Skin& o = t.skin(j);
        if (o.forced > 0 || o.keep <= 0 || o.state >= kPaired) return;
        o.keep = -kForced;
        return;
      };
      for (I4 j = i - 1; j >= 1 && operandOf(t.skin(j)) == own; --j) discard(j);
      for (I4 j = i + 1; j <= skinCount && operandOf(t.skin(j)) == own; ++j) {
        const I4 before = t.skin(j).keep;
        discard(j);
        // The forward walk also discards the forced skin's own partner each time it discards.
        if (t.skin(j).keep != before && s.state >= kPaired) t.skin(s.state / kPaired).keep = -kForced;
      }
    }
  }
  if (!forced) return 0;
  propagate(t, k, skinCount);
  propagate(t, k, skinCount);
  for (I4 i = 1; i <= skinCount; ++i) {
    Skin& s = t.skin(i);
    s.keep = sign(s.keep);
    if (s.position * k.factor(s.side) * s.keep < 0) s.keep *= kForced;
  }
  return 0;
}

I4 iss339(WorkAreaBlock& block, cI skinCount, I flipped, I set, I ier) {
  ier = 0;
  flipped = set = 0;
  Tables t(block);
  I4 step = 0;
  // The certain marks.
  for (I4 i = 1; i <= skinCount; ++i)
    if (std::abs(t.skin(i).keep) == kForced) t.skin(i).keep *= kFixed;
  for (I4 i = 1; i <= skinCount && step == 0; ++i) {
    Skin& s = t.skin(i);
    const I4 m = s.keep;
    if (m == 0 || std::abs(m) >= kFixed) continue;
    if (s.state >= kPaired) {
      if (t.skin(s.state / kPaired).state == kPaired * i) s.keep = m * kFixed;
      continue;
    }
    forEachBoundaryEdge(t, i, [&](I4 e) {
      I4 neighbour = 0, neighbourEdge = 0, e2 = 0;
      if (iss32b(block, 1, -m, i, e, neighbour, neighbourEdge, e2) != 0) {
        ier = e2;
        step = 1;
        return false;
      }
      if (neighbour > 0 && sign(t.skin(neighbour).keep) == -sign(m)) {
        s.keep = m * kFixed;
        return false;
      }
      return true;
    });
  }
  // The others by the parity around their boundary edges.
  for (I4 sweep = 0; step == 0 && sweep <= skinCount; ++sweep) {
    const I4 before = flipped + set;
    for (I4 i = 1; i <= skinCount && step == 0; ++i) {
      Skin& s = t.skin(i);
      if (std::abs(s.keep) >= kFixed || s.firstEdge == 0) continue;
      for (const I4 mode : {3, 2}) {
        I4 decided = 0;
        forEachBoundaryEdge(t, i, [&](I4 e) {
          Census c;
          if (const I4 e2 = census(t, mode, e, c); e2 != 0) {
            ier = e2;
            step = 1;
            return false;
          }
          if (c.selfClosed) {
            ier = kSelfClosed;
            step = 2;
            return false;
          }
          const I4 P = c.p(), N = c.n(), Z = c.z();
          const bool pEven = P % 2 == 0, nEven = N % 2 == 0;
          I4 mark = 0;
          if ((pEven && !nEven) || (!pEven && P == N + 2 && !nEven)) {
            if (Z <= 1) mark = -kFixed;
          } else if ((!pEven && nEven) || (pEven && nEven && P == N - 2)) {
            if (Z <= 1) mark = kFixed;
          } else if (pEven && nEven && P != 0 && N != 0) {
            decided = -1;
            return false;
          }
          if (mark == 0) return true;
          if (sign(s.keep) == -sign(mark))
            ++flipped;
          else if (s.keep == 0)
            ++set;
          s.keep = mark;
          decided = 1;
          return false;
        });
        if (step != 0 || decided == 1) break;
      }
    }
    if (flipped + set == before) break;
  }
  for (I4 i = 1; i <= skinCount; ++i)
    if (std::abs(t.skin(i).keep) > 99) t.skin(i).keep /= kFixed;
  if (step == 0) return 0;
  trace::failure(trace::stepHundred(step, ier), "ISS339;");
  return 1;
}

}  // extern "C"
