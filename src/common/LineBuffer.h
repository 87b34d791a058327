#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brakmoor {

// Bytes in, complete lines out. A protocol reader appends each arrival and takes every complete
// line (with its terminator) in order; the text after the last terminator is held for the next
// arrival. The held text is bounded: an arrival that would make the tail longer than the limit
// without a terminator marks the buffer overflowed, drops what it held, and yields no more lines
// until it is cleared.
class LineBuffer {
public:
  LineBuffer(char terminator, std::size_t limit) : terminator_(terminator), limit_(limit) {}

  // Adds an arrival. Returns false when the held tail would pass the limit (the buffer is then
  // overflowed and empty).
  bool Append(std::string_view bytes) {
    if (overflowed_) {
      return false;
    }
    // Only the part after the last terminator is held after the lines are taken.
    const std::size_t lastEnd = bytes.rfind(terminator_);
    const std::size_t tail = lastEnd == std::string_view::npos ? PendingTail() + bytes.size()
                                                               : bytes.size() - lastEnd - 1;
    if (tail > limit_) {
      Overflow();
      return false;
    }
    if (pos_ > 0 && pos_ == data_.size()) {
      data_.clear();
      pos_ = 0;
    }
    data_.append(bytes);
    return true;
  }

  // Takes the next complete line, terminator included; false when none is complete.
  bool Next(std::string &line) {
    const std::size_t end = data_.find(terminator_, pos_);
    if (end == std::string::npos) {
      Compact();
      return false;
    }
    line.assign(data_, pos_, end + 1 - pos_);
    pos_ = end + 1;
    return true;
  }

  // Appends an arrival and hands every complete line to onLine, in order, each before the next
  // is taken: a handler that clears the buffer ends the round. Returns false on an overflow; the
  // buffer is then cleared, and the caller ends the connection.
  template <typename OnLine> bool Feed(std::string_view bytes, OnLine &&onLine) {
    if (!Append(bytes)) {
      Clear();
      return false;
    }
    std::string line;
    while (Next(line)) {
      onLine(line);
    }
    return true;
  }

  // Forgets everything held, and an overflow: a new connection starts clean.
  void Clear() {
    data_.clear();
    pos_ = 0;
    overflowed_ = false;
  }

  bool Overflowed() const { return overflowed_; }
  // Bytes held and not yet taken as lines.
  std::size_t Held() const { return data_.size() - pos_; }

private:
  // The length of the text after the last terminator among the bytes not yet taken.
  std::size_t PendingTail() const {
    const std::size_t lastEnd = data_.rfind(terminator_);
    if (lastEnd == std::string::npos || lastEnd < pos_) {
      return data_.size() - pos_;
    }
    return data_.size() - lastEnd - 1;
  }
  void Compact() {
    if (pos_ > 0) {
      data_.erase(0, pos_);
      pos_ = 0;
    }
  }
  void Overflow() {
    data_.clear();
    pos_ = 0;
    overflowed_ = true;
  }

  char terminator_;
  std::size_t limit_;
  std::string data_;
  std::size_t pos_ = 0; // where the next line starts
  bool overflowed_ = false;
};

} // namespace brakmoor
