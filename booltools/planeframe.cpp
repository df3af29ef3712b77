// A plane curve re-expressed in another plane's frame: each arc's polynomials in the first
// frame's coordinates (s, t) rewritten in the second frame's.

#include "booltools/booltools.h"
#include "booltools/planeframe.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/copy.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kMargin = 100;  // words beyond the record's length in a new table

}  // namespace

extern "C" {

void toprar(cI curve, const R8* from, const R8* to, V base, PlaneCurveTable& table, I ier) {
  ier = 0;
  const std::byte* record = blk::dataWord(curve);
  const I4 w = loncrb(record);
  auto failed = [&](I4 value, I4 stage) {
    ier = value;
    trace::failure(trace::ierHundred(value, stage), "TOPRAR;");
  };
  if (w < 1) return failed(ier::kMissingOrWrongType, 2);
  if (table.handle == 0 || table.capacity < w) {
    if (table.handle != 0) detes(table.handle);
    I4 position = 0, handle = 0;
    if (altes(base, 3, w + kMargin, position, handle) != 0) return failed(ier::kAllocationRefused, 1);
    table.start = position;
    table.handle = handle;
    table.capacity = w + kMargin;
  }
  const bt::FrameChange f = bt::FrameChange::between(from, to);
  // The record is copied whole, so that arc words after the coefficients come along, and
  // then each arc's coefficients are rewritten; the translation enters the constant terms.
  std::byte* copy = static_cast<std::byte*>(base) + (I8(table.start) - 1) * 8;
  work::copyBytes(record, I8(w) * 8, copy);
  const I4 arcs = rec::load<rec::CurveHead>(record).arcs;
  for (I4 k = 0, p = 2; k < arcs; ++k) {
    const auto head = rec::load<rec::ArcHeader>(record, p);
    const I4 order = head.order;
    if (order < 0 || rec::UvArc::words(order) > head.length) return failed(ier::kMissingOrWrongType, 3);
    for (I4 j = 1; j <= order; ++j) {
      const R8 a = rec::f64w(record, p - 1 + rec::UvArc::uWord(j));
      const R8 b = rec::f64w(record, p - 1 + rec::UvArc::vWord(order, j));
      const bool constant = j == 1;
      rec::setF64w(copy, p - 1 + rec::UvArc::uWord(j), (constant ? f.c1 : 0.0) + f.c2 * a + f.c3 * b);
      rec::setF64w(copy, p - 1 + rec::UvArc::vWord(order, j), (constant ? f.c4 : 0.0) + f.c5 * a + f.c6 * b);
    }
    p += head.length;
  }
}

}  // extern "C"
