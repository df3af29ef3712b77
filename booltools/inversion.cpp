// Turning inverted faces over (istch5): the faces of a loaded volume are grouped into
// components of faces joined by consistent twins (senses opposite), the largest component
// taken as rightly oriented, and the faces across its boundary examined one edge at a
// time: a tiny pair is deleted, crossed twins are paired again, a face found consistent
// joins the component, and a face that meets it only inconsistently is turned over.
//
// Work fields: I2FZT the face label (0 unlabelled, -1 mixed, k >= 1 component k, -2 to be
// examined), I2AZT the edge mark (-1 inconsistent with its twin), IAZT the link of the
// working edge lists (0 ends a list).

#include <algorithm>
#include <limits>

#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I2 kMixed = -1, kExamine = -2;
constexpr I4 kComponents = 10;  // entries of the component table held in fixed storage
constexpr I4 kMaxLabel = std::numeric_limits<I2>::max();
constexpr I4 kStageLabels = 14;

struct Failure {
  I4 ier = 0, stage = 0;
};

AreRecord& are(I4 e) { return wb::are(e); }
I4 twinOf(I4 e) { return are(e).I4AJUM; }
bool isEdge(I4 e) { return wb::exists(Entity::ARE, e); }

// The face across edge e: its twin's face, 0 when the twin has none.
I4 faceAcross(I4 e) {
  const I4 t = twinOf(e);
  if (!isEdge(t)) return 0;
  const I4 g = are(t).I4ANF;
  return wb::exists(Entity::FAC, g) ? g : 0;
}

// Consistent: no twin face, or senses opposite (multiplied in 16 bits).
bool consistent(I4 e) {
  const I4 t = twinOf(e);
  if (!isEdge(t) || are(t).I4ANF < 1) return true;
  return I2(are(e).I2ASNS * are(t).I2ASNS) == -1;
}

void mark(I4 e, I2 value) {
  are(e).I2AZT = value;
  if (isEdge(twinOf(e))) are(twinOf(e)).I2AZT = value;
}

I2& label(I4 f) { return wb::fac(f).I2FZT; }

// The edges of face f, loop by loop (isblva); false when a link of the face is broken.
template <class Visit>
bool eachEdge(I4 f, Visit&& visit) {
  I4 loop = 0, e = 0;
  for (I4 steps = 0; isblva(f, loop, e, e) == 0; ++steps) {
    if (!isEdge(e) || steps > wb::areTable().NBX) return false;
    visit(e);
  }
  return true;
}

class Inversion {
 public:
  explicit Inversion(I4 vol) : vol_(vol), components_(fixed_, kComponents) {}

  Failure run() {
    for (int pass = 1; pass <= 2; ++pass) {
      changed_ = false;
      if (Failure f = classify(); f.ier) return f;
      if (Failure f = components(); f.ier) return f;
      if (largest_ != 0)  // no face started a component: nothing to examine
        if (Failure f = examine(); f.ier) return f;
      if (!changed_) break;
    }
    return {};
  }

 private:
  template <class Visit>
  Failure eachFace(Visit&& visit) {
    I4 domain = 0, f = 0;
    for (I4 steps = 0; isblvf(vol_, domain, f, f) == 0; ++steps) {
      if (!wb::exists(Entity::FAC, f) || steps > wb::facTable().NBX) return {ier::kIndexOutOfRange, 13};
      if (wb::fac(f).I4FSUI < 0) continue;
      if (Failure x = visit(f); x.ier) return x;
    }
    return {};
  }

  // Step 1: the marks and the first labels; faces whose every edge disagrees turned over.
  Failure classify() {
    return eachFace([&](I4 f) -> Failure {
      bool good = false, bad = false;
      if (!eachEdge(f, [&](I4 e) {
            const bool ok = consistent(e);
            mark(e, ok ? 0 : -1);
            (ok ? good : bad) = true;
          }))
        return {ier::kIndexOutOfRange, 13};
      if (bad && !good) {
        I4 ier = 0;
        if (istfop(f, f, ier) != 0) return {ier, 1};
        trace::failure(f, "CH5_1INVERSION FACE;");
        eachEdge(f, [](I4 e) { mark(e, 0); });
        label(f) = 0;
      } else {
        label(f) = bad ? kMixed : 0;
      }
      return {};
    });
  }

  I4& entry(I4 k) { return components_(k); }

