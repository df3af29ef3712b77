// Comparisons of edges, loops and faces up to equivalence (vertices in one ring of
// coincident points, edges in one equivalence ring), and the ordering of a list of edges
// into chains through their shared vertices.

#include <cstdint>
#include <cstdlib>

#include "booltools/booltools.h"
#include "booltools/fail.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/worktable.h"
#include "workbase/records.h"

namespace {

using bt::fail;

// Tells whether two edges, loops or faces run the same way (1) or opposite ways (-1), with 0 for
// loops and faces that do not correspond, and sorts a loose list of edges into chains. The
// comparisons build on one another: faces are matched loop by loop, loops edge by edge, and edges
// by their vertices or, when closed, by their tangents. Vertex and edge equality is asked of
// istequ, and its failure is kept apart from a plain "no", so a false answer means nothing until
// ok has been looked at.
constexpr I4 kPoints = 1, kEdges = 2;

// Whether a and b are equal up to equivalence (istequ); false with ok cleared on failure.
bool equal(I4 mode, I4 kind, I4 a, I4 b, bool& ok, I4& ier) {
  I4 answer = 0;
  ok = istequ(mode, kind, a, b, answer, ier) == 0;
  return ok && answer == 1;
}

bool tangentAt(I4 edge, I4 vertex, R8* t, I4& ier) {
  const I4 piece = wb::are(edge).I4AZM;
  const I4 ext = wb::exists(Entity::PNT, vertex) ? wb::pnt(vertex).I4PEXT : 0;
  return isgeva(piece, 1, &ext, 2, t, ier) == 0 && ier == 0;
}

// The direction of loop l2 against l1: 1, -1, or 0 (also on failure, then with ier set and
// the trace written).
I4 loopDirection(I4 mode, I4 l1, I4 l2, I4& ier) {
  auto failed = [&](I4 stage) {
    fail(ier, ier, trace::stepHundred(stage, ier), "ISTDFL;");
    return 0;
  };
  if (!wb::exists(Entity::LOO, l1) || !wb::exists(Entity::LOO, l2)) {
    ier = ier::kIndexOutOfRange;
    return failed(1);
  }
  // The edge table's size bounds both walks below, so damaged next links that never lead back to
  // the start cannot keep them running.
  const I4 edges = wb::areTable().NBX;
  const I4 a = wb::loo(l1).I4LAPR, first2 = wb::loo(l2).I4LAPR;
  if (!wb::exists(Entity::ARE, a)) return 0;
  bool ok = true;
  I4 b = 0;
  for (I4 x = first2, steps = 0; wb::exists(Entity::ARE, x) && steps < edges; ++steps) {
    if (equal(mode, kEdges, a, x, ok, ier)) {
      b = x;
      break;
    }
    if (!ok) return failed(1);
    x = wb::are(x).I4ASUI;
    if (x == first2) break;
  }
  // No edge of l2 matches the first edge of l1, so the loops differ; this is an answer, not a
  // failure, and ier stays 0.
  if (b == 0) return 0;
  const AreRecord &ea = wb::are(a), &eb = wb::are(b);
  const I4 a1 = ea.I4ASUI, b1 = eb.I4ASUI;
  I4 d = 0;
  if (a1 == a && b1 == b) {
    I4 answer = 0;
    if (istdfa(mode, a, b, answer, ier) != 0) return failed(6);
    return answer;
  }
  // With two edges the next and the previous are the same edge, so comparing neighbours cannot
  // show the direction. It comes from the edges instead: senses 1 and -1 on edges that run alike
  // (answer 1) give d = -1.
  if (a1 == ea.I4APRC && b1 == eb.I4APRC) {
    I4 answer = 0;
    if (istdfa(mode, a, b, answer, ier) != 0) return failed(5);
    d = ea.I2ASNS * eb.I2ASNS * answer;
  } else if (equal(mode, kEdges, a1, b1, ok, ier)) {
    d = 1;
  } else if (!ok) {
    return failed(2);
  } else if (equal(mode, kEdges, a1, eb.I4APRC, ok, ier)) {
    d = -1;
  } else {
    return ok ? 0 : failed(3);
  }
  if (d == 0) return 0;
  // Both loops walked from (a, b); the walks must come back together, every pair equal.
  I4 x = a, y = b;
  for (I4 steps = 0; steps <= edges; ++steps) {
    x = wb::are(x).I4ASUI;
    y = d == 1 ? wb::are(y).I4ASUI : wb::are(y).I4APRC;
    if (!wb::exists(Entity::ARE, x) || !wb::exists(Entity::ARE, y)) return 0;
    // Both walks must return on the same step. With loops of 3 and 4 edges, x is back at a after
    // three steps while y is not yet at b, and the answer is 0.
    if (x == a || y == b) return x == a && y == b ? d : 0;
    if (!equal(mode, kEdges, x, y, ok, ier)) return ok ? 0 : failed(4);
  }
  return 0;
}

}  // namespace

