// One face pair of phase 1 (iss102): the three roads by how the faces' supports stand
// (one support, supports coincident here, supports that cross), and the twin carriers of
// the crossing curves (iss108).

#include <algorithm>
#include <array>
#include <string>

#include "boolean/driver/driver.h"
#include "shared/facelists.h"
#include "boolean/driver/phase1.h"
#include "boolean/driver/state.h"
#include "boundaries/boundaries.h"
#include "booltools/booltools.h"
#include "booltools/faces.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// Treats one pair of faces by wrapping the caller's tables in a short-lived object whose run
// method compares the two supports and picks a road. Equal or locally coincident supports record a
// twin link and lay each boundary on the other face. Crossing supports have their curve pieces
// turned into twin edge records, which are then laid one by one on both faces. Errors on these
// roads leave through one failure method, and so does a contact found under code 120, which is
// reported as an error code.
constexpr I4 kDetected = 8888;  // code 120: the faces touch along a region
constexpr I4 kDetection = 120;

// isgcnf's answers
constexpr I4 kMiss = 0;
// Answers other than 0 and 3 mean coincident supports: 1 or -1 lets the first support stand for
// both, other values the second, and a negative sign marks them as opposite.
constexpr I4 kCross = 3;

// Steps of iss102
constexpr I4 kStepEqualFirst = 1, kStepEqualSecond = 2, kStepCompare = 3, kStepLocalFirst = 4,
             kStepLocalSecond = 5, kStepCurves = 6, kStepLay = 7, kStepCarriers = 9, kStepBox = 10,
             kStepCarry = 11, kStepTouchEqual = 12, kStepTouchLocal = 13, kStepTouchZone = 14;

// The link (model face of face 1, model face of face 2) appended to the list of twin
// faces, which grows to 2 x capacity + 20 links when full.
bool appendTwinLink(TwinFaceList& list, I4 face1, I4 face2) {
  // Starting from capacity 0 the list grows to 20 links, then to 60. The count rises only after
  // the storage is there, so a refused allocation leaves it unchanged.
  if (list.handle == 0 || list.count >= list.capacity) {
    if (!work::allocateWords(list.table(), 2 * list.capacity + 20)) return false;
  }
  ++list.count;
  // Taken after any growth, since growing may move the table. Link 3 goes to entries 5 and 6.
  I4* link = &work::entryI4(list.table(), 2 * I8(list.count) - 1);
  link[0] = face1;
  link[1] = face2;
  return true;
}

// Runs altver in both cases; the flag only decides whether a line announces it beforehand. All
// callers sit behind the loud test.
void altverLine(int k, bool before) {
  if (before) rt::writeFree(p1::kOut, {"ISS102 AVANT ALTVER " + std::to_string(k)});
  altver();
  rt::writeFree(p1::kOut, {"ISS102 ALTVER " + std::to_string(k) + " OK"});
}

// Holds references to the caller's tables, so it must not outlive the call. Members are
// initialised in order of declaration: the faces need the entries and the supports need the faces,
// so these lines cannot be reordered.
struct FacePair {
  I4 e1, e2;
  TwinFaceList& twins;
  WorkArea& store;
  WorkAreaBlock& block;
  WorkArea& scratch;
  I4 code;
  I4& ier;
  bool loud = p1::debugLevel() >= 2;
  I4 f1 = facelist::entry(e1).face, f2 = facelist::entry(e2).face;
  I4 fon1 = bt::faceSupportFon(f1), fon2 = bt::faceSupportFon(f2);

  // A failed step: the two model faces kept as the operation's failure, the trace.
  void fail(I4 step, I4 error) {
    // Set before the trace, which reads it. The later call to isterw1 reports into its own
    // variable, so recording the faces cannot overwrite the error.
    ier = error;
    const I4 m1 = wb::fac(f1).IFJELO, m2 = wb::fac(f2).IFJELO;
    if (m1 != 0 && m2 != 0) {
      const std::array<I4, 2> faces{m1, m2};
      I4 e = 0;
      isterw1(2, 1, 1, faces.data(), 0, e);
    }
    trace::failure(trace::stepHundred(step, ier), "ISS102;");
    if (loud) {
      I4 copy = 0;
      const std::string caller = "ISS102";
      kldcfa(m1, 2, caller.data(), copy, I4(caller.size()));
      kldcfa(m2, 3, caller.data(), copy, I4(caller.size()));
      rt::writeFree(p1::kOut, {"ISS102 ALTVER 6 OK"});
      rt::writeFree(p1::kOut, {" FIN ISS102 : FACES", f1, f2});
      p1::stars();
    }
  }