  Failure growTo(I4 k) {
    const I4 capacity = components_.capacity();
    if (k <= capacity) return {};
    const I4 wanted = std::max(2 * capacity, k + 10);
    if (!components_.reserve(wanted)) return {ier::kAllocationRefused, 2};
    for (I4 i = capacity + 1; i <= wanted; ++i) entry(i) = 0;
    return {};
  }

  // Step 2: components of faces joined by consistent edges, each with its boundary list.
  Failure components() {
    for (I4 i = 1; i <= components_.capacity(); ++i) entry(i) = 0;
    I4 k = 0, largestCount = 0;
    largest_ = 0;
    const I4 bound = 2 * wb::areTable().NBX + 2;
    return eachFace([&](I4 f) -> Failure {
      if (label(f) != 0) return {};
      // the labels are 16 bits (I2FZT): a 32768th component is refused before it is stored,
      // and the faces joining it below take the same label
      if (k >= kMaxLabel) return {ier::kIndexOutOfRange, kStageLabels};
      ++k;
      if (Failure x = growTo(k); x.ier) return x;
      label(f) = I2(k);
      I4 count = 1, head = 0;
      eachEdge(f, [&](I4 e) {
        are(e).IAZT = head;
        head = e;
      });
      I4 previous = 0, a = head;
      for (I4 steps = 0; a != 0; ++steps) {
        if (!isEdge(a) || steps > bound) return {ier::kIndexOutOfRange, 13};
        bool keep = false;
        if (are(a).I2AZT == -1 && consistent(a)) mark(a, 0);
        if (!consistent(a)) {
          keep = true;
        } else {
          const I4 g = faceAcross(a);
          if (g < 1) {
            keep = false;
          } else if (label(g) == 0) {
            label(g) = I2(k);
            ++count;
            eachEdge(g, [&](I4 b) {
              const I4 h = faceAcross(b);
              if (h >= 1 && label(h) != k) {
                are(b).IAZT = are(a).IAZT;
                are(a).IAZT = b;
              }
            });
          } else {
            keep = label(g) != k;
          }
        }
        const I4 next = are(a).IAZT;
        if (keep) {
          previous = a;
        } else if (previous == 0) {
          head = next;
        } else {
          are(previous).IAZT = next;
        }
        a = next;
      }
      entry(k) = head;
      if (count > largestCount) {
        largestCount = count;
        largest_ = k;
      }
      return {};
    });
  }

  Failure pointOf(I4 e, I4 vertex, R8* xyz, I4 stage) {
    I4 ext = wb::pnt(vertex).I4PEXT, ier = 0;
    if (isgeva(are(e).I4AZM, 1, &ext, 1, xyz, ier) != 0) return {ier != 0 ? ier : ier::kMissingOrWrongType, stage};
    return {};
  }
  I4 startOf(I4 e) { return are(e).I2ASNS == 1 ? are(e).I4AEX1 : are(e).I4AEX2; }
  I4 endOf(I4 e) { return are(e).I2ASNS == 1 ? are(e).I4AEX2 : are(e).I4AEX1; }

  // Edge and face marked modified (the model numbers kept in IAJELO, IFJELO).
  static void modified(I4 e) {
    AreRecord& x = are(e);
    if (x.IAJEL > 0) {
      x.IAJELO = x.IAJEL;
      x.IAJEL = 0;
      if (wb::exists(Entity::FAC, x.I4ANF) && wb::fac(x.I4ANF).IFJEL > 0) {
        wb::fac(x.I4ANF).IFJELO = wb::fac(x.I4ANF).IFJEL;
        wb::fac(x.I4ANF).IFJEL = 0;
      }
    }
  }

