// The display copy of a face (kldcfa, kldcfac) and the keyword parser of its option texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boundaries/boundaries.h"
#include "host/gutil/gutiltest.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/rt.h"
#include "support/refusal.h"

namespace {

class FaceCopy : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

I4 number(I4 pointer) {
  I4 n = 0, ier = 0;
  giurec(pointer, n, ier);
  return n;
}
I4 pointerOf(I4 n) {
  I4 p = 0, ier = 0;
  giucnz(n, p, ier);
  return p;
}
std::vector<I4> parts(I4 pointer) {
  I4 n = 0;
  lectp0(pointer, n);
  std::vector<I4> out(static_cast<std::size_t>(n));
  if (n > 0) lectp1(pointer, n, out.data());
  return out;
}

// A face of the box copied in colour 5: a new face of colour 5, shown, on a new plane, with
// new edges on that plane, the source untouched; exactly the three listing lines.
TEST_F(FaceCopy, KldcfaCopiesABoxFace) {
  const auto b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 source = b.faces[4];
  const std::string before = hosttest::describe(source);
  const std::string caller = "ISS102";
  I4 copy = -1;
  rt::capture(6);
  kldcfa(number(source), 5, caller.data(), copy, I4(caller.size()));
  const std::string out = rt::captured(6);
  ASSERT_NE(copy, 0);
  const I4 face = pointerOf(copy);
  I4 type = 0, subtype = 0;
  lectyp(face, type, subtype);
  EXPECT_EQ(type, 6);
  const auto look = k7gutil::test::entry(face);
  ASSERT_TRUE(look.has_value());
  EXPECT_EQ(look->colour, 5);
  EXPECT_TRUE(look->displayed);
  I4 support = 0, supportType = 0, oldSupport = 0, oldType = 0;
  recfon(face, support, supportType);
  recfon(source, oldSupport, oldType);
  EXPECT_EQ(supportType, 4);
  EXPECT_NE(support, oldSupport);
  const auto edges = parts(face), oldEdges = parts(source);
  ASSERT_EQ(edges.size(), oldEdges.size());
  for (std::size_t k = 0; k < edges.size(); ++k) {
    EXPECT_NE(edges[k], oldEdges[k]);
    I4 on = 0, onType = 0;
    recfon(edges[k], on, onType);
    EXPECT_EQ(on, support);
  }
  EXPECT_EQ(hosttest::describe(source), before);
  EXPECT_TRUE(hosttest::checkStore().empty());
  EXPECT_TRUE(hosttest::faceOutput());  // switched back on
  char id[72];
  lecide(face, 0, id, 72);
  const std::string expected = " KLDCFA EST APPELEE PAR : ISS102  \n"
                               " KLDCFA A CREE LA FACE  : " + std::string(id, 10) + " IGRA= " + std::to_string(face) +
                               " JELE= " + std::to_string(copy) + "\n" +
                               "                 PAR DUPLICATION DE IGRA= " + std::to_string(source) + " JELE= " +
                               std::to_string(number(source)) + "\n";
  EXPECT_EQ(out, expected);
}

// The option list and its defaults: colour, pointer mode (face given and answered as a
// pointer), each list passed whole as the caller's words; lists without pairs and unknown
// tags leave the defaults.
TEST_F(FaceCopy, KldcfaOptionLists) {
  struct Case {
    std::vector<I4> list;
    I4 colour;
    bool pointers;
  } cases[] = {{{-5, 1, 7, 3, 1}, 7, true},  {{-3, 2, 0}, 0, false},   {{-1}, 0, false},
               {{-2, 1}, 0, false},          {{-5, 9, 4, 3, 2}, 0, false}, {{-4, 1, 8, 3}, 8, false},
               {{11}, 11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list[0]);
    host::reset();
    const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
    const I4 source = b.faces[0];
    I4 copy = 0;
    rt::capture(6);
    kldcfa(c.pointers ? source : number(source), *c.list.data(), "T", copy, 1);
    rt::captured(6);
    ASSERT_NE(copy, 0);
    const I4 face = c.pointers ? copy : pointerOf(copy);
    I4 type = 0, subtype = 0;
    lectyp(face, type, subtype);
    EXPECT_EQ(type, 6);
    EXPECT_EQ(k7gutil::test::entry(face)->colour, c.colour);
  }
}

// A failure answers new face 0, leaves the model as it was and traces IER x 100 + stage.
TEST_F(FaceCopy, KldcfaFailureAnswersZero) {
  const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
  (void)b;
  I4 copy = 77;
  hostlog::clear();
  kldcfa(999999, 3, "X", copy, 1);
  EXPECT_EQ(copy, 0);
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "KLDCFA  ");
  EXPECT_EQ(t->code, 2701);
}

// Each allocation refused in turn: new face 0, no table left, nothing left in the model.
TEST_F(FaceCopy, KldcfaRefusals) {
  hostmodel::Box b{};
  std::size_t elements = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        b = hostmodel::box({0, 0, 0}, {1, 1, 1});
        elements = hosttest::liveCount();
        hostlog::clear();
      },
      [&] {
        I4 copy = 0;
        rt::capture(6);
        kldcfa(number(b.faces[2]), 4, "R", copy, 1);
        rt::captured(6);
        if (copy != 0) return I4{0};
        EXPECT_EQ(hosttest::liveCount(), elements);
        const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
        return t != nullptr && t->text == "KLDCFA  " ? t->code / 100 : I4{-1};
      },
      36);
}

