// Face linking through shared edges.

#include <algorithm>
#include <array>
#include <vector>

#include "analysis/analysis.h"
#include "elements/helpers.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Pairs up faces by giving every edge of every face a representative key and sorting the rows by
// it, so that two rows side by side with one key are a shared edge. Each pair becomes a five-word
// link: both faces, the edge number on either side, and a synonym or 0. Two separate versions of
// this exist, one that can also list unpaired edges and repair overfull keys, and one that merely
// counts them. A third routine splits a body into groups of faces and links each group by itself.
// Callers own the growing lists, whose counts are raised once a routine has succeeded.
constexpr I4 kLinkEdges = 124;
// A value the caller places in ier before the call, not an error that is returned.
constexpr I4 kRecovery = 666;

// Positions are one-based, and the address is worked out afresh from the list's start, which room
// may change. A reference obtained here should not be kept across a call to room.
I4& word(V area, const GrowList& list, I4 k) { return growlist::entryAtPosition<I4>(area, list, k); }

// Room for `more` words after the list's count (the growth rule of the link lists).
bool room(V area, GrowList& list, I4 more) {
  if (list.handle != 0 && list.capacity >= list.count + more) return true;
  // Growth adds the old capacity on top of what is needed: count 10, capacity 20 and 15 more do
  // not fit, so 10 + 20 + 15 = 45 words are asked for.
  const I4 capacity = list.count + list.capacity + more;
  if (list.count == 0 && list.handle != 0) detes(list.handle);
  I4 position = list.start, handle = list.handle;
  if (altes(area, 2, std::max(capacity, 1), position, handle) != 0) return false;
  // The list is updated after the allocation has succeeded, so a refusal leaves its start and
  // capacity as they were.
  list.handle = handle;
  list.start = position;
  list.capacity = std::max(capacity, 1);
  list.kind = 2;
  return true;
}

struct Row {
  I4 face, dependent, key;
};

