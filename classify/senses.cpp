// Senses of a face's edges in their loops: each loop is walked edge by edge, joining the end
// left by one edge to the nearer end of the next in space (sensfa, sensfc, sensft: one
// body), and the undetermined senses of one loop are settled by the shortest sum of gaps
// (sensfb).
//
// An edge whose two ends meet in space within the working tolerance (a closed edge, or one
// shorter than the tolerance) cannot be turned by distances in space: it is turned by its
// ends in the support's parameters, and when those meet as well by its tangent there.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "classify/classify.h"
#include "classify/looparea.h"
#include "classify/senses.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/segments.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kCurveZone = 2, kLimitsZone = 3;
constexpr I4 kCellSurface = 5;
constexpr I4 kJunctionOut = 15;
constexpr R8 kParameterTie = 1e-12;  // squared: ends that meet in the parameters too
constexpr const char* kName = "SENSFA (VISU: ACTIVER DEBUG ET RECOMP.);";

enum class Mode { Plain = 0, Gap = 1, Tolerance = 2 };

// One end of an edge: its point in space, in the support's parameters (cell + fraction, a
// plane's own parameters), and the edge's direction there in the parameters (the curve's
// own direction).  The parameters and the direction are read when first asked: most ends
// are joined by their points alone.
class End {
 public:
  R8 xyz[3];  // set with the end (arcEnd); an end is read only once set

  const R8* uv() const {
    read();
    return uv_;
  }
  const R8* du() const {
    read();
    return du_;
  }
  // The end of arc `arc` (at word `word` of the curve record of zone address `curve`) at t.
  void at(I4 curve, I4 arc, I4 word, R8 t) {
    curve_ = curve;
    arc_ = arc;
    word_ = word;
    t_ = t;
    known_ = false;
  }

 private:
  void read() const {
    if (known_) return;
    known_ = true;
    const std::byte* curve = blk::zoneStart(curve_);
    R8 u = 0, v = 0;
    I4 iu = 0, iv = 0;
    uvare(curve, t_, arc_, u, v, iu, iv);
    uv_[0] = iu + u;
    uv_[1] = iv + v;
    const std::byte* record = rec::word(curve, word_);
    const auto head = rec::load<rec::UvArc>(record);
    const I4 n = std::clamp<I4>(head.header.order, 0, rec::kMaxArcOrder);
    const auto* cu = reinterpret_cast<const R8*>(rec::word(record, rec::UvArc::uWord(1)));
    const auto* cv = reinterpret_cast<const R8*>(rec::word(record, rec::UvArc::vWord(n, 1)));
    du_[0] = deriv(cu, n, t_);
    du_[1] = deriv(cv, n, t_);
  }

  I4 curve_, arc_, word_;
  R8 t_;
  mutable bool known_ = true;
  mutable R8 uv_[2], du_[2];
};

// An edge's start A and end B.
struct Edge {
  End a, b;
  const End& end(bool second) const { return second ? b : a; }
};

struct Support {
  const std::byte* record = nullptr;
  I4 kind = 0;
};

R8 d3(const R8* p, const R8* q) {
  const R8 x = p[0] - q[0], y = p[1] - q[1], z = p[2] - q[2];
  return x * x + y * y + z * z;
}
R8 d2(const R8* p, const R8* q) {
  const R8 x = p[0] - q[0], y = p[1] - q[1];
  return x * x + y * y;
}

// The end of arc `arc`, which begins at word `position` of the curve record at zone address
// `curveAddress`, at parameter t.  Its parameters are read later by uvare, which fails
// here where it would fail then.
bool endOfArc(I4 curveAddress, const std::byte* curve, I4 arc, I4 position, R8 t, const Support& s, End& e) {
  const std::byte* record = rec::word(curve, position);
  bool ok = true;
  if (s.kind == kCellSurface)
    ok = appar(record, s.record, t, e.xyz, 0) == 0;
  else if (seg::isSegment(record))
    seg::point(record, s.record, t, e.xyz);  // appas's point, in closed form
  else
    ok = appas(record, s.record, t, e.xyz, 0) == 0;
  if (!ok || rec::arcWord(curve, arc) == 0) return false;
  e.at(curveAddress, arc, position, t);
  return true;
}

