// Equivalence rings of coincident edges (iss114): edge P (cut from edge A, or A itself)
// gathers into its ring (I4AEQU) every edge that runs from P's start to P's end and already
// stands for an edge of the collection (A's twin ring, then P's ring); edges whose ends
// came together and that are degenerate are deleted with their twins; floating copies of
// A or its twin (on no face, in no loop) are deleted at the end.
//
// The collection: 32-bit edge numbers two to a word in the caller's descriptor, made with
// room for 40 when it has no table or room for fewer than 20, grown by doubling while it
// is first filled and to 2 x count + 20 during the merges, never beyond the ARE count.

#include <algorithm>
#include <string>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/seam.h"
#include "intersect/intersect.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using namespace seam;

constexpr const char* kName = "ISS114;";
constexpr I4 kFirstRoom = 40, kLeastRoom = 20, kMergeGrowth = 20, kScanFloor = 100;
constexpr I4 kStageList = 2, kStageDelete = 3, kStageDegenerate = 4, kStageCoincide = 5;

class Collection {
 public:
  explicit Collection(WorkArea& d) : d_(d) {}

  // Prepares the table; false when refused.
  bool prepare() {
    d_.count = 0;
    if (d_.handle != 0 && room() >= kLeastRoom) return true;
    if (d_.handle != 0) {
      detes(d_.handle);
      d_.capacity = 0;
    }
    return resize(kFirstRoom);
  }
  bool has(I4 e) const {
    if (d_.count < 1) return false;
    const I4* first = &entry(d_, 1);
    return std::find(first, first + d_.count, e) != first + d_.count;
  }
  // Appends e (not checked for presence); merging chooses the growth.  false when refused.
  bool add(I4 e, bool merging) {
    if (d_.count >= room()) {
      I4 wanted = merging ? 2 * d_.count + kMergeGrowth : 2 * room();
      wanted = std::min(wanted, wb::areTable().NBX);
      if (wanted <= d_.count || !resize(wanted)) return false;
    }
    ++d_.count;
    entry(d_, d_.count) = e;
    return true;
  }
  bool addNew(I4 e, bool merging) { return has(e) || add(e, merging); }
  I4 count() const { return d_.count; }
  I4 at(I4 k) const { return entry(d_, k); }

 private:
  I4 room() const { return 2 * d_.capacity; }
  bool resize(I4 entries) { return work::allocateWords(d_.table(), (entries + 1) / 2); }
  WorkArea& d_;
};

// The other end of edge c from vertex q; 0 when q is neither end.
I4 otherEnd(I4 c, I4 q) {
  const AreRecord& a = wb::are(c);
  if (q == a.I4AEX1) return a.I4AEX2;
  if (q == a.I4AEX2) return a.I4AEX1;
  return 0;
}

// The member after P in its ring (P itself when it stands alone).
I4& ringLink(I4 p) { return wb::are(p).I4AEQU; }
void insertAfter(I4 p, I4 x) {
  const I4 next = ringLink(p) == 0 ? p : ringLink(p);
  ringLink(x) = next;
  ringLink(p) = x;
}

void show(const char* text, I4 c) {
  const AreRecord& a = wb::are(c);
  rt::writeFree(kOut, {text, c, a.I4ANF, a.I4ANL, a.I4AJUM, a.I4AEQU, a.IAZT});
}

class Rings {
 public:
  Rings(I4 p, I4 a, WorkArea& d, bool verbose) : p_(p), a_(a), list_(d), verbose_(verbose) {}

  // 0, or the failing stage with IER set.
  I4 run(I4& ier) {
    if (!list_.prepare()) return refused(ier);
    // A and its twin ring, then P's chain, then P.
    if (!list_.add(a_, false)) return refused(ier);
    bool ok = true;
    forTwins(a_, [&](I4 m) { return ok = list_.addNew(m, false); });
    if (!ok) return refused(ier);
    const I4 n = wb::areTable().NBX;
    I4 first = ringLink(p_);
    for (I4 x = first, steps = 0; x != 0 && x != p_ && isEdge(x) && steps < n; ++steps) {
      if (!list_.addNew(x, false)) return refused(ier);
      x = ringLink(x);
      if (x == first) break;
    }
    if (!list_.addNew(p_, false)) return refused(ier);
    if (const I4 s = scans(ier); s != 0) return s;
    return cleanUp(ier);
  }

 private:
  I4 refused(I4& ier) {
    ier = ier::kAllocationRefused;
    return kStageList;
  }

  // Step 5: scans of V0's ring until one makes no merge.  Each rescan follows a merge (an
  // edge more in the collection) or a deletion, so their number is bounded by the ARE count.
  I4 scans(I4& ier) {
    const I4 v0 = wb::are(p_).I4AEX1;
    if (!isPoint(v0)) return 0;
    const I4 limit = std::max(wb::pntTable().NBX, kScanFloor);
    for (I4 rescans = 0; rescans <= 2 * wb::areTable().NBX + 1; ++rescans) {
      bool merged = false, restart = false;
      I4 visits = 0;
      for (I4 q = wb::pnt(v0).I4PEQU; q != v0 && isPoint(q) && !restart;) {
        if (++visits > limit) return refused(ier);
        const PntRecord& qr = wb::pnt(q);
        const I4 next = qr.I4PEQU;
        if (candidate(qr.I4PARE))
          if (const I4 s = member(q, merged, restart, ier); s != 0) return s;
        q = next;
      }
      if (!merged && !restart) return 0;
    }
    return refused(ier);
  }