// freeEdges and nFree must be both null or both set, since nFree is written through whenever
// freeEdges is given. The face stored in a link is the one-based position in faces, not the
// element number that ytlkf1 stores.
I4 body(cI n, const I4* faces, I nLinks, I4* nFree, GrowList* freeEdges, V freeArea, GrowList& links,
        V linkArea, I ier) {
  // Has to be read before the next line clears ier, which serves as input and output.
  const bool recovery = ier == kRecovery;
  ier = 0;
  nLinks = 0;
  if (nFree) *nFree = 0;
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "YTLKF2;");
    return I4{1};
  };
  I4 total = 0, largest = 0;
  for (I4 i = 0; i < n; ++i) {
    I4 p = 0, e = 0, c = 0;
    if (giucnz(faces[i], p, e) != 0) return fail(1, 27);
    lectp0(p, c);
    total += c;
    largest = std::max(largest, c);
  }
  // The work table: face rows of three words, then the dependents of one face.
  I4 position = 0, handle = 0;
  // For 10 dependents in total and at most 4 on one face this is 33 + 4 = 37 words: rows can fill
  // 1 to 30, and the dependents are read at 34 to 37, clear of them.
  if (altes(blk::data().base, 2, 3 * (total + 1) + largest, position, handle) != 0) return fail(2, 36);
  auto item = [&](I8 k) -> I4& { return blk::tableItem<I4>(blk::data().base, position, k); };
  I4 ne = 0;
  // Once the table exists, each way out passes through here so that its handle is released.
  auto done = [&](I4 result) {
    detes(handle);
    return result;
  };
  for (I4 i = 0; i < n; ++i) {
    I4 p = 0, e = 0, c = 0;
    if (giucnz(faces[i], p, e) != 0) return done(fail(3, 27));
    lectp0(p, c);
    I4* deps = &item(3 * (total + 1) + 1);
    lectp1(p, c, deps);
    for (I4 k = 0; k < c; ++k) {
      I4 key = 0, keyIer = 0;
      const I4 d = deps[k];
      if (recbig(kLinkEdges, d, key, keyIer) != 0) return done(fail(4, 27));
      item(3 * ne + 1) = i + 1;
      item(3 * ne + 2) = d;
      item(3 * ne + 3) = key;
      ++ne;
    }
  }
  std::vector<Row> rows(static_cast<std::size_t>(ne));
  for (I4 r = 0; r < ne; ++r) rows[std::size_t(r)] = {item(3 * r + 1), item(3 * r + 2), item(3 * r + 3)};
  // A stable sort keeps rows of one key in the order of the faces argument, so the result does not
  // vary between runs.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
  const I4 linkCount0 = links.count;
  // A link uses up two rows, so 7 rows make at most 3 links, or 15 words. Reserving them once
  // means the loop never has to grow the list.
  if (!room(linkArea, links, (ne / 2) * 5)) return done(fail(5, 36));
  const I4 freeCount0 = freeEdges ? freeEdges->count : 0;
  bool freeRoom = false;
  auto numberOf = [](I4 pointer, I4& number) {
    I4 e = 0;
    return giurec(pointer, number, e) == 0;
  };
  std::size_t j = 0;
  while (j < rows.size()) {
    const bool partner = j + 1 < rows.size() && rows[j].key == rows[j + 1].key;
    if (partner && j + 2 < rows.size() && rows[j + 2].key == rows[j].key) {
      // An edge shared by three or more rows is ambiguous and is refused unless the caller asked
      // for recovery.
      if (!recovery) return done(fail(6, 161));
      std::size_t end = j;
      while (end < rows.size() && rows[end].key == rows[j].key) ++end;
      // Sorting by face brings together the rows in which one face meets the edge twice. Such rows
      // cancel in twos: faces 1, 2, 2, 3 become 1, 3, an ordinary pair, while 1, 2, 2 leaves one
      // row and is refused.
      std::stable_sort(rows.begin() + std::ptrdiff_t(j), rows.begin() + std::ptrdiff_t(end),
                       [](const Row& a, const Row& b) { return a.face < b.face; });
      std::size_t at = j;
      while (at + 1 < end) {
        if (rows[at].face == rows[at + 1].face) {
          rows.erase(rows.begin() + std::ptrdiff_t(at), rows.begin() + std::ptrdiff_t(at + 2));
          // The position stays put after an erase, because the next rows have moved into it.
          end -= 2;
        } else {
          ++at;
        }
      }
      if (end - j != 2) return done(fail(6, 161));
      trace::failure(-1, "RATTRAP;");
      continue;  // the run is now a normal pair
    }
    if (partner) {
      const Row& a = rows[j];
      const Row& b = rows[j + 1];
      I4 na = 0, nb = 0, synonym = 0, ns = 0;
      if (!numberOf(a.dependent, na)) return done(fail(8, 27));
      if (b.dependent == a.dependent)
        nb = na;
      else if (!numberOf(b.dependent, nb))
        return done(fail(9, 27));
      // The synonym is looked up on the second row's edge, and ns stays 0 when there is none.
      if (recsyn(b.dependent, synonym) == 0 && synonym != 0) {
        if (!numberOf(synonym, ns)) return done(fail(7, 27));
      }
      const bool aFirst = a.face <= b.face;
      // New links go after the entries the caller already had; the list's count stays untouched
      // until the end.
      const I4 base = linkCount0 + 5 * nLinks;
      word(linkArea, links, base + 1) = aFirst ? a.face : b.face;
      word(linkArea, links, base + 2) = aFirst ? b.face : a.face;
      // The edge numbers are swapped together with the faces, so the third word belongs to the
      // first face and the fourth to the second.
      word(linkArea, links, base + 3) = aFirst ? na : nb;
      word(linkArea, links, base + 4) = aFirst ? nb : na;
      word(linkArea, links, base + 5) = ns;
      ++nLinks;
      j += 2;
      continue;
    }
    if (freeEdges) {
      if (!freeRoom) {
        // Reserved at the first unpaired row for all rows still to come: with 5 left, 10 words
        // suffice even if none of them finds a partner.
        if (!room(freeArea, *freeEdges, 2 * I4(rows.size() - j))) return done(fail(11, 36));
        freeRoom = true;
      }
      I4 nd = 0, e = 0;
      if (giurec(rows[j].dependent, nd, e) != 0) return done(fail(10, e));
      const I4 base = freeCount0 + 2 * *nFree;
      word(freeArea, *freeEdges, base + 1) = rows[j].face;
      word(freeArea, *freeEdges, base + 2) = nd;
      ++*nFree;
    }
    ++j;
  }
  if (nLinks >= 2) {
    // Sorting starts behind the earlier entries, so just this call's links are ordered, by first
    // face and then second.
    I4* first = &word(linkArea, links, linkCount0 + 1);
    std::vector<std::array<I4, 5>> l(static_cast<std::size_t>(nLinks));
    for (I4 r = 0; r < nLinks; ++r)
      for (int c = 0; c < 5; ++c) l[std::size_t(r)][std::size_t(c)] = first[5 * r + c];
    std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) {
      return a[0] != b[0] ? a[0] < b[0] : a[1] < b[1];
    });
    for (I4 r = 0; r < nLinks; ++r)
      for (int c = 0; c < 5; ++c) first[5 * r + c] = l[std::size_t(r)][std::size_t(c)];
  }
  if (freeEdges && *nFree >= 2) {
    I4* first = &word(freeArea, *freeEdges, freeCount0 + 1);
    std::vector<std::pair<I4, I4>> f(static_cast<std::size_t>(*nFree));
    for (I4 r = 0; r < *nFree; ++r) f[std::size_t(r)] = {first[2 * r], first[2 * r + 1]};
    std::stable_sort(f.begin(), f.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (I4 r = 0; r < *nFree; ++r) first[2 * r] = f[std::size_t(r)].first, first[2 * r + 1] = f[std::size_t(r)].second;
  }
  // Raising the counts last means that a failure above leaves the caller's entries counted as
  // before.
  links.count += 5 * nLinks;
  if (freeEdges) freeEdges->count += 2 * *nFree;
  return done(0);
}

