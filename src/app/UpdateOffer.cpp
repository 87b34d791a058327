/*
 * Keeps the two addresses of the latest offer and shows a window for them, which is loaded once
 * and then reused. When the user continues, the chosen address is checked, completed and opened
 * through the shell, and the window is hidden whether or not an address was opened.
 */
#include "app/UpdateOffer.h"

#include "platform/Services.h"

namespace brakmoor {

void UpdateOffer::OfferUpdate(const std::string &buildURL, const std::string &build_nomusicURL) {
  buildURL_ = buildURL;
  build_nomusicURL_ = build_nomusicURL;
  // Without a loader the addresses are still stored, but nothing is shown.
  if (window_ == nullptr && loadWindow) {
    window_ = &loadWindow();
  }
  if (window_ != nullptr) {
    window_->Show();
  }
}

std::string UpdateOffer::DownloadAddress(const std::string &url) {
  std::string address = url;
  while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) {
    address.pop_back();
  }
  // A control character inside has no place in an address: such a line names nothing to open.
  for (const char c : address) {
    // Plain char may be signed: a byte from 128 up would then be negative and wrongly count as
    // below 32.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      return {};
    }
  }
  return address.empty() ? std::string() : "http://" + address;
}

void UpdateOffer::ContinueClicked(Choice selected) {
  const std::string *chosen = selected == Choice::WinNew  ? &buildURL_
                              : selected == Choice::Win98 ? &build_nomusicURL_
                                                          : nullptr;
  if (chosen != nullptr) {
    const std::string address = DownloadAddress(*chosen);
    if (!address.empty()) {
      shell_.Open(address);
    }
  }
  if (window_ != nullptr) {
    window_->Hide();
  }
}

} // namespace brakmoor
