// The sweep's spine oriented and relimited against the center curve (ytsworc): the center
// curve's two ends projected onto the spine, the projection order and the tangents there
// voting for the spine's sense, and, when asked, the spine cut back to the stretch between
// the two projections; a new spine is a general curve of the spine's arcs.  ytswora,
// ytswori, ytsworv, ytsworx: no-op entries called at the notices.

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "classify/classify.h"
#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace {

// The length travels beside the text because a string_view need not end in a null.
void notice(I4 value, std::string_view text) { bftival(value, text.data(), I4(text.size())); }
void noticeCode(I4 code, std::string_view text) { bftier(code, text.data(), I4(text.size())); }

}  // namespace

extern "C" {

void ytswora() {}
void ytswori() {}
void ytsworv() {}
void ytsworx() {}

void ytsworc(cI mode, cI spine, cI n, const I4* members, I4* senses, I newSpine, I diagnostic, I ier) {
  // Each decimal digit of mode is a switch, units first. Mode 10011 says that members and spine
  // are pointers, that the senses are given and that relimiting is asked for; its two zeros select
  // the outer code for ier and the first member's sense as reference.
  const bool pointers = mode % 10 == 1, sensesGiven = mode / 10 % 10 == 1, innerAnswer = mode / 100 % 10 == 1;
  const bool referencePlus = mode / 1000 % 10 == 1, relimit = mode / 10000 % 10 == 1;
  I4 stage = 0, inner = 0, outer = 0;
  ier = 0;
  diagnostic = 0;
  newSpine = 0;
  I4 tableHandle = 0, tablePosition = 0, lineHandle = 0;
  // Without given senses, the senses argument is only the base from which the work table is
  // addressed. k counts from 1.
  auto word = [&](I8 k) -> I4& { return blk::tableItem<I4>(senses, tablePosition, k); };
  // Every path leaves through here once the tables may exist. If no new curve was set, newSpine
  // becomes the input spine, after failures too. A failure sets only one of inner and outer and
  // the other is filled in here, so ier is nonzero whichever of the two mode selects.
  auto exit = [&] {
    if (tableHandle != 0) detes(tableHandle);
    if (lineHandle != 0) detes(lineHandle);
    if (newSpine == 0) newSpine = spine;
    if (inner != 0) {
      if (outer == 0) outer = 3999;
      noticeCode(100 * inner + stage, "INVERSION SPINE ");
    } else if (outer != 0) {
      inner = 23;
      noticeCode(100 * outer + stage, "INVERSION SPINE ");
    } else if (diagnostic != 0 && diagnostic != 1 && diagnostic != 3 && diagnostic != 4) {
      notice(diagnostic, "DIAG INVERS SPINE KO YTSWORC");
    }
    ier = innerAnswer ? inner : outer;
  };
  // A failure can arrive with code 0, as when defcrv leaves curve at 0; the substitute code keeps
  // it from reading as success.
  auto failInner = [&](I4 s, I4 code) {
    stage = s;
    inner = code != 0 ? code : ier::kMissingOrWrongType;
    exit();
  };
  auto failOuter = [&](I4 s, I4 code) {
    stage = s;
    outer = code != 0 ? code : ier::kMissingOrWrongType;
    exit();
  };
  auto senseOf = [&](I4 k) { return sensesGiven ? senses[k - 1] : word(k); };
  // The pointer comes from the argument itself, from the table's second half, or from giucnz when
  // senses were given and so no table was built.
  auto memberPointer = [&](I4 k, I4& p) {
    if (pointers) {
      p = members[k - 1];
      return true;
    }
    if (!sensesGiven) {
      p = word(n + k);
      return true;
    }
    I4 e = 0;
    return giucnz(members[k - 1], p, e) == 0;
  };
  if (!sensesGiven) {
    // Words 1 to n hold the senses and, for members given by number, words n + 1 to 2n their
    // pointers: with n = 3, word 5 is the pointer of member 2.
    if (altes(senses, 2, pointers ? n : 2 * n, tablePosition, tableHandle) != 0)
      return failInner(8, ier::kAllocationRefused);
    for (I4 k = 1; k <= n; ++k) {
      I4 p = members[k - 1], e = 0;
      if (!pointers && giucnz(members[k - 1], p, e) != 0) return failOuter(9, e);
      if (!pointers) word(n + k) = p;
    }
    std::vector<I4> list(std::size_t(n), 0), found(std::size_t(n), 0);
    for (I4 k = 1; k <= n; ++k) list[std::size_t(k - 1)] = pointers ? members[k - 1] : word(n + k);
    I4 code = 0;
    sensco(list.data(), n, found.data(), blk::TOL(1), code);
    if (code != 0) return failInner(10, code);
    for (I4 s : found)
      if (s != 1 && s != -1) return failInner(10, 4917);  // a member left without a sense
    for (I4 k = 1; k <= n; ++k) word(k) = found[std::size_t(k - 1)];
  }
  I4 spinePointer = spine;
  if (!pointers) {
    I4 e = 0;
    if (giucnz(spine, spinePointer, e) != 0) return failOuter(1, e);
  }
  I4 arcs = 0, words = 0, limits = 0, code = 0;
  ytadml(spinePointer, arcs, words, limits, lineHandle, code);
  if (code != 0) return failInner(2, code);
  R8 s[6] = {}, ts[6] = {};
  if (tmnextg(100, spinePointer, nullptr, nullptr, s, ts, code) != 0 || code != 0) return failInner(12, code);
  const bool closed = cadis(s, s + 3, 3) <= blk::TOL(2);
  // Indexed by center curve end, 1 or 2; slot 0 is unused here and in the arrays below.
  I4 arc[3] = {}, found[3] = {}, tg[3] = {};
  R8 w[3] = {}, pp[3][3] = {}, tangentAt[3][3] = {};
  R8 memberEnds[6] = {}, memberTangents[6] = {};
  I4 lastMember = 0;
  const R8 tolerances[2] = {blk::TOL(1), blk::TOL(1)};
  for (I4 e = 1; e <= 2; ++e) {
    const I4 k = e == 1 ? 1 : n;
    I4 p = 0;
    if (!memberPointer(k, p)) return failOuter(3, ier::kMissingOrWrongType);
    // With a single member both ends belong to the same curve, so the second pass reuses the
    // points and tangents already read.
    if (e == 1 || k != 1 || p != lastMember) {
      if (tmnextg(100, p, nullptr, nullptr, memberEnds, memberTangents, code) != 0 || code != 0)
        return failInner(4, code);
    }
    lastMember = p;
    const I4 sense = senseOf(k);
    // A member of sense -1 is run backwards, so the center curve's start is that member's second
    // end: e = 1 gives j = 2.
    const I4 j = sense == 1 ? e : 3 - e;
    const R8* point = memberEnds + 3 * (j - 1);
    const R8* memberTangent = memberTangents + 3 * (j - 1);
    kuipag(11, point, blk::zoneStart(arcs), blk::zoneStart(limits), tolerances, w[e], arc[e], nullptr, nullptr,
           pp[e], tangentAt[e]);
    // A second projection serves only as a check: differences are reported, but the result of
    // kuipag is the one kept.
    R8 t2 = 0, foot2[3] = {}, tangent2[3] = {};
    I4 arc2 = 0;
    kuipar(point, blk::zoneStart(arcs), blk::zoneStart(limits), t2, arc2, foot2, tangent2);
    const R8 d = arc[e] != 0 && arc2 != 0 ? cadis(pp[e], foot2, 3) : 0.0;
    if (arc[e] != arc2) {
      notice(arc[e], "VERIF KUIPAR, ARC PROJ");
      notice(arc2, "VERIF KUIPAR, ARC PROJ VER");
      if (arc[e] == 0 || arc2 == 0) noticeCode(1, "VERIF KUIPAR CHGT RESULTAT");
      ytsworv();
    }
    // cadis yields a squared distance, hence the root before it is expressed in units of TOL(2).
    if (d > blk::TOL(4)) {
      notice(I4(std::sqrt(d) / blk::TOL(2)), "*TOL(2) DIST VERIF KUIPAR");
      ytsworv();
    }
    if (arc[e] != 0) {
      found[e] = 1;
    } else {
      // No foot on the spine itself: the point is projected onto the straight extensions of its
      // two ends. Only a negative lambda counts before the start and only a positive one past the
      // end, and the nearer extension wins. Lambdas of -2 and 5 choose the start, -2 along its
      // tangent; two zeros leave this end not found.
      R8 lambda[2] = {};
      R8 t[2][3];
      for (int b = 0; b < 2; ++b) {
        std::memcpy(t[b], ts + 3 * b, sizeof t[b]);
        devor(t[b], 3);
        const R8 v[3] = {point[0] - s[3 * b], point[1] - s[3 * b + 1], point[2] - s[3 * b + 2]};
        lambda[b] = prosca(t[b], v);
      }
      lambda[0] = std::fmin(lambda[0], 0.0);
      lambda[1] = std::fmax(lambda[1], 0.0);
      int b = -1;
      if (lambda[1] != 0 && (std::abs(lambda[1]) <= std::abs(lambda[0]) || lambda[0] == 0))
        b = 1;
      else if (lambda[0] != 0 && (lambda[1] == 0 || std::abs(lambda[0]) < std::abs(lambda[1])))
        b = 0;
      if (b >= 0) {
        // arc[e] stays 0 for a foot on an extension. The tangent can still vote, but the
        // projection order cannot, and no relimiting takes place.
        found[e] = 1;
        for (int c = 0; c < 3; ++c) {
          pp[e][c] = s[3 * b + c] + lambda[b] * t[b][c];
          tangentAt[e][c] = t[b][c];
        }
        noticeCode(-4119, "RATTRAPAGE:PROJ ETENDUE SUR SPINE");
        ytsworx();
      }
    }
    // The member's tangent is turned by its sense before the comparison. An end that was not
    // found, or for which neslin answers 2, keeps a vote of 0.
    if (found[e] != 0 && neslin(tangentAt[e], memberTangent, blk::TOL(10)) != 2)
      tg[e] = sense * prosca(tangentAt[e], memberTangent) > 0 ? 1 : -1;
  }
  // This is no error: ier stays 0, diagnostic 2 tells the caller, and the input spine is handed
  // back.
  if (found[1] == 0 && found[2] == 0) {
    diagnostic = 2;
    stage = 11;
    return exit();
  }
  const I4 reference = referencePlus ? 1 : senseOf(1);
  I4 pt = 0;
  bool inv = false;
  // The order vote is 1 when the first foot comes before the second along the spine, by arc number
  // and then by parameter, and -1 when it comes after. Feet on arcs 3 and 1 give -1.
  if (arc[1] == 0 || arc[2] == 0) {
    pt = 0;
  } else if (arc[1] > arc[2] || (arc[1] == arc[2] && w[1] > w[2])) {
    pt = -1;
    inv = true;
  } else if (arc[1] == arc[2] && w[1] == w[2]) {
    notice(1, "PROJ EXTR EGALES. TEST TANGENTES NECESSAIRE");
  } else {
    pt = 1;
  }
  // Three votes of weight one. With tg 1, pt -1 and tg 1 the sum is 1: the disagreement is
  // reported as -89 and the tangents outvote the order.
  const I4 sum = tg[1] + pt + tg[2];
  if (std::abs(sum) != 3) {
    notice(100 * pt + 10 * tg[1] + tg[2], "INCOHERENCE SENS:100*PT+10*TG1+TG2");
    ytswori();
  }
  if (sum < 0 && !inv) {
    notice(-1, "RATTRAP INCOHERENCE SENS PAR SENS TG");
    ytswora();
  } else if (sum >= 0 && inv) {
    notice(1, "RATTRAP INCOHERENCE SENS PAR SENS TG");
    ytswora();
  }
  // The majority replaces the order's verdict; a sum of 0 counts as the same sense.
  inv = sum < 0;
  // The spine is reversed when exactly one of the two holds: it runs against the center curve, or
  // the reference sense is -1. Both together cancel out.
  if (inv && reference == -1) {
    notice(1, "-1:SENS SPINE ET CENTER CURVE: OK");
  } else if (inv) {
    notice(1, "-1:SENS SPINE--> INVERSION");
    diagnostic = 1;
  } else if (reference == -1) {
    notice(1, "-1:SENS CRC -->INVERSION SPINE");
    diagnostic = 1;
  }
  // Kept apart because diagnostic is overwritten with 3 or 4 below, while the reversal is still to
  // be done.
  const bool flip = diagnostic == 1;
  // A local copy of the spine's limits, so an end that is not moved keeps its old arc and
  // parameter.
  auto newLimits = rec::load<rec::CurveLimits>(blk::zoneStart(limits));
  bool relimited = false;
  if (relimit && !closed && arc[1] != 0 && arc[2] != 0) {
    const R8 tol4 = blk::TOL(4);
    auto setStart = [&](I4 e) {
      newLimits.firstArc = I2(arc[e]);
      newLimits.t1 = w[e];
      relimited = true;
    };
    auto setEnd = [&](I4 e) {
      newLimits.lastArc = I2(arc[e]);
      newLimits.t2 = w[e];
      relimited = true;
    };
    // The limits are set in the spine's present sense, since the reversal comes later. Against the
    // center curve, the foot of end 2 is therefore the new start. A foot already within tolerance
    // of the spine's end leaves that limit alone.
    if (pt < 0 && sum < 0) {
      if (cadis(s, pp[2], 3) > tol4) setStart(2);
      if (cadis(s + 3, pp[1], 3) > tol4) setEnd(1);
    } else if (pt > 0 && sum > 0) {
      if (cadis(s, pp[1], 3) > tol4) setStart(1);
      if (cadis(s + 3, pp[2], 3) > tol4) setEnd(2);
    } else {
      // Relimiting needs the order vote and the majority to agree, otherwise start and end could
      // be exchanged. A vote or a sum of 0 falls under -5.
      const I4 c = pt < 0 && sum > 0 ? -2 : pt > 0 && sum < 0 ? -3 : -5;
      noticeCode(c, "(NUM CAS) SENS PROJ KO. RELIM SPINE IMPOSSIBLE");
    }
  }
  if (relimited) diagnostic = flip ? 4 : 3;
  if (relimited || flip) {
    notice(diagnostic, "DIAG YTSWORC: 1,4:INVERSE 3,4:RELIM");
    I4 curve = 0;
    if (defcrv(0, words, blk::zoneStart(arcs), &newLimits, 0, curve, code) != 0 || code != 0 || curve == 0)
      return failInner(5, code);
    auto eraseCurve = [&] {
      I4 e = 0;
      mbueff(curve, e);
    };
    // The reversal is applied to the new curve, not to the input spine.
    if (flip && (mnpinv(curve, code) != 0 || code != 0)) {
      eraseCurve();
      return failInner(6, code);
    }
    newSpine = curve;
    if (!pointers) {
      I4 e = 0;
      if (giurec(curve, newSpine, e) != 0) {
        // Back to 0 so that the common exit answers the input spine instead of a curve about to be
        // erased.
        newSpine = 0;
        eraseCurve();
        return failOuter(7, e);
      }
    }
  }
  exit();
}

}  // extern "C"
