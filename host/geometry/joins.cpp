// Reversing a curve element in the model and joining two edges' stretches: mnpinv, cctare.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "geometry/define.h"
#include "geometry/general.h"
#include "geometry/kernel.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

using geo::Point3;
using geo::Words;

constexpr I4 kIerNumber = 14, kIerGeometry = 23, kIerKind = 27, kIerMemory = 36, kIerRoom = 50, kIerHeader = 161;
constexpr I4 kLine = 246, kCurve = 247;
constexpr I4 kDescriptorZone = 45;

// Rewrites a zone of the element with the words.
I4 rewrite(I4 element, I4 zone, const Words& words) {
  I4 address = 0, ier = 0;
  const std::int8_t no = 0;
  if (moddes(element, zone, I4(words.size()), words.data(), no, address, ier) != 0) return ier != 0 ? ier : kIerMemory;
  return 0;
}

// A limits zone of three words, or of six (the composite-member form: the three twice),
// with the new three words in each copy.
Words limitsZone(const std::byte* old, I4 words, const Words& three) {
  Words z = geo::copyWords(old, words);
  for (I4 at = 0; at + rec::EdgeLimits::kWords <= words; at += rec::EdgeLimits::kWords)
    std::copy(three.begin(), three.end(), z.begin() + at);
  return z;
}

// A 247 reversed: zones 2 and 3 rewritten, the descriptor's end points exchanged.
I4 reverseCurve(I4 g) {
  I4 words = 0, limitsWords = 0, descriptorWords = 0;
  const std::byte* z2 = geo::zoneOf(g, 2, &words);
  const std::byte* z3 = geo::zoneOf(g, 3, &limitsWords);
  if (!z2 || !z3 || limitsWords < rec::EdgeLimits::kWords || rec::curveWords(z2) < 1) return kIerKind;
  Words curve = geo::copyWords(z2, rec::curveWords(z2));
  Words limits(rec::EdgeLimits::kWords, 0);
  I4 ier = 0;
  if (parvo(curve.data(), z3, curve.data(), limits.data(), ier) != 0) return ier;
  const Words limitsWords3 = limitsZone(z3, limitsWords, limits);
  Words descriptor;
  if (const std::byte* z45 = geo::zoneOf(g, kDescriptorZone, &descriptorWords); z45 && descriptorWords >= 7) {
    descriptor = geo::copyWords(z45, descriptorWords);
    std::swap_ranges(descriptor.begin() + 1, descriptor.begin() + 4, descriptor.begin() + 4);
  }
  if (const I4 e = rewrite(g, 2, curve); e != 0) return e;
  if (const I4 e = rewrite(g, 3, limitsWords3); e != 0) return e;
  if (!descriptor.empty())
    if (const I4 e = rewrite(g, kDescriptorZone, descriptor); e != 0) return e;
  return 0;
}

// A 246 reversed: its direction and limits negated.
I4 reverseLine(I4 g) {
  I4 limitsWords = 0;
  const std::byte* z2 = geo::zoneOf(g, 2);
  const std::byte* z3 = geo::zoneOf(g, 3, &limitsWords);
  if (!z2 || !z3 || limitsWords < rec::LineParameters::kWords) return kIerKind;
  auto line = rec::load<rec::LineRecord>(z2);
  for (R8& d : line.direction) d = -d;
  auto p = rec::load<rec::LineParameters>(z3);
  const R8 t1 = p.t1;
  p.t1 = -p.t2;
  p.t2 = -t1;
  Words record(rec::LineRecord::kWords, 0), limits(rec::LineParameters::kWords, 0);
  rec::store(record.data(), line);
  rec::store(limits.data(), p);
  const Words zone3 = limitsZone(z3, limitsWords, limits);
  if (const I4 e = rewrite(g, 2, record); e != 0) return e;
  return rewrite(g, 3, zone3);
}

}  // namespace

extern "C" {

I4 mnpinv(cI element, I code) {
  host::ensureInit();
  I4 ier = 0;
  const auto c = geo::curveRecords(element, ier);
  if (!c) {
    code = ier == kIerNumber ? kIerNumber : kIerKind;
    return 1;
  }
  code = c->type == kCurve ? reverseCurve(c->element) : c->type == kLine ? reverseLine(c->element) : kIerKind;
  return code == 0 ? 0 : 1;
}

I4 cctare(cV curve1, cV limits1, cI words1, cV curve2, cV limits2, cI words2, cV support, cI mode, I /*work1*/,
          I /*work2*/, cR tolerance, V table, V limitsOut, I count, I ier) {
  host::ensureInit();
  const I4 n1 = curve1 ? rec::curveWords(curve1) : -1, n2 = curve2 ? rec::curveWords(curve2) : -1;
  if (n1 < 1 || n2 < 1 || n1 > words1 || n2 > words2 || !limits1 || !limits2 || !support || !table || !limitsOut) {
    ier = kIerHeader;
    return 1;
  }
  // the two stretches as curves of their own, in a work table (a relimited copy takes at
  // most one arc of order 16 more than its curve)
  const I4 room1 = n1 + rec::UvArc::words(geo::kMaxStoredOrder), room2 = n2 + rec::UvArc::words(geo::kMaxStoredOrder);
  I4 start = 0, handle = 0;
  if (altes(blk::data().base, 3, room1 + room2, start, handle) != 0) {
    ier = kIerMemory;
    return 1;
  }
  std::byte* first = blk::dataWord(start);
  std::byte* second = blk::dataWord(start + room1);
  rec::EdgeLimits l1{}, l2{};
  I4 code = 0;
  if (resaa1(curve1, limits1, first, &l1) != 0 || resaa1(curve2, limits2, second, &l2) != 0 ||
      (mode == 1 && parva(first, &l1, first, &l1, code) != 0) || (mode == 2 && parva(second, &l2, second, &l2, code) != 0)) {
    detes(handle);
    ier = kIerHeader;
    return 1;
  }
  // the junction: the first's end against the second's start, in space on the support
  const I4 type = geo::supportType(support, 0);
  const I2 arcs1 = rec::load<rec::CurveHead>(first).arcs, arcs2 = rec::load<rec::CurveHead>(second).arcs;
  const auto end = geo::uvCurvePoint(first, arcs1, 1.0, support, type);
  const auto begin = geo::uvCurvePoint(second, 1, 0.0, support, type);
  const I4 m1 = rec::curveWords(first), m2 = rec::curveWords(second);
  const I4 joined = m1 + m2 - 1;
  ier = !end || !begin ? kIerHeader
        : !(geo::distance(*end, *begin) <= tolerance) ? kIerGeometry
        : joined > words1 + words2 ? kIerRoom
                                   : 0;
  if (ier == 0) {
    std::memcpy(rec::word(table, 2), rec::word(first, 2), std::size_t(m1 - 1) * 8);
    std::memcpy(rec::word(table, m1 + 1), rec::word(second, 2), std::size_t(m2 - 1) * 8);
    rec::store(table, rec::CurveHead{I2(arcs1 + arcs2), rec::CurveHead::kFormat, 0, 0});
    rec::store(limitsOut, rec::EdgeLimits{1, I2(arcs1 + arcs2), 0, 0.0, 1.0});
    count = joined;
  }
  detes(handle);
  return ier == 0 ? 0 : 1;
}

}  // extern "C"
