// Closing check of the result (iss360): the boundary edges of every super skin walked once
// more after completion; a partner still found in an edge's equivalence ring becomes its
// twin ("RATTRAPAGE ISS360;"), an edge left without partner or whose twin lies outside the
// super skin is a fault.  For strict requests (codes 1, 2, 3, 8, 9, 108, 109, and 300 with a
// solid tool) the faults are traced and the faulty result volumes emptied (I4VPR 0); other
// requests only count them.
//
// Writes twins and I2AZT of the recovered edges, I4VPR of the emptied volumes.

#include <cstdio>
#include <cstring>
#include <string>

#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using namespace p3;

constexpr I4 kFaceType = 6, kBoundaryType = 253, kSkinType = 13;
constexpr I4 kExamined = -2, kBoundary = 1;

bool strictCode(I4 code) {
  return code == 1 || code == 2 || code == 3 || code == 8 || code == 9 || code == 108 || code == 109;
}

class ClosingCheck {
 public:
  ClosingCheck(WorkAreaBlock& block, bool strict, I4 debug) : t_(block), strict_(strict), debug_(debug) {}

  I4 run(I4 superCount) {
    I4 faults = 0;
    for (I4 s = 1; s <= superCount; ++s) {
      if (t_.super(s).firstSkin == 0) continue;
      bool faulty = false, stop = false;
      forEachSuperMember(t_, s, [&](I4 k) {
        forEachBoundaryEdge(t_, k, [&](I4 e) {
          if (examine(s, k, e, faults)) faulty = true;
          stop = faulty && !strict_;
          return !stop;
        });
        return !stop;
      });
      if (!strict_) continue;
      if (faulty) {
        if (debug_ >= 3) {
          char message[81];
          std::snprintf(message, sizeof message, "%-80s", ("SUPER PEAU KO " + std::to_string(s)).c_str());
          msgl2(message, 80);
          oper();
          msgnet();
        }
        drop(s);
      } else if (recovered_ && oddRing(s)) {
        ++faults;
        drop(s);
      }
    }
    return faults;
  }

 private:
  bool inSuper(I4 x, I4 s) const {
    const I4 j = t_.edge(x).skin;
    return j > 0 && t_.skin(j).superSkin == s;
  }

  // The checks of one boundary edge e of skin k of super skin s; true when it is a fault.
  bool examine(I4 s, I4 k, I4 e, I4& faults) {
    if (wb::are(e).I2AZT == kExamined && hasRing(e)) {
      I4 p = unique(e, [&](I4 x) { return t_.edge(x).skin == k; });
      if (p == 0) p = unique(e, [&](I4 x) { return inSuper(x, s); });
      if (p != 0) {
        trace::failure(666, "RATTRAPAGE ISS360;");
        relinkTwins(e, p);
        wb::are(e).I2AZT = kBoundary;
        wb::are(p).I2AZT = kBoundary;
        recovered_ = true;
      }
    }
    if (wb::are(e).I2AZT == kExamined) {
      if (strict_) {
        if (debug_ >= 3) isdvza(2, 4, e);
        trace::failure(e, "ARETE BORD LIBRE SUR;");
        trace::failure(s, "SUPER PEAU;");
      }
      ++faults;
      return true;
    }
    const I4 twin = wb::are(e).I4AJUM;
    if (liveEdge(twin) && inSuper(twin, s)) return false;
    bool found = false;
    forEachRingEdge(e, [&](I4 x) {
      if (!inSuper(x, s)) return true;
      trace::failure(777, "RATTRAPAGE ISS360;");
      relinkTwins(e, x);
      wb::are(e).I2AZT = kBoundary;
      wb::are(x).I2AZT = kBoundary;
      found = recovered_ = true;
      return true;
    });
    if (found) return false;
    if (strict_) {
      if (debug_ >= 3) isdvza(2, 4, e);
      trace::failure(-s, "JUMELLE KO;");
    }
    ++faults;
    return true;
  }

  // The one other ring edge of e that passes the test; 0 for none or several.
  template <class Test>
  I4 unique(I4 e, Test&& test) {
    I4 found = 0, n = 0;
    forEachRingEdge(e, [&](I4 x) {
      if (test(x)) {
        found = x;
        ++n;
      }
      return n < 2;
    });
    return n == 1 ? found : 0;
  }

  // An edge of s met by an odd number of its skins (itself included).
  bool oddRing(I4 s) {
    bool odd = false;
    forEachSuperMember(t_, s, [&](I4 k) {
      forEachBoundaryEdge(t_, k, [&](I4 e) {
        I4 n = 1;
        forEachRingEdge(e, [&](I4 x) {
          const I4 j = t_.edge(x).skin;
          if (j != k && inSuper(x, s)) ++n;
          return true;
        });
        odd = n % 2 != 0;
        return !odd;
      });
      return !odd;
    });
    return odd;
  }

  // The result volume of s emptied and s left without skins.
  void drop(I4 s) {
    const Skin& first = t_.skin(t_.super(s).firstSkin);
    I4 face = first.firstFace;
    if (liveEdge(first.firstEdge)) face = wb::are(first.firstEdge).I4ANF;
    const I4 v = faceVolume(face);
    if (wb::exists(Entity::VOL, v)) wb::vol(v).I4VPR = 0;
    t_.super(s).firstSkin = 0;
  }

  Tables t_;
  bool strict_;
  I4 debug_;
  bool recovered_ = false;
};

}  // namespace

extern "C" {

I4 iss360(WorkAreaBlock& block, cI superCount, cI skinCount, const I4*, cI, const I4* list2, cI count2, cI code, cV,
          I faults, I ier) {
  (void)skinCount;
  I4 debug = 0, e = 0;
  toudiss(0, 3, debug, e);
  if (debug >= 3) std::memset(phase().display, 0, sizeof phase().display);
  ier = 0;
  faults = 0;
  bool strict = strictCode(code);
  if (code == 300 && count2 > 0 && wb::exists(Entity::VOL, list2[0])) {
    I4 pointer = 0, type = 0, subtype = 0;
    if (giucnz(wb::vol(list2[0]).IVJELO, pointer, ier) != 0) {
      if (ier == 0) ier = ier::kMissingOrWrongType;
      trace::failure(trace::stepHundred(1, ier), "ISS360;");
      return 1;
    }
    lectyp(pointer, type, subtype);
    if (type == 232) type = subtype;
    strict = type != kFaceType && type != kBoundaryType && type != kSkinType;
  }
  ClosingCheck check(block, strict, debug);
  faults = check.run(superCount);
  if (debug >= 3 && phase().display[0] != 0) {
    I4 handle = phase().display[0];
    detes8(handle);
    phase().display[0] = 0;
  }
  return 0;
}

}  // extern "C"
