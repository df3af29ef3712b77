// Ordering of a curve network: the ends of the curves grouped into nodes, ambiguous nodes
// resolved, the curves walked into chains and the result written as a NetworkRecord.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "construct/network.h"
#include "construct/netelim.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// Turns a set of curves into chains that run end to end. ordfr1 allots the work tables and calls
// ordmn2, which computes end points, squared distances and a 0/1 adjacency matrix, groups adjacent
// ends into nodes with ordccx and lets orambi split doubtful nodes. ordfib then walks the nodes
// into chains, and ordeli follows on request if a node has more than two ends. Curve i owns ends
// 2i-1 and 2i, and these numbers index matrices and labels. Labels carry state between the steps:
// the sign tells visited from unvisited, and new groups are numbered above the labels in use.
constexpr I4 kInconsistent = ier::kIndexOutOfRange;  // 161
constexpr I4 kLineFailed = 1997;

I4 stageOnly(I4 stage, I4) { return stage; }

// Entry (j, k) of an m x m matrix stored by columns, from 1.
template <class T>
T& at(T* matrix, I4 m, I4 j, I4 k) {
  // The product is formed in I8, since m * (k - 1) could exceed an I4 for a large m. With m = 4,
  // entry (2, 3) is at offset 9.
  return matrix[(j - 1) + I8(m) * (k - 1)];
}
// The squared distance between ends j and k (only j <= k is filled).
R8 distance(const R8* d, I4 m, I4 j, I4 k) { return d[(std::min(j, k) - 1) + I8(m) * (std::max(j, k) - 1)]; }

// The two ends of a curve differ by parity: 3 gives 4 and 4 gives 3, both of curve 2.
I4 otherEnd(I4 j) { return (j % 2 == 1) ? j + 1 : j - 1; }

// Two work tables of one call, released on every exit.
struct Tables {
  // A zero handle means not allotted, so a failure on the second table releases just the first.
  I4 realHandle = 0, realPosition = 0, intHandle = 0, intPosition = 0;
  ~Tables() {
    if (realHandle != 0) detes(realHandle);
    if (intHandle != 0) detes(intHandle);
  }
};

}  // namespace

