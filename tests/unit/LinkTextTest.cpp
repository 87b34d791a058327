/*
 * Pins down the text form of the link protocol: how numbers are written, how they are read back,
 * how a line is cut into words, and the exact bytes of the lines. Most tests walk a table of
 * inputs and expected results. The last one joins the steps: a line is built, split into words,
 * and its numbers read from those words. A change to a number's form therefore shows up both in
 * the number tests and in the line tests.
 */
#include "net/LinkText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace brakmoor {
namespace {

// One whole number with its two spellings. In str the place of the sign is kept, so 7 is " 7" and
// -5 is "-5"; plain has no blank in front.
struct IntForm {
  long long value;
  const char *str;
  const char *plain;
};

// Both ends of long long are in the table. LLONG_MIN has no positive counterpart, so a writer that
// negated the value before taking its digits would overflow there.
TEST(LinkNumbers, IntegerForms) {
  const IntForm cases[] = {
      {0, " 0", "0"},
      {7, " 7", "7"},
      {-5, "-5", "-5"},
      {32767, " 32767", "32767"},
      {-32768, "-32768", "-32768"},
      {LLONG_MAX, " 9223372036854775807", "9223372036854775807"},
      {LLONG_MIN, "-9223372036854775808", "-9223372036854775808"},
  };
  for (const IntForm &c : cases) {
    EXPECT_EQ(link::Str(c.value), c.str) << c.value;
    EXPECT_EQ(link::Plain(c.value), c.plain) << c.value;
  }
}

struct SingleForm {
  float value;
  const char *str;
};

// Values are rounded to 7 significant digits and the zero before the point is left out: 0.5 gives
// " .5". Negative zero is written like zero, with the blank. 16777216 has eight digits, so it
// rounds to 1677722 and a zero fills the last place, giving 16777220.
TEST(LinkNumbers, SingleForms) {
  const float inf = std::numeric_limits<float>::infinity();
  const SingleForm cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {3840.0f, " 3840"},
      {-450.0f, "-450"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {0.1f, " .1"}, // 0.100000001490116...
      {0.3f, " .3"}, // 0.300000011920929...
      {1753.5f, " 1753.5"},
      {-1753.5f, "-1753.5"},
      {100.25f, " 100.25"},
      {12345.67f, " 12345.67"}, // 12345.669921875
      {1234567.8f, " 1234568"}, // 1234567.75
      {1234567.5f, " 1234568"}, // exact tie: to the even digit
      {1234568.5f, " 1234568"}, // exact tie: to the even digit
      {-9999999.0f, "-9999999"},
      {0.000025f, " .000025"},
      {1e-7f, " .0000001"},
      // beyond screen sizes: still no exponent, zeros fill the places
      {16777216.0f, " 16777220"},
      {1e7f, " 10000000"},
      {FLT_MAX, " 340282300000000000000000000000000000000"},
      {-FLT_MAX, "-340282300000000000000000000000000000000"},
      {std::numeric_limits<float>::quiet_NaN(), " NaN"},
      {inf, " Inf"},
      {-inf, "-Inf"},
  };
  for (const SingleForm &c : cases) {
    EXPECT_EQ(link::StrSingle(c.value), c.str) << c.str;
    // The plain form is derived from the table instead of having its own column: one leading blank
    // is dropped, so " .5" gives ".5", while "-.25" stays as it is.
    const std::string plain = c.str[0] == ' ' ? c.str + 1 : c.str;
    EXPECT_EQ(link::PlainSingle(c.value), plain) << c.str;
  }
}

// Any float, written and read back, is the float rounded to 7 significant digits; the text is
// never in exponent form and holds at most 7 significant digits.
TEST(LinkNumbers, SingleFormReadsBackAsSevenDigitRounding) {
  // The fixed seed makes each run test the same bit patterns. The arithmetic is unsigned, so it
  // wraps at 2^32 without undefined behaviour.
  std::uint32_t seed = 12345;
  for (int n = 0; n < 200000; ++n) {
    seed = seed * 1664525u + 1013904223u;
    std::uint32_t bits = seed;
    if (n % 2 == 0) { // half of them at screen magnitudes: exponents 2^-10 .. 2^23
      // The mask keeps the sign and the 23 fraction bits and clears the exponent field. The new
      // field runs from 117 to 150; less the bias of 127 that is -10 to 23.
      bits = (bits & 0x807fffffu) | ((117u + (bits >> 8) % 34u) << 23);
    }
    float v;
    // Copying the bytes gives the float with these bits; reading bits through a float pointer
    // would break the aliasing rules.
    std::memcpy(&v, &bits, sizeof v);
    // The untouched odd rounds can hit an exponent field of all ones, which is an infinity or a
    // NaN and has no digits to compare.
    if (!std::isfinite(v)) {
      continue;
    }
    const std::string text = link::PlainSingle(v);
    char reference[64];
    std::snprintf(reference, sizeof reference, "%.7g", static_cast<double>(v));
    // "%.7g" may choose exponent form, so the two texts can differ while naming the same number.
    // Values are compared instead, and exactly: the same decimal number must give the same double.
    ASSERT_EQ(link::Val(text), std::strtod(reference, nullptr)) << text << " vs " << reference;
    ASSERT_EQ(text.find_first_not_of("-.0123456789"), std::string::npos) << text;
    // Skips the sign, the point and leading zeros, which are not significant. For a zero there is
    // no such digit, and the count below is left out.
    const std::size_t first = text.find_first_not_of("-.0");
    if (first != std::string::npos) {
      std::string significant = text.substr(first);
      std::erase(significant, '.');
      // Zeros at the end may only fill places: "16777220" leaves "1677722", which is 7 digits.
      while (!significant.empty() && significant.back() == '0') {
        significant.pop_back();
      }
      ASSERT_LE(significant.size(), 7u) << text;
    }
  }
}

// The text is a std::string, not a literal, so that the table can build inputs of thousands of
// digits.
struct ValCase {
  std::string text;
  double value;
};

// Reading stops at the first character that cannot continue the number, and the result is 0 when
// no digit came before it. So "1.2.3" ends at the second point and "4560# 120" at the '#'. Space,
// tab and LF are skipped, CR is not, which is why "\r5" gives 0 and "17\r" gives 17.
TEST(LinkNumbers, ValReadsTheLeadingNumber) {
  const ValCase cases[] = {
      {"  12abc", 12},
      {"-3.5#", -3.5},
      {"1,2", 1},
      {"#5", 0},
      {"", 0},
      {"   ", 0},
      {".5", 0.5},
      {"-.25", -0.25},
      {"1.2.3", 1.2},
      {"+7", 7},
      {"\t\n 9", 9},
      {"1 2\t3", 123},   // blanks inside the number are skipped
      {"- 4 . 5", -4.5}, // also after the sign and around the point
      {"17\r", 17},
      {"\r5", 0}, // CR is not a blank
      {"-", 0},
      {"+-5", 0},
      {"--5", 0},
      {"5-3", 5},
      {"1E5", 1}, // no exponent
      {"0x10", 0},
      {"007.50", 7.5},
      {"4560# 120", 4560},
      {std::string(5000, '0') + "42", 42},
      {"12345678901234567890123", 12345678901234567890123.0},
      {"1" + std::string(300, '0'), 1e300},
      {"1" + std::string(308, '0'), 1e308},
      {"." + std::string(400, '0') + "1", 0}, // below the smallest double
      {"3." + std::string(2000, '3'), 3.3333333333333333},
  };
  for (const ValCase &c : cases) {
    const double got = link::Val(c.text);
    EXPECT_EQ(got, c.value) << '"' << c.text.substr(0, 40) << '"';
    // Negative zero equals zero under ==, so the check above cannot tell them apart. Texts such as
    // "-" must give a zero without a sign.
    EXPECT_FALSE(got == 0 && std::signbit(got)) << '"' << c.text.substr(0, 40) << '"';
  }
  EXPECT_FALSE(std::signbit(link::Val("-0.000")));
}

// The largest double is about 1.8e308. The table above still reads 1e308, while 1e309 and 2e308
// here are too large and must throw rather than return infinity.
TEST(LinkNumbers, ValBeyondADoubleIsAStepFailure) {
  for (const std::string &text : {"1" + std::string(309, '0'), "-" + std::string(100000, '9'),
                                  "2" + std::string(308, '0') + ".5"}) {
    EXPECT_THROW(link::Val(text), StepFailure) << text.size();
  }
}

// One text read at two widths. With fits16 false and fits32 true the 16-bit read throws and the
// 32-bit read gives value.
struct IntegerRead {
  const char *text;
  long long value; // unused when it fails
  bool fits16;
  bool fits32;
};

// Rounding comes before the range check. "32767.4" becomes 32767 and fits 16 bits; "32767.5" is a
// tie, goes to the even 32768 and does not. On the other side "-32768.5" goes to the even -32768
// and still fits. "2.5000001" is no tie, so it gives 3.
TEST(LinkNumbers, IntegerReadsRoundHalfToEven) {
  const IntegerRead cases[] = {
      {"0.5", 0, true, true},
      {"1.5", 2, true, true},
      {"2.5", 2, true, true},
      {"3.5", 4, true, true},
      {"-2.5", -2, true, true},
      {"-3.5", -4, true, true},
      {"2.5000001", 3, true, true},
      {"13\r", 13, true, true},
      {"32767.4", 32767, true, true},
      {"-32768.5", -32768, true, true},
      {"32767.5", 32768, false, true},
      {"-32769", -32769, false, true},
      {"2147483647", 2147483647, false, true},
      {"2147483647.5", 0, false, false},
      {"-2147483648.5", -2147483648LL, false, true},
      {"99999999999999999999", 0, false, false},
  };
  for (const IntegerRead &c : cases) {
    if (c.fits16) {
      EXPECT_EQ(link::ValInt16(c.text).Get(), c.value) << c.text;
    } else {
      EXPECT_THROW(link::ValInt16(c.text), StepFailure) << c.text;
    }
    if (c.fits32) {
      EXPECT_EQ(link::ValInt32(c.text), c.value) << c.text;
    } else {
      EXPECT_THROW(link::ValInt32(c.text), StepFailure) << c.text;
    }
  }
}

struct SplitCase {
  const char *name;
  std::string text;
  std::vector<std::string> written; // slots 0.. written; the rest keep "old"
};

// Each blank ends a word, so two blanks in a row leave an empty word between them, and a CR stays
// part of its word. Words after the eleventh are dropped, not packed into the last slot.
TEST(LinkWords, SplitWordsAtEachBlank) {
  const SplitCase cases[] = {
      {"link line", "SETVAR 13 1\r", {"SETVAR", "13", "1\r"}},
      {"one word", "START\r", {"START\r"}},
      {"empty text", "", {""}},
      {"blank at start", " a", {"", "a"}},
      {"two blanks", "a  b", {"a", "", "b"}},
      {"blank at end", "a ", {"a", ""}},
      {"only blanks", "   ", {"", "", "", ""}},
      {"tab is no blank", "a\tb c", {"a\tb", "c"}},
      {"str forms", "CREATE  2, 4560# 120\r", {"CREATE", "", "2,", "4560#", "120\r"}},
      {"eleven words",
       "1 2 3 4 5 6 7 8 9 10 11",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
      {"eleven and a blank",
       "1 2 3 4 5 6 7 8 9 10 11 ",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
      {"twelve words",
       "1 2 3 4 5 6 7 8 9 10 11 12",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
      {"thirteen words",
       "1 2 3 4 5 6 7 8 9 10 11 12 13\r",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
      {"empty eleventh",
       "1 2 3 4 5 6 7 8 9 10  12",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", ""}},
  };
  for (const SplitCase &c : cases) {
    // The same text is split into a table of 11 slots and one of 21. Both must get the same words,
    // which shows that the limit of eleven does not come from the size of the table.
    Table<std::string, 11> words;
    Table<std::string, 21> lobby;
    for (int i = 0; i < 21; ++i) {
      // Slots are filled beforehand so that one left alone by the split differs from one set to an
      // empty word.
      lobby[i] = "old";
      if (words.Has(i)) {
        words[i] = "old";
      }
    }
    link::SplitWords(c.text, words);
    link::SplitWords(c.text, lobby);
    for (int i = 0; i < 21; ++i) {
      const std::string expected =
          i < static_cast<int>(c.written.size()) ? c.written[static_cast<std::size_t>(i)] : "old";
      if (words.Has(i)) {
        EXPECT_EQ(words[i], expected) << c.name << " slot " << i;
      }
      EXPECT_EQ(lobby[i], expected) << c.name << " lobby slot " << i;
    }
  }
}

// Some lines use the plain number form and others the form with a sign place. In "CREATE  2, 4560#
// 120" one blank belongs to the keyword and the next to the 2; a negative number has its minus
// where that blank would be.
TEST(LinkLines, EachLineIsCompleteWithItsCr) {
  const std::pair<std::string, const char *> cases[] = {
      {link::FriendLine(3840.0f, 0.0f), "FRIEND 3840 0\r"},
      {link::FriendLine(-22.5f, 0.25f), "FRIEND -22.5 .25\r"},
      {link::PlayerLaserLine(3840.0f, 0.0f), "PL_LSR 3840 0\r"},
      {link::PlayerLaserLine(1234567.8f, 12345.67f), "PL_LSR 1234568 12345.67\r"},
      {link::EnemyLaserLine(17), "EN_LSR  17\r"},
      {link::EnemyLaserLine(0), "EN_LSR  0\r"},
      {link::CreateLine(2, 4560.0f, 120), "CREATE  2, 4560# 120\r"},
      {link::CreateLine(3, -450.5f, -7), "CREATE  3,-450.5#-7\r"},
      {link::CreateLine(1, 0.5f, 0), "CREATE  1, .5# 0\r"},
      {link::SetVarLine(13, 1), "SETVAR 13 1\r"},
      {link::SetVarLine(12, -32768), "SETVAR 12 -32768\r"},
      {link::SetLevelLine(3), "SETLEVEL 3\r"},
      {link::StartLine(), "START\r"},
      {link::DiedLine(), "DIED\r"},
  };
  for (const auto &[line, expected] : cases) {
    EXPECT_EQ(line, expected);
  }
}

// What one side writes, the other reads back through SplitWords and Val.
TEST(LinkLines, PositionsReadBackFromTheirWords) {
  Table<std::string, 11> words;
  // Both values are exact in binary and need no more than 7 digits, so they come back unchanged.
  link::SplitWords(link::FriendLine(4567.25f, -0.125f), words);
  EXPECT_EQ(words[0], link::kFriend);
  EXPECT_EQ(link::Val(words[1]), 4567.25);
  EXPECT_EQ(link::Val(words[2]), -0.125);
  // The CR stays on the last word, and the number before it is still read because Val stops there.
  EXPECT_EQ(words[2].back(), link::kLineEnd);

  // The line splits into "CREATE", "", "5,", "12345.67#" and "95\r". The blank of the number form
  // makes the empty second word, so the values start at index 2.
  link::SplitWords(link::CreateLine(5, 12345.67f, 95), words);
  EXPECT_EQ(words[0], link::kCreate);
  EXPECT_EQ(words[1], "");
  EXPECT_EQ(link::ValInt16(words[2]).Get(), 5);
  // The float holds 12345.669921875, but the text carries 7 digits, so the reader gets the double
  // nearest to 12345.67.
  EXPECT_EQ(link::Val(words[3]), 12345.67);
  EXPECT_EQ(link::ValInt16(words[4]).Get(), 95);
}

} // namespace
} // namespace brakmoor