  // Faces on one support (or coincident here): the link, then each face's boundary laid
  // on the other while the first way laid something.  False on failure.
  bool oneSupport(I4 stepTouch, I4 stepFirst, I4 stepSecond) {
    // The link is recorded before anything is laid, so it remains even if the boundaries turn out
    // to lay nothing.
    if (!appendTwinLink(twins, wb::fac(f1).IFJELO, wb::fac(f2).IFJELO)) {
      fail(kStepLocalSecond, ier::kAllocationRefused);
      return false;
    }
    I4 laid = 0;
    bd::seam().sameSupport(f1, f2, laid, &block(4), scratch, ier);
    // Tested before ier: under code 120 a laid boundary is the answer looked for, and it replaces
    // any error sameSupport returned.
    if (code == kDetection && laid != 0) {
      fail(stepTouch, kDetected);
      return false;
    }
    if (ier != 0) {
      fail(stepFirst, ier);
      return false;
    }
    // When the first way lays nothing the second is not tried; otherwise the same call runs with
    // the faces exchanged.
    if (laid == 0) return true;
    bd::seam().sameSupport(f2, f1, laid, &block(4), scratch, ier);
    if (ier != 0) {
      fail(stepSecond, ier);
      return false;
    }
    return true;
  }

  // Supports that cross: their curves laid as twin carriers on the pair.
  bool cross() {
    I4 n = 0;
    isswxs(e1, e2, store, n, block(4), block(5), ier);
    if (ier != 0) {
      fail(kStepCurves, ier);
      return false;
    }
    if (n == 0) return true;
    XyzRecord b1{}, b2{};
    VuvBox uv{};
    // Only the two space boxes are used; uv is overwritten by the second call and not read.
    if (istvxy(f1, 1, b1, uv, ier) != 0 || ier != 0 || istvxy(f2, 1, b2, uv, ier) != 0 || ier != 0) {
      fail(kStepBox, ier != 0 ? ier : ier::kMissingOrWrongType);
      return false;
    }
    const R4 t = R4(bd::booleanTolerance());
    // The overlap of both face boxes, widened by the tolerance: x ranges 0 to 10 and 6 to 20 with
    // a tolerance of 0.1 give 5.9 to 10.1.
    const std::array<R4, 6> box{std::max(b1.xmin, b2.xmin) - t, std::min(b1.xmax, b2.xmax) + t,
                                std::max(b1.ymin, b2.ymin) - t, std::min(b1.ymax, b2.ymax) + t,
                                std::max(b1.zmin, b2.zmin) - t, std::min(b1.zmax, b2.zmax) + t};
    // Must come before the laying loop, because it replaces the first n entries of both tables,
    // curve pieces until then, with edge numbers.
    if (iss108(block(4), fon1, block(5), fon2, n, ier) != 0) {
      fail(kStepCarriers, ier);
      return false;
    }
    for (I4 m = 1; m <= n; ++m) {
      // The loop reads its edges from descriptor 4 alone, which has to stay intact until the last
      // one is laid; descriptor 5 is handed to lay.
      const I4 a = work::entryI4(block(4).table(), m);
      if (loud) altverLine(2, true);
      // Under code 120 ier enters lay already set to 8888, and the pair fails with whatever
      // nonzero value it holds on return. If lay returns 0, a nonzero I4FCOU on the first face
      // still counts as contact.
      ier = code == kDetection ? kDetected : 0;
      bd::seam().lay(a, f1, f2, box.data(), &block(5), scratch, ier);
      if (ier != 0) {
        fail(kStepLay, ier);
        return false;
      }
      if (code == kDetection && wb::fac(f1).I4FCOU != 0) {
        fail(kStepTouchZone, kDetected);
        return false;
      }
      if (loud) altverLine(3, true);
    }
    return true;
  }

  void run() {
    if (loud) {
      p1::rule();
      rt::writeFree(p1::kOut, {" ENTREE DANS ISS102", f1, f2});
      p1::rule();
      altverLine(1, false);
    }
    ier = 0;
    // ISJEL is compared rather than the FON number, so separate FON records with the same ISJEL
    // count as one support.
    const I4 s1 = fon1 != 0 ? wb::fon(fon1).ISJEL : 0, s2 = fon2 != 0 ? wb::fon(fon2).ISJEL : 0;
    bool ok = true;
    if (s1 == s2) {
      if (loud) rt::writeFree(p1::kOut, {"ISS102: FONDS EGAUX"});
      // For the two support codes, faces on different supports are left untouched and the pair
      // ends successfully.
      ok = oneSupport(kStepTouchEqual, kStepEqualFirst, kStepEqualSecond);
    } else if (code != opcode::kSupportUnion && code != opcode::kSupportDifference) {
      I4 answer = 0;
      const I4 uv1 = facelist::representative(e1) + 7, uv2 = facelist::representative(e2) + 7;
      if (isgcnf(s1, wb::fac(f1).I4FXYZ, uv1, s2, wb::fac(f2).I4FXYZ, uv2, blk::TOL(2), answer, ier) != 0 ||
          ier != 0) {
        fail(kStepCompare, ier != 0 ? ier : ier::kMissingOrWrongType);
        return;
      }
      if (answer == kMiss) {
        if (loud) rt::writeFree(p1::kOut, {"ISS102: PAS D INTERSECTION DES FONDS (ISGCNF)"});
      } else if (answer == kCross) {
        ok = cross();
      } else {
        // Coincident here: the faces of one support carried onto the one standing for both.
        const bool firstStands = answer == 1 || answer == -1;
        const std::int8_t opposite = answer < 0 ? 1 : 0;
        // The carrying has to succeed before oneSupport runs, since the faces are then treated as
        // lying on a common support.
        isswxm(firstStands ? fon1 : fon2, firstStands ? fon2 : fon1, opposite, block(4).table(), &block(1), store,
               ier);
        if (ier != 0) {
          fail(kStepCarry, ier);
          return;
        }
        if (loud) rt::writeFree(p1::kOut, {"ISS102: FONDS LOCALEMENT CONFONDUS"});
        ok = oneSupport(kStepTouchLocal, kStepLocalFirst, kStepLocalSecond);
      }
    }
    if (ok && loud) {
      altverLine(4, true);
      rt::writeFree(p1::kOut, {" FIN ISS102 : FACES", f1, f2});
      p1::stars();
    }
  }
};

}  // namespace

