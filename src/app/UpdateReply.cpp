/*
 * Takes the HTTP framing off a reply that may be split at any byte, as a state machine driven by
 * mode_. Feed passes the bytes to the current mode: line modes gather a line in line_ through
 * TakeLine, and the complete line decides the next mode, while body modes hand their bytes to
 * Emit, which drops a leading byte-order mark. Start comes before each further reply, and Close
 * after the last bytes, since some bodies end only with the connection.
 */
#include "app/UpdateReply.h"

#include <algorithm>

namespace brakmoor {

namespace {

constexpr std::string_view kStatusStart = "HTTP/";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Takes off one LF and then one CR at most, so both "\r\n" and "\n" become the empty line that
// ends the headers and the trailers.
std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) {
    line.remove_suffix(1);
  }
  if (line.ends_with('\r')) {
    line.remove_suffix(1);
  }
  return line;
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Only a is lowered, and only its ASCII letters, so b must be given in lower case.
bool SameLetters(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == y; });
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

} // namespace

// Assigning a fresh object resets every field to its initializer, so a field added later needs no
// line here.
void UpdateReply::Start() { *this = UpdateReply(); }

// Takes what it uses off bytes. False means that the line needs more bytes or that the reply was
// refused; after true the caller reads line_ and must clear it before the next line.
bool UpdateReply::TakeLine(std::string_view &bytes) {
  const std::size_t lf = bytes.find('\n');
  const std::size_t length = lf == std::string_view::npos ? bytes.size() : lf + 1;
  // Tested before the append, so line_ never outgrows the limit, LF included: with 8190 bytes
  // held, a piece of 3 is refused.
  if (line_.size() + length > kMaxHeadLineBytes) {
    mode_ = Mode::Refused;
    line_.clear();
    bytes = {};
    return false;
  }
  line_.append(bytes.substr(0, length));
  bytes.remove_prefix(length);
  return lf != std::string_view::npos;
}

void UpdateReply::StatusLineRead() {
  // "HTTP/" and the version, a blank, the three-digit status, then a blank or nothing.
  const std::string_view line = WithoutLineEnd(line_);
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) {
    mode_ = Mode::Refused;
    return;
  }
  std::string_view status = line.substr(blank + 1);
  while (status.starts_with(' ')) {
    status.remove_prefix(1);
  }
  // "HTTP/1.1 200 OK" leaves "200 OK" here, which passes, while "2000" does not. The size is
  // tested first so that status[3] exists.
  const bool ok = status.starts_with("200") && (status.size() == 3 || status[3] == ' ');
  mode_ = ok ? Mode::Headers : Mode::Refused;
}

