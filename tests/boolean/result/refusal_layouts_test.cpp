// Every allocation of a whole Boolean (through sweope) refused in turn, on layouts it
// answers: two boxes flush on a face plane, and a box minus a blind hole from its top.
// Each refusal answers IER 36, or phase 3's retry absorbs it and the right result comes;
// the operands stay as they were (their volumes, the number of live elements, every
// element of theirs as described by the host); no work table is alive afterwards but the
// failure element list, which then holds this run's failure or nothing.

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/result/fixture.h"
#include "booltools/state.h"
#include "platform/sysserv.h"
#include "support/sweope.h"
#include "support/moving.h"
#include "support/refusal.h"

namespace {

using namespace p5test;
constexpr double kPi = std::numbers::pi;

struct Layout {
  const char* name;
  I4 opcode;
  std::function<std::pair<I4, I4>()> operands;  // element pointers
  double volume;
};

const std::vector<Layout>& layouts() {
  static const std::vector<Layout> all{
      {"flush boxes, union", 1,
       [] {
         return std::pair{hostmodel::box({0, 0, 0}, {2, 2, 2}).volume,
                          hostmodel::box({1, 0, 0.5}, {3, 1, 1.5}).volume};
       },
       9.0},
      {"box minus a blind hole from its top", 3,
       [] {
         return std::pair{hostmodel::box({0, 0, 0}, {10, 10, 10}).volume,
                          hostmodel::halvedCylinder({5, 5, 4}, {5, 5, 12}, 3).volume};
       },
       1000.0 - 54.0 * kPi},
  };
  return all;
}

// sweope on the pair; answers IER and the result elements (pointers).
I4 boolean(I4 opcode, I4 a, I4 b, std::vector<I4>& results) { return testsupport::sweopeOf(opcode, a, b, results); }

// The host's description of an element and of every element below it through its parts,
// without the work-zone word: the loader's scratch word, which every load writes (and
// clears first), whatever the Boolean answers.
void describeTree(I4 element, std::set<I4>& seen, std::vector<std::string>& out) {
  if (!seen.insert(element).second) return;
  std::string d = hosttest::describe(element);
  if (const std::size_t at = d.find("] work "); at != std::string::npos)
    d.erase(at + 1, d.find_first_of(' ', at + 7) - (at + 1));
  out.push_back(d);
  for (const I4 part : testsupport::partsOf(element)) describeTree(part, seen, out);
}
std::vector<std::string> describeOperands(I4 a, I4 b, std::set<I4>* numbers = nullptr) {
  std::set<I4> seen;
  std::vector<std::string> out;
  describeTree(a, seen, out);
  describeTree(b, seen, out);
  if (numbers)
    for (const I4 p : seen) numbers->insert(num(p));
  return out;
}

bool tableLive(I4 handle) {
  for (const auto& t : hosttest::liveTables())
    if (t.handle == handle) return true;
  return false;
}

// After a failed run: the failure element list is empty or holds a failure of this run (a
// live table, entries that name elements of this host: the operands' faces for a face pair).
void expectOwnFailure(const std::set<I4>& operandNumbers) {
  const bt::FailureElementList& f = bt::failureElements;
  if (f.handle == 0) {
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    return;
  }
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  EXPECT_TRUE(tableLive(f.handle));
  EXPECT_EQ(f.taken, 1);
  EXPECT_TRUE(f.mode == 1 || f.mode == 2) << f.mode;
  const I4* entries = reinterpret_cast<const I4*>(blk::dataWord(f.start));
  for (I4 k = 0; k < f.countA + f.countB; ++k) {
    I4 pointer = 0, e = 0;
    EXPECT_EQ(giucnz(entries[k], pointer, e), 0) << "entry " << k + 1 << " names " << entries[k];
    if (f.mode == 2) {
      EXPECT_TRUE(operandNumbers.count(entries[k])) << "face " << entries[k];
    }
  }
}

void refuseEachAllocation(const Layout& c) {
  ZORK7_SKIP_WHOLE_BOOLEAN_REFUSALS_WHEN_MOVING();
  SCOPED_TRACE(c.name);
  I4 a = 0, b = 0;
  std::size_t elements = 0;
  double volumes[2] = {0, 0};
  std::vector<std::string> described;
  std::set<I4> operandNumbers;
  std::vector<I4> results;
  I4 ier = 0;
  auto right = [&] {
    if (results.size() != 1) return false;
    const Written w = check(results[0]);
    return std::abs(w.reading.volume - c.volume) <= 1e-4 * c.volume;
  };
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        isterz1();
        std::tie(a, b) = c.operands();
        elements = hosttest::liveCount();
        volumes[0] = testsupport::readSolid(a).volume;
        volumes[1] = testsupport::readSolid(b).volume;
        operandNumbers.clear();
        described = describeOperands(a, b, &operandNumbers);
      },
      [&] {
        ier = boolean(c.opcode, a, b, results);
        return ier;
      },
      ier::kAllocationRefused,
      [&] {
        EXPECT_TRUE(hosttest::checkStore().empty());
        EXPECT_TRUE(hosttest::checkMemory().empty());
        EXPECT_NEAR(testsupport::readSolid(a).volume, volumes[0], 1e-9 * volumes[0]);
        EXPECT_NEAR(testsupport::readSolid(b).volume, volumes[1], 1e-9 * volumes[1]);
        if (ier != 0) {
          EXPECT_TRUE(results.empty());
          EXPECT_EQ(hosttest::liveCount(), elements);
          const std::vector<std::string> now = describeOperands(a, b);
          EXPECT_EQ(now.size(), described.size());
          for (std::size_t k = 0; k < now.size() && k < described.size(); ++k)
            EXPECT_EQ(now[k], described[k]);
          expectOwnFailure(operandNumbers);
        } else {
          EXPECT_TRUE(right());
          EXPECT_EQ(bt::failureElements.handle, 0);
          EXPECT_EQ(hosttest::liveTableCount(), 0u);
        }
        EXPECT_EQ(wb::WorkBaseNesting, 0);
      },
      [&] { return right(); }, [] { return std::size_t(bt::failureElements.handle != 0 ? 1 : 0); });
  EXPECT_GT(requests, 0);
}

TEST(BooleanRefusals, EachAllocationRefusedInTheUnionOfFlushBoxes) { refuseEachAllocation(layouts()[0]); }

TEST(BooleanRefusals, EachAllocationRefusedInTheBoxMinusABlindHole) { refuseEachAllocation(layouts()[1]); }

}  // namespace
