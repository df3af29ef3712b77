// Composite curves (type 12): made from lists of members (creccv), one element chained in
// with its sense bit and the member widened to composite-member form (ccvajo), the
// descriptor of lengths, gaps and angles (ccvdes), a member defined and chained in one step
// (ccvln, ccvcrv, ccvcan), and the sense bit of one member (ccvsen).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kLineOwner = 2, kCurveOwner = 3, kLine = 246, kCurve = 247, kConic = 248;
// Each kind is the element type less 245; Member::ends relies on this when it passes kind + 245 to
// extmn1, for instance 3 + 245 = 248 for a canonical curve.
constexpr I4 kLineKind = 1, kCurveKind = 2, kConicKind = 3;
constexpr I4 kUsed = 22, kMisfit = 15;
constexpr I4 kChaining = 700, kTypes = 704, kNotFound = 714;
constexpr R8 kZeroExtent = 1e-15;
constexpr I4 kLimitWords = rec::CurveLimits::kWords, kLineWords = 6, kConicWords = 7;

using Word = std::uint64_t;
using C = rec::CompositeCurveRecord;

// The answer selects the family of calls that writes the element's zones, see rewrite.
bool temporary(I4 element) { return (leltem(element) & 1) != 0; }

void message(const char* text, I4 element, I4 code) {
  msgver("CCVAJO  ", text, element, code, 8, I4(std::strlen(text)));
}

// Writes a zone of an element, the temporary way when `asTemporary`.
I4 rewrite(I4 element, I4 zone, I4 words, const void* record, bool asTemporary, I4& ier) {
  I4 address = 0;
  static const std::int8_t no = 0;
  return asTemporary ? modtmd(element, zone, words, record, no, address, ier)
                     : moddes(element, zone, words, record, no, address, ier);
}

// The words of a zone (empty when it is absent).
std::vector<Word> zoneWords(I4 element, I4 zone) {
  // The words are copied out, so the result stays valid when the zone is rewritten afterwards.
  // ccvajo depends on this to put the old record back. An absent zone and one of length 0 give the
  // same empty result.
  I4 a = 0, l = 0;
  if (adres1(element, zone, a, l) != 0) return {};
  const auto* w = reinterpret_cast<const Word*>(blk::zoneStart(a));
  return {w, w + l};
}

// The position (from 1) of the element on the curve's ring 122, 0 when the walk comes back
// to the curve first.
I4 positionOf(I4 curve, I4 element) {
  // Cursor 0 asks lecchn for the curve's first component; each later step starts from the element
  // just found. The step limit ends the walk on a ring that never leads back to the curve, and the
  // answer is then 0 as for an element not found.
  I4 cursor = 0, next = 0, p = 0;
  while (lecchn(elemtype::kLinkComponents, curve, cursor, next) == 0 && next != curve && next != 0) {
    ++p;
    if (next == element) return p;
    cursor = next;
    if (p > 10000000) break;
  }
  return 0;
}

// The same walk as positionOf, without a target. It sizes the table of ccvdes before any member is
// read.
I4 memberCount(I4 curve) {
  I4 cursor = 0, next = 0, n = 0;
  while (lecchn(elemtype::kLinkComponents, curve, cursor, next) == 0 && next != curve && next != 0 && n < 10000000) {
    ++n;
    cursor = next;
  }
  return n;
}

// One member of a composite curve with its records: g its zone 2, l its limits (zone 3 of a
// line or general curve, zone 2 of a canonical curve), x the zone 2 of a canonical curve's
// plane, and its sense bit.  The ring is walked directly, each step from the previous one.
struct Member {
  // A Member is a cursor that is copied by value: ccvdes holds the first, the current and the
  // following one at the same time. Element 0 with position 0 means "before the first member". g,
  // l and x are zone addresses, turned into pointers only at use by G() and L().
  I4 element = 0, kind = 0, g = 0, l = 0, x = 0, position = 0;
  bool reversed = false;

