// Phase 1 driver (iss100): the face pairs intersected, the boundary edges split at the
// seam, the cells prepared and each volume's edges cleaned, then the seam analysed once or
// closed in rounds; at debug level 2 the edges checked and dumped.
//
// Uses descriptor 1 of the block (the volume table), 2 and 3 (the callees' scratch).

#include <algorithm>
#include <string>

#include "boolean/driver/driver.h"
#include "boolean/driver/phase1.h"
#include "boolean/driver/state.h"
#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// Runs phase 1 as a chain in which a failing step leaves ier nonzero, traces its step number and
// ends the routine. Face pairs are intersected first. The volume list is then written into
// descriptor 1, and the boundary, preparation and cleaning calls all read it. Each preparation
// fills the edge and vertex cell tables again, so pointers into them are fetched anew before the
// next closing call. The closing level is shared by the rounds and the preparation, and it decides
// whether the cells of the whole seam are treated.
constexpr I4 kToleranceReset = 2;  // issgsg mode
constexpr I4 kStopBeforeSeam = 300;
constexpr I4 kMaxRounds = 200;  // closing calls; then an answer 1 ends the rounds
constexpr I4 kRoundsTrace = -200;

constexpr I4 kStepFacePairs = 1, kStepVolumes = 2, kStepCells = 3, kStepClean = 4, kStepSeam = 5,
             kStepAllCells = 7, kStepBoundary = 8;


// Own state read by the dumps of debug level 2.
I4 rememberedPoints = 0, rememberedEdges = 0;

// The checks of debug level 2 over every edge; the number of findings.
I4 checkEdges() {
  I4 findings = 0;
  auto say = [&](std::initializer_list<rt::V> items) {
    rt::writeFree(p1::kOut, items);
    ++findings;
  };
  const I4 edges = wb::areTable().NBX;
  // The answer means something only when failed is false, so callers test failed first. Each edge
  // goes to isgcaa as its I4AZM with the I4PEXT of its two end vertices, which must therefore
  // exist.
  auto coincide = [](I4 i, I4 t, bool& failed) {
    const AreRecord& a = wb::are(i);
    const AreRecord& b = wb::are(t);
    I4 c = 0, e = 0;
    failed = isgcaa(a.I4AZM, wb::pnt(a.I4AEX1).I4PEXT, wb::pnt(a.I4AEX2).I4PEXT, b.I4AZM, wb::pnt(b.I4AEX1).I4PEXT,
                    wb::pnt(b.I4AEX2).I4PEXT, c, e) != 0;
    return c != 0;
  };
  for (I4 i = 1; i <= edges; ++i) {
    const AreRecord& a = wb::are(i);
    // An edge without an equivalence link is passed over here, so it gets no orientation or twin
    // check either.
    if (a.I4ASUI == -1 || a.I4AS1 <= 0 || a.I4AEQU == 0) continue;
    if (!wb::exists(Entity::PNT, a.I4AEX1) || !wb::exists(Entity::PNT, a.I4AEX2)) continue;
    I4 sense = 0, ier = 0;
    if (isgsns(a.I4AZM, wb::pnt(a.I4AEX1).I4PEXT, wb::pnt(a.I4AEX2).I4PEXT, sense, ier) != 0) {
      say({" ISS100 MALAISE ISGSNS SUR", i});
      // With sense back at 0 the next test also fires, so an edge on which isgsns fails counts as
      // two findings.
      sense = 0;
    }
    if (sense != 1) say({" ISS100 WARNING ORIENTATION DE", i, " INCOMPATIBLE AVEC L ORDRE DE SES SOMMETS"});
    const I4 t = a.I4AJUM;
    if (t == i) {
      // A twin pair is compared once, from its higher number: edges 4 and 9 are tested when i is
      // 9, and the t < i test skips the pair when i is 4.
      say({" ISS100 JUMELLE EGALE A ELLE MEME", i});
    } else if (t > 0 && t < i && wb::are(t).I4ANF >= 0) {
      if (wb::are(t).I4AJUM == i) {
        bool failed = false;
        const bool same = coincide(i, t, failed);
        if (failed)
          say({" ISS100 ISGCAA KO JUMELLES", i, t});
        else if (!same)
          say({" ISS100 WARNING ARETES JUMELLES NON MERGEABLES", i, t});
      } else {
        say({" ISS100 JUMELLES MAL CHAINEES", i, t});
      }
    }
    if (a.I4AEQU == i) {
      say({" ISS100 EQUIVALENCE SUR ELLE MEME", i});
      continue;
    }
    // Walks the ring from the edge's first link until it returns to i; n keeps the walk finite if
    // the links loop without passing through i. Only members below i are compared, so each pair is
    // tested once: in the ring 3, 5, 8, edge 3 compares nothing, edge 5 compares with 3, and edge
    // 8 with 3 and 5.
    for (I4 m = a.I4AEQU, n = 0; m != i && n < edges; ++n) {
      if (m == 0 || !wb::exists(Entity::ARE, m)) {
        say({" ISS100 WARNING CHAINAGE I4AEQU FOIREUX", i});
        break;
      }
      if (m < i) {
        bool failed = false;
        const bool same = coincide(i, m, failed);
        if (failed)
          say({" ISS100 ISGCAA KO EQUIV", i, m});
        else if (!same)
          say({" ISS100 WARNING ARETES EQUIVALENTES NON MERGEABLES", i, m});
      }
      m = wb::are(m).I4AEQU;
    }
  }
  return findings;
}

