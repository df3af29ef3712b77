// Helpers of the tests of phases 3 and 4: operands loaded as work volumes with pieces on
// their edges (what the loader will lay), a pass run on them with its block and result list,
// the result volumes described by their domains and faces, and the checks run on every
// result (the link checker, the consistency check, the store and the memory).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/state.h"
#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/fixture.h"
#include "support/sound.h"

namespace p3test {

using bttest::num;

// A loaded solid with its rings of coincident vertices and a piece on every edge, as the
// complete loader will give it (the loops of a box with a hole laid right).
inline I4 load(I4 solid, bool boxWithHole = false) {
  const I4 first = wb::facTable().NBX + 1;
  const I4 vol = bttest::load(solid);
  if (boxWithHole) bttest::layHoleLoopsRight(first);
  I4 ier = -1;
  EXPECT_EQ(istch22(vol, ier), 0);
  EXPECT_EQ(ier, 0);
  bttest::layEdgePieces();
  return vol;
}

// One face of a result domain: its model face and its sense.
struct FaceUse {
  I4 model;
  I4 sense;
  bool operator<(const FaceUse& o) const { return model != o.model ? model < o.model : sense < o.sense; }
  bool operator==(const FaceUse& o) const { return model == o.model && sense == o.sense; }
};
using Domain = std::set<FaceUse>;

// The faces of each domain of a VOL record, in domain order, each named by key(face).
template <class Key>
std::vector<Domain> domainsBy(I4 vol, Key key) {
  std::vector<Domain> out;
  if (!wb::exists(Entity::VOL, vol)) return out;
  const I4 nDom = wb::domTable().NBX, nFac = wb::facTable().NBX;
  I4 d = wb::vol(vol).I4VPR;
  for (I4 steps = 0; d >= 1 && d <= nDom && steps < nDom; ++steps, d = wb::dom(d).I4DSUI) {
    Domain faces;
    I4 f = wb::dom(d).I4DFPR;
    for (I4 n = 0; f >= 1 && f <= nFac && n < nFac; ++n, f = wb::fac(f).I4FSUI) faces.insert({key(f), wb::fac(f).I2FOR});
    out.push_back(faces);
  }
  return out;
}
// By model face.
inline std::vector<Domain> domainsOf(I4 vol) {
  return domainsBy(vol, [](I4 f) { return wb::fac(f).IFJELO; });
}
// By FAC record, for runs on fresh loads.
inline std::vector<Domain> recordsOf(I4 vol) {
  return domainsBy(vol, [](I4 f) { return f; });
}

// The faces of a loaded solid as they were loaded.
inline Domain facesOf(I4 vol) {
  Domain all;
  for (const Domain& d : domainsOf(vol)) all.insert(d.begin(), d.end());
  return all;
}
inline Domain reversed(const Domain& d) {
  Domain out;
  for (const FaceUse& f : d) out.insert({f.model, -f.sense});
  return out;
}

// The edges of a face, loop by loop.
inline std::vector<I4> faceEdges(I4 face) {
  std::vector<I4> out;
  bt::walkFaceEdges(face, false, [&](I4 e, I4) {
    out.push_back(e);
    return true;
  });
  return out;
}

// The seam that phase 1 lays where face fa of one operand lies on face fb of the other along
// their whole boundary: each edge of fa, its twin, the edge of fb with the same ends and its
// twin in one equivalence ring, and the vertex rings at each corner joined.
inline void touchAlong(I4 fa, I4 fb) {
  const std::vector<I4> a = faceEdges(fa), b = faceEdges(fb);
  auto ends = [](I4 e) {
    return std::array<rec::Point3, 2>{bttest::positionOf(wb::are(e).I4AEX1), bttest::positionOf(wb::are(e).I4AEX2)};
  };
  auto same = [](const rec::Point3& p, const rec::Point3& q) { return bttest::distance(p, q) < 1e-9; };
  for (const I4 x : a) {
    const auto ex = ends(x);
    for (const I4 y : b) {
      const auto ey = ends(y);
      const bool direct = same(ex[0], ey[0]) && same(ex[1], ey[1]);
      const bool crossed = same(ex[0], ey[1]) && same(ex[1], ey[0]);
      if (!direct && !crossed) continue;
      const I4 xt = wb::are(x).I4AJUM, yt = wb::are(y).I4AJUM;
      wb::are(x).I4AEQU = xt;
      wb::are(xt).I4AEQU = y;
      wb::are(y).I4AEQU = yt;
      wb::are(yt).I4AEQU = x;
      I4 ier = 0;
      EXPECT_EQ(isbchs(wb::are(x).I4AEX1, direct ? wb::are(y).I4AEX1 : wb::are(y).I4AEX2, ier), 0);
      EXPECT_EQ(isbchs(wb::are(x).I4AEX2, direct ? wb::are(y).I4AEX2 : wb::are(y).I4AEX1, ier), 0);
    }
  }
}

struct Pass {
  I4 ier = -1;
  ResultCounts counts{-1, -1, -1};
  std::vector<I4> volumes;  // the produced list
};

// Phase 3 (or 4 for its codes) on the given VOL records; `produced` is made afresh.
inline Pass runPass(WorkAreaBlock& block, TwinFaceList& twins, std::vector<std::uint64_t>& options, I4* result,
                    GrowList& produced, const std::vector<I4>& list1, const std::vector<I4>& list2, I4 code) {
  Pass p;
  if (produced.handle != 0) detes(produced.handle);
  produced = GrowList{0, 0, 0, 0, 2};
  auto* phase = opcode::isPhase4(code) ? &iss400 : &iss300;
  phase(block, list1.data(), I4(list1.size()), list2.data(), I4(list2.size()), twins, code, options.data(), result,
        produced, p.counts, p.ier);
  for (I4 k = 1; k <= p.counts.total() && k <= produced.capacity; ++k)
    p.volumes.push_back(growlist::entryAtPosition<I4>(result, produced, k));
  return p;
}

// A block, a TwinFaceList, an option list and a result array for one or more passes.
class Phases : public bttest::WorkBase {
 protected:
  void SetUp() override {
    bttest::WorkBase::SetUp();
    R8 t = 0.0;
    issgsg(2, t);  // the BooleanTolerance phase 1 sets
  }
  void TearDown() override {
    releaseAll();
    bttest::WorkBase::TearDown();
    bd::booleanTolerance() = 0.0;
  }
  void releaseAll() {
    block.release();
    p3::releasePhaseTables();  // the ray tests' curve table, which tests calling a pass's steps leave
    if (twins.handle != 0) detes(twins.handle);
    twins = TwinFaceList{};
    if (produced.handle != 0) detes(produced.handle);
    produced = GrowList{0, 0, 0, 0, 2};
  }

