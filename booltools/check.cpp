// Rings of coincident points of a loaded solid, built by turning about each vertex (end of
// an edge, start of the next edge in its loop, its twin, ...), with the checks the turn
// relies on: every edge has a twin, twins run against each other, and the virtual twins of
// an open boundary lead on to a real edge.

#include "booltools/booltools.h"
#include "booltools/walks.h"
#include "shared/trace.h"
#include "workbase/heldtable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

enum class Checks {
  Senses,   // stop at the first fault, twin senses tested
  Pairing,  // stop at the first fault
  Listing,  // trace every fault and go on
};

bool isVirtual(I4 e) { return wb::are(e).I4AS1 == -1; }
bool isPoint(I4 p) { return wb::exists(Entity::PNT, p); }

class Rings {
 public:
  explicit Rings(Checks checks) : checks_(checks) {}

  // 0, or -1 on a fault (or on the first fault but for the listing).
  I4 run(I4 vol) {
    const I4 volumes = wb::volTable().NBX;
    if (vol != 0 && !wb::exists(Entity::VOL, vol)) return -1;
    if (vol == 0 || volumes == 1) {
      for (I4 p = 1; p <= wb::pntTable().NBX; ++p) wb::pnt(p).I4PEQU = 0;
    } else {
      const bt::WalkEnd end = bt::walkVolumeEdges(vol, false, [](I4 e) {
        for (const I4 p : {wb::are(e).I4AEX1, wb::are(e).I4AEX2})
          if (isPoint(p)) wb::pnt(p).I4PEQU = 0;
        return true;
      });
      if (end != bt::WalkEnd::Done) return -1;
    }
    I4 result = 0;
    for (I4 v = vol == 0 ? 1 : vol; v <= (vol == 0 ? volumes : vol); ++v) {
      if (wb::vol(v).I4VPR < 1) continue;  // emptied
      bool stop = false;
      const bt::WalkEnd end = bt::walkVolumeEdges(v, false, [&](I4 e) {
        if (isVirtual(e)) return true;
        switch (turnAbout(e)) {
          case Turn::Closed:
          case Turn::Left: return true;
          case Turn::Fault:
            result = -1;
            stop = checks_ != Checks::Listing;
            return !stop;
          case Turn::OutOfRange: break;
        }
        result = -1;
        stop = true;
        return false;
      });
      if (end == bt::WalkEnd::Broken) return -1;
      if (stop) return -1;
    }
    return result;
  }

 private:
  enum class Turn {
    Closed,      // the ring of the vertex is closed
    Left,        // the vertex had its ring already
    Fault,       // a pairing fault, traced
    OutOfRange,  // a record number out of range, or a turn longer than the edge table
  };

  // Links the points about the vertex at the end of e into one ring.
  Turn turnAbout(I4 e) {
    const wb::HeldTable<AreRecord> are;
    const wb::HeldTable<PntRecord> pnt;
    // The vertex an edge arrives at, and the one it leaves, in its loop's direction.
    auto endOf = [&](I4 x) { return are[x].I2ASNS >= 1 ? are[x].I4AEX2 : are[x].I4AEX1; };
    auto startOf = [&](I4 x) { return are[x].I2ASNS >= 1 ? are[x].I4AEX1 : are[x].I4AEX2; };
    I4 c = e;
    for (I4 turns = 0; turns <= are.count; ++turns) {
      const I4 p = endOf(c);
      if (!pnt.has(p)) return Turn::OutOfRange;
      if (pnt[p].I4PEQU != 0) return Turn::Left;
      const I4 n = are[c].I4ASUI;
      if (!are.has(n)) return Turn::OutOfRange;
      const I4 q = startOf(n);
      if (!pnt.has(q)) return Turn::OutOfRange;
      pnt[p].I4PEQU = q;
      I4 t = are[n].I4AJUM;
      if (!are.has(t)) {
        are[n].I4AJUM = 0;  // a free edge for the consolidation
        trace::failure(are[n].IAJELO, "ARETE SANS JUMELLE");
        return Turn::Fault;
      }
      if (checks_ == Checks::Senses && are[n].I2ASNS * are[t].I2ASNS > 0) {
        const I4 model = are[n].IAJELO;
        trace::failure(model, "ISENS KO");
        I4 ier = 0;
        istrcw(model, ier);
        return Turn::Fault;
      }
      if (isVirtual(t)) {
        const I4 s = are[t].I4ASUI;  // the next virtual twin along the open boundary
        if (!are.has(s)) {
          trace::failure(-n, "SUI(JUM) ZARBI;");
          return Turn::Fault;
        }
        t = are[s].I4AJUM;
        if (!are.has(t)) {
          trace::failure(-s, "JUM(SUI(JUM)) ZARBI;");
          return Turn::Fault;
        }
      }
      const I4 r = endOf(t);
      if (!pnt.has(r)) return Turn::OutOfRange;
      pnt[q].I4PEQU = r;
      c = t;
      if (c == e) return Turn::Closed;
    }
    return Turn::OutOfRange;
  }

  Checks checks_;
};

I4 check(Checks checks, I4 vol, I4& ier) {
  ier = Rings(checks).run(vol);
  return ier == 0 ? 0 : 1;
}

}  // namespace

extern "C" {

I4 istch23(cI vol, I ier) { return check(Checks::Senses, vol, ier); }
I4 istch22(cI vol, I ier) { return check(Checks::Pairing, vol, ier); }

void istch2(cI vol) {
  I4 ier = 0;
  check(Checks::Listing, vol, ier);
}

}  // extern "C"
