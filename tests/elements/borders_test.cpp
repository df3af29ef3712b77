// Border-edge chains between two face sets: itmxfa1 (with itmxfa2).

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <vector>

#include "classify/points.h"
#include "elements/borders.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// SetUp resets the host before the test body runs. Element numbers belong to the model built after
// the latest reset, so a test that resets again inside a loop must build its box anew before it
// uses numbers.
class Borders : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

using Corner = std::array<long, 3>;
using Ends = std::pair<Corner, Corner>;

// Rounding to whole numbers lets corners be compared with ==. This suits boxes with whole-number
// corners, where 0.9999999 and 1.0 both become 1; corners less than half a unit apart could fall
// together.
Corner corner(const R8* p) { return {std::lround(p[0]), std::lround(p[1]), std::lround(p[2])}; }

// The box's model edges by the element number of their synonym, with their two corners.
std::map<I4, Ends> wiresOf(const hostmodel::Box& box) {
  // A model edge is met once from each of its two faces under the same synonym, so the second
  // visit overwrites the first entry and the map ends with one entry per model edge.
  std::map<I4, Ends> out;
  for (const auto& face : box.edges)
    for (const I4 e : face) {
      I4 synonym = 0;
      EXPECT_EQ(recsyn(e, synonym), 0);
      R8 a[3], b[3];
      EXPECT_TRUE(cls::edgeEnds(e, a, b));
      out[hostmodel::num(synonym)] = {corner(a), corner(b)};
    }
  return out;
}

// Model edges (synonym numbers) shared by a face of each set.
std::set<I4> borderOf(const hostmodel::Box& box, const std::vector<int>& first, const std::vector<int>& second) {
  // Both sets are reduced to synonym numbers and then intersected, independently of itmxfa1. For
  // {4} against {0, 2} this leaves two edges, those where z = 0 meets x = 0 and y = 0.
  auto wires = [&](const std::vector<int>& faces) {
    std::set<I4> s;
    for (int f : faces)
      for (const I4 e : box.edges[std::size_t(f)]) {
        I4 synonym = 0;
        recsyn(e, synonym);
        s.insert(hostmodel::num(synonym));
      }
    return s;
  };
  const auto a = wires(first), b = wires(second);
  std::set<I4> out;
  for (I4 w : a)
    if (b.count(w)) out.insert(w);
  return out;
}

struct Result {
  // Both codes start at -1, so a 0 seen afterwards was written by the call.
  I4 status = -1, ier = -1;
  GrowList edges{}, senses{};
  std::vector<I4> edgeList, senseList;
};

Result run(I4 solid, const std::vector<I4>& first, const std::vector<I4>& second) {
  Result r;
  std::byte* base = blk::data().base;
  // The two lists share one base address, and the same base is needed afterwards to read their
  // entries. The tables stay allocated after the copy into vectors, so the caller still has to
  // call release().
  r.status = itmxfa1(solid, first.data(), I4(first.size()), second.data(), I4(second.size()), base, r.edges, base,
                     r.senses, r.ier);
  // Positions in a grow list run from 1 to count inclusive.
  for (I4 k = 1; k <= r.edges.count; ++k) r.edgeList.push_back(growlist::entryAtPosition<I4>(base, r.edges, k));
  for (I4 k = 1; k <= r.senses.count; ++k) r.senseList.push_back(growlist::entryAtPosition<I4>(base, r.senses, k));
  return r;
}

// A zero handle means no table was made and is skipped. The handles are not cleared here, so a
// result should be released once.
void release(Result& r) {
  if (r.edges.handle != 0) detes(r.edges.handle);
  if (r.senses.handle != 0) detes(r.senses.handle);
}

std::vector<I4> numbers(const hostmodel::Box& box, const std::vector<int>& faces) {
  std::vector<I4> out;
  for (int f : faces) out.push_back(hostmodel::num(box.faces[std::size_t(f)]));
  return out;
}

