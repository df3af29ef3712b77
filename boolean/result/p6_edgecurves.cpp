// The model edges, curves, offsets and composite curves of the seam of code 400 (iss603).
//
// Per listed group (one representative per position; chained positions are first merged
// where two consecutive chain edges form one smooth edge, iss5091): one model edge per
// distinct source face (IFJELO) of its members on the selected sides, all chained on link
// 124 and run the way of the first; with output mode 2 offset descriptors on the edges of
// faces of skin operands; then the group's curve (istcrv).  The caller's result list gets
// one curve per group, or with output mode 2 one composite curve per chain; output mode 3
// fails (IER 27).
//
// Work areas: 7 one relimited curve record, 8 the chained curves (element pointers, then
// one sense byte per position), 9 the skin elements met.  The source faces of a group live
// in fixed lists of 100 entries and in work tables beyond.
//
// Beyond the bare steps: the curves and composite curves are appended after the entries
// the caller's list already holds; the model edge defined from a trimmed record is checked
// like any other (a failure is step 6); a group may meet any number of source faces;
// output mode 3 fails on entry, before any edge or curve is made (they would stay in the
// model behind the failure, out of the caller's reach).

#include <algorithm>
#include <cstring>

#include "analysis/analysis.h"
#include "boolean/result/p5.h"
#include "boolean/result/p6.h"
#include "boolean/result/failure.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "construct/construct.h"
#include "elements/growlist.h"
#include "elements/switches.h"
#include "elements/writing.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kFixedFaces = 100;
constexpr I4 kCurveMargin = 34;

I4 extOf(I4 v) { return wb::exists(Entity::PNT, v) ? wb::pnt(v).I4PEXT : 0; }

class SeamCurves : rs::Failure {
 public:
  SeamCurves(WorkAreaBlock& block, const I4* values, I4* edges, std::int8_t* directions, I4* starts, I4* result,
             GrowList& list)
      : block_(block), tables_{block}, edges_(edges), directions_(directions), starts_(starts), result_(result),
        list_(list) {
    output_ = values[0];
    sides_[0] = values[1];
    sides_[1] = values[2];
    chaining_ = output_ == 2 || output_ == 3;
    offsets_ = output_ == 2;
    curveMode_ = chaining_ ? 0 : 1 - output_;
  }

  I4 run(I4& count, I4& chains, I4& ier) {
    const I4 failed = steps(count, chains);
    for (const int k : {7, 8, 9}) {
      WorkArea& a = block_(k);
      if (a.handle != 0) detes(a.handle);
      a = WorkArea{0, 1, 0, 0};
    }
    met_.release();
    distinct_.release();
    if (failed != 0) trace::failure(trace::ierHundred(ier_, stage_), "ISS603  ");
    ier = ier_;
    return failed;
  }

 private:

  I4 sideOf(I4 e) const {
    const I4 skin = tables_.skinOf(wb::are(e).I4ANF);
    return skin > 0 ? tables_.side(skin) : 0;
  }
  bool selected(I4 side) const { return side >= 1 && side <= 2 && sides_[side - 1] != 0; }