  // Step 3: the faces across the largest component's boundary.
  Failure examine() {
    const I2 L = I2(largest_);
    const R8 tol = blk::TOL(1), tol2 = tol * tol;
    const I4 bound = 2 * wb::areTable().NBX + 2;
    I4 last = 0;
    for (I4 a = entry(largest_), steps = 0; a != 0; a = are(a).IAZT, ++steps) {
      if (!isEdge(a) || steps > bound) return {ier::kIndexOutOfRange, 13};
      last = a;
      const I4 g = faceAcross(a);
      if (g >= 1 && label(g) != L) label(g) = kExamine;
    }
    for (I4 a = entry(largest_), steps = 0; a != 0; ++steps) {
      if (!isEdge(a) || steps > bound) return {ier::kIndexOutOfRange, 13};
      const I4 following = are(a).IAZT;
      const I4 t = twinOf(a), g = faceAcross(a);
      if (g < 1 || label(g) != kExamine) {
        a = following;
        continue;
      }
      // A tiny pair whose neighbours meet: deleted.
      I4 degenerate = 0, ier = 0;
      if (istdgn(a, are(a).I4AEX1, are(a).I4AEX2, tol, 0, degenerate, ier) != 0) return {ier, 3};
      if (degenerate == 1) {
        R8 p[3], n[3];
        if (Failure f = pointOf(are(a).I4APRC, endOf(are(a).I4APRC), p, 4); f.ier) return f;
        if (Failure f = pointOf(are(a).I4ASUI, startOf(are(a).I4ASUI), n, 5); f.ier) return f;
        if (cadis(p, n) <= tol2) {
          if (istdas(a, ier) != 0) return {ier, 11};
          if (istdas(t, ier) != 0) return {ier, 12};
          changed_ = true;
          a = following;
          continue;
        }
      }
      // Crossed twins about a's end vertex: paired again.
      bool repaired = false;
      {
        R8 q1[3], q2[3];
        if (Failure f = pointOf(a, are(a).I4AEX1, q1, 6); f.ier) return f;
        if (Failure f = pointOf(a, are(a).I4AEX2, q2, 7); f.ier) return f;
        const I4 limit = wb::areTable().NBX - 1;
        I4 c = isEdge(are(a).I4ASUI) ? twinOf(are(a).I4ASUI) : 0;
        for (I4 step = 0; step < limit && isEdge(c) && c != a; ++step) {
          const I4 w = twinOf(c);
          if (c != t && are(c).I4AZM > 0 && isEdge(w)) {
            R8 r1[3], r2[3];
            if (Failure f = pointOf(c, are(c).I4AEX1, r1, 8); f.ier) return f;
            if (Failure f = pointOf(c, are(c).I4AEX2, r2, 9); f.ier) return f;
            if (cadis(q1, r1) < tol2 && cadis(q2, r2) < tol2) {
              I4 code = 0;
              if (isgcaak(are(a).I4AZM, wb::pnt(are(a).I4AEX1).I4PEXT, wb::pnt(are(a).I4AEX2).I4PEXT, are(c).I4AZM,
                          wb::pnt(are(c).I4AEX1).I4PEXT, wb::pnt(are(c).I4AEX2).I4PEXT, code, ier) != 0)
                return {ier, 10};
              if (code == 1 && are(c).I2ASNS == -are(a).I2ASNS && are(c).I2ASNS == are(w).I2ASNS) {
                are(a).I4AJUM = c;
                are(c).I4AJUM = a;
                are(t).I4AJUM = w;
                are(w).I4AJUM = t;
                for (const I4 x : {a, c, t, w}) modified(x);
                changed_ = true;
                repaired = true;
                break;
              }
            }
          }
          c = isEdge(are(c).I4ASUI) ? twinOf(are(c).I4ASUI) : 0;
        }
      }
      if (!repaired) {
        if (consistent(a)) {  // G joins the component; its far edges are examined after
          label(g) = L;
          eachEdge(g, [&](I4 b) {
            const I4 h = faceAcross(b);
            if (h >= 1 && label(h) != L) {
              are(b).IAZT = 0;
              are(last).IAZT = b;
              last = b;
              label(h) = kExamine;
            }
          });
        } else {
          bool joined = false;
          eachEdge(g, [&](I4 b) {
            const I4 h = faceAcross(b);
            if (h >= 1 && label(h) == L && consistent(b)) joined = true;
          });
          if (!joined) {
            if (istfop(g, g, ier) != 0) return {ier, 1};
            trace::failure(g, "CH5_2INVERSION FACE;");
            changed_ = true;
          }
        }
      }
      a = are(a).IAZT;
    }
    return {};
  }

  I4 vol_;
  I4 fixed_[kComponents] = {};
  work::Words components_;
  I4 largest_ = 0;
  bool changed_ = false;
};

}  // namespace

extern "C" {

I4 istch5(cI vol, I ier) {
  ier = 0;
  const Failure f = wb::exists(Entity::VOL, vol) ? Inversion(vol).run() : Failure{ier::kIndexOutOfRange, 13};
  if (f.ier == 0) return 0;
  ier = f.ier;
  trace::failure(trace::stepHundred(f.stage, ier), "ISTCH5;");
  return 1;
}

}  // extern "C"