// Prints one line per edge whose I4ASUI is not -1. The cell tables are plain arrays without a
// length, so the counts remembered after the first preparation limit what is read from them.
void dumpEdges(const I4* edgeCells, const I4* vertexCells) {
  rt::writeFree(p1::kOut, {std::string(39, '*') + "DUMP ARETES EN SORTIE DE ISS100"});
  const I4 edges = wb::areTable().NBX;
  // Record numbers start at 1 and the arrays at 0, so edge 1 reads cells[0]. A number outside the
  // remembered range prints as -1.
  auto cellOf = [](const I4* cells, I4 k, I4 remembered) { return k >= 1 && k <= remembered ? cells[k - 1] : -1; };
  for (I4 i = 1; i <= edges; ++i) {
    const AreRecord& a = wb::are(i);
    if (a.I4ASUI == -1) continue;
    const I4 face = a.I4ANF;
    // The owner is found by climbing from face to domain to volume, each record being tested
    // before it is read.
    const I4 domain = wb::exists(Entity::FAC, face) ? wb::fac(face).I4FDOM : 0;
    const I4 volume = wb::exists(Entity::DOM, domain) ? wb::dom(domain).I4DVO : 0;
    I4 ringLength = 0;
    if (a.I4AEQU != 0) {
      // The value 99999 stays when the chain breaks or does not return to i within the edge count.
      // For the ring 3, 5, 8 seen from 3, the walk meets 5 at n = 1, 8 at n = 2 and 3 again at n =
      // 3, so the length is 3 and includes the edge itself.
      ringLength = 99999;
      for (I4 m = a.I4AEQU, n = 1; n <= edges; ++n) {
        if (!wb::exists(Entity::ARE, m)) break;
        if (m == i) {
          ringLength = n;
          break;
        }
        m = wb::are(m).I4AEQU;
      }
    }
    const I4 faceSense = wb::exists(Entity::FAC, face) ? wb::fac(face).I2FOR : 0;
    const I4 loopSense = wb::exists(Entity::LOO, a.I4ANL) ? wb::loo(a.I4ANL).I2LOR : 0;
    rt::writeFree(p1::kOut,
                  {" ISS100 AVDFLJE", i, volume, domain, face, a.I4ANL, a.I4AJUM, a.I4AEQU, " CELL A V1 V2",
                   cellOf(edgeCells, i, rememberedEdges), cellOf(vertexCells, a.I4AEX1, rememberedPoints),
                   cellOf(vertexCells, a.I4AEX2, rememberedPoints), " ORN FLA", faceSense, loopSense,
                   I4(a.I2ASNS), " NBEQU", ringLength});
  }
}