extern "C" {

// Splits the ends labelled old into connected groups, a value from 1 to maxValue linking two ends.
// base rises to the last label handed out. No label above base may be in use on entry, as it would
// be taken for a member. With base 0, a diagonal of 1, ends 1 and 2 linked and 3 alone, the labels
// become 3, 3, 4, with base 4 and count 2.
void ordccx(cI m, const I4* matrix, cI maxValue, cI old, I base, I4* labels, I count) {
  const I4 open = base + 1;
  bool any = false;
  for (I4 j = 0; j < m; ++j)
    if (labels[j] == old) {
      labels[j] = open;
      any = true;
    }
  count = 0;
  // With no end labelled old, base stays as it was and count is 0.
  if (!any) return;
  I4 next = base + 2;
  const I4 floor = base;
  for (I4 j = 1; j <= m; ++j) {
    if (labels[j - 1] <= floor) continue;
    // Starting at k = j lets a linking diagonal value give an isolated end its own group;
    // otherwise it would keep the label open and go uncounted.
    for (I4 k = j; k <= m; ++k) {
      if (labels[k - 1] <= floor) continue;
      const I4 v = matrix[(j - 1) + I8(m) * (k - 1)];
      if (v < 1 || v > maxValue) continue;
      I4& lj = labels[j - 1];
      I4& lk = labels[k - 1];
      if (lj == open && lk == open) {
        ++next;
        lj = next;
        lk = next;
        ++count;
      } else if (lj == open) {
        lj = lk;
      } else if (lk == open) {
        lk = lj;
      } else if (lj != lk) {
        // Both labels are copied first, because lj and lk refer into the array the loop rewrites.
        // The merged number is not reused, so labels may have gaps.
        const I4 merged = lk, into = lj;
        for (I4 i = 0; i < m; ++i)
          if (labels[i] == merged) labels[i] = into;
        --count;
      }
    }
  }
  base = next;
}

// Tests whether a group is complete, every pair linked directly. Three ends with links 1-2 and 2-3
// have 3 pairs and 2 links, so missing is 1. A single end gives 0.
void orexam(const I4* labels, const I4* matrix, cI m, cI label, cI maxValue, I ends, I missing) {
  ends = 0;
  I4 linked = 0;
  for (I4 j = 1; j <= m; ++j) {
    if (labels[j - 1] != label) continue;
    ++ends;
    for (I4 k = j + 1; k <= m; ++k) {
      if (labels[k - 1] != label) continue;
      const I4 v = matrix[(j - 1) + I8(m) * (k - 1)];
      if (v >= 1 && v <= maxValue) ++linked;
    }
  }
  missing = ends * (ends - 1) / 2 - linked;
}

// Finds the first pair of the group without a direct link, in order of j, then k; both stay 0 when
// the group is complete.
void orcpnj(const I4* labels, const I4* matrix, cI m, cI label, cI maxValue, I j, I k) {
  j = 0;
  k = 0;
  for (I4 a = 1; a <= m; ++a) {
    if (labels[a - 1] != label) continue;
    for (I4 b = a + 1; b <= m; ++b) {
      if (labels[b - 1] != label) continue;
      const I4 v = matrix[(a - 1) + I8(m) * (b - 1)];
      if (v < 1 || v > maxValue) {
        j = a;
        k = b;
        return;
      }
    }
  }
}

// Splits one node by dropping its longest links one at a time until each group is complete. Take
// links A-B (shorter) and B-C (longer), with A-C not adjacent: the first pass leaves A, B, C
// incomplete, the second drops B-C and gives {A, B} and {C}, so splits is 1. The node's label must
// be positive and no label may exceed last.
I4 orambi(const I4* degenerate, const R8* distances, cI m, cI label, I4* adjacency, I4* labels, I last,
          I4* resolution, I splits, I maxNode, R spread, I ier) {
  static I4 stage;
  static R8 pairBuffer[40];
  stage = 0;
  ier = 0;
  splits = 0;
  spread = 0;
  GrowList pairs{0, 0, 40, 0, 3};
  struct Pair {
    R8 distance;
    I4 j, k;
  };
  static_assert(sizeof(Pair) == 16);
  const auto release = [&] {
    if (pairs.handle != 0) detes(pairs.handle);
    pairs.handle = 0;
  };
  const trace::Exit traced{stage, ier, stageOnly, "ORAMBI;"};
  const auto fail = [&](I4 s, I4 code) {
    release();
    return traced(s, code);
  };
  const I4 n = m / 2;
  std::memcpy(resolution, adjacency, std::size_t(m) * std::size_t(m) * sizeof(I4));
  for (I4 c = 1; c <= n; ++c)
    if (degenerate[c - 1] == 1) {
      // Without its own link, a degenerate curve's pair of ends counts as missing in orexam, so
      // the splitting goes on until the two ends lie in different groups.
      at(resolution, m, 2 * c - 1, 2 * c) = 0;
      at(resolution, m, 2 * c, 2 * c - 1) = 0;
    }
  // The node's links, shortest first: link of rank r gets the value r + 1.
  const auto pair = [&](I4 p) -> Pair& { return growlist::entry<Pair>(pairBuffer, pairs, 2 * p - 1); };
  I4 count = 0;
  for (I4 j = 1; j <= m; ++j) {
    if (labels[j - 1] != label) continue;
    for (I4 k = j + 1; k <= m; ++k) {
      if (at(resolution, m, j, k) == 0) continue;
      // A node is closed under adjacency, so a link to an end with another label means labels and
      // matrix disagree.
      if (labels[k - 1] != label) return fail(1, kInconsistent);
      if (sorall(pairBuffer, pairs, 2 * (count + 1), 0, ier) != 0) return fail(2, ier);
      ++count;
      // The list counts reals, and one Pair fills two of them.
      pairs.count = 2 * count;
      pair(count) = Pair{distance(distances, m, j, k), j, k};
    }
  }
  if (count > 1) {
    R8 work[2];
    sorr8(&pair(1), 2, count, 1, work);
  }
  for (I4 r = 1; r <= count; ++r) {
    // Ranks start at 2 because the diagonal holds 1: each end stays linked to itself at every
    // threshold down to 1.
    at(resolution, m, pair(r).j, pair(r).k) = r + 1;
    at(resolution, m, pair(r).k, pair(r).j) = r + 1;
  }
  release();
  const I4 h = last;
  R8 widest = 0;
  for (I4 j = 1; j <= m; ++j) {
    if (labels[j - 1] != label) continue;
    for (I4 k = j + 1; k <= m; ++k)
      if (labels[k - 1] == label) widest = std::max(widest, distance(distances, m, j, k));
    // Done after the inner loop, which looks only at later ends; these still carry the old label.
    labels[j - 1] = h + 1;
  }
  // The longest link has the value count + 1, so the first pass uses all links.
  I4 threshold = count + 1;
  I4 top = h + 1;
  I4 passFirst = h + 1, passLast = h + 1;  // labels made by the previous pass
  for (;;) {
    const I4 before = top;
    // Each group of the previous pass is split separately. top rises with each call, so the new
    // labels stay clear of those still to be processed.
    for (I4 old = passFirst; old <= passLast; ++old) {
      I4 groups = 0;
      ordccx(m, resolution, threshold, old, top, labels, groups);
    }
    bool incomplete = false;
    for (I4 l = before + 1; l <= top && !incomplete; ++l) {
      I4 ends = 0, missing = 0;
      orexam(labels, resolution, m, l, threshold, ends, missing);
      maxNode = std::max(maxNode, ends);
      incomplete = missing > 0;
    }
    if (!incomplete) break;
    passFirst = before + 1;
    passLast = top;
    // At threshold 1 only the diagonal links remain, each end stands alone and every group is
    // complete, which bounds the loop.
    if (--threshold < 0) return fail(3, kInconsistent);
  }
  last = top;
  // The groups renumbered h + 1, h + 2, ... in the order of their lowest end (first above
  // top, so that a renumbered group is not met again, then shifted down).
  I4 groups = 0;
  for (I4 j = 1; j <= m; ++j) {
    const I4 l = labels[j - 1];
    if (l <= h || l > top) continue;
    ++groups;
    for (I4 i = j; i <= m; ++i)
      if (labels[i - 1] == l) labels[i - 1] = top + groups;
  }
  // With h = 4 and top = 9, groups first numbered 10 and 11 come down by 5 to 5 and 6.
  for (I4 j = 0; j < m; ++j)
    if (labels[j] > top) labels[j] -= top - h;
  splits = groups - 1;
  for (I4 j = 1; j <= m; ++j)
    for (I4 k = 1; k <= m; ++k) {
      const I4 v = at(resolution, m, j, k);
      // Links of other nodes were copied with the value 1 and survive any threshold; the dropped
      // ranks become 0, and the matrix is 0/1 again.
      at(adjacency, m, j, k) = (v >= 1 && v <= threshold) ? 1 : 0;
    }
  maxNode = 0;
  for (I4 j = 1; j <= m; ++j) {
    const I4 l = labels[j - 1];
    if (l <= h || l > h + groups) continue;
    I4 ends = 0;
    for (I4 k = 1; k <= m; ++k) {
      if (at(adjacency, m, j, k) != 1) continue;
      if (labels[k - 1] != l) return fail(4, kInconsistent);
      // The diagonal counts the end itself, so ends is the full size of its group.
      ++ends;
    }
    maxNode = std::max(maxNode, ends);
  }
  spread = std::sqrt(widest);
  return 0;
}

// Walks the nodes given by a 0/1 adjacency matrix into chains. Temporary values of 2 tie the two
// ends of a curve: links up to 2 give the components, links of 1 alone give the nodes. A chain
// runs through nodes of two ends and stops at any other node or on closing.
I4 ordfib(cI m, cL nodeTableOn, I4* adjacency, I4* labels, I components, I4* chainsPerComponent,
          I4* chainLength, I chains, V entries, I entryCount, I2* nodeTable, I nodes, I minNode, I maxNode,
          I ier) {
  static I4 stage;
  static I4 sizeBuffer[20], leftBuffer[20];
  stage = 0;
  ier = 0;
  chains = 0;
  entryCount = 0;
  GrowList sizes{0, 0, 20, 0, 2}, left{0, 0, 20, 0, 2};
  const I4 n = m / 2;
  const auto finish = [&] {
    // The value 2 was written only over 0, so this restores the caller's matrix; it has to run on
    // failure as well.
    for (I4 i = 1; i <= n; ++i)
      if (at(adjacency, m, 2 * i - 1, 2 * i) == 2) {
        at(adjacency, m, 2 * i - 1, 2 * i) = 0;
        at(adjacency, m, 2 * i, 2 * i - 1) = 0;
      }
    if (sizes.handle != 0) detes(sizes.handle);
    if (left.handle != 0) detes(left.handle);
    sizes.handle = left.handle = 0;
  };
  const trace::Exit traced{stage, ier, stageOnly, "ORDFIB;"};
  const auto fail = [&](I4 s, I4 code) {
    finish();
    return traced(s, code);
  };
  auto* entry = static_cast<net::NetworkCurveEntry*>(entries);
  // 1. Curve links, and the curves cut out of the network.
  for (I4 i = 1; i <= n; ++i) {
    if (at(adjacency, m, 2 * i - 1, 2 * i) == 0) {
      at(adjacency, m, 2 * i - 1, 2 * i) = 2;
      at(adjacency, m, 2 * i, 2 * i - 1) = 2;
    }
    bool linked = false;
    // The diagonal is read too, so a curve is left out only when the columns of both its ends hold
    // no 1 at all.
    for (I4 e : {2 * i - 1, 2 * i})
      for (I4 r = 1; r <= m && !linked; ++r) linked = at(adjacency, m, r, e) == 1;
    if (!linked) {
      if (sorall(leftBuffer, left, left.count + 1, 20, ier) != 0) return fail(11, ier);
      growlist::entry<I4>(leftBuffer, left, ++left.count) = i;
    }
  }
  // 2. Components.
  std::fill(labels, labels + m, 0);
  I4 base = 0, counted = 0;
  ordccx(m, adjacency, 2, 0, base, labels, counted);
  for (I4 l = 1; l <= left.count; ++l) {
    const I4 c = growlist::entry<I4>(leftBuffer, left, l);
    // Label 0 keeps these curves out of the node search and the walk.
    labels[2 * c - 2] = labels[2 * c - 1] = 0;
  }
  // 3. The nodes of each component.
  const I4 componentTop = base;
  I4 q = 0;
  for (I4 l = 1; l <= componentTop; ++l) {
    I4 count = 0;
    ordccx(m, adjacency, 1, l, base, labels, count);
    if (count > 0) {
      if (++q > counted) return fail(1, kInconsistent);
      // Holds the component's node count until the walk replaces it with the number of chains.
      chainsPerComponent[q - 1] = count;
    }
  }
  components = q;
  // 4. Nodes numbered in label order, with their sizes.
  if (sorall(sizeBuffer, sizes, m, 0, ier) != 0) return fail(2, ier);
  sizes.count = m;
  const auto size = [&](I4 j) -> I4& { return growlist::entry<I4>(sizeBuffer, sizes, j); };
  for (I4 j = 1; j <= m; ++j) size(j) = 0;
  nodes = 0;
  minNode = m;
  maxNode = 0;
  for (I4 l = 1; l <= base; ++l) {
    I4 s = 0;
    for (I4 j = 1; j <= m; ++j)
      if (labels[j - 1] == l) {
        if (s == 0) ++nodes;
        // The negative number keeps a node already numbered from matching a later label l.
        // Components were split in turn, so the nodes of each are consecutive.
        labels[j - 1] = -nodes;
        ++s;
      }
    if (s == 0) continue;
    for (I4 j = 1; j <= m; ++j)
      if (labels[j - 1] == -nodes) size(j) = s;
    minNode = std::min(minNode, s);
    maxNode = std::max(maxNode, s);
  }
  for (I4 j = 0; j < m; ++j) labels[j] = std::abs(labels[j]);
  // 5. Node table.
  if ((nodeTableOn & 1) != 0)
    for (I4 k = 1; k <= nodes; ++k) {
      I4 first = 0;
      for (I4 j = 1; j <= m && first == 0; ++j)
        if (labels[j - 1] == k) first = j;
      if (first == 0) return fail(3, kInconsistent);
      nodeTable[k - 1] = I2(first);
    }
  // 6, 7. Walk each component into chains.
  for (I4 j = 0; j < m; ++j) labels[j] = -labels[j];
  I4 firstNode = 1;
  for (I4 c = 1; c <= components; ++c) {
    const I4 lastNode = firstNode + chainsPerComponent[c - 1] - 1;
    chainsPerComponent[c - 1] = 0;
    // A negative label means not yet walked; the component is the node range firstNode to
    // lastNode.
    const auto unwalked = [&](I4 j) { return labels[j - 1] <= -firstNode && labels[j - 1] >= -lastNode; };
    bool done = false;
    for (I4 pass = 1; pass <= m && !done; ++pass) {
      I4 start = 0;
      // Free ends are tried first, then branch nodes. Starting at a node of two ends before that
      // would cut an open chain in the middle.
      for (I4 j = 1; j <= m && start == 0; ++j)
        if (unwalked(j) && size(j) == 1) start = j;
      for (I4 j = 1; j <= m && start == 0; ++j)
        if (unwalked(j) && size(j) > 2) start = j;
      for (I4 j = 1; j <= m && start == 0; ++j)
        if (unwalked(j)) {
          if (size(j) != 2) return fail(4, kInconsistent);
          // What is left should be closed rings, so a node with one end walked and the other not
          // is an inconsistency.
          for (I4 k = 1; k <= m; ++k)
            if (k != j && std::abs(labels[k - 1]) == std::abs(labels[j - 1]) && labels[k - 1] > 0)
              return fail(5, kInconsistent);
          start = j;
        }
      if (start == 0) {
        done = true;
        break;
      }
      ++chainsPerComponent[c - 1];
      ++chains;
      const I4 startNode = std::abs(labels[start - 1]);
      I4 length = 0, j = start;
      for (;;) {
        if (length > n) return fail(9, kInconsistent);
        const I4 o = otherEnd(j);
        const I2 sense = (j % 2 == 1) ? 1 : -1;
        if (labels[j - 1] > 0) return fail(6, kInconsistent);
        if (labels[o - 1] > 0) return fail(7, kInconsistent);
        labels[j - 1] = -labels[j - 1];
        labels[o - 1] = -labels[o - 1];
        // Curves 1 and 2 meeting at ends 2 and 4 have nodes {1}, {2, 4}, {3}. The walk from end 1
        // writes (1, 1, 1, 2), goes on at end 4 and writes (2, -1, 2, 3).
        entry[entryCount++] = net::NetworkCurveEntry{I2((j + 1) / 2), sense, I2(labels[j - 1]), I2(labels[o - 1])};
        ++length;
        const I4 reached = labels[o - 1];
        // The test on the start node ends a closed ring, whose nodes all have two ends.
        if (reached == startNode || size(o) != 2) break;
        I4 next = 0;
        for (I4 k = 1; k <= m && next == 0; ++k)
          if (k != o && std::abs(labels[k - 1]) == reached) next = k;
        if (next == 0) return fail(8, kInconsistent);
        j = next;
      }
      // A chain of one curve is turned to the curve's own direction, its nodes swapped to match.
      if (length == 1 && entry[entryCount - 1].sense == -1) {
        net::NetworkCurveEntry& e = entry[entryCount - 1];
        e.sense = 1;
        std::swap(e.entryNode, e.exitNode);
      }
      if (length > n) return fail(9, kInconsistent);
      chainLength[chains - 1] = length;
    }
    if (!done) {
      // If the passes ran out, the walk still succeeds provided no end of the component is left.
      for (I4 j = 1; j <= m; ++j)
        if (unwalked(j)) return fail(10, kInconsistent);
    }
    firstNode = lastNode + 1;
  }
  finish();
  return 0;
}

// Detects a line whose parameter lies at the model bound and cuts it to the box. Other curves
// return 0 with unbounded false and ends zero.
I4 extdinf(cI curve, I unbounded, R8* ends, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  unbounded = kLogicalFalse;
  std::fill(ends, ends + 6, 0.0);
  const trace::Exit fail{stage, ier, trace::stageTenThousand, "EXTDINF "};
  const R8 a = blk::TOL(1), b = blk::TOL(3);
  I4 pointer = 0, e = 0;
  if (giucnz(curve, pointer, e) != 0) return fail(1, kLineFailed);
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  if (type != 2 || subtype != 0) return 0;
  I4 line = 0;
  if (lecchn(122, pointer, 0, line) != 0 || line == 0) return fail(2, kLineFailed);
  I4 length = 0, record = 0, parameters = 0, lineSubtype = 0;
  if (adrlne(line, length, record, parameters, lineSubtype) != 1) return fail(3, kLineFailed);
  const auto l = rec::load<rec::LineRecord>(blk::zoneStart(record));
  const auto p = rec::load<rec::LineParameters>(blk::zoneStart(parameters));
  const auto atBound = [&](R8 t) { return std::abs(t) > b - a && std::abs(t) < b + a; };
  if (!atBound(p.t1) && !atBound(p.t2)) return 0;
  unbounded = kLogicalTrue;
  const R8 half = b - a;
  R8 tLo = 0, tHi = 0;
  bool anyAxis = false;
  for (int k = 0; k < 3; ++k) {
    const R8 v = l.direction[k];
    // A direction component this small gives no usable crossing with the faces of that axis.
    if (std::abs(v) <= 1e-15) continue;
    R8 lo = (-half - l.origin[k]) / v, hi = (half - l.origin[k]) / v;
    // Keeps lo below hi. With half 10, origin 2 and direction -1 the quotients are 12 and -8,
    // swapped to -8 and 12.
    if (v < 0) std::swap(lo, hi);
    if (!anyAxis || std::abs(lo) < std::abs(tLo)) tLo = lo;
    if (!anyAxis || std::abs(hi) < std::abs(tHi)) tHi = hi;
    anyAxis = true;
  }
  const auto outside = [&](R8 t) {
    for (int k = 0; k < 3; ++k)
      if (std::abs(l.origin[k] + l.direction[k] * t) > half) return true;
    return false;
  };
  R8 t0 = p.t1, t1 = p.t2;
  // Only an end outside the box is replaced, so a line bounded on one side keeps its real end
  // point.
  if (outside(t0)) t0 = tLo;
  if (outside(t1)) t1 = tHi;
  if (t0 > t1) return fail(4, kLineFailed);
  for (int k = 0; k < 3; ++k) {
    ends[k] = l.origin[k] + l.direction[k] * t0;
    ends[3 + k] = l.origin[k] + l.direction[k] * t1;
  }
  for (int k = 0; k < 6; ++k)
    if (std::abs(ends[k]) > b) return fail(5, kLineFailed);
  return 0;
}

// Builds the network for ordfr1. The order matters: orambi rewrites adjacency and labels, and
// ordfib needs both in their final state.
I4 ordmn2(cI n, cI m, const I4* curves, cR tol, R8* ends, R8* distances, I4* adjacency, I4* resolution,
          I4* degenerate, I4* labels, I components, I4* chainsPerComponent, I chains, I4* chainLength, V rec,
          V /*recWords*/, V /*recValues*/, I maxNode, I ambiguous, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, stageOnly, "ORDMN2;"};
  // 1. End points; an unbounded line's where it leaves the model's box.
  for (I4 i = 1; i <= n; ++i) {
    I4 pointer = 0;
    if (giucnz(curves[i - 1], pointer, ier) != 0) return fail(1, ier);
    if (tmnext(pointer, ends + 6 * (i - 1), ier) != 0) return fail(2, ier);
    I4 unbounded = 0, e = 0;
    R8 clipped[6];
    if (extdinf(curves[i - 1], unbounded, clipped, e) != 0) return fail(9, ier::kMissingOrWrongType);
    if (unbounded != 0) std::copy(clipped, clipped + 6, ends + 6 * (i - 1));
  }
  // 2. Squared distances and adjacency.
  const R8 within = tol * tol;
  for (I4 k = 1; k <= m; ++k)
    for (I4 j = 1; j <= k; ++j) {
      if (j == k) {
        at(distances, m, j, j) = 0;
        // Each end is adjacent to itself, which ordccx needs to give an isolated end a node.
        at(adjacency, m, j, j) = 1;
        continue;
      }
      const R8 d = cadis(ends + 3 * (j - 1), ends + 3 * (k - 1), 3);
      at(distances, m, j, k) = d;
      at(adjacency, m, j, k) = at(adjacency, m, k, j) = d <= within ? 1 : 0;
    }
  // 3. Degenerate curves: ends together and no longer than the tolerance.
  for (I4 i = 1; i <= n; ++i) {
    degenerate[i - 1] = 0;
    if (at(adjacency, m, 2 * i - 1, 2 * i) != 1) continue;
    const I4 designation[4] = {curves[i - 1], 0, 0, 0};
    R8 measure = 0;
    if (ysismp(designation[0], measure, ier) != 0) return fail(3, ier);
    // Joined ends alone are not enough: a full circle has them too, but its length exceeds the
    // tolerance.
    if (measure <= tol) degenerate[i - 1] = 1;
  }
  // 4. Nodes: groups of ends joined by chains of adjacent pairs; negative until visited.
  std::fill(labels, labels + m, 0);
  I4 top = 0, count = 0;
  ordccx(m, adjacency, 1, 0, top, labels, count);
  for (I4 j = 0; j < m; ++j) labels[j] = -labels[j];
  // Turns the whole node of end j positive, so later ends of it are skipped, and returns its
  // label.
  const auto visit = [&](I4 j) {
    const I4 l = labels[j - 1];
    for (I4 k = 0; k < m; ++k)
      if (labels[k] == l) labels[k] = -l;
    return -l;
  };
  // 5. The nodes of degenerate curves first.
  maxNode = 0;
  for (I4 j = 1; j <= m; ++j) {
    if (labels[j - 1] >= 0 || degenerate[(j + 1) / 2 - 1] != 1) continue;
    const I4 label = visit(j);
    I4 splits = 0, size = 0;
    R8 spread = 0;
    // Called even for a complete node, since the two ends of a degenerate curve must be separated
    // in any case.
    if (orambi(degenerate, distances, m, label, adjacency, labels, top, resolution, splits, size, spread, ier) != 0)
      return fail(4, ier);
  }
  // Made unvisited again, so that the next step checks the groups just split as well.
  for (I4 j = 0; j < m; ++j)
    if (labels[j] > 0) labels[j] = -labels[j];
  // 6. Nodes whose ends are not all within tolerance of each other.
  ambiguous = kLogicalFalse;
  for (I4 j = 1; j <= m; ++j) {
    if (labels[j - 1] >= 0) continue;
    const I4 label = visit(j);
    I4 size = 0, missing = 0;
    orexam(labels, adjacency, m, label, 1, size, missing);
    if (missing <= 0) continue;
    ambiguous = kLogicalTrue;
    I4 splits = 0, largest = 0;
    R8 spread = 0;
    if (orambi(degenerate, distances, m, label, adjacency, labels, top, resolution, splits, largest, spread, ier) !=
        0)
      return fail(5, ier);
  }
  // 7. Chains.
  I4 written = 0, nodes = 0, minNode = 0;
  const std::int8_t on = 1;
  if (ordfib(m, on, adjacency, labels, components, chainsPerComponent, chainLength, chains, net::entries(rec),
             written, net::nodeTable(rec, n), nodes, minNode, maxNode, ier) != 0)
    return fail(6, ier);
  // Nothing has been removed at this stage, so every curve must appear in the record exactly once.
  if (written != n) return fail(8, kInconsistent);
  // 8. Header.
  I2* table = net::nodeTable(rec, n);
  for (I4 k = nodes; k % 4 != 0; ++k) table[k] = 0;
  net::NetworkHeader* h = net::header(rec);
  // Four node table values count as one unit, hence the zero padding above: 3 curves and 5 nodes
  // give 3 + 5 + 2 = 10.
  h->length = n + 5 + (nodes + 3) / 4;
  h->curves = n;
  h->zero = 0;
  h->nodes = nodes;
  if (xyzvol(ends, m, h->box, ier) != 0) return fail(7, ier);
  return 0;
}

