/*
 * In-memory files and game pads for running the program without real ones. Files are read straight
 * from stored byte vectors, with counts of openings and of readers still open. Pad events wait in
 * a queue until Poll applies them in order, updating the pad state that IsDown and Position read.
 */
#include "platform/sim/Fakes.h"

#include <algorithm>

namespace brakmoor::sim {

namespace {
// Holds references to the bytes and the open count, so both must outlive the reader.
class MemoryFile : public BinaryFile {
public:
  // The size is taken at opening, as a real file's is; the bytes may shrink afterwards.
  MemoryFile(const std::vector<std::uint8_t> &bytes, int &openNow)
      : bytes_(bytes), size_(static_cast<std::int64_t>(bytes.size())), openNow_(openNow) {
    ++openNow_;
  }
  ~MemoryFile() override { --openNow_; }
  bool Seek(std::int64_t position) override {
    // Positions count from 1, and one past the end is allowed: a 10-byte file takes 1 to 11. A
    // refused seek leaves the offset as it was.
    if (position < 1 || position > Size() + 1) {
      return false;
    }
    offset_ = position - 1;
    return true;
  }
  std::vector<std::uint8_t> Read(std::size_t n) override {
    // Clamped to the bytes there now, not to Size(): if 10 bytes shrank to 4, a read at offset 7
    // returns nothing and sets the offset to 4.
    const std::size_t begin = std::min(bytes_.size(), static_cast<std::size_t>(offset_));
    const std::size_t end = std::min(bytes_.size(), begin + n);
    std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(begin),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(end));
    offset_ = static_cast<std::int64_t>(end);
    return out;
  }
  std::int64_t Size() const override { return size_; }

private:
  const std::vector<std::uint8_t> &bytes_;
  std::int64_t size_;
  int &openNow_;
  std::int64_t offset_ = 0;
};
} // namespace

std::unique_ptr<BinaryFile> MemoryFiles::OpenRead(const std::string &path) {
  auto it = files.find(path);
  if (it == files.end() || unreadable.count(path) != 0) {
    return nullptr;
  }
  ++opens;
  auto file = std::make_unique<MemoryFile>(it->second, openNow);
  // Cut only after the reader has taken its size, so Size() still reports the old length. The
  // stored bytes themselves shrink, so later openings see the short file.
  if (auto cut = shrinkAfterOpen.find(path); cut != shrinkAfterOpen.end()) {
    it->second.resize(std::min(it->second.size(), cut->second));
  }
  return file;
}

} // namespace brakmoor::sim

namespace brakmoor::sim {

void FakeGamepad::Poll() {
  ++polls;
  // A callback may queue more: those wait for the next poll.
  std::vector<Event> events;
  events.swap(queued_);
  // State changes event by event: with a press and release in one poll, the callback sees the
  // button down, but IsDown is false afterwards.
  for (const Event &e : events) {
    switch (e.kind) {
    case Kind::Plug:
      pads_[e.id];
      slots_.Arrive(e.id);
      break;
    case Kind::Unplug:
      pads_.erase(e.id);
      slots_.Leave(e.id);
      break;
    case Kind::Press:
      // Without this check, indexing would create a pad that was never plugged in.
      if (pads_.count(e.id) != 0) {
        pads_[e.id].down.insert(e.button);
        const int slot = slots_.SlotOf(e.id);
        // A pad without a slot still records its buttons but raises no callback.
        if (slot >= 0 && onButtonDown) {
          onButtonDown(slot, e.button);
        }
      }
      break;
    case Kind::Release:
      if (pads_.count(e.id) != 0) {
        pads_[e.id].down.erase(e.button);
      }
      break;
    case Kind::Move:
      if (pads_.count(e.id) != 0) {
        pads_[e.id].axes[e.axis] = e.value;
      }
      break;
    }
  }
}

const FakeGamepad::Pad *FakeGamepad::InSlot(int slot) const {
  const auto it = pads_.find(slots_.IdIn(slot));
  return it == pads_.end() ? nullptr : &it->second;
}

bool FakeGamepad::IsDown(int slot, Button button) const {
  const Pad *pad = InSlot(slot);
  return pad != nullptr && pad->down.count(button) != 0;
}

int FakeGamepad::Position(int slot, Axis axis) const {
  const Pad *pad = InSlot(slot);
  if (pad == nullptr) {
    return 0;
  }
  const auto it = pad->axes.find(axis);
  return it == pad->axes.end() ? 0 : it->second;
}

} // namespace brakmoor::sim