// The same for an arc found by its number.
bool arcEnd(I4 curveAddress, I4 arc, R8 t, const Support& s, End& e) {
  const std::byte* curve = blk::zoneStart(curveAddress);
  I4 position = 0;
  if (adrarc(curve, arc, position) != 0) return false;
  return endOfArc(curveAddress, curve, arc, position, t, s, e);
}

// An edge of one straight arc in the support's parameters (a UvArc of two coefficients a
// coordinate): what its loop's area reads of it, copied out of the curve record.
// Left unset until read (a sense walk holds a few and mostly never asks for them).
struct Stretch {
  bool straight;
  R8 cu[2], cv[2];     // u = cu[0] + cu[1] t in the arc's cell, v the same
  R8 offsetU, offsetV;  // the cell
  R8 t1, t2;
};

// The two ends of an edge element on the face's support; false when a zone is missing.
// An edge of one arc finds it once.  `stretch`, when given, is the edge as a Stretch
// (straight false for any other edge).
bool readEdge(I4 edge, const Support& s, Edge& out, Stretch* stretch) {
  I4 curveAddress = 0, limitsAddress = 0, length = 0;
  if (adres1(edge, kCurveZone, curveAddress, length) != 0) return false;
  if (adres1(edge, kLimitsZone, limitsAddress, length) != 0) return false;
  const auto limits = rec::load<rec::EdgeLimits>(blk::zoneStart(limitsAddress));
  const std::byte* curve = blk::zoneStart(curveAddress);
  I4 position = 0;
  if (adrarc(curve, limits.firstArc, position) != 0 ||
      !endOfArc(curveAddress, curve, limits.firstArc, position, limits.t1, s, out.a))
    return false;
  if (stretch != nullptr) {
    const std::byte* arc = rec::word(curve, position);
    stretch->straight = limits.lastArc == limits.firstArc && seg::isSegment(arc);
    if (stretch->straight) {
      const auto head = rec::load<rec::UvArc>(arc);
      stretch->cu[0] = rec::f64w(arc, rec::UvArc::uWord(1));
      stretch->cu[1] = rec::f64w(arc, rec::UvArc::uWord(2));
      stretch->cv[0] = rec::f64w(arc, rec::UvArc::vWord(2, 1));
      stretch->cv[1] = rec::f64w(arc, rec::UvArc::vWord(2, 2));
      stretch->offsetU = head.iu;
      stretch->offsetV = head.iv;
      stretch->t1 = limits.t1;
      stretch->t2 = limits.t2;
    }
  }
  if (limits.lastArc != limits.firstArc && adrarc(curve, limits.lastArc, position) != 0) return false;
  return endOfArc(curveAddress, curve, limits.lastArc, position, limits.t2, s, out.b);
}

// The doubled signed area in the parameters of a loop of n straight stretches run in the
// senses given, as pptfaz sums it (classify/looparea.cpp): the same pieces in the same order
// from the loop's first point, so the same sum to the bit.
R8 straightLoopArea(const Stretch* stretches, const I4* senses, I4 n) {
  using cls::area::Point;
  R8 uR = 0, vR = 0;
  auto at = [](const Stretch& x, R8 t) {  // cor2d's value of two coefficients, then the cell
    return Point{(x.cu[1] * t + x.cu[0]) + x.offsetU, (x.cv[1] * t + x.cv[0]) + x.offsetV};
  };
  cls::area::LoopSum sum;
  for (I4 j = 0; j < n; ++j) {
    const Stretch& x = stretches[j];
    const R8 ta = x.t1, tb = x.t2;
    const Point qa = at(x, ta), qb = at(x, tb);
    if (j == 0) {
      uR = qa.u;
      vR = qa.v;
    }
    const R8 x0 = x.cu[0] + (x.offsetU - uR), y0 = x.cv[0] + (x.offsetV - vR);
    R8 e = 0;  // as pptfaz's sum over the arcs of one edge
    e += cls::area::lineArc(x0, y0, x.cu[1], x.cv[1], ta, tb);
    sum.edge(j == 0, e, senses[j], qa, qb, uR, vR);
  }
  return sum.closed(uR, vR);
}