extern "C" {

// Takes the edges as already known to be equivalent: for open edges only the first vertices are
// compared, and a mismatch is read as opposite directions. The mode argument is not used; vertices
// are compared with mode 2.
I4 istdfa(cI, cI edgeA, cI edgeB, I result, I ier) {
  const I4 a = edgeA, b = edgeB;
  ier = 0;
  if (!wb::exists(Entity::ARE, a) || !wb::exists(Entity::ARE, b))
    return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(1, ier::kIndexOutOfRange), "ISTDFA;");
  bool ok = true;
  const bool closed = equal(2, kPoints, wb::are(a).I4AEX1, wb::are(a).I4AEX2, ok, ier);
  if (!ok) return fail(ier, ier, trace::stepHundred(1, ier), "ISTDFA;");
  // Both ends of a closed edge are one vertex up to equivalence, so the vertices cannot tell the
  // direction and the tangents at each edge's first vertex decide.
  if (closed) {
    R8 ta[3] = {}, tb[3] = {};
    if (!tangentAt(a, wb::are(a).I4AEX1, ta, ier)) return fail(ier, ier, trace::stepHundred(2, ier), "ISTDFA;");
    if (!tangentAt(b, wb::are(b).I4AEX1, tb, ier)) return fail(ier, ier, trace::stepHundred(3, ier), "ISTDFA;");
    result = prosca(ta, tb) > 0.0 ? 1 : -1;
    return 0;
  }
  const bool same = equal(2, kPoints, wb::are(a).I4AEX1, wb::are(b).I4AEX1, ok, ier);
  if (!ok) return fail(ier, ier, trace::stepHundred(4, ier), "ISTDFA;");
  result = same ? 1 : -1;
  return 0;
}

I4 istdfl(cI mode, cI loop1, cI loop2, I result, I ier) {
  ier = 0;
  result = loopDirection(mode, loop1, loop2, ier);
  return ier == 0 ? 0 : 1;
}

// The answer is the direction of face1's first loop against its partner, given only if each
// further loop of face1 has a partner too. A face1 without loops gives 0.
I4 istdff(cI mode, cI face1, cI face2, I result, I ier) {
  result = 0;
  ier = 0;
  if (!wb::exists(Entity::FAC, face1) || !wb::exists(Entity::FAC, face2))
    return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(1, ier::kIndexOutOfRange), "ISTDFF;");
  const I4 loops = wb::looTable().NBX;
  I4 first = 0;
  bool everyLoop = true;
  for (I4 l1 = wb::fac(face1).I4FLPR, n1 = 0; wb::exists(Entity::LOO, l1) && n1 < loops; l1 = wb::loo(l1).I4LSUI, ++n1) {
    I4 answer = 0;
    for (I4 l2 = wb::fac(face2).I4FLPR, n2 = 0; wb::exists(Entity::LOO, l2) && n2 < loops && answer == 0;
         l2 = wb::loo(l2).I4LSUI, ++n2) {
      if (istdfl(mode, l1, l2, answer, ier) != 0) return fail(ier, ier, trace::stepHundred(1, ier), "ISTDFF;");
    }
    if (answer == 0) {
      if (n1 == 0) return 0;  // the first loop has no partner
      everyLoop = false;
    } else if (n1 == 0) {
      first = answer;
    }
  }
  result = everyLoop ? first : 0;
  return 0;
}

