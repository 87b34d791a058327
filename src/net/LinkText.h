#pragma once

#include "common/Int16.h"
#include "common/NetWords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brakmoor {

// Lines of the game link. Every line ends with a single CR; one byte per character.
namespace link {

inline constexpr char kLineEnd = '\r';

// The first word of each line.
inline constexpr std::string_view kFriend = "FRIEND";
inline constexpr std::string_view kPlayerLaser = "PL_LSR";
inline constexpr std::string_view kEnemyLaser = "EN_LSR";
inline constexpr std::string_view kCreate = "CREATE";
inline constexpr std::string_view kSetVar = "SETVAR";
inline constexpr std::string_view kSetLevel = "SETLEVEL";
inline constexpr std::string_view kStart = "START";
inline constexpr std::string_view kDied = "DIED";

// Words of a line: SplitWords fills slots 0..10.
inline constexpr int kWordSlots = kNetWordCount;

// --- Number texts ---------------------------------------------------------------------------

// An integer in the plain form: the decimal digits, "-" before a negative value, no blank.
std::string Plain(long long v);
// An integer in the Str form: a blank before a value of 0 or more.
std::string Str(long long v);

// A single-precision value in the plain form: at most 7 significant digits (correctly rounded,
// an exact tie to the even digit), trailing zeros of the fraction dropped, no point for a whole
// value, no digit before the point below 1 (".5", "-.25"). Never an exponent, at any magnitude:
// Val reads no exponent, so the peer reads back what we wrote (1e7 is "10000000", the largest
// float 39 digits). -0 is "0". NaN is "NaN", infinities "Inf" and "-Inf" (Val reads them as 0).
std::string PlainSingle(float v);
// The same in the Str form: a blank before a value of 0 or more (and before NaN and Inf).
std::string StrSingle(float v);

// Reads the number at the start of text: blanks (space, tab, LF) are skipped wherever they
// are, before the number and between its characters ("1 2" is 12); then an optional sign,
// digits and one "."; reading stops at the first other character (",", "#", CR, a letter, a
// second "." or sign). No exponent is read ("1E5" is 1). Text without a number is 0. Any number
// of digits is read without loss beyond double rounding; a value beyond the range of a double
// is a StepFailure, a value too small for one is 0.
double Val(std::string_view text);
// Val rounded half to even into a 16-bit or 32-bit integer; a value that does not fit is a
// StepFailure.
Int16 ValInt16(std::string_view text);
std::int32_t ValInt32(std::string_view text);

// --- Words ----------------------------------------------------------------------------------

// Splits text at each blank (char 32) into words[0..10]. The text is not trimmed: two blanks in
// a row give an empty word, a blank at the start an empty word 0, a blank at the end an empty
// last word; a CR ending the line stays on the last word. Slot 10 takes the 11th word and the
// words after it are dropped. Slots after the last one written keep what they held.
template <std::size_t N> void SplitWords(std::string_view text, Table<std::string, N> &words) {
  static_assert(N >= static_cast<std::size_t>(kWordSlots), "SplitWords writes slots 0..10");
  std::string_view rest = text;
  for (int i = 0; i < kWordSlots; ++i) {
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) {
      words[i] = std::string(rest);
      return;
    }
    words[i] = std::string(rest.substr(0, blank));
    rest.remove_prefix(blank + 1);
  }
}

// --- Lines (each complete, with its CR) -----------------------------------------------------

// "FRIEND x y": the local ship's Left and Top.
std::string FriendLine(float left, float top);
// "PL_LSR x y": the local ship's Left and Top as its laser fires.
std::string PlayerLaserLine(float left, float top);
// "EN_LSR j": enemy j fires its laser (Str form: "EN_LSR  17").
std::string EnemyLaserLine(int enemy);
// "CREATE t,x#s": an enemy of type t at Left x with speed s, each in the Str form.
std::string CreateLine(int type, float left, int speed);
std::string SetVarLine(int variable, std::int32_t value);
std::string SetLevelLine(int level);
std::string StartLine();
std::string DiedLine();

} // namespace link
} // namespace brakmoor