  // The member after this one (the first when position is 0); false after the last or for a
  // member that cannot be read.
  bool next(I4 curve) {
    // The cursor moves before the zones are read, so after a false answer its fields may be partly
    // updated and must not be used. ccvdes overwrites or abandons such a copy.
    I4 following = 0;
    if (lecchn(elemtype::kLinkComponents, curve, element, following) != 0 || following == curve || following == 0)
      return false;
    element = following;
    ++position;
    I4 length = 0;
    switch (elemtype::resolvedType(element)) {
      case kLine:
      case kCurve:
        kind = elemtype::resolvedType(element) == kLine ? kLineKind : kCurveKind;
        if (adres1(element, 2, g, length) != 0 || adres1(element, 3, l, length) != 0) return false;
        x = 0;
        break;
      case kConic: {
        kind = kConicKind;
        if (adres1(element, 2, g, length) != 0) return false;
        // A canonical curve has its limits inside its zone 2, as words 6 and 7, so both addresses
        // are the same.
        l = g;
        I4 plane = 0, type = 0;
        // The plane's zone 2 is needed because extmn1 takes the support of a canonical curve as a
        // separate argument.
        if (recfon(element, plane, type) != 0 || adres1(plane, 2, x, length) != 0) return false;
        break;
      }
      default:
        return false;
    }
    I4 a = 0, words = 0;
    if (adres1(curve, 2, a, words) != 0) return false;
    // The sense byte is checked against the zone's length in bytes before it is read; a position
    // past the end of the record counts as not reversed.
    reversed = C::senseByte(position) < std::size_t(words) * 8 && C::reversed(blk::zoneStart(a), position);
    return true;
  }
  const std::byte* G() const { return blk::zoneStart(g); }
  const std::byte* L() const { return blk::zoneStart(l); }
  // This tests for limits lying at zero, not for equal limits: a line limited from 2 to 2 is not
  // of zero extent here. Such members end the walk of ccvdes and are skipped at its start.
  bool zeroExtent() const {
    switch (kind) {
      case kLineKind:
        return std::fabs(rec::f64w(L(), 1)) <= kZeroExtent && std::fabs(rec::f64w(L(), 2)) <= kZeroExtent;
      case kCurveKind: {
        const auto lim = rec::load<rec::CurveLimits>(L());
        return lim.firstArc == 0 && lim.lastArc == 0 && std::fabs(rec::f64w(L(), 2)) <= kZeroExtent;
      }
      default:
        return std::fabs(rec::f64w(G(), 6)) <= kZeroExtent && std::fabs(rec::f64w(G(), 7)) <= kZeroExtent;
    }
  }
  // The length; false when it cannot be measured.
  bool length(R8& out) const {
    // A line's length is the difference of its limits, so limits 2 and 5 give 3. For a general
    // curve the first word of zone 45 is taken when that zone exists, which spares the measurement
    // by longa1.
    switch (kind) {
      case kConicKind:
        return canlon(G(), out) == 0;
      case kLineKind:
        out = rec::f64w(L(), 2) - rec::f64w(L(), 1);
        return true;
      default: {
        const auto d = zoneWords(element, 45);
        if (!d.empty()) {
          std::memcpy(&out, d.data(), 8);
          return true;
        }
        return longa1(G(), L(), out) == 0;
      }
    }
  }
  // Its entry and exit in the curve's direction, with the tangents there.
  bool ends(R8* in, R8* inTangent, R8* out, R8* outTangent) const {
    // Results go to local arrays first and are copied out only on success. A reversed member
    // exchanges its start and end, each tangent staying with its point as extmn1 gave it. The
    // caller may pass one scratch array for several outputs it does not need, as ccvdes does.
    I4 a = 0, b = 0;
    R8 t1 = 0, t2 = 0, s[3], e[3], ts[3], te[3];
    if (extmn1(kind + 245, G(), L(), kind == kConicKind ? 4 : 0, kind == kConicKind ? blk::zoneStart(x) : nullptr, a,
               b, t1, t2, s, e, ts, te) != 0)
      return false;
    const R8* first = reversed ? e : s;
    const R8* firstT = reversed ? te : ts;
    const R8* last = reversed ? s : e;
    const R8* lastT = reversed ? ts : te;
    for (int c = 0; c < 3; ++c) {
      in[c] = first[c];
      inTangent[c] = firstT[c];
      out[c] = last[c];
      outTangent[c] = lastT[c];
    }
    return true;
  }
};

