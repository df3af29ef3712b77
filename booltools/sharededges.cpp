// Model edges shared by more than two faces (istch6): the loader links every occurrence of
// such an edge into one ring of twins; each ring of three or more is turned back into
// pairs.  Two occurrences that follow each other in one loop (the loop runs along the edge
// and straight back) are deleted; otherwise one occurrence is paired with the best partner
// and the others are set apart (each ring of them its own twins).

#include <vector>

#include "booltools/booltools.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kStageDeletion = 2;
constexpr I4 kStageBroken = 3;  // a ring or walk that leaves the edge table

struct Failure {
  I4 ier = 0, stage = 0;
};

// The members of the twin ring of e, in ring order from e; empty when the ring leaves the
// table or does not come back to e.
std::vector<I4> ringOf(I4 e) {
  std::vector<I4> ring;
  const I4 bound = wb::areTable().NBX;
  for (I4 c = e, steps = 0;; ++steps) {
    if (!wb::exists(Entity::ARE, c) || steps >= bound) return {};
    ring.push_back(c);
    c = wb::are(c).I4AJUM;
    if (c == e) return ring;
  }
}

// The model edge and model face of an edge given up.
void markModified(I4 e) {
  wb::are(e).IAJEL = 0;
  const I4 f = wb::are(e).I4ANF;
  if (wb::exists(Entity::FAC, f)) wb::fac(f).IFJEL = 0;
}

// The members of `ring` other than a and b made a ring of their own (the first met its own
// twin, each further one inserted right after it), each marked modified; answers their
// number.
I4 setApart(const std::vector<I4>& ring, I4 a, I4 b) {
  I4 first = 0, count = 0;
  for (const I4 m : ring) {
    if (m == a || m == b) continue;
    markModified(m);
    ++count;
    if (first == 0) {
      first = m;
      wb::are(m).I4AJUM = m;
    } else {
      wb::are(m).I4AJUM = wb::are(first).I4AJUM;
      wb::are(first).I4AJUM = m;
    }
  }
  return count;
}

class Splitter {
 public:
  explicit Splitter(I4 vol) : vol_(vol) {}

  Failure run() {
    const I4 bound = wb::areTable().NBX;
    I4 domain = 0, face = 0, loop = 0, edge = 0, e = 0;
    for (I4 steps = 0, restarts = 0;; ++steps) {
      const I4 end = isblvk(90, vol_, domain, face, loop, edge, edge, e);
      if (e != 0) return {ier::kIndexOutOfRange, kStageBroken};
      if (end != 0) return {};
      if (steps > bound) return {ier::kIndexOutOfRange, kStageBroken};
      const I4 t = wb::are(edge).I4AJUM;
      if (t == 0 || !wb::exists(Entity::ARE, t) || wb::are(t).I4AJUM == edge) continue;
      const std::vector<I4> ring = ringOf(edge);
      if (ring.size() < 3) return {ier::kIndexOutOfRange, kStageBroken};
      bool restart = false;
      if (Failure f = split(edge, ring, restart); f.ier) return f;
      if (restart) {
        if (++restarts > bound) return {ier::kIndexOutOfRange, kStageBroken};
        domain = face = loop = edge = 0;
        steps = -1;
      }
    }
  }

 private:
  Failure split(I4 e, const std::vector<I4>& ring, bool& restart) {
    // A cusp: a member whose loop neighbour (the previous one tested first) is in the ring.
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const I4 c = ring[i];
      const I4 previous = wb::are(c).I4APRC, next = wb::are(c).I4ASUI;
      for (std::size_t k = 1; k < ring.size(); ++k) {
        const I4 m = ring[(i + k) % ring.size()];
        if (m != previous && m != next) continue;
        const I4 a = m == previous ? m : c, b = m == previous ? c : m;
        return cusp(e, ring, a, b, restart);
      }
    }
    return merge(ring, restart);
  }

  Failure cusp(I4 e, const std::vector<I4>& ring, I4 a, I4 b, bool& restart) {
    const I4 others = setApart(ring, a, b);
    const I4 face = wb::are(a).I4ANF;
    for (const I4 x : {a, b}) {
      wb::are(x).I4AJUM = x;
      for (const I4 p : {wb::are(x).I4AEX1, wb::are(x).I4AEX2})
        if (wb::exists(Entity::PNT, p)) wb::pnt(p).I4PEQU = p;
    }
    for (const I4 x : {a, b}) {
      I4 ier = 0;
      if (istdas(x, ier) != 0) return {ier, kStageDeletion};
    }
    trace::failure(face, "CH6_POINTE;");
    restart = e == a || e == b || others >= 3;
    return {};
  }

  Failure merge(const std::vector<I4>& ring, bool& restart) {
    const std::size_t n = ring.size();
    auto faceOf = [](I4 x) { return wb::are(x).I4ANF; };
    // K: the first member sharing its face with another member, e when none does.
    std::size_t k = 0;
    bool found = false;
    for (std::size_t i = 0; i < n && !found; ++i)
      for (std::size_t j = 0; j < n && !found; ++j)
        if (j != i && faceOf(ring[i]) == faceOf(ring[j])) {
          k = i;
          found = true;
        }
    const I4 kEdge = ring[k];
    const I2 sense = wb::are(kEdge).I2ASNS;
    // P: the last member met from the one after K, of opposite sense on another face; else
    // of opposite sense on K's face; else of the same sense.
    I4 opposite = 0, oppositeHere = 0, same = 0;
    for (std::size_t step = 1; step < n; ++step) {
      const I4 m = ring[(k + step) % n];
      if (wb::are(m).I2ASNS * sense == -1) {
        (faceOf(m) != faceOf(kEdge) ? opposite : oppositeHere) = m;
      } else {
        same = m;
      }
    }
    const I4 p = opposite != 0 ? opposite : oppositeHere != 0 ? oppositeHere : same;
    const I4 others = setApart(ring, kEdge, p);
    trace::failure(kEdge, "CH6_MERGE;");
    wb::are(kEdge).I4AJUM = p;
    wb::are(p).I4AJUM = kEdge;
    markModified(kEdge);
    markModified(p);
    restart = others >= 3;
    return {};
  }

  I4 vol_;
};

}  // namespace

extern "C" {

I4 istch6(cI vol, I ier) {
  ier = 0;
  trace::failure(-1, "ISTCH6;");
  const Failure f = Splitter(vol).run();
  if (f.ier == 0) return 0;
  ier = f.ier;
  trace::failure(trace::ierHundred(ier, f.stage), "ISTCH6;");
  return 1;
}

}  // extern "C"