  I4 steps(I4& count, I4& chains) {
    if (count <= 0) return 0;
    // Output mode 3 has no last step: refused before anything is made, so that no edge or
    // curve is left in the model behind the failure.
    if (output_ == 3) return fail(34, ier::kMissingOrWrongType);
    // 2, 3
    if (chaining_ && chains > 0) {
      if (I4 f = smooth(count, chains); f != 0) return f;
      compact(count, chains);
    }
    // 4
    const I4 base = list_.count;
    const I4 slots = chaining_ ? chains : count;
    if (list_.handle == 0 || list_.capacity < base + slots) {
      I4 e = 0;
      if (soral2(result_, list_, base + slots, 0, e) != 0) return fail(25, ier::kAllocationRefused);
    }
    if (chaining_ && !rs::ensureArea(block_(8), count / 2 + 2 + count / 8)) return fail(3, ier::kAllocationRefused);
    I4* members = chaining_ ? &rs::entry32(block_(8), 1) : nullptr;
    std::int8_t* senses = chaining_ ? reinterpret_cast<std::int8_t*>(members + count) : nullptr;
    // 5, 6
    I4 appended = 0;
    for (I4 i = 1; i <= count; ++i) {
      I4 curve = 0;
      if (I4 f = group(i, curve); f != 0) return f;
      if (chaining_) {
        members[i - 1] = 0;
        senses[i - 1] = directions_[i - 1] != 0 ? 0 : -1;
        if (curve != 0) {
          I4 pointer = 0, e = 0;
          if (giucnz(curve, pointer, e) != 0) return fail(22, ier::kReadFailed);
          members[i - 1] = pointer;
        }
      } else if (curve != 0) {
        growlist::entryAtPosition<I4>(result_, list_, base + ++appended) = curve;
      }
    }
    if (!chaining_) {
      list_.count = base + appended;
      return 0;
    }
    // 7
    I4 made = 0;
    for (I4 c = 1; c <= chains; ++c) {
      const I4 first = starts_[c - 1], last = c < chains ? starts_[c] - 1 : count;
      // the chain's curves gathered at the front of its own positions
      I4 n = 0;
      for (I4 p = first; p <= last; ++p)
        if (members[p - 1] != 0) {
          members[first - 1 + n] = members[p - 1];
          senses[first - 1 + n] = senses[p - 1];
          ++n;
        }
      if (n == 0) continue;
      const I4 one = 1;
      I4 composite = 0, e = 0;
      const I4& skinList = skins_ > 0 ? rs::entry32(block_(9), 1) : skins_;
      creccv(n, members + first - 1, senses + first - 1, one, &one, skins_, skinList, &composite, e);
      if (e != 0 || composite == 0) continue;
      I4 number = 0;
      giupla(composite, number);
      growlist::entryAtPosition<I4>(result_, list_, base + ++made) = number;
    }
    chains = made;
    list_.count = base + made;
    return 0;
  }

  // Step 2: consecutive chain edges merged where they form one edge.
  I4 smooth(I4 count, I4 chains) {
    for (I4 c = 1; c <= chains; ++c) {
      const I4 first = starts_[c - 1], last = c < chains ? starts_[c] - 1 : count;
      for (I4 p = first; p < last; ++p) {
        I4 es[2][2] = {{0, 0}, {0, 0}};  // [position p, p + 1][side]
        for (int s = 0; s < 2; ++s)
          for (int k = 0; k < 2; ++k) {
            const I4 listed = edges_[p - 1 + k];
            if (listed == 0) {
              trace::failure(-((k + 1) + 10 * (s + 1)), "ISS603_SHUNTE;");
              continue;
            }
            if (sides_[s] == 0) {
              es[k][s] = listed;
              continue;
            }
            I4 found = 0;
            if (I4 f = onSide(listed, s + 1, found); f != 0) return f;
            es[k][s] = found;
            if (found == 0) edges_[p - 1 + k] = 0;
          }
        if (edges_[p - 1] == 0 || edges_[p] == 0) continue;
        for (int k = 0; k < 2; ++k)
          if (es[k][0] == 0) es[k][0] = es[k][1];
        std::int8_t merged = rs::kFalse;
        I4 e = 0;
        iss5091(es[0][0], es[0][1], es[1][0], es[1][1], directions_[p - 1], directions_[p], merged, e);
        if (e == 0 && rs::truth(merged)) {
          edges_[p] = edges_[p - 1];
          edges_[p - 1] = 0;
        }
      }
    }
    return 0;
  }

  // The first member of the listed edge's ring of equivalent edges on a face of side s.
  I4 onSide(I4 listed, I4 s, I4& found) {
    found = 0;
    const I4 nAre = wb::areTable().NBX;
    I4 m = listed;
    for (I4 steps = 0; m != 0; ++steps) {
      if (m < 1 || m > nAre || steps > nAre) return fail(32, ier::kIndexOutOfRange);
      if (sideOf(m) == s) {
        found = m;
        return 0;
      }
      m = wb::are(m).I4AEQU;
      if (m == listed) break;
    }
    return 0;
  }

  // Step 3: the positions left moved to the front, chain by chain.
  void compact(I4& count, I4 chains) {
    I4 kept = 0;
    for (I4 c = 1; c <= chains; ++c) {
      const I4 first = starts_[c - 1], last = c < chains ? starts_[c] - 1 : count;
      starts_[c - 1] = kept + 1;  // the next chain's start is read before it is rewritten
      for (I4 p = first; p <= last; ++p)
        if (edges_[p - 1] != 0) {
          edges_[kept] = edges_[p - 1];
          directions_[kept] = directions_[p - 1];
          ++kept;
        }
    }
    count = kept;
  }