// The composite-member form of a member: the limits of a line or general curve written
// twice, a canonical curve's words 6 and 7 again after its seven words.
I4 widen(I4 element, bool asTemporary, I4& ier) {
  // Answers 0 when done, 1 when the rewriting failed and 2 when the zone is missing; ccvajo tells
  // the last case apart to show its message. Only a zone of exactly the short length is extended,
  // so an element already in the wide form is left alone.
  const I4 type = elemtype::resolvedType(element);
  if (type == kLine || type == kCurve) {
    auto w = zoneWords(element, 3);
    if (w.empty()) return 2;
    if (w.size() == std::size_t(kLimitWords)) {
      w.insert(w.end(), w.begin(), w.begin() + kLimitWords);
      if (rewrite(element, 3, 2 * kLimitWords, w.data(), asTemporary, ier) != 0) return 1;
    }
  } else if (type == kConic) {
    auto w = zoneWords(element, 2);
    if (w.empty()) return 2;
    if (w.size() == std::size_t(kConicWords)) {
      // Indexes 5 and 6 are words 6 and 7, so the nine words become 1 to 7, then 6 and 7 again.
      w.push_back(w[5]);
      w.push_back(w[6]);
      if (rewrite(element, 2, kConicWords + 2, w.data(), asTemporary, ier) != 0) return 1;
    }
  }
  return 0;
}

}  // namespace

