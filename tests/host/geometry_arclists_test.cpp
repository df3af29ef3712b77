// The arcs of a curve record and of a stretch in the small lists against the vector forms,
// and the small list's own rules: items in place up to its size, on the heap beyond, copies
// and moves keeping them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "host/geomrec.h"
#include "host/geometry/kernel.h"
#include "platform/records.h"

namespace {

using List = geo::SmallList<int, 4>;

std::vector<int> itemsOf(const List& l) { return std::vector<int>(l.begin(), l.end()); }

std::vector<int> firstOf(int n) {
  std::vector<int> v;
  for (int k = 0; k < n; ++k) v.push_back(10 * k + 1);
  return v;
}

TEST(GeometrySmallList, KeepsItsItemsInPlaceAndBeyondThroughCopiesAndMoves) {
  for (int n : {0, 1, 3, 4, 5, 8, 13}) {
    SCOPED_TRACE(n);
    const std::vector<int> want = firstOf(n);
    List l;
    l.reserve(std::size_t(n));
    for (int x : want) l.push_back(x);
    ASSERT_EQ(l.size(), std::size_t(n));
    EXPECT_EQ(l.empty(), n == 0);
    EXPECT_EQ(itemsOf(l), want);
    if (n > 0) {
      EXPECT_EQ(l.front(), want.front());
      EXPECT_EQ(l.back(), want.back());
      EXPECT_EQ(l[std::size_t(n - 1)], want.back());
    }
    const List copy(l);
    EXPECT_EQ(itemsOf(copy), want);
    List assigned;
    assigned.push_back(99);
    assigned = l;
    EXPECT_EQ(itemsOf(assigned), want);
    List source(l);
    const List moved(std::move(source));
    EXPECT_EQ(itemsOf(moved), want);
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): a moved list is empty
    List target;
    for (int x : firstOf(7)) target.push_back(x);
    List again(l);
    target = std::move(again);
    EXPECT_EQ(itemsOf(target), want);
    EXPECT_TRUE(again.empty());  // NOLINT(bugprone-use-after-move)
    // reused after a clear, from either side of the size held in place
    l.clear();
    EXPECT_TRUE(l.empty());
    for (int x : firstOf(3)) l.push_back(x);
    EXPECT_EQ(itemsOf(l), firstOf(3));
    List self(copy);
    const List& alias = self;
    self = alias;
    EXPECT_EQ(itemsOf(self), want);
  }
}

// Resizing keeps the first items, whichever side of the size held in place each count is,
// and gives the new ones as zero; the list grows and shrinks after it as before.
TEST(GeometrySmallList, ResizeKeepsTheFirstItemsAndZeroesTheNew) {
  for (int from : {0, 2, 4, 6, 11})
    for (int to : {0, 1, 4, 5, 9}) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      List l;
      for (int x : firstOf(from)) l.push_back(x);
      for (int& x : l) x += 1000;  // items changed where they are held (on the heap past 4)
      l.resize(std::size_t(to));
      std::vector<int> want = firstOf(std::min(from, to));
      for (int& x : want) x += 1000;
      want.resize(std::size_t(to), 0);
      EXPECT_EQ(itemsOf(l), want);
      l.push_back(7);
      want.push_back(7);
      EXPECT_EQ(itemsOf(l), want);
      const List copy(l);
      EXPECT_EQ(itemsOf(copy), want);
    }
}

// A curve of `arcs` straight UvArcs of order 2, arc k from (k, 0) to (k + 1, 1).
geo::Words straightArcs(int arcs) {
  std::vector<geomrec::UvPolyArc> list;
  for (int k = 0; k < arcs; ++k) list.push_back({1, 1, {R8(k), 1.0}, {0.0, 1.0}});
  return geomrec::uvCurve(list);
}