// Cosine of the angle between two parameter directions; -2 when one is null.
R8 cosine(const R8* p, const R8* q) {
  const R8 lp = std::hypot(p[0], p[1]), lq = std::hypot(q[0], q[1]);
  if (!(lp > 0) || !(lq > 0)) return -2;
  return (p[0] * q[0] + p[1] * q[1]) / (lp * lq);
}

// Which end of edge x joins the free end `at` (arriving along `sign` times its direction
// there, in the loop's direction) when x's ends meet in space: true for its end B.  The
// nearer end in the parameters, then the direction that goes on most nearly straight; B
// when both tie.
bool joinByParameters(const Edge& x, const End& at, R8 sign) {
  const R8 da = d2(x.a.uv(), at.uv()), db = d2(x.b.uv(), at.uv());
  if (d2(x.a.uv(), x.b.uv()) > kParameterTie) return !(da < db);
  const R8 arriving[2] = {sign * at.du()[0], sign * at.du()[1]};
  const R8 leaveA[2] = {x.a.du()[0], x.a.du()[1]};
  const R8 leaveB[2] = {-x.b.du()[0], -x.b.du()[1]};
  return !(cosine(arriving, leaveA) > cosine(arriving, leaveB));
}

// The sign of an edge's direction at its end `second` when it runs to that end.
R8 arrivalSign(bool second) { return second ? 1.0 : -1.0; }

class SenseBody {
 public:
  SenseBody(Mode mode, I4 face, I4* senses, R8 tolerance, R8* tolsq, I4& ier)
      : mode_(mode), face_(face), senses_(senses), t_(tolerance * tolerance), tolsq_(tolsq), ier_(ier) {
    if (tolsq_ != nullptr) *tolsq_ = t_;
  }