extern "C" {

// Walks the members in pairs, current and following, and writes one word per junction after the
// total length. It reads the order from ring 122 and the senses from zone 2, so both must be up to
// date before the call.
I4 ccvdes(cI curve, I ier) {
  ier = 0;
  const auto fail = [&](I4 code) {
    ier = code;
    trace::failure(ier, "CCVDES;");
    return 1;
  };
  if (elemtype::resolvedType(curve) != elemtype::kContour) return fail(ier::kMissingOrWrongType);
  const I4 n = memberCount(curve);
  work::Words8 table;
  // One word for the total and one per junction. The walk closes on its first member, so n members
  // give at most n junctions.
  if (!table.take(n + 1)) return fail(ier::kAllocationRefused);
  R8 total = 0.0;
  I4 junctions = 0;
  Member f;
  for (;;) {
    // Leading members of zero extent are passed over. When the ring is empty or holds no other
    // kind, next() runs out and the call fails.
    if (!f.next(curve)) return fail(ier::kMissingOrWrongType);
    if (!f.zeroExtent()) break;
  }
  Member m = f;
  for (bool last = false; !last;) {
    Member nx = m;
    // With no further member, or one of zero extent, the first member becomes the following one
    // and the loop runs a last time. Members A, B, C thus give the junctions A-B, B-C, C-A and add
    // the lengths of B, C, A, each once. A single member is paired with itself: the junction is
    // from its exit to its entry.
    if (!nx.next(curve) || nx.zeroExtent()) {
      nx = f;
      last = true;
    }
    R8 length = 0.0;
    if (!nx.length(length)) return fail(ier::kMissingOrWrongType);
    total += length;
    R8 s[3], ts[3], e[3], te[3], scratch[3];
    if (!nx.ends(s, ts, scratch, scratch) || !m.ends(scratch, scratch, e, te)) return fail(ier::kMissingOrWrongType);
    devor(ts, 3);
    devor(te, 3);
    R8 c = prosca(ts, te);
    // Rounding can carry the product of two unit vectors just past 1 or -1, where the arc cosine
    // is not defined; 1.0000000000000002 becomes 1 and the angle 0.
    c = c > 1.0 ? 1.0 : c < -1.0 ? -1.0 : c;
    // cadis gives the squared distance, hence the root. Both values are narrowed to R4 so that a
    // junction takes one table word.
    const rec::CompositeJunction j{R4(std::sqrt(cadis(s, e, 3))), R4(darcos(c))};
    // Guards the store below: the word written is number junctions + 2, counted from 1. With n = 3
    // the table has 4 words and the third junction fills the last.
    if (junctions + 2 > n + 1) return fail(ier::kMissingOrWrongType);
    rec::store(table.words() + 1 + junctions, j);
    ++junctions;
    m = nx;
  }
  std::memcpy(table.words(), &total, 8);
  const I4 words = 1 + junctions;
  const bool asTemporary = temporary(curve);
  I4 a = 0, l = 0, e = 0, address = 0, word2 = 0;
  static const std::int8_t no = 0;
  const Word* record = table.words();
  I4 r = 0;
  // A zone 45 that does not exist yet has to be added, by a different call for temporary and
  // permanent curves; an existing one is rewritten with its new word count.
  if (adres1(curve, 45, a, l) != 0)
    r = asTemporary ? dftdec(curve, 45, words, record, 0, words, record, address, word2, e)
                    : ajodes(curve, 45, words, record, no, address, e);
  else
    r = rewrite(curve, 45, words, record, asTemporary, e);
  // A call may refuse without setting a code, so a default replaces 0 and the caller never sees a
  // failure with IER 0.
  if (r != 0 || e != 0) return fail(e != 0 ? e : ier::kMissingOrWrongType);
  return 0;
}

// The order is: check, link, find the position, write the sense record, make the descriptor, widen
// the element, widen its edges. Each step uses the results of those before it, and a failure after
// the link goes through unlink or restore according to what has been written.
I4 ccvajo(cI curve, cI element, cI place, const std::int8_t& sense, I ier) {
  ier = 0;
  const auto fail = [&](I4 code) {
    ier = code;
    trace::failure(ier, "CCVAJO;");
    return 1;
  };
  // Broken preconditions are told and refused: nothing is linked.
  const I4 curveType = elemtype::resolvedType(curve), type = elemtype::resolvedType(element),
           placeType = elemtype::resolvedType(place);
  // The tests collect their result instead of returning at once, so each broken precondition gets
  // its own message before the single refusal.
  bool refused = false;
  if (curveType != elemtype::kContour) {
    message("PB TYP1;", element, kTypes);
    refused = true;
  }
  if (type < kLine || type > kConic) {
    message("PB TYP2;", element, kTypes);
    refused = true;
  }
  I4 ring = 0;
  // An element may sit on one ring 122 only. creccv therefore takes geometry off its owner's ring
  // before calling here.
  if (lecchi(elemtype::kLinkComponents, element, 0, ring) == 0 && ring != element) {
    message("EL DEJA CHAINE;", element, kChaining);
    refused = true;
  }
  if (placeType != elemtype::kContour && (placeType < kLine || placeType > kConic)) {
    message("PB TYP3;", place, kTypes);
    refused = true;
  }
  const bool asTemporary = curveType == elemtype::kContour && temporary(curve);
  // The element's zones are later rewritten with the curve's choice of temporary or permanent
  // calls, so a temporary curve accepts only temporary elements.
  if (asTemporary && !temporary(element)) {
    message("CHAINAGE IMPOSSIBLE;", element, kChaining);
    refused = true;
  }
  if (refused) return fail(ier::kMissingOrWrongType);

  if (ajochn(elemtype::kLinkComponents, element, place) != 0) return fail(ier::kMissingOrWrongType);
  const auto unlink = [&](I4 code) {
    supchn(elemtype::kLinkComponents, element);
    return fail(code);
  };
  // The position can be read only after linking. It also shows whether place belonged to this
  // curve: if the element landed on another ring, p is 0 and the link is taken out again.
  const I4 p = positionOf(curve, element);
  const auto old = zoneWords(curve, 2);
  if (p == 0 || old.empty()) {
    message("PB C.C.V;", curve, kNotFound);
    message("PB SS ELT.;", element, kNotFound);
    return unlink(ier::kAddressNotFound);
  }
  const I4 nOld = C::members(old.data()), nNew = nOld + 1;
  // Two words hold the senses of up to 112 members, since (112 + 15) div 64 + 1 = 2; from 113 on,
  // three words are needed and the work table is used.
  const I4 words = C::words(nNew);
  static Word buffer[2];
  work::Words8 table;
  Word* record = buffer;
  if (words > 2) {
    if (!table.take(words)) return unlink(ier::kAllocationRefused);
    record = table.words();
  }
  // Clearing first leaves the bits beyond the old record at 0; the copy is limited to the shorter
  // of the two records.
  std::memset(record, 0, std::size_t(words) * 8);
  std::memcpy(record, old.data(), std::min(old.size(), std::size_t(words)) * 8);
  // The senses from position p on move up by one, from the top down so that none is overwritten
  // before it is copied. With three members and p = 2, bit 4 takes bit 3, bit 3 takes bit 2, and
  // bit 2 is then free for the new sense.
  for (I4 j = nNew; j > p; --j) C::setReversed(record, j, C::reversed(record, j - 1));
  C::setReversed(record, p, (sense & 1) != 0);
  C::setMembers(record, nNew);
  I4 e = 0;
  // A failure after the record is written puts the old one back.
  const auto restore = [&](I4 code) {
    // The rewriting has its own status, so the code reported stays that of the failure that led
    // here.
    I4 e2 = 0;
    rewrite(curve, 2, I4(old.size()), old.data(), asTemporary, e2);
    return unlink(code);
  };
  // A failure here goes to unlink, not restore, which serves the steps after this write.
  if (rewrite(curve, 2, words, record, asTemporary, e) != 0 || e != 0) return unlink(e != 0 ? e : 27);
  // Runs only now because Member::next reads the senses from the zone 2 just written and the
  // members from the ring.
  if (ccvdes(curve, e) != 0) return restore(e);
  if (const I4 w = widen(element, asTemporary, e); w != 0) {
    if (w == 2) {
      message("PB SS ELT.;", element, kNotFound);
      return restore(ier::kAddressNotFound);
    }
    return restore(e != 0 ? e : ier::kMissingOrWrongType);
  }
  // The ring 124 of the element ends when it leads back to the element; other elements found on it
  // are passed over.
  for (I4 cursor = 0, edge = 0; lecchn(elemtype::kLinkEdges, element, cursor, edge) == 0 && edge != element;
       cursor = edge) {
    if (elemtype::resolvedType(edge) != elemtype::kEdge) continue;
    auto w = zoneWords(edge, 3);
    if (w.size() < std::size_t(kLimitWords)) {
      message("PB C.C.V;", curve, kNotFound);
      message("PB SS ELT.;", element, kNotFound);
      return restore(ier::kAddressNotFound);
    }
    // Cutting to the first set of limits before doubling gives the same result for an edge that
    // was already in the wide form.
    w.resize(kLimitWords);
    w.insert(w.end(), w.begin(), w.begin() + kLimitWords);
    if (rewrite(edge, 3, 2 * kLimitWords, w.data(), asTemporary, e) != 0 || e != 0)
      return restore(e != 0 ? e : ier::kMissingOrWrongType);
  }
  return 0;
}

// Works in three phases: every group is checked, the curves are made and filled, and the emptied
// line and curve elements are erased last. Up to that erasure undo can still relink everything.
void creccv(cI count, const I4* members, const std::int8_t* senses, cI groups, const I4* starts, cI defa, cI defb,
            I4* results, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "CRECCV; "};
  // The last member of group k, counted from 1. With 7 members and starts 1 and 4, group 1 runs
  // from 1 to 3 and group 2 from 4 to 7.
  const auto last = [&](I4 k) { return k < groups ? starts[k] - 1 : count; };
  if (tstfan() != 0) {
    for (I4 j = 0; j < count; ++j) {
      bftier(-1, "CRECCV FANTOME", 14);
      const I4 t = elemtype::resolvedType(members[j]);
      I4 users = 0;
      if (t == kLineOwner || t == kCurveOwner) lecnfi(members[j], users);
      if (users != 0) {
        fail(3, kUsed);
        return;
      }
    }
  }
  for (I4 k = 1; k <= groups; ++k) {
    const I4 first = starts[k - 1];
    // Tested before the arrays are offset by first - 1; a group without members is refused too.
    if (first < 1 || last(k) > count || last(k) < first) {
      fail(4, ier::kMissingOrWrongType);
      return;
    }
    I4 follows = 0, e = 0;
    vertrou(last(k) - first + 1, 1, members + first - 1, senses + first - 1, follows, e);
    // A status from vertrou means the test itself failed; follows = 0 below means it ran and the
    // members do not join up.
    if (e != 0) {
      fail(4, e);
      return;
    }
    if (follows == 0) {
      fail(5, kMisfit);
      return;
    }
  }
  // A failure takes every member back out of the curves made, links each geometric element
  // back to its line or curve element, and erases the curves: the caller's elements are as
  // they were.  The line and curve elements go only once every curve is made.
  struct Taken {
    I4 owner, geometry;
  };
  std::vector<Taken> taken;
  std::vector<I4> chained;
  for (I4 k = 0; k < groups; ++k) results[k] = 0;
  // The members must leave the curves first, as each can be on one ring 122 only; then the
  // geometry returns to its owners, and the curves are erased once their members are out.
  const auto undo = [&](I4 s, I4 code) {
    for (const I4 m : chained) supchn(elemtype::kLinkComponents, m);
    for (const Taken& t : taken) ajochn(elemtype::kLinkComponents, t.geometry, t.owner);
    for (I4 k = 0; k < groups; ++k) {
      I4 e = 0;
      if (results[k] != 0) mbueff(results[k], e);
      results[k] = 0;
    }
    fail(s, code);
  };
  for (I4 k = 1; k <= groups; ++k) {
    I4 e = 0, made = 0;
    if (defccv(defa, defb, made, e) != 0 || e != 0 || made == 0) return undo(1, e != 0 ? e : 27);
    // Stored before any member is chained, so that undo finds and erases this curve as well.
    results[k - 1] = made;
    for (I4 j = starts[k - 1]; j <= last(k); ++j) {
      I4 member = members[j - 1];
      const I4 t = elemtype::resolvedType(member);
      if (t == kLineOwner || t == kCurveOwner) {
        I4 g = 0;
        if (lecchn(elemtype::kLinkComponents, member, 0, g) != 0 || g == 0 || g == member) continue;
        // ccvajo would refuse the geometry as already chained if it stayed on its owner's ring.
        supchn(elemtype::kLinkComponents, g);
        // Noted before ccvajo is tried: when that call fails it has already unlinked the element
        // itself, which is then missing from chained but must still go back to its owner.
        taken.push_back({member, g});
        member = g;
      }
      // Passing the curve as place appends the member at the end, so the members keep the order of
      // the list.
      if (ccvajo(made, member, made, senses[j - 1], e) != 0) return undo(2, e);
      chained.push_back(member);
    }
  }
  for (const Taken& t : taken) supele(t.owner);
}

