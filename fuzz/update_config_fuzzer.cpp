// Feeds arbitrary bytes as a reply of the maker's web server (bare or in HTTP) through the
// configuration reader, whole and cut at points the input chooses, and checks that the pieces
// have the effects of the whole, that no address handed on carries a line end or a control
// character, that no lobby host is blank or has blanks around it, and that the news shown is
// valid UTF-8.
#include "app/NewsText.h"
#include "app/UpdateConfig.h"
#include "app/UpdateOffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using brakmoor::UpdateConfigReader;
using brakmoor::UpdateEffect;

std::vector<UpdateEffect> Read(const std::vector<std::string_view> &pieces) {
  UpdateConfigReader reader;
  reader.Start(23);
  std::vector<UpdateEffect> effects;
  for (const std::string_view piece : pieces) {
    const auto more = reader.Feed(piece);
    effects.insert(effects.end(), more.begin(), more.end());
  }
  const auto last = reader.Finish();
  effects.insert(effects.end(), last.begin(), last.end());
  return effects;
}

void CheckAddress(const std::string &url) {
  const std::string address = brakmoor::UpdateOffer::DownloadAddress(url);
  if (address.empty()) {
    return;
  }
  if (address.rfind("http://", 0) != 0) {
    std::abort();
  }
  for (const char c : address) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) {
      std::abort();
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  // The first two bytes choose where the reply is cut.
  const std::string_view reply(reinterpret_cast<const char *>(data + 2), size - 2);
  const std::size_t a = reply.empty() ? 0 : data[0] % (reply.size() + 1);
  const std::size_t b = a + (reply.size() - a == 0 ? 0 : data[1] % (reply.size() - a + 1));

  const auto whole = Read({reply});
  const auto pieces = Read({reply.substr(0, a), reply.substr(a, b - a), reply.substr(b)});
  if (pieces != whole) {
    std::abort();
  }
  for (const UpdateEffect &effect : whole) {
    if (effect.kind == UpdateEffect::Kind::IrcServer) {
      const std::string_view blanks = " \t\r\n";
      if (effect.value.empty() || blanks.find(effect.value.front()) != std::string_view::npos ||
          blanks.find(effect.value.back()) != std::string_view::npos) {
        std::abort();
      }
    }
    if (effect.kind == UpdateEffect::Kind::NewsText &&
        !brakmoor::IsUtf8(brakmoor::NewsCaptionToUtf8(effect.value))) {
      std::abort();
    }
    if (effect.kind == UpdateEffect::Kind::OfferUpdate) {
      CheckAddress(effect.value);
      CheckAddress(effect.nomusic);
    }
  }
  return 0;
}