  // 0, or the stage of the failure (IER set).
  I4 run() {
    ier_ = 0;
    I4 length = 0, record = 0, count = 0, support = 0;
    if (adrfac(face_, length, record, count, support, support_.kind) != 1) return failed(ier::kAddressNotFound, 10);
    support_.record = blk::zoneStart(support);
    const std::byte* loops = blk::zoneStart(record);
    const I4 nl = rec::FaceLoopTable::loops(loops);
    for (I4 l = 1; l <= nl; ++l) {
      const I4 n = rec::FaceLoopTable::edges(loops, l);
      if (n > kMaxStretches) flagsKnown_ = false;
      const I4 stage = loop(n);
      if (stage != 0) return stage;
      if (finished_) {
        flagsKnown_ = false;
        return 0;
      }
      if (flags_ != nullptr && flagsKnown_) {
        const R8 area = n < 1 ? 0.0 : straightLoopArea(stretches_, senses_ + (k_ - n), n);
        flags_[l - 1] = area > 0 ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse);
      }
    }
    return 0;
  }

  R8 largestGap() const { return dmax_; }

  // The loops' flags wanted as well, written to `flags` while every loop read so far runs
  // along straight stretches (flagsKnown).
  void wantFlags(std::int8_t* flags) { flags_ = flags; }
  bool flagsKnown() const { return flags_ != nullptr && flagsKnown_; }

 private:
  I4 failed(I4 code, I4 stage) {
    ier_ = code;
    return stage;
  }

  // The face's next edge, or false when the components run out (finished_) or its zones
  // are missing (ier_).
  bool next(Edge& e, I4 j) {
    I4 flag = 0, edge = 0;
    do {
      if (lecpas(face_, cursor_, cursor_, flag, edge) != 0) {
        finished_ = true;
        return false;
      }
    } while (flag != 0);
    Stretch* stretch = flags_ != nullptr && flagsKnown_ ? &stretches_[j - 1] : nullptr;
    if (!readEdge(edge, support_, e, stretch)) {
      ier_ = ier::kAddressNotFound;
      return false;
    }
    if (stretch != nullptr && !stretch->straight) flagsKnown_ = false;
    return true;
  }

  void raise(R8 d) {
    t_ = d;
    if (tolsq_ != nullptr) *tolsq_ = d;
  }

  I4& sense(I4 k) { return senses_[k - 1]; }

  // The senses of one loop of n edges; 0 or a failure stage.  The loop's first two edges
  // keep slots of their own, the previous and the current edge take the other two in
  // turn; the loop's start and the free end name ends in the slots.
  I4 loop(I4 n) {
    if (n < 1) return 0;
    bool revised = false, short2 = false, shortPrevious = false;
    Edge slots[4];
    Edge& first = slots[0];
    Edge& second = slots[1];
    const Edge* previous = &second;
    const End* s = nullptr;   // start of the loop
    const End* s1 = nullptr;  // the start before the revision
    const End* p = nullptr;   // free end
    R8 arriving = 1.0;  // the sign of the free end's direction, along the loop
    for (I4 j = 1; j <= n; ++j) {
      Edge& x = j <= 2 ? slots[j - 1] : slots[2 + (j & 1)];
      if (!next(x, j)) return finished_ ? 0 : 10;
      ++k_;
      if (j == 1) {
        sense(k_) = 1;
        continue;
      }
      if (j == 2) {
        junction2(first, x, n, s, p, arriving);
        short2 = (d3(x.a.xyz, first.a.xyz) <= t_ && d3(x.b.xyz, first.a.xyz) <= t_) ||
                 (d3(x.a.xyz, first.b.xyz) <= t_ && d3(x.b.xyz, first.b.xyz) <= t_);
        shortPrevious = false;
        continue;
      }
      bool useB = false, isShort = false;
      R8 dm = join(x, *p, arriving, useB, isShort);
      if (!(dm < t_)) {
        if (!shortPrevious && j > 3) {
          if (mode_ != Mode::Tolerance) return failed(kJunctionOut, 1);
          raise(dm);
        } else {
          if (!shortPrevious) {  // j = 3: the first two edges turned round
            sense(k_ - 2) = -sense(k_ - 2);
            sense(k_ - 1) = -sense(k_ - 1);
            revised = true;
            s1 = s;
            s = &first.end(sense(k_ - 2) != 1);
            p = &second.end(sense(k_ - 1) == 1);
            arriving = arrivalSign(sense(k_ - 1) == 1);
          } else {  // the previous, short edge turned round
            sense(k_ - 1) = -sense(k_ - 1);
            p = &previous->end(sense(k_ - 1) == 1);
            arriving = arrivalSign(sense(k_ - 1) == 1);
          }
          dm = join(x, *p, arriving, useB, isShort);
          if (!(dm < t_)) {
            if (mode_ != Mode::Tolerance) return failed(kJunctionOut, 2);
            raise(dm);
          }
        }
      }
      sense(k_) = useB ? -1 : 1;
      p = &x.end(!useB);
      arriving = arrivalSign(!useB);
      shortPrevious = isShort;
      dmax_ = std::max(dmax_, dm);
      previous = &x;
    }
    // Closure.
    R8 g = 0;
    if (n == 1) {
      g = d3(first.a.xyz, first.b.xyz);
      if (mode_ == Mode::Tolerance && g > t_) raise(g);
      if (g > t_) return failed(kJunctionOut, 3);
    } else {
      g = d3(p->xyz, s->xyz);
      if (g > t_) {
        if (revised && short2) {
          g = d3(p->xyz, s1->xyz);
          if (mode_ == Mode::Tolerance && g > t_) raise(g);
          if (g > t_) return failed(kJunctionOut, 4);
          sense(k_ - n + 1) = -sense(k_ - n + 1);  // the first edge's revision undone
        } else if (mode_ == Mode::Gap) {
          return failed(kJunctionOut, 5);
        } else {
          raise(g);  // a wider closure widens the tolerance for the loops that follow
        }
      }
    }
    dmax_ = std::max(dmax_, g);
    return 0;
  }

  // The first junction of a loop: the senses of its first two edges, the loop's start s,
  // the free end p and the sign of the direction arriving there.
  void junction2(const Edge& f, const Edge& x, I4 n, const End*& s, const End*& p, R8& arriving) {
    // Pairs in order (A1, A), (A1, B), (B1, A), (B1, B); the later pair wins a tie.
    const R8 d[4] = {d3(f.a.xyz, x.a.xyz), d3(f.a.xyz, x.b.xyz), d3(f.b.xyz, x.a.xyz), d3(f.b.xyz, x.b.xyz)};
    I4 best = 0;
    for (I4 i = 1; i < 4; ++i)
      if (d[i] <= d[best]) best = i;
    bool firstB = best >= 2, secondB = best % 2 == 1;
    const bool firstClosed = d3(f.a.xyz, f.b.xyz) <= t_, secondClosed = d3(x.a.xyz, x.b.xyz) <= t_;
    if (firstClosed && secondClosed) {
      const R8 e[4] = {d2(f.a.uv(), x.a.uv()), d2(f.a.uv(), x.b.uv()), d2(f.b.uv(), x.a.uv()),
                       d2(f.b.uv(), x.b.uv())};
      best = 0;
      for (I4 i = 1; i < 4; ++i)
        if (e[i] <= e[best]) best = i;
      firstB = best >= 2;
      secondB = best % 2 == 1;
    } else if (secondClosed) {
      secondB = joinByParameters(x, f.end(firstB), arrivalSign(firstB));
    } else if (firstClosed) {
      // The first edge runs to the end that meets x's joining end in the parameters.
      // x run backwards arrives at its joining end m against the way it leaves m.
      firstB = joinByParameters(f, x.end(secondB), arrivalSign(secondB));
    }
    sense(k_ - 1) = firstB ? 1 : -1;
    sense(k_) = secondB ? -1 : 1;
    s = &f.end(!firstB);
    p = &x.end(!secondB);
    arriving = arrivalSign(!secondB);
    dmax_ = std::max(dmax_, d[(firstB ? 2 : 0) + (secondB ? 1 : 0)]);
    if (n == 2 && sense(k_ - 1) == -1) {
      sense(k_ - 1) = 1;
      sense(k_) = -sense(k_);
    }
  }

  // The joining end of x to p: answers its squared distance, useB true for B, isShort when
  // both ends lie within the tolerance of p.
  R8 join(const Edge& x, const End& p, R8 arriving, bool& useB, bool& isShort) {
    const R8 da = d3(x.a.xyz, p.xyz), db = d3(x.b.xyz, p.xyz);
    useB = !(da < db);
    if (d3(x.a.xyz, x.b.xyz) <= t_) useB = joinByParameters(x, p, arriving);
    isShort = da < t_ && db < t_;
    return useB ? db : da;
  }

  Mode mode_;
  I4 face_;
  I4* senses_;
  R8 t_;
  R8* tolsq_;
  I4& ier_;
  Support support_;
  I4 cursor_ = 0, k_ = 0;
  R8 dmax_ = 0;
  bool finished_ = false;
  // The loop flags: the current loop's stretches while every edge so far is one.
  static constexpr I4 kMaxStretches = 16;
  std::int8_t* flags_ = nullptr;
  bool flagsKnown_ = true;
  Stretch stretches_[kMaxStretches];
};

