#include "app/UpdateConfig.h"

#include "common/Step.h"
#include "net/LinkText.h"

namespace brakmoor {

namespace {

constexpr std::string_view kBuildFile = "build.file:";
constexpr std::string_view kBuildNoMusic = "build.nomusic:";
constexpr std::string_view kBuildMajor = "build.major:";
constexpr std::string_view kIrcServerAddr = "irc.server_addr:";
constexpr std::string_view kNewsTitle = "news.title:";
constexpr std::string_view kNewsText = "news.text:";

// The value after key when the line begins with it.
bool Value(std::string_view line, std::string_view key, std::string_view &value) {
  if (!line.starts_with(key)) {
    return false;
  }
  value = line.substr(key.size());
  return true;
}

} // namespace

void ReadConfigLine(std::string_view line, int buildNumber, UpdateAddresses &addresses,
                    std::vector<UpdateEffect> &effects) {
  using Kind = UpdateEffect::Kind;
  std::string_view value;
  // A CR before the LF stays in every value; only the lobby host loses its LF.
  if (Value(line, kBuildFile, value)) {
    addresses.buildURL = value;
  }
  if (Value(line, kBuildNoMusic, value)) {
    addresses.build_nomusicURL = value;
  }
  if (Value(line, kBuildMajor, value)) {
    // A number too large for a double names no build: the line is skipped.
    RunStep([&] {
      if (link::Val(value) > buildNumber) {
        effects.push_back({Kind::OfferUpdate, addresses.buildURL, addresses.build_nomusicURL});
      }
    });
  }
  if (Value(line, kIrcServerAddr, value)) {
    // A host name holds no blank, CR or LF: one left around it by a CR LF line end or a careless
    // edit would make the lobby unreachable, and a value with nothing else names no host.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!value.empty() && blank(value.back())) {
      value.remove_suffix(1);
    }
    while (!value.empty() && blank(value.front())) {
      value.remove_prefix(1);
    }
    if (!value.empty()) {
      effects.push_back({Kind::IrcServer, std::string(value), {}});
    }
  }
  if (Value(line, kNewsTitle, value)) {
    effects.push_back({Kind::NewsTitle, {}, {}});
  }
  if (Value(line, kNewsText, value)) {
    effects.push_back({Kind::NewsText, std::string(value), {}});
  }
}

std::vector<UpdateEffect> ReadConfig(std::string_view reply, int buildNumber) {
  UpdateConfigReader reader;
  reader.Start(buildNumber);
  std::vector<UpdateEffect> effects = reader.Feed(reply);
  const std::vector<UpdateEffect> last = reader.Finish();
  effects.insert(effects.end(), last.begin(), last.end());
  return effects;
}

void UpdateConfigReader::Start(int buildNumber) {
  buildNumber_ = buildNumber;
  reply_.Start();
  lines_.Clear();
  addresses_ = {};
  skipping_ = false;
}

void UpdateConfigReader::ReadHeld(std::vector<UpdateEffect> &effects) {
  std::string line;
  while (lines_.Next(line)) {
    // A line that arrived whole is held to the same limit as one that arrived in pieces.
    if (line.size() - 1 <= kMaxLineBytes) {
      ReadConfigLine(line, buildNumber_, addresses_, effects);
    }
  }
}

std::vector<UpdateEffect> UpdateConfigReader::Feed(std::string_view bytes) {
  std::vector<UpdateEffect> effects;
  std::string text;
  reply_.Feed(bytes, text);
  ReadText(text, effects);
  if (reply_.Ended()) {
    ReadTail(effects);
  }
  return effects;
}

void UpdateConfigReader::ReadText(std::string_view bytes, std::vector<UpdateEffect> &effects) {
  // Piece by piece up to each LF, so that an overlong line costs only itself.
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    const std::size_t length = lf == std::string_view::npos ? bytes.size() : lf + 1;
    const std::string_view piece = bytes.substr(0, length);
    const bool ended = lf != std::string_view::npos;
    bytes.remove_prefix(length);
    if (skipping_) {
      skipping_ = !ended;
      continue;
    }
    if (!lines_.Append(piece)) {
      lines_.Clear();
      skipping_ = !ended;
      continue;
    }
    ReadHeld(effects);
  }
}

void UpdateConfigReader::ReadTail(std::vector<UpdateEffect> &effects) {
  if (!skipping_ && lines_.Held() > 0 && lines_.Append("\n")) {
    std::string line;
    if (lines_.Next(line)) {
      line.pop_back(); // the LF was ours, not the reply's
      ReadConfigLine(line, buildNumber_, addresses_, effects);
    }
  }
  lines_.Clear();
  skipping_ = false;
}

std::vector<UpdateEffect> UpdateConfigReader::Finish() {
  std::vector<UpdateEffect> effects;
  std::string text;
  const bool whole = reply_.Close(text);
  ReadText(text, effects);
  if (whole) {
    ReadTail(effects);
  }
  Start(buildNumber_);
  return effects;
}

void UpdateConfigReader::Abandon() { Start(buildNumber_); }

} // namespace brakmoor