// A face row of ytlkf1: the face and component element numbers and the representative.
struct FaceRow {
  I4 face, component, key;
};
// The table is filled as plain words, three to a row, and addressed by column number when sorting,
// so the struct must have no padding and key must be column 3.
static_assert(sizeof(FaceRow) == 12 && offsetof(FaceRow, key) == 8);

// A link row of ytlkf1 and ytlkfa.
struct LinkRow {
  I4 face1, face2, component1, component2, synonym;
};
static_assert(sizeof(LinkRow) == 20 && offsetof(LinkRow, synonym) == 16);

}  // namespace

extern "C" {

// Mode 0 just checks that no representative has three rows, and leaves nFree and nLinks at 0.
// Other modes build the links as well. When the check fails, nCommon and repKey tell how many rows
// share which representative.
I4 ytlkf1(cI mode, cI n, const I4* faces, I nFree, I nLinks, GrowList& links, V linkArea, I nCommon,
          I repKey, I ier) {
  ier = 0;
  nCommon = 0;
  repKey = 0;
  nFree = 0;
  nLinks = 0;
  I4 stage = 0;
  const trace::Exit exit{stage, ier, trace::stageThousand, "YTLKF1  "};
  work::Words table;
  I4 ne = 0;
  // Rows are one-based: row 2 is words 4 to 6. The address is taken from the table at each call,
  // so growing the table between calls does no harm.
  auto row = [&](I4 r) -> FaceRow& { return *reinterpret_cast<FaceRow*>(&table(3 * I8(r - 1) + 1)); };
  for (I4 i = 0; i < n; ++i) {
    I4 p = 0, e = 0;
    if (giucnz(faces[i], p, e) != 0) return exit(5, e != 0 ? e : ier::kMissingOrWrongType);
    I4 cursor = 0, next = 0, flag = 0, component = 0;
    while (lecpas(p, cursor, next, flag, component) == 0) {
      // Advancing before the flag test keeps a skipped component from being read for ever.
      cursor = next;
      if (flag != 0) continue;
      I4 key = 0, keyIer = 0;
      if (recbig(elemtype::kLinkEdges, component, key, keyIer) != 0 || keyIer != 0)
        return exit(1, keyIer != 0 ? keyIer : ier::kMissingOrWrongType);
      I4 number = 0;
      if (giurec(component, number, e) != 0) return exit(6, e != 0 ? e : ier::kMissingOrWrongType);
      // Starts at 300 words, enough for 100 rows. Row 101 needs 303, so the table then grows to 2
      // * 303 = 606.
      if (3 * (ne + 1) > table.capacity() && !table.reserve(std::max(300, 2 * (table.capacity() + 3))))
        return exit(2, ier::kAllocationRefused);
      ++ne;
      row(ne) = {faces[i], number, key};
    }
  }
  if (ne >= 2) {
    // Representative first, then face: the loops below compare neighbouring rows and depend on
    // equal keys being adjacent.
    const I4 cols[2] = {3, 1};
    I4 e = 0;
    if (tousor(2, cols, 3, ne, table.data(), e) != 0) return exit(9, ier::kAllocationRefused);
    tousup(2, cols, 3, ne, table.data());
  }
  // Three faces or more on one representative.
  auto offending = [&](I4 j) {
    I4 first = 0, last = 0;
    toupos(3, ne, 3, table.data(), row(j).key, first, last);
    nCommon = last - first + 1;
    repKey = row(j).key;
    return exit(4, ier::kIndexOutOfRange);
  };
  if (mode == 0) {
    for (I4 j = 1; j + 2 <= ne; ++j)
      if (row(j).key == row(j + 1).key && row(j).key == row(j + 2).key) return offending(j);
    return 0;
  }
  const I4 count0 = links.count;
  if (!room(linkArea, links, (ne / 2) * 5)) return exit(3, ier::kAllocationRefused);
  I4 j = 1;
  // For keys 7, 7, 8, 9, 9 the steps are a pair, one free row and a pair, which ends at j = 6. For
  // 7, 7, 8 the loop stops at j = 3 = ne, and the last row is counted after it.
  while (j < ne) {
    if (row(j).key != row(j + 1).key) {
      ++nFree;
      ++j;
      continue;
    }
    if (j + 2 <= ne && row(j + 2).key == row(j).key) return offending(j);
    const FaceRow a = row(j), b = row(j + 1);
    const bool aFirst = a.face <= b.face;
    LinkRow link{aFirst ? a.face : b.face, aFirst ? b.face : a.face, aFirst ? a.component : b.component,
                 aFirst ? b.component : a.component, 0};
    I4 p = 0, e = 0, synonym = 0;
    // Rows carry element numbers, so the component is turned back into a pointer for the synonym
    // lookup, and the synonym found is turned into a number again.
    if (giucnz(link.component1, p, e) != 0) return exit(7, e != 0 ? e : ier::kMissingOrWrongType);
    if (recsyn(p, synonym) == 0 && synonym != 0 && giurec(synonym, link.synonym, e) != 0)
      return exit(8, e != 0 ? e : ier::kMissingOrWrongType);
    const I4 base = count0 + 5 * nLinks;
    word(linkArea, links, base + 1) = link.face1;
    word(linkArea, links, base + 2) = link.face2;
    word(linkArea, links, base + 3) = link.component1;
    word(linkArea, links, base + 4) = link.component2;
    word(linkArea, links, base + 5) = link.synonym;
    ++nLinks;
    j += 2;
  }
  if (j == ne) ++nFree;  // the last row, left without a partner
  if (nLinks >= 1) {
    const I4 cols[2] = {1, 2};
    I4 e = 0;
    if (tousor(2, cols, 5, nLinks, &word(linkArea, links, count0 + 1), e) != 0)
      return exit(9, ier::kAllocationRefused);
  }
  links.count += 5 * nLinks;
  return 0;
}

// Links are sought inside one group at a time. Faces in different domains of a volume are
// therefore not linked, and the limit of two rows to an edge applies within each domain
// separately.
I4 ytlkfa(cI element, I nLinks, GrowList& links, V linkArea, I ier) {
  ier = 0;
  nLinks = 0;
  // The list is emptied without releasing anything, so a caller must not pass in the last handle
  // to a table still in use.
  links.handle = links.start = links.capacity = links.count = 0;
  links.kind = 2;
  I4 stage = 0;
  const trace::Exit exit{stage, ier, trace::stageThousand, "YTLKFA  "};
  I4 pointer = 0, e = 0;
  if (giucnz(element, pointer, e) != 0) return exit(1, e != 0 ? e : ier::kMissingOrWrongType);
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  std::vector<I4> groups;
  if (type == elemtype::kVolume || type == elemtype::kVel) {
    I4 address = 0, length = 0;
    if (adres1(pointer, type == elemtype::kVolume ? 2 : 59, address, length) != 0 || length < 1)
      return exit(type == elemtype::kVolume ? 2 : 3, 90);
    const std::byte* z = blk::zoneStart(address);
    const I4 d = rec::BoundaryRecord::domains(z);
    // The domain count is checked against the record length before the face counts are read with
    // it.
    if (d < 0 || rec::BoundaryRecord::countWords(d) > length) return exit(type == elemtype::kVolume ? 2 : 3, 90);
    for (I4 k = 1; k <= d; ++k) groups.push_back(std::max(0, rec::BoundaryRecord::faces(z, k)));
  } else if (type == elemtype::kSkin || type == elemtype::kBoundary) {
    I4 c = 0;
    lectp0(pointer, c);
    groups.push_back(c);
  } else {
    return exit(4, 90);
  }
  I4 total = 0;
  for (I4 g : groups) total += g;
  work::Words table;
  if (!table.reserve(std::max(total, 1))) return exit(5, ier::kAllocationRefused);
  // The components in order; more or fewer than the groups add up to is refused.
  I4 stored = 0, cursor = 0, next = 0, flag = 0, component = 0;
  while (lecpas(pointer, cursor, next, flag, component) == 0) {
    cursor = next;
    if (flag != 0) continue;
    // Tested before the store, so one component too many cannot be written past the table. With
    // groups of 6 and 4 the eleventh is refused here, and a total of nine is refused after the
    // loop.
    if (stored == total) return exit(8, ier::kIndexOutOfRange);
    if (giurec(component, table(++stored), e) != 0) return exit(7, e != 0 ? e : ier::kMissingOrWrongType);
  }
  if (stored != total) return exit(8, ier::kIndexOutOfRange);
  I4 at = 0;
  std::vector<I4> group;
  for (I4 g : groups) {
    group.assign(table.data() + at, table.data() + at + g);
    I4 free = 0, made = 0, common = 0, key = 0, sub = 0;
    // Each call appends to the same list, so links are sorted within a group but not across
    // groups. An empty group is skipped.
    if (g > 0 && ytlkf1(1, g, group.data(), free, made, links, linkArea, common, key, sub) != 0)
      return exit(6, sub);
    nLinks += made;
    at += g;
  }
  return 0;
}

// ier must hold a defined value on entry, since it selects recovery.
I4 ytlkf2b(cI n, const I4* faces, I nLinks, I nFree, GrowList& freeEdges, V freeArea, GrowList& links,
           V linkArea, I ier) {
  return body(n, faces, nLinks, &nFree, &freeEdges, freeArea, links, linkArea, ier);
}

// Unpaired edges are passed over without being counted or stored. ier is read on entry here too.
I4 ytlkf2(cI n, const I4* faces, I nLinks, GrowList& links, V linkArea, I ier) {
  return body(n, faces, nLinks, nullptr, nullptr, nullptr, links, linkArea, ier);
}

}  // extern "C"