  I4 remember(work::Words& list, I4& n, I4 value) {
    if (!list.reserve(n + 1)) return 1;
    list(++n) = value;
    return 0;
  }
  bool seen(work::Words& list, I4 n, I4 value) {
    for (I4 k = 1; k <= n; ++k)
      if (list(k) == value) return true;
    return false;
  }

  // Steps 5 and 6 for position i: the model edges of the group and its curve.
  I4 group(I4 i, I4& curve) {
    curve = 0;
    metCount_ = distinctCount_ = 0;
    const I4 e = edges_[i - 1];
    if (e <= 0) return 0;
    I4 firstEdge = 0, firstPointer = 0;
    const I4 nAre = wb::areTable().NBX;
    I4 x = e;
    for (I4 steps = 0; x != 0; ++steps) {
      if (x < 1 || x > nAre || steps > nAre) return fail(32, ier::kIndexOutOfRange);
      const I4 next = wb::are(x).I4AEQU;
      if (rs::liveSeamEdge(x) && selected(sideOf(x))) {
        const FacRecord& f = wb::fac(wb::are(x).I4ANF);
        const I4 source = f.IFJELO;
        if (remember(met_, metCount_, source) != 0) return fail(3, ier::kAllocationRefused);
        if (!seen(distinct_, distinctCount_, source)) {
          if (remember(distinct_, distinctCount_, source) != 0) return fail(3, ier::kAllocationRefused);
          I4 edge = 0;
          bool skipped = false;
          if (I4 fl = modelEdge(x, edge, skipped); fl != 0) return fl;
          if (skipped) return 0;
          if (firstEdge == 0) {
            firstEdge = x;
            firstPointer = edge;
            if (chaining_) {
              I4 same = 1, er = 0;
              if (istdfa(2, x, e, same, er) != 0 || er != 0) return fail(26, er != 0 ? er : 27);
              if (same == -1) directions_[i - 1] = directions_[i - 1] != 0 ? 0 : -1;
            }
          } else if (I4 fl = alignWithFirst(x, edge, firstPointer); fl != 0) {
            return fl;
          }
          if (offsets_)
            if (I4 fl = offset(x, edge); fl != 0) return fl;
        }
      }
      if (next == e) break;
      x = next;
    }
    // 6
    I4 number = 0, built = 0, er = 0;
    const I4 from = firstEdge != 0 ? firstEdge : e, none = 0;
    const std::int8_t keep = rs::kTrue;
    istcrv(curveMode_, keep, from, none, number, built, er);
    if (er != 0 || number == 0) return 0;
    curve = number;
    const R8 zero = 0.0;
    sofoto(11, &zero, metCount_, metCount_ > 0 ? met_.data() : nullptr, number, er);
    return 0;
  }