// For the member at position 10 the bit is in byte 2 + 9 div 8 = 3, at bit 7 - 9 mod 8 = 6. The
// byte is checked against the zone's length before it is read.
I4 ccvsen(cI curve, cI member, std::int8_t& reversed) {
  const I4 p = positionOf(curve, member);
  if (p == 0) return 1;
  I4 address = 0, length = 0;
  if (adres1(curve, 2, address, length) != 0) return 1;
  if (C::senseByte(p) >= std::size_t(length) * 8) return 1;
  reversed = std::int8_t(b1test(blk::zoneStart(address) + C::senseByte(p), 7 - (p - 1) % 8));
  return 0;
}

// The limits are stored already doubled, so widen later finds nothing to do. The element is
// created with zone 3, receives its zone 2 next, and must have both before ccvajo reads it.
I4 ccvln(cI curve, cI name, const std::int8_t& sense, const R8* line, const R8* limits, cI place, I newElement,
         I ier) {
  ier = 0;
  if (tdfln(line, limits, ier) != 0 || ier != 0) return 1;
  Word zone3[2 * kLimitWords];
  std::memcpy(zone3, limits, kLimitWords * 8);
  std::memcpy(zone3 + kLimitWords, limits, kLimitWords * 8);
  // Ring 122 is the one ccvajo chains the element on; ring 124 is the one on which it looks for
  // edges.
  const I4 links[2] = {elemtype::kLinkComponents, elemtype::kLinkEdges};
  I4 word = 0;
  if (defel1(blk::currentModel(), kLine, name, 2, links, 0, nullptr, nullptr, 0, &word, 3, 2 * kLimitWords, zone3,
             newElement, ier) != 0 || ier != 0)
    return 1;
  if (defdes(newElement, 2, kLineWords, line, ier) != 0 || ier != 0) return 1;
  if (curve != 0) return ccvajo(curve, newElement, place, sense, ier);
  return 0;
}

