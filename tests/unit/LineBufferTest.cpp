#include "common/LineBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brakmoor {
namespace {

std::vector<std::string> Drain(LineBuffer &buffer) {
  std::vector<std::string> lines;
  std::string line;
  while (buffer.Next(line)) {
    lines.push_back(line);
  }
  return lines;
}

TEST(LineBuffer, TakesCompleteLinesInOrderAndHoldsTheTail) {
  LineBuffer buffer('\r', 64);
  ASSERT_TRUE(buffer.Append("FRIEND 10 20\rPL_LSR 10 20\rSTA"));
  EXPECT_EQ(Drain(buffer), (std::vector<std::string>{"FRIEND 10 20\r", "PL_LSR 10 20\r"}));
  EXPECT_EQ(buffer.Held(), 3u);
  ASSERT_TRUE(buffer.Append("RT\r"));
  EXPECT_EQ(Drain(buffer), (std::vector<std::string>{"START\r"}));
  EXPECT_EQ(buffer.Held(), 0u);
}

TEST(LineBuffer, SplitAtEveryPositionGivesTheSameLines) {
  const std::string text = "a\nbc\n\ndef\ng";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    LineBuffer buffer('\n', 64);
    std::vector<std::string> lines;
    buffer.Append(text.substr(0, cut));
    for (const auto &l : Drain(buffer)) {
      lines.push_back(l);
    }
    buffer.Append(text.substr(cut));
    for (const auto &l : Drain(buffer)) {
      lines.push_back(l);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a\n", "bc\n", "\n", "def\n"})) << "cut " << cut;
    EXPECT_EQ(buffer.Held(), 1u);
  }
}

TEST(LineBuffer, TheTailIsBoundedButCompleteLinesOfAnyLengthPass) {
  LineBuffer buffer('\r', 8);
  // A long arrival is fine as long as what is left after its last terminator fits.
  ASSERT_TRUE(buffer.Append(std::string(100, 'x') + "\r12345678"));
  EXPECT_EQ(Drain(buffer).size(), 1u);
  EXPECT_EQ(buffer.Held(), 8u);
  // One more byte without a terminator passes the limit: the buffer gives up.
  EXPECT_FALSE(buffer.Append("9"));
  EXPECT_TRUE(buffer.Overflowed());
  EXPECT_EQ(buffer.Held(), 0u);
  EXPECT_FALSE(buffer.Append("\r"));
  EXPECT_TRUE(Drain(buffer).empty());
  // A new connection starts clean.
  buffer.Clear();
  ASSERT_TRUE(buffer.Append("ok\r"));
  EXPECT_EQ(Drain(buffer), (std::vector<std::string>{"ok\r"}));
}

TEST(LineBuffer, FeedHandsOutLinesUntilAHandlerClearsAndStartsCleanAfterAnOverflow) {
  LineBuffer buffer('\r', 8);
  std::vector<std::string> seen;
  // The second line's handler ends the connection: the third line of the arrival is not handled.
  EXPECT_TRUE(buffer.Feed("A\rB\rC\rD", [&](const std::string &line) {
    seen.push_back(line);
    if (line == "B\r") {
      buffer.Clear();
    }
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"A\r", "B\r"}));
  EXPECT_EQ(buffer.Held(), 0u);

  seen.clear();
  EXPECT_FALSE(buffer.Feed("123456789", [&](const std::string &line) { seen.push_back(line); }));
  EXPECT_FALSE(buffer.Overflowed()) << "an overflow leaves the buffer ready for a new connection";
  EXPECT_TRUE(buffer.Feed("E\r", [&](const std::string &line) { seen.push_back(line); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"E\r"}));
}

} // namespace
} // namespace brakmoor