  // Step 5.1: the model edge of member x on its support.
  I4 modelEdge(I4 x, I4& edge, bool& skipped) {
    edge = 0;
    skipped = false;
    const AreRecord& a = wb::are(x);
    I4 support = 0, er = 0;
    if (!wb::exists(Entity::FON, a.I4AS1) || giucnz(wb::fon(a.I4AS1).ISJEL, support, er) != 0)
      return fail(1, ier::kReadFailed);
    I4 position = 0, pieceSupport = 0;
    EdgeArcRange stretch{};
    if (isglcz(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), position, stretch, pieceSupport, er) != 0)
      return fail(2, er != 0 ? er : ier::kMissingOrWrongType);
    const std::byte* piece = blk::dataWord(position);
    I4 length = 0;
    lonare(piece, length);
    WorkArea& table = block_(7);
    if (table.handle == 0 || table.capacity < length + kCurveMargin)
      if (!rs::resizeArea(table, 2 * length + 2 * kCurveMargin)) return fail(3, ier::kAllocationRefused);
    std::byte* curve = rs::areaBytes(table);
    EdgeArcRange limits{};
    if (resaa1(piece, &stretch, curve, &limits) != 0) return fail(3, ier::kAllocationRefused);
    I4 words = 0;
    lonare(curve, words);
    I4 made = 0;
    er = 0;
    if (words > 1) defare(words, curve, &limits, support, 0, made, er);
    if (words <= 1 || er == 142) {
      I4 address = 0, zoneLength = 0;
      if (adres1(support, 2, address, zoneLength) != 0) return fail(4, ier::kAddressNotFound);
      tstla1(elemtype::resolvedType(support), blk::zoneStart(address), curve, &limits, words);
      if (words == 0) {
        skipped = true;
        return 0;
      }
      er = 0;
      defare(words, curve, &limits, support, 0, made, er);
    }
    if (er != 0 || made == 0) return fail(6, er != 0 ? er : ier::kMissingOrWrongType);
    I4 number = 0;
    if (giurec(made, number, er) != 0) return fail(7, ier::kReadFailed);
    wb::are(x).IAJEL = number;
    edge = made;
    return 0;
  }

  // Step 5.3: a later edge of the group run the way of the first and chained to it.
  I4 alignWithFirst(I4 x, I4 edge, I4 first) {
    I4 sense = 1, er = 0;
    if (senare(first, edge, sense, er) != 0 || er != 0) return fail(13, er != 0 ? er : 27);
    if (sense == -1) {
      I4 a2 = 0, l2 = 0, a3 = 0, l3 = 0;
      if (adres1(edge, 2, a2, l2) != 0) return fail(14, ier::kAddressNotFound);
      if (adres1(edge, 3, a3, l3) != 0) return fail(15, ier::kAddressNotFound);
      std::byte* c = blk::zoneStart(a2);
      std::byte* l = blk::zoneStart(a3);
      if (parva(c, l, c, l, er) != 0 || er != 0) return fail(20, er != 0 ? er : 27);
      AreRecord& a = wb::are(x);
      a.I2ASNS = I2(-a.I2ASNS);
      std::swap(a.I4AEX1, a.I4AEX2);
    }
    ajochn(elemtype::kLinkEdges, edge, first);
    return 0;
  }

  // Step 5.4: the offset descriptor of an edge on a face of a skin operand.
  I4 offset(I4 x, I4 edge) {
    const I4 face = wb::are(x).I4ANF;
    const I4 skin = tables_.skinOf(face);
    if (skin <= 0) return fail(24, ier::kReadFailed);
    const I4 side = tables_.side(skin);
    if (!(side >= 1 && side <= 2 && sides_[side - 1] == 2)) return 0;
    const I4 dom = wb::fac(face).I4FDOM;
    if (!wb::exists(Entity::DOM, dom)) return 0;
    const I4 vol = wb::dom(dom).I4DVO;
    if (!wb::exists(Entity::VOL, vol) || wb::vol(vol).IVJELO == 0) return 0;
    I4 operand = 0, er = 0;
    if (giucnz(wb::vol(vol).IVJELO, operand, er) != 0) return fail(8, ier::kReadFailed);
    if (elemtype::resolvedType(operand) != elemtype::kSkin) return 0;
    I4 index = 0;
    for (I4 k = 1; k <= skins_; ++k)
      if (rs::entry32(block_(9), k) == operand) index = k;
    if (index == 0) {
      if (!rs::ensureArea(block_(9), skins_ / 2 + 1, 2 * (skins_ + 1) + 2)) return fail(23, ier::kAllocationRefused);
      rs::entry32(block_(9), ++skins_) = operand;
      index = skins_;
    }
    I4 source = 0;
    if (giucnz(wb::fac(face).IFJELO, source, er) != 0) return fail(9, ier::kReadFailed);
    I4 position = 0;
    R8 value = 0;
    if (offvol(operand, source, position, value, er) != 0 || er != 0) return fail(10, er != 0 ? er : 27);
    if (offare(edge, index, position, value, er) != 0 || er != 0) return fail(11, er != 0 ? er : 27);
    return 0;
  }

  WorkAreaBlock& block_;
  const rs::Phase3Tables tables_;
  I4* edges_;
  std::int8_t* directions_;
  I4* starts_;
  I4* result_;
  GrowList& list_;
  I4 output_ = 0, sides_[2] = {0, 0}, curveMode_ = 0;
  bool chaining_ = false, offsets_ = false;
  I4 skins_ = 0;
  I4 fixedMet_[kFixedFaces] = {}, fixedDistinct_[kFixedFaces] = {};
  work::Words met_{fixedMet_, kFixedFaces}, distinct_{fixedDistinct_, kFixedFaces};
  I4 metCount_ = 0, distinctCount_ = 0;
};

}  // namespace

extern "C" {

void iss603(WorkAreaBlock& block, const I4* values, I count, I4* edges, std::int8_t* directions, I chainCount,
            I4* chainStarts, I4* result, GrowList& resultList, I ier) {
  ier = 0;
  SeamCurves(block, values, edges, directions, chainStarts, result, resultList).run(count, chainCount, ier);
}

}  // extern "C"
