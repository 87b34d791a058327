#pragma once

#include "platform/DemoStore.h"

#include <functional>

namespace brakmoor {

// Demos on the real file system; the recent games lie in one folder, named by the local time
// they started ("game-<stamp>-<n>"), so that their names sort oldest first.
class NativeDemoStore : public DemoStore {
public:
  // stamp: the local time now, as digits that sort as the time does ("20270103-204106").
  NativeDemoStore(std::string recentFolder, std::function<std::string()> stamp)
      : recentFolder_(std::move(recentFolder)), stamp_(std::move(stamp)) {}
  std::unique_ptr<DemoSink> Create(const std::string &path) override;
  std::unique_ptr<DemoSink> CreateRecent(int keep) override;
  std::optional<std::vector<std::uint8_t>> Read(const std::string &path) override;

  static constexpr char kExtension[] = ".bmdemo";

private:
  std::string recentFolder_;
  std::function<std::string()> stamp_;
};

} // namespace brakmoor
