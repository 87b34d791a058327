#pragma once

#include "platform/Services.h"

namespace brakmoor {

// Files of the real file system, beside the program. Backslashes of the game's paths become the
// system's separator.
class NativeFiles : public Files {
public:
  explicit NativeFiles(std::string folder) : folder_(std::move(folder)) {}
  std::string ProgramFolder() const override { return folder_; }
  std::unique_ptr<BinaryFile> OpenRead(const std::string &path) override;
  bool Exists(const std::string &path) const override;
  static std::string SystemPath(const std::string &path);

private:
  std::string folder_;
};

} // namespace brakmoor