// The FacRecord holding model face m as its former face (the last one), and its support.
void dumpTwinSide(I4 m, I4& face, I4& support) {
  face = 0;
  for (I4 f = 1; f <= wb::facTable().NBX; ++f)
    if (wb::fac(f).IFJELO == m) face = f;
  support = 0;
  if (face == 0) return;
  // The support is read from the edge that I4LAPR names in the loop I4FLPR; a missing loop or edge
  // leaves it 0.
  const I4 loop = wb::fac(face).I4FLPR;
  if (!wb::exists(Entity::LOO, loop)) return;
  const I4 edge = wb::loo(loop).I4LAPR;
  if (wb::exists(Entity::ARE, edge)) support = wb::are(edge).I4AS1;
}

void dumpTwinFaces(const TwinFaceList& twins) {
  if (twins.count <= 0 || twins.handle == 0) {
    rt::writeFree(p1::kOut, {std::string(39, '*') + "PAS DE LIENS ENTRE FACES JUMELLES"});
    return;
  }
  rt::writeFree(p1::kOut, {std::string(39, '*') + "DUMP LIENS ENTRE FACES JUMELLES"});
  for (I4 k = 1; k <= twins.count; ++k) {
    // Links lie as consecutive pairs counted from 1: link 3 occupies entries 5 and 6.
    const I4 m1 = work::entryI4(twins.table(), 2 * I8(k) - 1), m2 = work::entryI4(twins.table(), 2 * I8(k));
    I4 f1 = 0, s1 = 0, f2 = 0, s2 = 0;
    dumpTwinSide(m1, f1, s1);
    dumpTwinSide(m2, f2, s2);
    rt::writeFree(p1::kOut, {" ISS100 FACES JUMELLES", k, " OFS1", m1, f1, s1, " OFS2", m2, f2, s2});
    // Supports are compared by ISJEL, not by FON number, so two FON records with the same ISJEL
    // raise no warning.
    if (f1 == 0 || f2 == 0)
      rt::writeFree(p1::kOut, {" WARNING PB FACE ASSOCIEE", f1, f2});
    else if (wb::exists(Entity::FON, s1) && wb::exists(Entity::FON, s2) && wb::fon(s1).ISJEL != wb::fon(s2).ISJEL)
      rt::writeFree(p1::kOut, {" WARNING FONDS DIFFERENTS", s1, s2});
  }
}

}  // namespace