// Positions in chainStarts and the entries of order count from 1, the latter being indices into
// edges, not edge numbers. A run flag of -1 means the edge is run from end 1 to end 2, 0 the
// reverse. The three output arrays need room for n entries.
I4 istord(cI n, const I4* edges, I chainCount, I4* chainStarts, I4* order, std::int8_t* runFlags, I ier) {
  const I4 count = n;
  ier = 0;
  chainCount = 0;
  if (count < 1) return 0;
  crcmac(chainStarts, 4 * count, 0);
  for (I4 i = 0; i < count; ++i)
    if (!wb::exists(Entity::ARE, edges[i]))
      return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(2, ier::kIndexOutOfRange), "ISTORD;");
  // Words 1 .. n the links at end 1, n + 1 .. 2n at end 2, 2n + 1 .. 3n the visited flags.
  work::Words table;
  if (!table.reserve(3 * count))
    return fail(ier, ier::kAllocationRefused, trace::stepHundred(1, ier::kAllocationRefused), "ISTORD;");
  crcmac(table.data(), 12 * count, 0);
  auto link = [&](I4 i, I4 end) -> I4& { return table(I8(end - 1) * count + i); };
  auto visited = [&](I4 i) -> I4& { return table(I8(2) * count + i); };
  auto vertex = [&](I4 i, I4 end) {
    const AreRecord& a = wb::are(edges[i - 1]);
    return end == 1 ? a.I4AEX1 : a.I4AEX2;
  };
  // One more than the largest index, so it cannot be mistaken for a link; it marks an end where
  // more than one neighbour was found.
  const I4 many = count + 1;
  bool ok = true;
  // A closed edge gets no links; its flag stands in the visited word until the chains.
  auto closed = [&](I4 i) { return visited(i) != 0; };
  for (I4 i = 1; i <= count; ++i) {
    visited(i) = equal(2, kPoints, vertex(i, 1), vertex(i, 2), ok, ier) ? 1 : 0;
    if (!ok) return fail(ier, ier, trace::stepHundred(2, ier), "ISTORD;");
  }
  auto setLink = [&](I4& word, I4 value) { word = word == 0 ? value : many; };
  for (I4 i = 1; i <= count; ++i) {
    if (closed(i)) continue;
    for (I4 k = 1; k <= 2; ++k) {
      for (I4 j = i + 1; j <= count && link(i, k) != many; ++j) {
        if (closed(j)) continue;
        for (I4 l = 1; l <= 2 && link(i, k) != many; ++l) {
          if (link(j, l) == many) continue;
          if (!equal(2, kPoints, vertex(i, k), vertex(j, l), ok, ier)) {
            if (!ok) return fail(ier, ier, trace::stepHundred(2, ier), "ISTORD;");
            continue;
          }
          // Plus means unlike ends meet, so both edges run the same way in a chain; minus means
          // like ends meet and one is run backward. Edge 1 from A to B and edge 2 from C to B give
          // link(1, 2) = -2 and link(2, 2) = -1.
          const I4 sign = k == l ? -1 : 1;
          setLink(link(i, k), j * sign);
          setLink(link(j, l), i * sign);
        }
      }
    }
  }
  for (I4 i = 1; i <= count; ++i) {
    // Clears the closed-edge flags before the chains reuse the word; otherwise closed edges would
    // pass for visited and be missing from order. Having no links, each becomes a chain of its
    // own.
    visited(i) = 0;
    for (I4 k = 1; k <= 2; ++k)
      if (link(i, k) == many) link(i, k) = 0;
  }

  I4 position = 0;
  // A chain from edge i, run forward (leaving through end 2) or backward.
  auto chain = [&](I4 i, bool forward) {
    if (position >= count) return false;
    ++chainCount;
    chainStarts[chainCount - 1] = position + 1;
    order[position] = i;
    runFlags[position] = forward ? std::int8_t(-1) : 0;
    ++position;
    visited(i) = 1;
    I4 leave = forward ? 2 : 1;
    for (I4 v = link(i, leave); v != 0 && std::abs(v) != i;) {
      const I4 j = std::abs(v);
      if (visited(j) != 0) break;
      if (position >= count) return false;
      const I4 sign = v > 0 ? 1 : -1;
      // Leaving edge 1 through end 2 by the link -2 gives ahead false: edge 2 is entered at its
      // end 2, gets flag 0 and is left through end 1.
      const bool ahead = (leave == 2 ? sign : -sign) > 0;
      order[position] = j;
      runFlags[position] = ahead ? std::int8_t(-1) : 0;
      ++position;
      visited(j) = 1;
      leave = ahead ? 2 : 1;
      v = link(j, leave);
    }
    return true;
  };
  // Chains with a free end go first, started at that end, since a start in the middle would follow
  // only one side and split the chain.
  for (I4 i = 1; i <= count; ++i)
    if (visited(i) == 0 && (link(i, 1) == 0 || link(i, 2) == 0) && !chain(i, link(i, 1) == 0))
      return fail(ier, ier::kReadFailed, trace::stepHundred(3, ier::kReadFailed), "ISTORD;");
  // Edges still unvisited have links at both ends, as in a ring, so any of them may start.
  for (I4 i = 1; i <= count; ++i)
    if (visited(i) == 0 && !chain(i, true))
      return fail(ier, ier::kReadFailed, trace::stepHundred(3, ier::kReadFailed), "ISTORD;");
  return 0;
}

}  // extern "C"