void senses(Mode mode, I4 face, I4* table, R8 tolerance, R8* tolsq, R8* gap, I4& ier) {
  SenseBody body(mode, face, table, tolerance, tolsq, ier);
  const I4 stage = body.run();
  if (stage != 0 || ier != 0) {
    trace::failure(trace::ierHundred(ier, stage), kName);
    return;
  }
  if (gap != nullptr) *gap = std::sqrt(body.largestGap());
}

}  // namespace

namespace cls {

bool sensesAndFlags(I4 face, I4* senses, std::int8_t* flags, I4& ier) {
  SenseBody body(Mode::Plain, face, senses, blk::TOL(1), nullptr, ier);
  body.wantFlags(flags);
  const I4 stage = body.run();
  if (stage != 0 || ier != 0) {
    trace::failure(trace::ierHundred(ier, stage), kName);
    return false;
  }
  return body.flagsKnown();
}

}  // namespace cls

extern "C" {

void sensfa(cI face, I4* senses, I ier) { ::senses(Mode::Plain, face, senses, blk::TOL(1), nullptr, nullptr, ier); }

void sensfc(cI face, I4* senses, R gap, I ier) { ::senses(Mode::Gap, face, senses, blk::TOL(1), nullptr, &gap, ier); }

void sensft(cI face, I4* senses, cR tol, R tolsq, I ier) {
  ::senses(Mode::Tolerance, face, senses, tol, &tolsq, nullptr, ier);
}

void sensfb(cI face, cI loop, I4* senses, I ier) {
  ier = 0;
  auto fail = [&](I4 code, I4 stage) {
    ier = code;
    trace::failure(trace::ierHundred(ier, stage), "SENSFB;");
  };
  I4 length = 0, record = 0, count = 0, support = 0;
  Support s;
  if (adrfac(face, length, record, count, support, s.kind) != 1) return fail(ier::kMissingOrWrongType, 2);
  s.record = blk::zoneStart(support);
  const std::byte* loops = blk::zoneStart(record);
  const I4 nl = rec::FaceLoopTable::loops(loops), l = loop;
  if (l < 1 || l > nl) return fail(ier::kMissingOrWrongType, 1);
  I4 first = 1;
  for (I4 m = 1; m < l; ++m) first += rec::FaceLoopTable::edges(loops, m);
  const I4 n = rec::FaceLoopTable::edges(loops, l);
  if (n < 1) return;
  // 6 words per edge for its ends, then the face's dependents, then two flag tables.
  work::Words table;
  if (!table.reserve(12 * n + 6 * std::max(count, n))) return fail(ier::kAllocationRefused, 3);
  I4* dependents = &table(12 * I8(n) + 1);
  I4 c = 0;
  lectp1(face, c, dependents);
  // Points are copied in and out: the table's words need not be aligned for doubles.
  auto slot = [&](I4 i, I4 end) { return &table(12 * I8(i) + 6 * I8(end) + 1); };
  auto point = [&](I4 i, I4 end) {
    std::array<R8, 3> p{};
    std::memcpy(p.data(), slot(i, end), sizeof p);
    return p;
  };
  for (I4 i = 0; i < n; ++i) {
    const I4 position = first + i;
    if (position > c) return fail(ier::kMissingOrWrongType, 4);
    const I4 edge = dependents[position - 1];
    I4 curveAddress = 0, limitsAddress = 0, words = 0;
    if (adres1(edge, kCurveZone, curveAddress, words) != 0) return fail(ier::kMissingOrWrongType, 4);
    if (adres1(edge, kLimitsZone, limitsAddress, words) != 0) return fail(ier::kMissingOrWrongType, 5);
    const auto limits = rec::load<rec::EdgeLimits>(blk::zoneStart(limitsAddress));
    End a, b;
    if (!arcEnd(curveAddress, limits.firstArc, limits.t1, s, a) ||
        !arcEnd(curveAddress, limits.lastArc, limits.t2, s, b))
      return fail(ier::kMissingOrWrongType, 4);
    std::memcpy(slot(i, 0), a.xyz, sizeof a.xyz);
    std::memcpy(slot(i, 1), b.xyz, sizeof b.xyz);
  }
  // The current and the best combination, one flag per edge after the dependents: the
  // undetermined entries are the digits of a binary counter, the loop's first lowest.
  I4* current = dependents + std::max(c, count);
  I4* best = current + n;
  for (I4 i = 0; i < n; ++i) current[i] = best[i] = 0;
  I4* entry = senses + (first - 1);
  auto undetermined = [&](I4 i) { return entry[i] == 2 || entry[i] == -2; };
  auto runsForward = [&](I4 i) { return (entry[i] > 0) != (current[i] != 0); };
  R8 bestSum = 1e20;
  for (;;) {
    R8 sum = 0;
    bool abandoned = false;
    for (I4 i = 0; i < n && !abandoned; ++i) {
      const I4 j = (i + 1) % n;
      sum += std::sqrt(d3(point(i, runsForward(i) ? 1 : 0).data(), point(j, runsForward(j) ? 0 : 1).data()));
      abandoned = sum > bestSum;
    }
    if (!abandoned && sum < bestSum) {
      bestSum = sum;
      std::copy_n(current, n, best);
    }
    // Next combination: add one at the lowest undetermined digit, carrying upwards.
    I4 i = 0;
    for (; i < n; ++i) {
      if (!undetermined(i)) continue;
      current[i] = 1 - current[i];
      if (current[i] != 0) break;
    }
    if (i == n) break;  // every combination passed
  }
  for (I4 i = 0; i < n; ++i) {
    if (!undetermined(i)) continue;
    const I4 sign = entry[i] > 0 ? 1 : -1;
    entry[i] = best[i] != 0 ? -sign : sign;
    if (best[i] != 0) trace::failure(999, "SENSFB;");
  }
}

}  // extern "C"