  // The edge c of a member of V0's ring is live, outside the collection, and the member
  // after it in its ring is in the collection.  Every entry is an edge: an edge without a
  // ring link stands for none of them.
  bool candidate(I4 c) const {
    if (!isEdge(c)) return false;
    const AreRecord& r = wb::are(c);
    const I4 link = r.I4AEQU;
    return r.I4ASUI != -1 && link != 0 && list_.has(link) && !list_.has(c);
  }

  // A's ends lie in one ring, as the scans found the rings: read at the first member that
  // asks, or before the first deletion.
  bool closed() {
    if (closed_ < 0) {
      const AreRecord& a = wb::are(a_);
      closed_ = inRing(a.I4AEX1, a.I4AEX2) ? 1 : 0;
    }
    return closed_ == 1;
  }

  // One member q of V0's ring, its edge a candidate.
  I4 member(I4 q, bool& merged, bool& restart, I4& ier) {
    const I4 c = edgeOf(q);
    const I4 o = otherEnd(c, q);
    if (o == 0) return 0;
    if (!isPoint(o) || wb::pnt(o).I4PEQU == 0) {
      trace::failure(-c, kName);
      return refused(ier);
    }
    const AreRecord& pr = wb::are(p_);
    if (inRing(o, pr.I4AEX2)) {
      if (closed()) {
        const AreRecord& cr = wb::are(c);
        I4 code = 0;
        if (isgcaa(pr.I4AZM, extOf(pr.I4AEX1), extOf(pr.I4AEX2), cr.I4AZM, extOf(cr.I4AEX1), extOf(cr.I4AEX2), code,
                   ier) != 0)
          return kStageCoincide;
        if (code == 0) return 0;
      }
      if (verbose_) show(" ISS114 ARETE CANDIDATE AFLJEZ ", c);
      if (ringLink(c) == 0) return 0;
      return merge(c, merged, ier);
    }
    if (!inRing(o, q)) return 0;
    I4 degenerate = 0;
    if (istdgn(c, wb::are(c).I4AEX1, wb::are(c).I4AEX2, blk::TOL(1), 0, degenerate, ier) != 0)
      return kStageDegenerate;
    if (degenerate == 0) return 0;
    closed();  // read before a deletion changes the rings
    if (!deleteWithTwins(c, ier)) return kStageDelete;
    restart = true;
    return 0;
  }

  I4 merge(I4 c, bool& merged, I4& ier) {
    AreRecord& cr = wb::are(c);
    if (cr.IAZT == 0) {
      // Cases 1 and 2: c and its twins join P's ring, their former link kept in IAZT.
      std::vector<I4> twins;
      twinsOf(c, twins);
      if (!list_.add(c, true)) return refused(ier);
      cr.IAZT = cr.I4AEQU;
      insertAfter(p_, c);
      message(1, c);
      for (const I4 x : twins) {
        if (!list_.addNew(x, true)) return refused(ier);
        wb::are(x).IAZT = wb::are(x).I4AEQU;
        insertAfter(p_, x);
        message(2, x);
      }
    } else if (list_.has(cr.IAZT)) {
      // Cases 3 and 4: c's whole ring joins P's ring.
      if (!list_.add(c, true)) return refused(ier);
      message(3, c);
      const I4 n = wb::areTable().NBX;
      for (I4 x = ringLink(c), steps = 0; x != 0 && x != c && isEdge(x) && steps < n; x = ringLink(x), ++steps) {
        if (!list_.addNew(x, true)) return refused(ier);
        message(4, x);
      }
      const I4 pNext = ringLink(p_) == 0 ? p_ : ringLink(p_);
      ringLink(p_) = ringLink(c);
      ringLink(c) = pNext;
    } else {
      return 0;
    }
    merged = true;
    return 0;
  }

  void message(I4 kase, I4 x) {
    if (!verbose_) return;
    rt::writeFree(kOut, {" ISS114 " + std::to_string(kase) + " MERGE DE ", p_, x, wb::are(x).I4AEQU, wb::are(x).IAZT});
  }

  // Step 6: floating copies of A or its twin deleted.
  I4 cleanUp(I4& ier) {
    if (list_.count() > 2) {
      const I4 twin = wb::are(a_).I4AJUM;
      const I4 from = twin != a_ ? 3 : 2;
      for (I4 k = from; k <= list_.count(); ++k) {
        const I4 x = list_.at(k);
        if (!isEdge(x) || wb::are(x).I4ASUI == -1) continue;
        const AreRecord& r = wb::are(x);
        if (r.I4ANF != 0 || r.I4ANL != 0) continue;
        if (r.IAZT != a_ && r.IAZT != twin && r.IAZT != 0) continue;
        if (istdas(x, ier) != 0) return kStageDelete;
      }
    }
    if (verbose_) {
      rt::writeFree(kOut, {"CHAINAGE APRES NETTOYAGE"});
      for (I4 k = 1; k <= list_.count(); ++k) show(" ISS114 AFLJEZ ", list_.at(k));
    }
    return 0;
  }

  I4 p_, a_;
  Collection list_;
  bool verbose_;
  I4 closed_ = -1;  // -1 until closed() reads it
};

}  // namespace

extern "C" {

void iss114(cI p, cI a, WorkArea* work, I ier) {
  const bool verbose = debugLevel() == kVerbose;
  ier = 0;
  if (verbose) {
    stars();
    rt::writeFree(kOut, {" ENTREE DANS ISS114 ", I4(p), I4(a)});
    stars();
  }
  if (!isEdge(p) || !isEdge(a) || work == nullptr) {
    ier = ier::kIndexOutOfRange;
    return trace::failure(trace::stepHundred(kStageList, ier), kName);
  }
  Rings rings(p, a, *work, verbose);
  if (const I4 stage = rings.run(ier); stage != 0) trace::failure(trace::stepHundred(stage, ier), kName);
}

}  // extern "C"
