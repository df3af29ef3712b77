// A plane curve re-expressed in another plane's frame: each arc's polynomials in the first
// frame's coordinates (s, t) rewritten in the second frame's.

#include "booltools/booltools.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/copy.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kMargin = 100;  // words beyond the record's length in a new table

R8 dot(const rec::Point3& a, const rec::Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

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
  const auto source = rec::load<rec::PlaneRecord>(from);
  const auto target = rec::load<rec::PlaneRecord>(to);
  const rec::Point3 o = source.origin(), u = source.u(), v = source.v();
  const rec::Point3 o2 = target.origin(), u2 = target.u(), v2 = target.v();
  const rec::Point3 shift{o[0] - o2[0], o[1] - o2[1], o[2] - o2[2]};
  const R8 c1 = dot(shift, u2), c2 = dot(u, u2), c3 = dot(v, u2);
  const R8 c4 = dot(shift, v2), c5 = dot(u, v2), c6 = dot(v, v2);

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
      rec::setF64w(copy, p - 1 + rec::UvArc::uWord(j), (constant ? c1 : 0.0) + c2 * a + c3 * b);
      rec::setF64w(copy, p - 1 + rec::UvArc::vWord(order, j), (constant ? c4 : 0.0) + c5 * a + c6 * b);
    }
    p += head.length;
  }
}

}  // extern "C"
