#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brakmoor {

// A demo file being written: each write reaches the file at once, so that a program that is
// killed or crashes keeps what was written.
class DemoSink {
public:
  virtual ~DemoSink() = default;
  virtual void Write(const std::vector<std::uint8_t> &bytes) = 0;
};

// Where demos are kept: a file the player names, and the folder of the player's recent games.
class DemoStore {
public:
  virtual ~DemoStore() = default;
  // nullptr when the file cannot be made.
  virtual std::unique_ptr<DemoSink> Create(const std::string &path) = 0;
  // A new file in the recent games' folder; the oldest beyond keep of them are removed.
  virtual std::unique_ptr<DemoSink> CreateRecent(int keep) = 0;
  // A whole file; nothing when it cannot be read.
  virtual std::optional<std::vector<std::uint8_t>> Read(const std::string &path) = 0;
};

} // namespace brakmoor