extern "C" {

// The unnamed WorkArea pointer is not used; the work goes through descriptors 1, 4 and 5 of the
// block.
void iss102(cI entry1, cI entry2, TwinFaceList& twinFaces, WorkArea& store, WorkArea*, WorkArea& scratch,
            WorkAreaBlock& block, cI code, I ier) {
  FacePair{entry1, entry2, twinFaces, store, block, scratch, code, ier}.run();
}

// Each table holds n pieces, then their n first ends, then their n second ends. With n = 3, piece
// 2 is entry 2 and its ends are entries 5 and 8. On success entries 1 to n hold the new edge
// numbers and the ends are unchanged.
I4 iss108(WorkArea& table1, cI support1, WorkArea& table2, cI support2, cI n, I ier) {
  ier = 0;
  const bool loud = p1::debugLevel() >= 2;
  auto failed = [&](I4 step) {
    trace::failure(trace::stepHundred(step, ier), "ISS108;");
    return 1;
  };
  if (loud) {
    p1::stars();
    rt::writeFree(p1::kOut, {" ENTREE DANS ISS108"});
    p1::stars();
  }
  auto at = [](WorkArea& t, I4 k) -> I4& { return work::entryI4(t.table(), k); };
  for (I4 m = 1; m <= n; ++m) {
    I4 a = 0, b = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    // All six records are created before any is filled, because edges and vertices refer to each
    // other by number.
    if (istnas(a, 0, ier) != 0 || istnas(b, 0, ier) != 0 || istnps(a1, 0, ier) != 0 || istnps(a2, 0, ier) != 0 ||
        istnps(b1, 0, ier) != 0 || istnps(b2, 0, ier) != 0)
      return failed(1);
    auto vertex = [](I4 p, I4 edge, I4 ring, I4 ext) {
      PntRecord& v = wb::pnt(p);
      v.I4PARE = edge;
      v.I4PEQU = ring;
      v.I4PEXT = ext;
    };
    // Each vertex of one edge forms a ring of two with the matching vertex of its twin: a1 with
    // b1, a2 with b2.
    vertex(a1, a, b1, at(table1, n + m));
    vertex(b1, b, a1, at(table2, n + m));
    vertex(a2, a, b2, at(table1, 2 * n + m));
    vertex(b2, b, a2, at(table2, 2 * n + m));
    auto edge = [](I4 e, I4 support, I4 piece, I4 v1, I4 v2, I4 twin) {
      AreRecord& r = wb::are(e);
      r.I4AS1 = support;
      r.I4AZM = piece;
      r.I4AEX1 = v1;
      r.I4AEX2 = v2;
      r.I2ASNS = 1;
      r.I4AJUM = twin;
    };
    // Both twins get sense 1 and name each other in I4AJUM, while each keeps its own support,
    // piece and end vertices.
    edge(a, support1, at(table1, m), a1, a2, b);
    edge(b, support2, at(table2, m), b1, b2, a);
    // Overwrites the piece numbers, so this must follow the two edge calls that read them.
    at(table1, m) = a;
    at(table2, m) = b;
    // A closed piece starts and ends at one point: the two rings joined.
    I4 position = 0, support = 0, closed = 0;
    EdgeArcRange stretch{};
    // Reads the ends back from the records just filled. Testing edge a is enough: its end vertices
    // already share rings with those of b, so a single join covers both edges.
    if (isglczf(wb::are(a).I4AZM, wb::pnt(a1).I4PEXT, wb::pnt(a2).I4PEXT, position, stretch, support, closed, ier) !=
        0)
      return failed(3);
    if (closed != 0) {
      if (isbchs(a1, a2, ier) != 0) return failed(4);
      if (loud) rt::writeFree(p1::kOut, {" ISS108 ARETE FERMEE"});
    }
    if (loud) {
      rt::writeFree(p1::kOut, {" ISS108 ARETE", a, a1, a2});
      rt::writeFree(p1::kOut, {" ISS108 ARETE", b, b1, b2});
    }
  }
  return 0;
}

}  // extern "C"
