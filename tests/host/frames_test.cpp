// Query frames: CurrentModel restored at the close, the failure record, the log.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

// Runs query frames through giuope, giufin and giuclo, then reads back what they left in the
// current model, the list of closed frames and the log. A test opens a frame, writes its request
// into the GMACER block, may change the model or record a failure, and closes it. Frames, log and
// blocks are shared state, so each test starts from a reset and can check exact counts.
class Frame : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The array type admits only literals of 8 characters plus the terminator, so a name must be
// padded with blanks; the terminator is not copied.
void writeRequest(const char (&name)[9]) { std::memcpy(blk::gmacer(), name, 8); }
// Words are 4 bytes, counted from 0: the request fills words 0 and 1, and word 8 starts at byte
// 32.
I4& gmacerWord(int w) { return *reinterpret_cast<I4*>(blk::gmacer() + 4 * w); }

TEST_F(Frame, CloseRestoresTheCurrentModelOfTheOpenAndLogsTheRequest) {
  const I4 model = blk::currentModel();
  giuope();
  EXPECT_EQ(hosttest::openFrames(), 1);
  writeRequest("GIRSIZ  ");
  blk::currentModel() = model + 77;  // what a model change inside the query does
  giuclo(0);
  EXPECT_EQ(blk::currentModel(), model);
  EXPECT_EQ(hosttest::openFrames(), 0);
  const auto closed = hosttest::frames();
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].request, "GIRSIZ  ");
  EXPECT_EQ(closed[0].mode, 0);
  EXPECT_FALSE(closed[0].failed);
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Frame);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->routine, "GIUCLO");
  EXPECT_EQ(e->code, 0);
  EXPECT_EQ(e->text, "GIRSIZ  ");
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
}

TEST_F(Frame, NestedFramesCloseInnermostFirst) {
  blk::currentModel() = 11;
  giuope();
  writeRequest("OUTER   ");
  blk::currentModel() = 22;
  giuope();
  writeRequest("INNER   ");
  blk::currentModel() = 33;
  EXPECT_EQ(hosttest::openFrames(), 2);
  giuclo(1);
  // Each frame restores the model of its own opening: the inner one gives 22, not the outer's 11.
  EXPECT_EQ(blk::currentModel(), 22);
  // Both frames use the same block, where the inner query has written its name over the outer's.
  writeRequest("OUTER   ");
  giuclo(0);
  EXPECT_EQ(blk::currentModel(), 11);
  const auto closed = hosttest::frames();
  ASSERT_EQ(closed.size(), 2u);
  // Closed frames are listed in the order of closing, so the inner one comes first.
  EXPECT_EQ(closed[0].request, "INNER   ");
  EXPECT_EQ(closed[0].mode, 1);
  EXPECT_EQ(closed[1].request, "OUTER   ");
  EXPECT_EQ(hostlog::count(hostlog::Kind::Frame), 2u);
}

TEST_F(Frame, OpeningClearsGmacerWords17And42Only) {
  // Each word holds its own number plus 1000, so a cleared word and an untouched neighbour such as
  // 43 can be told apart.
  for (int w : {3, 4, 17, 42, 43}) gmacerWord(w) = 1000 + w;
  giuope();
  EXPECT_EQ(gmacerWord(17), 0);
  EXPECT_EQ(gmacerWord(42), 0);
  EXPECT_EQ(gmacerWord(3), 1003);
  EXPECT_EQ(gmacerWord(4), 1004);
  EXPECT_EQ(gmacerWord(43), 1043);
  giuclo(0);
}

TEST_F(Frame, GiufinRecordsTheFailureAsGmacerStoodThenAndAnswersWhetherItIsReported) {
  giuope();
  writeRequest("GSFAED; ");
  gmacerWord(3) = 200;
  gmacerWord(4) = 2;
  gmacerWord(5) = 1000042;
  gmacerWord(8) = 777;  // byte 32: outside the copy
  EXPECT_EQ(giufin(1997), 1);
  gmacerWord(4) = 9;  // later writes are not in the record
  giuclo(1);
  const auto closed = hosttest::frames();
  ASSERT_EQ(closed.size(), 1u);
  const auto& f = closed[0];
  EXPECT_TRUE(f.failed);
  EXPECT_EQ(f.ier, 1997);
  EXPECT_EQ(f.mode, 1);
  EXPECT_EQ(f.request, "GSFAED; ");
  // 32 bytes are words 0 to 7, so the words set at 3, 4 and 5 are inside the record.
  ASSERT_EQ(f.gmacer.size(), 32u);
  I4 words[8];
  std::memcpy(words, f.gmacer.data(), 32);
  EXPECT_EQ(words[3], 200);
  EXPECT_EQ(words[4], 2);
  EXPECT_EQ(words[5], 1000042);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.gmacer.data()), 8), "GSFAED; ");

  struct Case {
    bool reports;
    I4 ier, answer;
  };
  // The answer is 1 only for a nonzero code, negative ones included, while reporting is on. With
  // reporting off, 27 answers 0, yet the frame still records 27.
  for (const Case& c : {Case{true, 0, 0}, Case{true, -3, 1}, Case{false, 27, 0}, Case{false, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "reports " << c.reports << " ier " << c.ier);
    hosttest::setGiufinReports(c.reports);
    giuope();
    EXPECT_EQ(giufin(c.ier), c.answer);
    giuclo(1);
    EXPECT_EQ(hosttest::frames().back().ier, c.ier);
  }
  host::reset();  // reporting comes back on
  giuope();
  EXPECT_EQ(giufin(5), 1);
  giuclo(1);
}

TEST_F(Frame, MisuseWithoutAnOpenFrameIsWarnedAndChangesNothing) {
  blk::currentModel() = 5;
  giuclo(0);
  EXPECT_EQ(blk::currentModel(), 5);
  // Without a frame giufin still answers 1 for a nonzero code; it and the giuclo above log one
  // warning each.
  EXPECT_EQ(giufin(3), 1);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 2u);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Frame), 0u);
  EXPECT_TRUE(hosttest::frames().empty());

  // A reset drops open and closed frames alike.
  giuope();
  giuope();
  // Leaves one frame open and one closed, so the reset has both kinds to drop.
  giuclo(0);
  host::reset();
  EXPECT_EQ(hosttest::openFrames(), 0);
  EXPECT_TRUE(hosttest::frames().empty());
}

}  // namespace
