// Helpers of the Boolean driver tests: option lists, a result list over a caller's array,
// the phases scripted through the driver's phase table (each call logged with the code it
// received), and a fixture that starts from an empty host and puts the library's
// process-wide words back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/state.h"
#include "booltools/booltools.h"
#include "booltools/state.h"
#include "elements/registry.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"
#include "report/glue.h"
#include "report/rptobject.h"
#include "shared/blocks.h"
#include "support/sound.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace bdtest {

inline I4 num(I4 pointer) { return hostmodel::num(pointer); }

// ---- option lists ----
struct Option {
  I2 tag;
  I4 value;
  I2 length = 2;
};
inline constexpr I2 kAsMany = INT16_MIN;  // the count of options given
// Word 1 the count, then each option: its header (length, tag) and its value words.
inline std::vector<std::uint64_t> optionList(const std::vector<Option>& options, I2 count = kAsMany) {
  std::vector<std::uint64_t> words(1, std::uint64_t(std::uint16_t(count == kAsMany ? I2(options.size()) : count)));
  for (const Option& o : options) {
    words.push_back(std::uint64_t(std::uint16_t(o.length)) | std::uint64_t(std::uint16_t(o.tag)) << 16);
    words.push_back(std::uint64_t(std::uint32_t(o.value)));
    for (I2 k = 2; k < o.length; ++k) words.push_back(0);
  }
  words.push_back(0);
  return words;
}

// ---- a caller's result list ----
struct ResultList {
  I4* array = hosttest::area<I4>(4);
  GrowList header{0, 0, 0, 0, 2};

  I4 entry(I4 k) const { return growlist::entryAtPosition<I4>(array, header, k); }
  std::vector<I4> entries() const {
    std::vector<I4> out;
    for (I4 k = 1; k <= header.count; ++k) out.push_back(entry(k));
    return out;
  }
  // A table holding the given entries, as a caller's list that is not empty.
  void hold(const std::vector<I4>& values) {
    ASSERT_EQ(altes(array, 2, I4(values.size()) + 1, header.start, header.handle), 0);
    header.capacity = I4(values.size()) + 1;
    header.count = I4(values.size());
    for (I4 k = 1; k <= header.count; ++k) growlist::entryAtPosition<I4>(array, header, k) = values[std::size_t(k - 1)];
  }
  void release() {
    if (header.handle != 0) detes(header.handle);
    header = GrowList{0, 0, 0, 0, 2};
  }
};

// ---- scripted phases ----
struct PhaseCall {
  std::string phase;  // "1" .. "6"
  I4 code;            // the code it received (phase 6: the skin count)
  I4 count1, count2;
};

struct Script {
  std::vector<PhaseCall> calls;
  // What each phase does beyond logging; IER 0 when not set.
  std::function<void(I4 code, I& ier)> phase1, phase2;
  std::function<void(I4 code, I4* result, GrowList& produced, ResultCounts& counts, I& ier)> skins;  // 3 and 4
  std::function<void(I4 code, I4* volumes, ResultCounts& counts, I4 phase4, I& ier)> phase5;
  std::function<void(I4 skinCount, I4* result, GrowList& list, I& ier)> phase6;
};
Script& script();

// Lays `volumes` as a pass's produced list in groups of the given sizes, as phases 3 and 4
// do: a table in the caller's result array.
// A refused table answers IER 36.
inline void produce(I4* result, GrowList& produced, ResultCounts& counts, const std::vector<I4>& volumes,
                    ResultCounts groups, I4& ier) {
  const I4 n = I4(volumes.size());
  if (n > 0) {
    if (altes(result, 2, n, produced.start, produced.handle) != 0) {
      ier = 36;
      return;
    }
    produced.capacity = n;
  }
  for (I4 k = 1; k <= n; ++k) growlist::entryAtPosition<I4>(result, produced, k) = volumes[std::size_t(k - 1)];
  produced.count = n;
  counts = groups;
}

// ---- the current report ----
struct Record {
  I4 type;                 // 1 deletion, 2 absorption, 3 creation, 4 modification; 0 inactive
  I4 number;               // old element of a modification, created element of a creation
  std::vector<I4> listed;  // its listed elements' numbers
};
inline std::vector<Record> reportRecords() {
  std::vector<Record> out;
  I4 n = 0;
  istenb(n);
  for (I4 p = 1; p <= n; ++p) {
    Record r{};
    I4 e = 0, count = 0, kind = 0, type = 0, number = 0, info = 0;
    istere(p, r.type, e);
    if (r.type == 4) isterm0(p, count, kind, type, r.number, e);
    if (r.type == 3) isterc0(p, kind, type, r.number, info, count, e);
    if (r.type == 1) isterd0(p, count, e);
    for (I4 i = 1; i <= count; ++i) {
      isterli(p, i, kind, type, number, e);
      r.listed.push_back(number);
    }
    out.push_back(r);
  }
  return out;
}

void installScript();

inline std::vector<I4> traceCodes(const std::string& text) {
  std::vector<I4> codes;
  for (const hostlog::Entry& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.text == text) codes.push_back(e.code);
  return codes;
}

// ---- fixture ----
class Boolean : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  void TearDown() override {
    bd::phases() = bd::builtPhases();
    script() = Script{};
    while (wb::WorkBaseNesting > 0) istdel();
    isterz1();  // a failure's record must not outlive the host's memory
    for (I4& s : bt::DebugSwitchTable) s = 0;
    I4 off = 0, value = 0;
    swcxr1(1, off);
    swcrep(1, value);
    ZORRptObject::EndReport();
  }
};

// Phases scripted: every phase logs its call and does what the script says.
class Scripted : public Boolean {
 protected:
  void SetUp() override {
    Boolean::SetUp();
    installScript();
  }
  std::vector<std::string> phaseCodes() const {
    std::vector<std::string> out;
    for (const PhaseCall& c : script().calls) out.push_back(c.phase + ":" + std::to_string(c.code));
    return out;
  }
};

}  // namespace bdtest