TEST_F(Borders, Chains) {
  // In the first case the faces of each set meet at one corner: of the cube's 12 edges, 3 lie
  // inside each set, which leaves 6 between them in a closed ring.
  struct Case {
    const char* what;
    std::vector<int> first, second;
    std::size_t count;
    bool closed;
  };
  // faces: 0 x = 0, 1 x = 1, 2 y = 0, 3 y = 1, 4 z = 0, 5 z = 1
  for (const Case& c : std::vector<Case>{{"three against three", {0, 2, 4}, {1, 3, 5}, 6, true},
                                        {"second set first in the solid", {1, 3, 5}, {0, 2, 4}, 6, true},
                                        {"one face against its four neighbours", {4}, {0, 1, 2, 3}, 4, true},
                                        {"an open chain", {4}, {0, 2}, 2, false},
                                        {"one edge", {0}, {2}, 1, false},
                                        {"no common edge", {0}, {1}, 0, false}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
    const auto wires = wiresOf(box);
    Result r = run(hostmodel::num(box.volume), numbers(box, c.first), numbers(box, c.second));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.ier, 0);
    // These two checks stop the test on a mismatch, because the chain walk below indexes both
    // lists with the same k.
    ASSERT_EQ(r.edgeList.size(), c.count);
    ASSERT_EQ(r.senseList.size(), c.count);
    // The comparison as sets ignores order, which the chain walk checks separately; the size check
    // above exposes an edge listed twice.
    EXPECT_EQ(std::set<I4>(r.edgeList.begin(), r.edgeList.end()), borderOf(box, c.first, c.second));
    if (c.count == 0) {
      EXPECT_EQ(r.edges.handle, 0);
    }
    // each edge taken in its sense, the chain runs from the end of one to the start of the
    // next; a closed chain also closes
    auto oriented = [&](std::size_t k) {
      const Ends w = wires.at(r.edgeList[k]);
      EXPECT_TRUE(r.senseList[k] == 1 || r.senseList[k] == -1);
      // Sense -1 swaps the two ends, so first is where the chain enters the edge and second is
      // where it leaves.
      return r.senseList[k] == 1 ? w : Ends{w.second, w.first};
    };
    // With 6 closed edges k runs from 0 to 5 and the modulo joins the last to the first; with 2
    // open edges just k = 0 is compared. Writing k + 1 on the left avoids subtracting from an
    // unsigned size of 0.
    for (std::size_t k = 0; k + 1 < r.edgeList.size() + (c.closed ? 1 : 0); ++k)
      EXPECT_EQ(oriented(k).second, oriented((k + 1) % r.edgeList.size()).first) << "edges " << k << " and " << k + 1;
    EXPECT_EQ(wb::WorkBaseNesting, 0);
    release(r);
  }
}

TEST_F(Borders, FirstSetKnownByItsFaces) {
  // a face of another solid in the first list: the first set is still the three faces
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto other = hostmodel::box({5, 0, 0}, {6, 1, 1});
  std::vector<I4> first;
  first.reserve(4);
  // The foreign face goes to the front of the list, so judging the set by its first entry alone
  // would not find the box's faces.
  first.push_back(hostmodel::num(other.faces[0]));
  for (I4 n : numbers(box, {0, 2, 4})) first.push_back(n);
  Result r = run(hostmodel::num(box.volume), first, numbers(box, {1, 3, 5}));
  EXPECT_EQ(r.ier, 0);
  EXPECT_EQ(std::set<I4>(r.edgeList.begin(), r.edgeList.end()), borderOf(box, {0, 2, 4}, {1, 3, 5}));
  EXPECT_EQ(r.edgeList.size(), 6u);
  release(r);
}

TEST_F(Borders, Failures) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  struct Case {
    const char* what;
    I4 solid;
    std::vector<I4> first;
    // m2 is passed as the count of the second list in place of its real size, which is how a
    // negative count gets in. Both cases share IER 27 and differ by the code in the trace.
    I4 m2, ier, code;
  };
  const std::vector<I4> one = numbers(box, {0});
  for (const Case& c : std::vector<Case>{{"not a solid", hostmodel::num(box.planes[0]), one, 1, 27, 2701},
                                        {"negative count", hostmodel::num(box.volume), one, -1, 27, 2705}}) {
    SCOPED_TRACE(c.what);
    // Clearing the log ensures that the last trace read below comes from this case.
    hostlog::clear();
    const std::vector<I4> second = numbers(box, {2});
    Result r;
    std::byte* base = blk::data().base;
    r.status = itmxfa1(c.solid, c.first.data(), I4(c.first.size()), second.data(), c.m2, base, r.edges, base, r.senses, r.ier);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.ier, c.ier);
    EXPECT_EQ(r.edges.handle, 0);
    EXPECT_EQ(r.senses.count, 0);
    EXPECT_EQ(wb::WorkBaseNesting, 0);
    // The pointer must be checked with an ASSERT, since the next two lines dereference it.
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ITMXFA1;");
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
  }
}

TEST_F(Borders, Refusals) {
  // The model is rebuilt by the first callback and used by the others, so the numbers and the
  // result live outside all three.
  I4 solid = 0;
  std::vector<I4> first, second;
  Result r;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        solid = hostmodel::num(box.volume);
        first = numbers(box, {4});
        second = numbers(box, {0, 2});
      },
      [&] {
        r = run(solid, first, second);
        EXPECT_EQ(wb::WorkBaseNesting, 0);
        if (r.ier != 0) {
          // A call that reports an error must hand back no tables, which is why the handles are
          // checked before the release callback could hide a leftover.
          EXPECT_EQ(r.edges.handle + r.senses.handle + r.edges.count, 0);
        }
        return r.ier;
      },
      36, [&] { release(r); });
}

}  // namespace