void UpdateReply::HeaderRead() {
  const std::string_view line = WithoutLineEnd(line_);
  if (line.empty()) {
    BodyBegins();
    return;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    return; // not a header line: nothing to learn from it
  }
  const std::string_view name = Trimmed(line.substr(0, colon));
  const std::string_view value = Trimmed(line.substr(colon + 1));
  if (SameLetters(name, "transfer-encoding")) {
    // The last coding applied is the one to undo first; only chunked is undone here.
    const std::size_t comma = value.rfind(',');
    const std::string_view last =
        Trimmed(comma == std::string_view::npos ? value : value.substr(comma + 1));
    // A later header of this name replaces the answer of an earlier one. "gzip, chunked" gives
    // "chunked".
    chunked_ = SameLetters(last, "chunked");
  } else if (SameLetters(name, "content-length")) {
    std::uint64_t length = 0;
    bool ok = !value.empty() && value.size() <= 18; // 18 digits cannot overflow
    for (const char c : value) {
      ok = ok && c >= '0' && c <= '9';
      // A character that is no digit may wrap here, which is defined for unsigned numbers; ok is
      // false by then, so the result is not used.
      length = length * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Until the body begins, remaining_ holds the length of an earlier header: the same length
    // twice is accepted, two different ones are not.
    if (!ok || (lengthGiven_ && length != remaining_)) {
      mode_ = Mode::Refused; // a length that cannot be trusted leaves no way to read the body
      return;
    }
    lengthGiven_ = true;
    remaining_ = length;
  }
}

// Runs at the empty line, when all headers are known, so their order does not matter.
void UpdateReply::BodyBegins() {
  if (chunked_) {
    mode_ = Mode::ChunkSize; // a length beside chunked coding counts for nothing
  } else if (lengthGiven_) {
    // An empty body ends at once: no further byte may come to move the mode on, and Close would
    // then call the reply incomplete.
    mode_ = remaining_ == 0 ? Mode::Ended : Mode::Length;
  } else {
    mode_ = Mode::UntilClose;
  }
}

void UpdateReply::ChunkSizeRead() {
  // Hex digits, then perhaps blanks and extensions after a semicolon, which are skipped.
  const std::string_view line = WithoutLineEnd(line_);
  std::uint64_t size = 0;
  std::size_t digits = 0;
  for (; digits < line.size() && HexDigit(line[digits]) >= 0; ++digits) {
    // Up to this bound the top four bits are clear, so one more digit fits: sixteen F digits are
    // read, a seventeenth refuses the reply.
    if (size > (UINT64_MAX >> 4)) {
      mode_ = Mode::Refused;
      return;
    }
    size = size * 16 + static_cast<std::uint64_t>(HexDigit(line[digits]));
  }
  const std::string_view rest = Trimmed(line.substr(digits));
  // "1A;x" gives 1 * 16 + 10 = 26 and the rest ";x", which is accepted; a line without a digit is
  // refused.
  if (digits == 0 || !(rest.empty() || rest.starts_with(';'))) {
    mode_ = Mode::Refused;
    return;
  }
  remaining_ = size;
  mode_ = size == 0 ? Mode::Trailers : Mode::ChunkData;
}

void UpdateReply::Emit(std::string_view body, std::string &text) {
  // Byte by byte while the start is undecided. markHeld_ lasts between calls, so a mark split over
  // arrivals or chunks is still found; at the first byte that does not fit, all held bytes become
  // text.
  while (!markDone_ && !body.empty()) {
    markHeld_ += body.front();
    body.remove_prefix(1);
    if (!kByteOrderMark.starts_with(markHeld_)) {
      text += markHeld_;
      markDone_ = true;
    } else if (markHeld_.size() == kByteOrderMark.size()) {
      markDone_ = true; // the mark itself is dropped
    }
  }
  text.append(body);
}

void UpdateReply::Feed(std::string_view bytes, std::string &text) {
  while (!bytes.empty()) {
    switch (mode_) {
    case Mode::Opening:
      // Stops at the first byte that does not fit. For "HTML", line_ becomes "HTM", which goes out
      // as bare text, and the "L" follows in the next round.
      while (!bytes.empty() && line_.size() < kStatusStart.size() &&
             kStatusStart.starts_with(line_)) {
        line_ += bytes.front();
        bytes.remove_prefix(1);
      }
      if (!kStatusStart.starts_with(line_)) {
        mode_ = Mode::Bare;
        const std::string held = std::move(line_);
        line_.clear();
        Emit(held, text);
      } else if (line_.size() == kStatusStart.size()) {
        mode_ = Mode::StatusLine; // line_ holds the status line's start
      }
      break;
    case Mode::StatusLine:
      if (TakeLine(bytes)) {
        StatusLineRead();
        line_.clear();
      }
      break;
    case Mode::Headers:
      if (TakeLine(bytes)) {
        HeaderRead();
        line_.clear();
      }
      break;
    case Mode::Bare:
    case Mode::UntilClose:
      Emit(bytes, text);
      bytes = {};
      break;
    case Mode::Length:
    case Mode::ChunkData: {
      // The minimum is taken in 64 bits and cannot exceed bytes.size(), so the cast loses nothing
      // even where size_t is narrower.
      const std::size_t take =
          static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, bytes.size()));
      Emit(bytes.substr(0, take), text);
      bytes.remove_prefix(take);
      remaining_ -= take;
      if (remaining_ == 0) {
        mode_ = mode_ == Mode::Length ? Mode::Ended : Mode::ChunkEnd;
      }
      break;
    }
    case Mode::ChunkSize:
      if (TakeLine(bytes)) {
        ChunkSizeRead();
        line_.clear();
      }
      break;
    case Mode::ChunkEnd:
      if (TakeLine(bytes)) {
        // Anything but a line end here means that the chunk did not have the size it named.
        mode_ = WithoutLineEnd(line_).empty() ? Mode::ChunkSize : Mode::Refused;
        line_.clear();
      }
      break;
    case Mode::Trailers:
      if (TakeLine(bytes)) {
        if (WithoutLineEnd(line_).empty()) {
          mode_ = Mode::Ended;
        }
        line_.clear();
      }
      break;
    case Mode::Ended:
    case Mode::Refused:
      bytes = {};
      break;
    }
  }
}

// A reply without a single byte also passes through Bare and counts as whole, with no text.
bool UpdateReply::Close(std::string &text) {
  if (mode_ == Mode::Opening) {
    // Fewer bytes than a status line's start, and the start of one: a bare reply after all.
    mode_ = Mode::Bare;
    const std::string held = std::move(line_);
    line_.clear();
    Emit(held, text);
  }
  switch (mode_) {
  case Mode::Bare:
  case Mode::UntilClose:
    if (!markDone_) {
      text += markHeld_; // the start of a mark, but not a whole one
      markDone_ = true;
    }
    return true;
  case Mode::Ended:
    return true;
  default:
    return false; // the headers, the length or the last chunk never came, or refused
  }
}

} // namespace brakmoor