I4 ordfr1(cI n, const I4* curves, cR tol, cI mode, V rec, I components, I4* chainsPerComponent, I chains,
          I4* chainLength, I curvesOut, I maxNode, I ambiguous, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  curvesOut = 0;
  const trace::Exit fail{stage, ier, stageOnly, "ORDFR1;"};
  const I4 m = 2 * n;
  Tables t;
  // 3m reals for the end points and m * m for the distances: with m = 2n, 6n + 4n * n.
  if (altes(blk::data().base, 3, (4 * n + 6) * n, t.realPosition, t.realHandle) != 0)
    return fail(1, ier::kAllocationRefused);
  // Two m * m matrices, n degenerate flags and 2n labels: 8n * n + 3n.
  if (altes(blk::data().base, 2, (8 * n + 3) * n, t.intPosition, t.intHandle) != 0)
    return fail(2, ier::kAllocationRefused);
  R8* ends = &blk::tableItem<R8>(blk::data().base, t.realPosition, 1);
  R8* distances = ends + 3 * m;
  I4* adjacency = &blk::tableItem<I4>(blk::data().base, t.intPosition, 1);
  I4* resolution = adjacency + I8(m) * m;
  I4* degenerate = resolution + I8(m) * m;
  I4* labels = degenerate + n;
  if (ordmn2(n, m, curves, tol, ends, distances, adjacency, resolution, degenerate, labels, components,
             chainsPerComponent, chains, chainLength, rec, rec, rec, maxNode, ambiguous, ier) != 0)
    return fail(3, ier);
  // Without a node of more than two ends the chains have no branches, so the elimination is
  // skipped and all curves stay.
  if (mode != 0 && maxNode > 2) {
    I4 ends2 = m;
    if (ordeli(mode, n, ends2, curves, tol, distances, degenerate, components, adjacency, chainsPerComponent, chains,
               chainLength, rec, rec, maxNode, curvesOut, ier) != 0)
      return fail(4, ier);
  } else {
    curvesOut = n;
  }
  return 0;
}

}  // extern "C"