// The option text: colour, pointer mode and visibility in either order; values cut to 10
// characters; an empty text leaves the defaults; a given support is used and given back.
TEST_F(FaceCopy, KldcfacOptionTexts) {
  struct Case {
    std::string options;
    I4 colour;
    bool pointers;
  } cases[] = {{"/COL=7/MODE=IGRA/VISU=NO", 7, true},
               {"/VISU=NO/COL=7", 7, false},
               {"/MODE=igra", 0, false},
               {"", 0, false},
               {"/COL=", 0, false},
               {"/MODE=IGRAIGRAIGRA/COL=2", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    host::reset();
    const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
    I4 support = 0, copy = 0;
    const I4 source = c.pointers ? b.faces[1] : number(b.faces[1]);
    rt::capture(6);
    kldcfac(source, c.options.data(), "C", support, copy, I4(c.options.size()), 1);
    rt::captured(6);
    ASSERT_NE(copy, 0);
    const I4 face = c.pointers ? copy : pointerOf(copy);
    EXPECT_EQ(k7gutil::test::entry(face)->colour, c.colour);
    I4 on = 0, onType = 0;
    recfon(face, on, onType);
    EXPECT_EQ(c.pointers ? on : number(on), support);
    EXPECT_NE(on, b.planes[1]);
  }
  // A support given: no support made, the edges on it.
  host::reset();
  const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 support = number(b.planes[1]), copy = 0;
  const std::size_t planes = hosttest::liveCount(4);
  rt::capture(6);
  kldcfac(number(b.faces[1]), "", "C", support, copy, 0, 1);
  rt::captured(6);
  ASSERT_NE(copy, 0);
  EXPECT_EQ(hosttest::liveCount(4), planes);
  EXPECT_EQ(support, number(b.planes[1]));
  I4 on = 0, onType = 0;
  recfon(pointerOf(copy), on, onType);
  EXPECT_EQ(on, b.planes[1]);
}

// The parser takes out what it reads.
TEST_F(FaceCopy, KeywordParser) {
  struct Case {
    std::string text, keyword;
    char entry;  // i parli4, p paripo, e parexi, c parlch
    I4 mode, flagIn;
    I4 answer;        // value or position
    I4 flag;          // parexi, parlch
    std::string value;  // parlch, 4 characters
    std::string rest;
    I4 result;
  } cases[] = {
      {"A/COL=12B", "/COL=", 'i', 0, 0, 12, 0, "", "AB", 0},
      {"/COL=-3X", "/COL=", 'i', 0, 0, 0, 0, "", "=-3X", 0},
      {"X/COL=", "/COL=", 'i', 0, 0, 0, 0, "", "X", 0},
      {"/COL=ZZ", "/COL=", 'i', 0, 0, 0, 0, "", "=ZZ", 0},
      {"NONE", "/COL=", 'i', 0, 0, 0, 0, "", "NONE", 0},
      {"", "/COL=", 'i', 0, 0, 0, 0, "", "", 1},
      {"AB/K", "/K  ", 'p', 0, 0, 3, 0, "", "AB", 0},
      {"AB/K", "/K", 'e', 0, 0, 0, -1, "", "AB", 0},
      {"AB", "/K", 'e', 1, -1, 0, -1, "", "AB", 0},
      {"AB/K", "/K", 'e', 2, 0, 0, 0, "", "AB", 0},
      {"AB", "/K", 'e', 3, -1, 0, -1, "", "AB", 0},
      {"AB", "/K", 'e', 3, 0, 0, 0, "", "AB", 0},
      {"/M=AB/C=1", "/M=", 'c', 0, 0, 0, -1, "AB  ", "/C=1", 0},
      {"X/M=ABCDEFG", "/M=", 'c', 0, 0, 0, -1, "ABCD", "XEFG", 0},
      {"/M=", "/M=", 'c', 0, 0, 0, -1, "    ", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + c.keyword + " " + c.entry);
    std::string text = c.text + "########";
    I4 length = I4(c.text.size()), answer = -9, flag = c.flagIn;
    char value[4] = {'?', '?', '?', '?'};
    I4 result = -1;
    const I4 kl = I4(c.keyword.size());
    switch (c.entry) {
      case 'i': result = parli4(text.data(), length, c.keyword.data(), answer, I4(text.size()), kl); break;
      case 'p': result = paripo(text.data(), length, c.keyword.data(), answer, I4(text.size()), kl); break;
      case 'e': result = parexi(text.data(), length, c.keyword.data(), c.mode, flag, I4(text.size()), kl); break;
      default:
        result = parlch(text.data(), length, c.keyword.data(), "/", c.mode, flag, 4, value, I4(text.size()), kl, 1, 4);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(text.substr(0, std::size_t(length)), c.rest);
    if (c.entry == 'i' || c.entry == 'p') {
      EXPECT_EQ(answer, c.answer);
    } else {
      EXPECT_EQ(flag, c.flag);
    }
    if (c.entry == 'c') {
      EXPECT_EQ(std::string(value, 4), c.value);
    }
  }
}

}  // namespace