// The caller's arc list is changed: the cleared header fields are written into it before it is
// stored as zone 2.
I4 ccvcrv(cI curve, cI name, const std::int8_t& sense, cI words, V arcs, const R8* limits, cI place,
          I newElement, I ier) {
  ier = 0;
  if (tdfcrv(words, arcs, limits, ier) != 0 || ier != 0) return 1;
  auto* record = static_cast<Word*>(arcs);
  const I4 n = rec::load<rec::CurveHead>(record).arcs;
  // The position counts words from 1, the head being word 1. Arcs of 10 and 14 words have their
  // headers at words 2 and 12. The loop stops at the arc count, at the end of the list, or at a
  // length below 1, which would not lead on to another header.
  for (I4 k = 1, at = 2; k <= n && at <= words; ++k) {
    auto h = rec::load<rec::ArcHeader>(record + (at - 1));
    h.zero = 0;
    rec::store(record + (at - 1), h);
    if (h.length < 1) break;
    at += h.length;
  }
  Word zone3[2 * kLimitWords];
  std::memcpy(zone3, limits, kLimitWords * 8);
  std::memcpy(zone3 + kLimitWords, limits, kLimitWords * 8);
  const I4 links[2] = {elemtype::kLinkComponents, elemtype::kLinkEdges};
  I4 word = 0;
  if (defel1(blk::currentModel(), kCurve, name, 2, links, 0, nullptr, nullptr, 0, &word, 3, 2 * kLimitWords, zone3,
             newElement, ier) != 0 || ier != 0)
    return 1;
  if (defdes(newElement, 2, words, arcs, ier) != 0 || ier != 0) return 1;
  // The curve's own descriptor is made before chaining, because ccvdes, called by ccvajo, takes
  // the member's length from zone 45 when it is there.
  if (crvdes(newElement, arcs, limits, ier) != 0 || ier != 0) return 1;
  if (curve != 0) return ccvajo(curve, newElement, place, sense, ier);
  return 0;
}

// The limits are part of zone 2, so a single defel1 call stores the whole record and no second
// zone follows, unlike ccvln and ccvcrv.
I4 ccvcan(cI curve, cI name, const std::int8_t& sense, const R8* canonical, const I4* attributes, cI place,
          I newElement, I ier) {
  ier = 0;
  if (tdfcan(canonical, ier) != 0 || ier != 0) return 1;
  Word zone2[kConicWords + 2];
  std::memcpy(zone2, canonical, kConicWords * 8);
  // Offset 5 from the start is word 6, so words 6 and 7 are repeated as words 8 and 9, the form
  // widen would give.
  std::memcpy(zone2 + kConicWords, canonical + 5, 2 * 8);
  const I4 links[2] = {elemtype::kLinkComponents, elemtype::kLinkEdges};
  const I4 kinds[1] = {24};
  I4 word = 0;
  if (defel1(blk::currentModel(), kConic, name, 2, links, 1, kinds, attributes, 0, &word, 2, kConicWords + 2, zone2,
             newElement, ier) != 0 || ier != 0)
    return 1;
  if (curve != 0) return ccvajo(curve, newElement, place, sense, ier);
  return 0;
}

}  // extern "C"
