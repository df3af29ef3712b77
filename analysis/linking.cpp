// Face linking through shared edges.

#include <algorithm>
#include <array>
#include <vector>

#include "analysis/analysis.h"
#include "elements/helpers.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

constexpr I4 kLinkEdges = 124;
constexpr I4 kRecovery = 666;

I4& word(V area, const GrowList& list, I4 k) { return growlist::entryAtPosition<I4>(area, list, k); }

// Room for `more` words after the list's count (the growth rule of the link lists).
bool room(V area, GrowList& list, I4 more) {
  if (list.handle != 0 && list.capacity >= list.count + more) return true;
  const I4 capacity = list.count + list.capacity + more;
  if (list.count == 0 && list.handle != 0) detes(list.handle);
  I4 position = list.start, handle = list.handle;
  if (altes(area, 2, std::max(capacity, 1), position, handle) != 0) return false;
  list.handle = handle;
  list.start = position;
  list.capacity = std::max(capacity, 1);
  list.kind = 2;
  return true;
}

struct Row {
  I4 face, dependent, key;
};

I4 body(cI n, const I4* faces, I nLinks, I4* nFree, GrowList* freeEdges, V freeArea, GrowList& links,
        V linkArea, I ier) {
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
  if (altes(blk::data().base, 2, 3 * (total + 1) + largest, position, handle) != 0) return fail(2, 36);
  auto item = [&](I8 k) -> I4& { return blk::tableItem<I4>(blk::data().base, position, k); };
  I4 ne = 0;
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
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
  const I4 linkCount0 = links.count;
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
      if (!recovery) return done(fail(6, 161));
      std::size_t end = j;
      while (end < rows.size() && rows[end].key == rows[j].key) ++end;
      std::stable_sort(rows.begin() + std::ptrdiff_t(j), rows.begin() + std::ptrdiff_t(end),
                       [](const Row& a, const Row& b) { return a.face < b.face; });
      std::size_t at = j;
      while (at + 1 < end) {
        if (rows[at].face == rows[at + 1].face) {
          rows.erase(rows.begin() + std::ptrdiff_t(at), rows.begin() + std::ptrdiff_t(at + 2));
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
      if (recsyn(b.dependent, synonym) == 0 && synonym != 0) {
        if (!numberOf(synonym, ns)) return done(fail(7, 27));
      }
      const bool aFirst = a.face <= b.face;
      const I4 base = linkCount0 + 5 * nLinks;
      word(linkArea, links, base + 1) = aFirst ? a.face : b.face;
      word(linkArea, links, base + 2) = aFirst ? b.face : a.face;
      word(linkArea, links, base + 3) = aFirst ? na : nb;
      word(linkArea, links, base + 4) = aFirst ? nb : na;
      word(linkArea, links, base + 5) = ns;
      ++nLinks;
      j += 2;
      continue;
    }
    if (freeEdges) {
      if (!freeRoom) {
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
  links.count += 5 * nLinks;
  if (freeEdges) freeEdges->count += 2 * *nFree;
  return done(0);
}

}  // namespace

extern "C" {

I4 ytlkf2b(cI n, const I4* faces, I nLinks, I nFree, GrowList& freeEdges, V freeArea, GrowList& links,
           V linkArea, I ier) {
  return body(n, faces, nLinks, &nFree, &freeEdges, freeArea, links, linkArea, ier);
}

I4 ytlkf2(cI n, const I4* faces, I nLinks, GrowList& links, V linkArea, I ier) {
  return body(n, faces, nLinks, nullptr, nullptr, nullptr, links, linkArea, ier);
}

}  // extern "C"