extern "C" {

// Expects count2 + count3 volumes in list2, the second group directly behind the first. On success
// ier is 0; otherwise it holds the failing step's code, which has already been traced.
void iss100(const I4* list1, cI count1, const I4* list2, cI count2, cI count3, cI code, V options,
            TwinFaceList& twinFaces, EdgeCellTable& edgeCells, VertexCellTable& vertexCells, WorkAreaBlock& block,
            I ier) {
  const I4 level = p1::debugLevel();
  if (level == 3) {
    I4 word = 0, second = 0;
    isdcmr(3, word);
    ++word;
    isdcmr(4, word);
    isdcmr(5, second);
    if (second == 1) isdmbn();
  }
  const I4 total = count2 + count3;
  ier = 0;
  R8 tolerance = 0.0;
  issgsg(kToleranceReset, tolerance);
  // Only traces: ier must hold its error before this is called, because the traced number combines
  // it with the step.
  auto failed = [&](I4 step) { trace::failure(trace::stepHundred(step, ier), "ISS100;"); };

  // 1. Face pairs, and the second group of operand 2 against its first.
  iss150(list1, count1, list2, total, code, options, twinFaces, block, ier);
  // With count2 = 2 and count3 = 1, the call above pairs list1 with all three volumes, and this
  // one pairs list2[0] and list2[1] with list2[2].
  if (ier == 0 && count3 > 0) iss150(list2, count2, list2 + count2, count3, code, options, twinFaces, block, ier);
  if (ier != 0) return failed(kStepFacePairs);

  // 2. The volumes taking part from here on: the operands', or every VOL record.
  const bool phase4 = opcode::isPhase4(code);
  const I4 volumes = phase4 ? wb::volTable().NBX : count1 + total;
  WorkArea& table = block(1);
  // The table is kept while its capacity exceeds half the volume count: for 5 volumes a capacity
  // of 3 is enough, while 2 is replaced by max(5, 4, 1) = 5. The old capacity is read before the
  // descriptor is reset.
  if (table.handle == 0 || table.capacity <= volumes / 2) {
    const I4 capacity = std::max({volumes, 2 * table.capacity, I4(1)});
    if (table.handle != 0) detes(table.handle);
    table = WorkArea{0, 1, 0, 0};
    if (!work::allocateWords(table.table(), capacity)) {
      ier = ier::kAllocationRefused;
      return failed(kStepVolumes);
    }
  }
  // This raw pointer serves every later preparation, so descriptor 1 must not be reallocated from
  // here on.
  I4* vols = p1::entries(table);
  for (I4 k = 0; k < volumes; ++k) vols[k] = phase4 ? k + 1 : (k < count1 ? list1[k] : list2[k - count1]);
  table.count = volumes;
  bd::seam().boundary(vols, volumes, &block(3), ier);
  if (ier != 0) return failed(kStepBoundary);

  // 3. Closing cycles: each preparation builds the cells and cleans every volume.
  I4 closeLevel = SeamCloseLevel::kSimple, calls = 0;
  auto prepare = [&]() -> bool {
    const I4 n = phase4 ? wb::volTable().NBX : count1 + total;
    if (istcel(vols, n, edgeCells.table(), vertexCells.table(), block(2).table(), ier) != 0 || ier != 0) {
      // A nonzero return with ier still 0 gets a code here, as the caller sees only ier.
      if (ier == 0) ier = ier::kMissingOrWrongType;
      return failed(kStepCells), false;
    }
    I4* ec = p1::entries(edgeCells);
    I4* vc = p1::entries(vertexCells);
    // Once the rounds have reached the merging level this step is left out, while every volume is
    // still cleaned below.
    if (closeLevel != SeamCloseLevel::kMergeAtTol) {
      if (bd::seam().allCells(ec, vc, block(2).table(), ier) != 0 || ier != 0) {
        if (ier == 0) ier = ier::kMissingOrWrongType;
        return failed(kStepAllCells), false;
      }
    }
    for (I4 k = 0; k < n; ++k) {
      bd::seam().clean(vols[k], ec, vc, &block(2), ier);
      if (ier != 0) return failed(kStepClean), false;
    }
    return true;
  };
  if (!prepare()) return;
  // Code 300 ends the work here with cells built and volumes cleaned; the level 2 checks and dumps
  // still run.
  if (code != kStopBeforeSeam) {
    if (level >= 2) {
      rememberedPoints = wb::pntTable().NBX;
      rememberedEdges = wb::areTable().NBX;
    }
    I4* ec = p1::entries(edgeCells);
    I4* vc = p1::entries(vertexCells);
    if (!phase4 && code != opcode::kSeamCurves) {
      bd::seam().disconnect(list1, count1, list2, total, ec, vc, &block(2), code, ier);
      if (ier != 0) return failed(kStepSeam);
    } else {
      // Rounds: 1 prepares again at the same level, 2 raises the level; after 200 calls an
      // answer 1 ends them (code 400 too, traced -200).
      for (I4 guard = 0; guard < kMaxRounds + 8; ++guard) {
        I4 answer = SeamCloseAnswer::kNoDeadEnd;
        bd::seam().close(list1, count1, list2, total, ec, vc, &block(2), closeLevel, code, answer, ier);
        ++calls;
        if (ier != 0) return failed(kStepSeam);
        if (answer == SeamCloseAnswer::kChanged) {
          // Reaching the limit is not an error: ier stays 0 and the last change is not followed by
          // another preparation.
          if (calls >= kMaxRounds) {
            if (!phase4) trace::failure(kRoundsTrace, "ISS100;");
            break;
          }
          if (!prepare()) return;
          ec = p1::entries(edgeCells);
          vc = p1::entries(vertexCells);
        } else if (answer == SeamCloseAnswer::kStuck) {
          if (closeLevel == SeamCloseLevel::kMergeAtTol) break;
          // The level only rises, and no preparation follows, so the same cells are closed again
          // at the higher level.
          ++closeLevel;
        } else {
          break;
        }
      }
    }
  }
  if (level >= 2) {
    const I4 findings = checkEdges();
    dumpEdges(p1::entries(edgeCells), p1::entries(vertexCells));
    // Findings are traced but leave ier alone, so the debug level does not turn a good run into a
    // failed one.
    if (findings > 0) trace::failure(99, "ISS100;");
    dumpTwinFaces(twinFaces);
  }
  ier = 0;
}

}  // extern "C"
