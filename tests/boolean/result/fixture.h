// Helpers of the result-writing tests: solids loaded with their vertex rings and one piece
// per edge (what the loader leaves), result volumes laid by hand as phase 3 leaves them, a
// phase-5 call with its block, and the checks of a written result (the solid read back
// and reloaded into a fresh work data base).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "booltools/fixture.h"
#include "booltools/state.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "support/solidreading.h"
#include "support/sound.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace p5test {

inline I4 num(I4 pointer) { return hostmodel::num(pointer); }
inline I4 ptr(I4 number) { return hostmodel::ptr(number); }

// The vertex rings of a VOL record just loaded, as the Boolean driver makes them (the check,
// or the consolidation and the second check).
inline void rings(I4 vol) {
  I4 ier = 0;
  istch23(vol, ier);
  if (ier == -1) {
    EXPECT_EQ(istch3(vol, ier), 0);
    EXPECT_EQ(istch22(vol, ier), 0);
  }
  EXPECT_EQ(ier, 0);
}

// Loads a solid (element pointer): its VOL record, the rings of its vertices, a piece on
// each edge (the model edge recorded on its face's support) with the vertices' EXT points.
inline I4 load(I4 solid) {
  I4 vol = 0, ier = -1;
  EXPECT_EQ(istchx(num(solid), 0, nullptr, vol, 2, ier), 0);
  EXPECT_EQ(ier, 0);
  rings(vol);
  bttest::layEdgePieces();
  return vol;
}

// A result volume as phase 3 leaves it: a new VOL record holding the operand's domains,
// IVJELO the operand's element; the operand keeps no domain.
inline I4 resultOf(I4 operand) {
  I4 r = 0, ier = 0;
  EXPECT_EQ(istali(I4(Entity::VOL), r, ier), 0);
  const VolRecord from = wb::vol(operand);
  VolRecord& v = wb::vol(r);
  v = VolRecord{};
  v.IVJELO = from.IVJELO;
  v.I4VPR = from.I4VPR;
  v.I2VND = from.I2VND;
  v.I2VIND = 1;
  v.I2VOK = 1;
  for (I4 d = v.I4VPR; d > 0; d = wb::dom(d).I4DSUI) wb::dom(d).I4DVO = r;
  wb::vol(operand).I4VPR = -1;
  return r;
}

// A new last domain of the result volume holding the given FAC records in order (taken out
// of the domains they were loaded with).
inline I4 appendDomain(I4 result, const std::vector<I4>& faces) {
  I4 dom = 0, ier = 0;
  EXPECT_EQ(istali(I4(Entity::DOM), dom, ier), 0);
  wb::dom(dom) = DomRecord{};
  wb::dom(dom).I4DVO = result;
  wb::dom(dom).kind = 2;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    FacRecord& f = wb::fac(faces[k]);
    f.I4FDOM = dom;
    f.I4FSUI = k + 1 < faces.size() ? faces[k + 1] : 0;
  }
  wb::dom(dom).I4DFPR = faces.front();
  I4 d = wb::vol(result).I4VPR;
  if (d <= 0) {
    wb::vol(result).I4VPR = dom;
  } else {
    while (wb::dom(d).I4DSUI > 0) d = wb::dom(d).I4DSUI;
    wb::dom(d).I4DSUI = dom;
  }
  return dom;
}
// A result volume without domains, from the operand of a VOL record.
inline I4 emptyResult(I4 operand) {
  I4 r = 0, ier = 0;
  EXPECT_EQ(istali(I4(Entity::VOL), r, ier), 0);
  wb::vol(r) = VolRecord{};
  wb::vol(r).IVJELO = wb::vol(operand).IVJELO;
  return r;
}
// The face of a solid of one face loaded alone, taken out of its VOL record.
inline I4 loadedFace(I4 face);

// The faces of a VOL record in isblvf order.
inline std::vector<I4> facesOf(I4 vol) {
  std::vector<I4> faces;
  I4 dom = 0, face = 0;
  while (isblvf(vol, dom, face, face) == 0 && face > 0) faces.push_back(face);
  return faces;
}

// One call of phase 5.
struct Phase5 {
  WorkAreaBlock block{};
  I4 volumes[8] = {};
  ResultCounts counts{0, 0, 0};
  std::vector<std::uint64_t> options{0, 0};

  I4 run(const std::vector<I4>& operands1, const std::vector<I4>& operands2, const std::vector<I4>& results, I4 code = 1,
         std::int8_t standard = 0, I4 phase4 = 0) {
    block.reset();
    for (std::size_t k = 0; k < results.size(); ++k) volumes[k] = results[k];
    counts = ResultCounts{I4(results.size()), 0, 0};
    I4 ier = -5;
    iss500(operands1.data(), I4(operands1.size()), operands2.empty() ? operands1.data() : operands2.data(),
           I4(operands2.size()), code, options.data(), volumes, counts, phase4, standard, block, ier);
    return ier;
  }
  void release() { block.release(); }
};

inline I4 loadedFace(I4 face) {
  const I4 vol = load(face);
  const I4 f = wb::dom(wb::vol(vol).I4VPR).I4DFPR;
  wb::vol(vol).I4VPR = -1;
  return f;
}

// The model element written for a result VOL record, and its type.
inline I4 written(I4 vol) { return wb::vol(vol).IVJEL > 0 ? ptr(wb::vol(vol).IVJEL) : 0; }

// The checks of a written solid: read back as the loader reads it, reloaded into a fresh
// work data base whose link checker and consistency check find nothing.
struct Written {
  testsupport::Reading reading;
  I4 faces = 0, edges = 0;
};
inline Written check(I4 solid) {
  Written w;
  w.reading = testsupport::readSolid(solid, false);
  testsupport::checkTwins(w.reading);
  w.faces = I4(w.reading.faceSenses.size());
  w.edges = I4(w.reading.uses.size());
  while (wb::WorkBaseNesting > 0) istdel();
  istini();
  I4 vol = 0, ier = -1;
  EXPECT_EQ(istchx(num(solid), 0, nullptr, vol, 2, ier), 0);
  EXPECT_EQ(ier, 0);
  rings(vol);
  bttest::layEdgePieces();
  EXPECT_EQ(bttest::checkerFaults(0), 0);
  EXPECT_EQ(bttest::consistencyFault(), 0);
  istdel();
  return w;
}

// The work tables the open work data base holds: its record tables, its result lists, the
// curve tables its pieces own and its integer record list.
inline std::size_t workBaseTables() {
  std::set<I4> handles;
  for (I4 e = 1; e <= kEntityCount; ++e)
    if (wb::table(Entity(e)).IRX != 0) handles.insert(wb::table(Entity(e)).IRX);
  const IsgLists& l = wb::isgLists;
  for (const IsgListDescriptor* d : {&l.BLO, &l.EXT, &l.VUV, &l.ZBL, &l.XYZ})
    if (d->handle != 0) handles.insert(d->handle);
  for (I4 z = 1; z <= l.ZBL.count; ++z)
    if (wb::zbl(z).IZIR != 0) handles.insert(wb::zbl(z).IZIR);
  if (wb::intRecordList.handle != 0) handles.insert(wb::intRecordList.handle);
  return handles.size();
}

// Each test starts from an empty host with an open work data base, and leaves the mode
// words as found.
class Result : public bttest::WorkBase {
 protected:
  void TearDown() override {
    bttest::WorkBase::TearDown();
    I4 words[2] = {0, 0};
    soomod(4, words);
  }
};

}  // namespace p5test