  // Phase 3 (or 4 for its codes) on the given VOL records.
  Pass run(const std::vector<I4>& list1, const std::vector<I4>& list2, I4 code) {
    return runPass(block, twins, options, result, produced, list1, list2, code);
  }

  // The pairs of model faces of the TwinFaceList.
  void holdTwins(const std::vector<std::pair<I4, I4>>& pairs) {
    ASSERT_EQ(altes(blk::data().base, 2, 2 * I4(pairs.size()), twins.start, twins.handle), 0);
    twins.capacity = 2 * I4(pairs.size());
    twins.count = I4(pairs.size());
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      blk::tableItem<I4>(blk::data().base, twins.start, I8(2 * k + 1)) = pairs[k].first;
      blk::tableItem<I4>(blk::data().base, twins.start, I8(2 * k + 2)) = pairs[k].second;
    }
  }

  // The link checker by tables and the consistency check find nothing.
  static void expectConsistent() {
    EXPECT_EQ(bttest::checkerFaults(0), 0);
    EXPECT_EQ(bttest::consistencyFault(), 0);
  }
  // ... and, once the run's tables are given back and the work data base is closed, nothing
  // is left and the store is sound.
  void expectSoundAfterRelease() {
    expectConsistent();
    releaseAll();
    while (wb::WorkBaseNesting > 0) istdel();
    testsupport::expectSound();
  }

  p3::Tables tables() { return p3::Tables(block); }

  // The skins of the given volumes (descriptors 1 to 3 sized as the driver sizes them; the
  // first volume operand 1, the others operand 2).
  I4 skinsOf(const std::vector<I4>& volumes) {
    EXPECT_TRUE(p3::sizeTable(block(p3::kEdgeSkins), 2 * wb::areTable().NBX));
    EXPECT_TRUE(p3::sizeTable(block(p3::kFaceSkins), 2 * wb::facTable().NBX));
    EXPECT_TRUE(p3::sizeTable(block(p3::kSkins), 28 * wb::facTable().NBX));
    I4 n = 0, ier = 0;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
      I4 side = i == 0 ? 1 : 2;
      EXPECT_EQ(iss310(block, side, volumes[i], n, ier), 0);
    }
    return n;
  }

  WorkAreaBlock block{};
  TwinFaceList twins{};
  std::vector<std::uint64_t> options{0, 0};
  I4* result = hosttest::area<I4>(4);
  GrowList produced{0, 0, 0, 0, 2};
};

}  // namespace p3test
