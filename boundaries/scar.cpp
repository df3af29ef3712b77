// Display curves of a skin-trim scar (kldta1, kldtac): a copy of an edge on a copy of its
// support (kldta1) or on its own support (kldtac), its curve in space defined, listed,
// coloured and shown.
//
// A failing call answers curve 0, erases what it defined and traces "KLDTAC" with the error
// x 100 + stage; every failing stage sets an error.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "boundaries/boundaries.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/workarea.h"

namespace {

// Both entries run trim, which reads the edge's zones, copies its definition and its support's
// into work tables, and defines a new edge from the copies. The edge's limits and the copies then
// give the space curve, which is defined, listed, coloured and shown. Elements made on the way are
// held in `made`, `newEdge` and `newCurve`, so that one clean-up block can erase them after a
// failure. `stage` and `error` are shared by the whole file and reset on each call, so calls must
// not overlap.
constexpr I4 kOut = 6;
constexpr I4 kNoEdge = 7205, kRefused = 36, kNoZone = 202, kWrongType = 27;
constexpr I4 kIdentifier = 72, kContext = 8;

I4 stage = 0, error = 0;

// Owns one work table and frees it when trim returns, on success or failure; a zero handle means
// nothing was allocated.
struct Copy {
  WorkTable t{0, 0, 0};
  ~Copy() {
    if (t.handle != 0) detes(t.handle);
  }
  std::byte* at() const { return work::word(t, 1); }
};

void trim(I4 entry, cI edge, cI colour, I curve) {
  curve = 0;
  stage = 0;
  error = 0;
  I4 saved = 0;
  tofaof(saved);
  std::array<char, kContext> context{};
  gueloc(&context, context.data(), kContext);
  I4 support = 0, made = 0, newEdge = 0, newCurve = 0, curveTable = 0;
  Copy edgeZone, supportZone;
  auto fail = [&](I4 s, I4 e) {
    stage = s;
    error = e;
  };
  // The steps sit in a lambda so that every early return still reaches the clean-up below, where
  // tofaon gets back the value saved by tofaof.
  [&] {
    I4 e = 0;
    if (giucnz(edge, e, error) != 0) return fail(2, kNoEdge);
    I4 supportType = 0;
    recfon(e, support, supportType);
    I4 address = 0, length = 0;
    if (entry == 2) {
      if (adres1(support, 2, address, length) != 0) return fail(18, kNoZone);
      if (supportType == elemtype::kSurface) {
        if (defsur(0, length, blk::zoneStart(address), made, error) != 0 || error != 0) return fail(19, error);
        if (surdes(made, 0, error) != 0 || error != 0) return fail(19, error);
      } else if (supportType == elemtype::kPlane) {
        const std::int8_t yes = -1;
        if (defpl(yes, 0, reinterpret_cast<const R8*>(blk::zoneStart(address)), made, error) != 0 || error != 0)
          return fail(20, error);
      } else {
        return fail(20, kWrongType);  // only planes and limited surfaces are copied
      }
      // Later steps work on the copy; `made` keeps its number for erasing, and supportType still
      // describes it.
      support = made;
    }
    if (adres1(e, 2, address, length) != 0) return fail(3, kNoEdge);
    // Kept apart because `length` is overwritten when the support is read.
    const I4 edgeLength = length;
    if (!work::allocateWords(edgeZone.t, std::max(length, 1))) return fail(4, kRefused);
    // The address is asked for again after the allocation, so the copy never relies on one
    // obtained before it.
    if (adres1(e, 2, address, length) != 0 || crccop(blk::zoneStart(address), 8 * length, edgeZone.at()) != 0)
      return fail(5, kRefused);
    if (adres1(support, 2, address, length) != 0) return fail(6, kNoZone);
    if (!work::allocateWords(supportZone.t, std::max(length, 1))) return fail(7, kRefused);
    if (adres1(support, 2, address, length) != 0 || crccop(blk::zoneStart(address), 8 * length, supportZone.at()) != 0)
      return fail(8, kRefused);
    I4 limits = 0, limitsLength = 0;
    if (adres1(e, 3, limits, limitsLength) != 0) return fail(9, kNoZone);
    if (defare(edgeLength, edgeZone.at(), blk::zoneStart(limits), support, 0, newEdge, error) != 0 || error != 0)
      return fail(1, error);
    I4 position = 0, count = 0, words = 0;
    R8 spaceLimits[3] = {};
    if (adres1(e, 3, limits, limitsLength) != 0) return fail(9, kNoZone);
    const bool surface = supportType == elemtype::kSurface;
    const I4 r = surface ? wlarcr(supportZone.at(), edgeZone.at(), blk::zoneStart(limits), blk::data().base,
                                  curveTable, position, count, words, spaceLimits, error)
                         : wtapcp(supportZone.at(), edgeZone.at(), blk::zoneStart(limits), blk::data().base,
                                  curveTable, position, count, words, spaceLimits, error);
    // A refusal that sets no error becomes kWrongType, since the trace below is written only for a
    // nonzero error.
    if (r != 0 || error != 0) return fail(surface ? 12 : 13, error != 0 ? error : kWrongType);
    if (defcrv(0, words, blk::dataWord(position + 1), spaceLimits, newEdge, newCurve, error) != 0 || error != 0)
      return fail(14, error);
    std::array<char, kIdentifier> identifier;
    identifier.fill(' ');
    lecide(newCurve, 0, identifier.data(), kIdentifier);
    rt::writeFree(kOut, {"KLDTAC : IDENTIFICATEUR DE COURBE : " + std::string(identifier.data(), kIdentifier)});
    I4 number = 0;
    if (giurec(newCurve, number, error) != 0) return fail(15, error);
    if (giccol(context.data(), number, colour, error, kContext) != 0) return fail(16, error);
    I4 again = 0;
    if (giucnz(number, again, error) != 0) return fail(17, error);
    visele(again);
    // Set last, so the caller sees a nonzero curve only when every stage has passed.
    curve = number;
  }();
  if (curveTable != 0) detes(curveTable);
  tofaon(saved);
  if (stage != 0) {
    curve = 0;
    I4 e = 0;
    // Dependents go first: the curve, then its edge, then the copied support. The separate `e`
    // keeps the original error for the trace.
    for (const I4 p : {newCurve, newEdge, made})
      if (p != 0 && !(lecefa(p) & 1)) mbueff(p, e);
  }
  // For example, an unsupported support type, error 27 at stage 20, is traced as 2720.
  if (stage != 0 && error != 0) trace::failure(trace::ierHundred(error, stage), "KLDTAC");
}

}  // namespace

extern "C" {

void kldta1(cI edge, cI colour, I curve) { trim(2, edge, colour, curve); }
void kldtac(cI edge, cI colour, I curve) { trim(1, edge, colour, curve); }

}  // extern "C"
