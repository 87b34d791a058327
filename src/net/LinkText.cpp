/*
 * Turns numbers into the texts that travel in link lines, reads such texts back, and joins them
 * with the keywords into complete lines. The line builders at the end take their number texts from
 * the plain functions or from the variants that put a blank before a non-negative value, and
 * append the CR. In the other direction Val does all the parsing, and the two integer readers only
 * round its result. Nothing here keeps state between calls.
 */
#include "net/LinkText.h"

#include "common/Rounding.h"
#include "platform/TcpSocket.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace brakmoor::link {

namespace {

constexpr int kSingleDigits = 7; // significant digits of a single-precision number text

// A double has at most 309 digits before the point.
constexpr std::size_t kMaxWholeDigits = 309;

// CR is not a blank here, so Val stops at the CR that ends a line.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string WithBlank(std::string plain) { return plain.starts_with('-') ? plain : " " + plain; }

} // namespace

std::string Plain(long long v) { return std::to_string(v); }

std::string Str(long long v) { return WithBlank(Plain(v)); }

std::string PlainSingle(float v) {
  if (std::isnan(v)) {
    return "NaN";
  }
  if (std::isinf(v)) {
    return v > 0 ? "Inf" : "-Inf";
  }
  if (v == 0) {
    return "0"; // also -0
  }
  // "d.dddddde+XX": the 7 digits of the exact binary value, correctly rounded (locale-free).
  char sci[32];
  // Widening a float to double is exact, so the only rounding happens in this call: 1234.5 gives
  // "1.234500e+03".
  const auto [end, ec] = std::to_chars(sci, sci + sizeof sci, static_cast<double>(v),
                                       std::chars_format::scientific, kSingleDigits - 1);
  if (ec != std::errc{}) {
    return "0"; // cannot happen: 32 bytes hold any double in this form
  }
  const std::string_view text(sci, static_cast<std::size_t>(end - sci));
  const bool negative = text.front() == '-';
  const std::size_t e = text.find('e');
  if (e == std::string_view::npos || e + 1 >= text.size()) {
    return "0"; // cannot happen: the form always has an exponent
  }
  std::string digits;
  for (const char c : text.substr(0, e)) {
    if (IsDigit(c)) {
      digits.push_back(c);
    }
  }
  // from_chars accepts a minus sign but no plus sign, so the plus is skipped first.
  const std::string_view exponentText = text.substr(text[e + 1] == '+' ? e + 2 : e + 1);
  int exponent = 0;
  if (std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent)
          .ec != std::errc{}) {
    return "0"; // cannot happen, as above
  }
  // Zeros dropped here that belong before the point come back as padding below: 1e7 shrinks to "1"
  // and gets seven zeros again.
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }

  // Lay the digits out around the point: `whole` of them stand before it.
  const int whole = exponent + 1;
  const int count = static_cast<int>(digits.size());
  std::string out = negative ? "-" : "";
  // 0.025 has the digits "25" and exponent -2, so whole is -1 and one zero follows the point:
  // ".025". 1234.5 has "12345" and whole 4, so the last branch splits it into "1234.5".
  if (whole <= 0) {
    out += '.';
    out.append(static_cast<std::size_t>(-whole), '0');
    out += digits;
  } else if (whole >= count) {
    out += digits;
    out.append(static_cast<std::size_t>(whole - count), '0');
  } else {
    out += std::string_view(digits).substr(0, static_cast<std::size_t>(whole));
    out += '.';
    out += std::string_view(digits).substr(static_cast<std::size_t>(whole));
  }
  return out;
}

std::string StrSingle(float v) { return WithBlank(PlainSingle(v)); }

// Collects bare digits on both sides of the point, then converts them in one go: " -1 2.50,7"
// leaves "12" and "5" and gives -12.5. A blank does not end a number, so pass one word at a time:
// "10 20" reads as 1020.
double Val(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string whole, fraction;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsBlank(c)) {
      continue;
    }
    if (IsDigit(c)) {
      if (point) {
        fraction.push_back(c);
      } else if (!whole.empty() || c != '0') { // leading zeros add nothing
        whole.push_back(c);
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A fraction of zeros becomes empty here, so "-0.0" leaves through the next test as 0 without a
  // sign.
  while (!fraction.empty() && fraction.back() == '0') {
    fraction.pop_back();
  }
  if (whole.empty() && fraction.empty()) {
    return 0.0;
  }
  // Leading zeros were not stored, so 310 digits mean at least 1e309, above the largest double.
  if (whole.size() > kMaxWholeDigits) {
    throw StepFailure("number out of range");
  }

  const std::string number = (whole.empty() ? "0" : whole) + "." + fraction;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::fixed);
  (void)end;
  // One error code covers too large and too small. A stored whole part starts with a nonzero
  // digit, so that value is at least 1 and can only be too large.
  if (ec == std::errc::result_out_of_range) {
    if (!whole.empty()) {
      throw StepFailure("number out of range");
    }
    return 0.0; // a fraction too small for a double
  }
  if (ec != std::errc{}) {
    return 0.0; // cannot happen: the text is digits around one point
  }
  return negative ? -value : value; // not 0 here: some digit was not a zero
}

Int16 ValInt16(std::string_view text) { return RoundToInt16(Val(text)); }

std::int32_t ValInt32(std::string_view text) { return RoundToInt32(Val(text)); }

std::string FriendLine(float left, float top) {
  return std::string(kFriend) + " " + PlainSingle(left) + " " + PlainSingle(top) + kLineEnd;
}

std::string PlayerLaserLine(float left, float top) {
  return std::string(kPlayerLaser) + " " + PlainSingle(left) + " " + PlainSingle(top) + kLineEnd;
}

// For an enemy number of 0 or more the two blanks make SplitWords leave word 1 empty and put the
// number in word 2.
std::string EnemyLaserLine(int enemy) {
  return std::string(kEnemyLaser) + " " + Str(enemy) + kLineEnd;
}

// Type 2, left 1200.5 and speed 30 give "CREATE  2, 1200.5# 30" and the CR; Val stops at the comma
// and at the "#".
std::string CreateLine(int type, float left, int speed) {
  return std::string(kCreate) + " " + Str(type) + "," + StrSingle(left) + "#" + Str(speed) +
         kLineEnd;
}

// The plain form keeps the blanks single, so SplitWords puts the variable in word 1 and the value
// in word 2.
std::string SetVarLine(int variable, std::int32_t value) {
  return std::string(kSetVar) + " " + Plain(variable) + " " + Plain(value) + kLineEnd;
}

std::string SetLevelLine(int level) {
  return std::string(kSetLevel) + " " + Plain(level) + kLineEnd;
}

std::string StartLine() { return std::string(kStart) + kLineEnd; }

std::string DiedLine() { return std::string(kDied) + kLineEnd; }

} // namespace brakmoor::link