TEST(GeometryArcLists, TheListsGiveTheArcsAndStretchesOfTheVectorForms) {
  const R8 nan = std::numeric_limits<R8>::quiet_NaN(), inf = std::numeric_limits<R8>::infinity();
  struct Limits {
    I4 first, last;
    R8 t1, t2;
  };
  // within one arc, several, wrapping past the last arc, a full turn, and each refusal
  const std::vector<Limits> limits = {
      {1, 1, 0.25, 0.75}, {1, 1, 0.0, 1.0}, {2, 3, 0.5, 0.5},    {1, 12, 0.1, 0.9}, {3, 14, 0.0, 1.0},
      {5, 12, 0.2, 0.3},  {9, 9, 0.4, 0.4}, {1, 1, 0.75, 0.25},  {0, 2, 0.0, 1.0},  {3, 2, 0.0, 1.0},
      {1, 25, 0.0, 1.0},  {2, 15, 0.0, 1.0}, {1, 2, nan, 1.0},   {1, 2, 0.0, inf},  {12, 24, 0.0, 1.0}};
  for (int arcs : {1, 3, 8, 9, 12}) {
    SCOPED_TRACE(arcs);
    const geo::Words curve = straightArcs(arcs);
    const auto vector = geo::arcList(curve.data());
    geo::ArcRefs list;
    list.push_back({nullptr, 0, 0, 0});  // cleared by the call
    ASSERT_TRUE(vector);
    ASSERT_TRUE(geo::arcList(curve.data(), list));
    ASSERT_EQ(list.size(), vector->size());
    ASSERT_EQ(list.size(), std::size_t(arcs));
    for (std::size_t k = 0; k < list.size(); ++k) {
      EXPECT_EQ(list[k].arc, (*vector)[k].arc);
      EXPECT_EQ(list[k].word, (*vector)[k].word);
      EXPECT_EQ(list[k].length, (*vector)[k].length);
      EXPECT_EQ(list[k].order, (*vector)[k].order);
    }
    for (const Limits& l : limits) {
      SCOPED_TRACE(testing::Message() << l.first << ".." << l.last << " " << l.t1 << " " << l.t2);
      const geo::Words w = geomrec::edgeLimits(l.first, l.last, l.t1, l.t2);
      const auto el = rec::load<rec::EdgeLimits>(w.data());
      const auto usedVector = geo::stretchArcs(el, arcs);
      geo::StretchArcs used;
      used.push_back({7, 0.0, 0.0});
      const bool fits = geo::stretchArcs(el, arcs, used);
      ASSERT_EQ(fits, usedVector.has_value());
      const auto stretch = geo::uvStretch(curve.data(), w.data());
      ASSERT_EQ(stretch.has_value(), fits);
      if (!fits) continue;
      ASSERT_EQ(used.size(), usedVector->size());
      ASSERT_EQ(stretch->used.size(), used.size());
      ASSERT_EQ(stretch->arcs.size(), std::size_t(arcs));
      for (std::size_t k = 0; k < used.size(); ++k) {
        EXPECT_EQ(used[k].index, (*usedVector)[k].index);
        EXPECT_EQ(used[k].t0, (*usedVector)[k].t0);
        EXPECT_EQ(used[k].t1, (*usedVector)[k].t1);
        EXPECT_EQ(stretch->used[k].index, used[k].index);
        EXPECT_EQ(stretch->used[k].t0, used[k].t0);
        EXPECT_EQ(stretch->used[k].t1, used[k].t1);
        EXPECT_EQ(stretch->arcs[used[k].index].arc, (*vector)[used[k].index].arc);
      }
    }
  }
  // a damaged record (an arc shorter than its header): both forms refuse, the list left empty
  geo::Words bad = straightArcs(3);
  auto h = rec::load<rec::ArcHeader>(bad.data(), 2);
  h.length = 1;
  rec::store(bad.data(), h, 2);
  geo::ArcRefs list;
  list.push_back({nullptr, 0, 0, 0});
  EXPECT_FALSE(geo::arcList(bad.data()));
  EXPECT_FALSE(geo::arcList(bad.data(), list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(geo::uvStretch(bad.data(), geomrec::edgeLimits(1, 1, 0.0, 1.0).data()));
}

}  // namespace
