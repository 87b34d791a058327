#pragma once

#include <functional>
#include <string>

namespace brakmoor {

class Shell;
class WindowControl;

inline constexpr char kUpdateCaption[] = "Update";

// The update offer window's rules: it keeps the two download addresses of the latest offer,
// and opens one of them in the browser only when the user chose it and pressed "Continue".
class UpdateOffer {
public:
  enum class Choice { None, WinNew, Win98 };

  explicit UpdateOffer(Shell &shell) : shell_(shell) {}

  // Stores both addresses and shows the window (modeless; the title stays usable).
  void OfferUpdate(const std::string &buildURL, const std::string &build_nomusicURL);
  // "Continue": opens the chosen address, if any, and hides the window.
  void ContinueClicked(Choice selected);

  // The address handed to the browser: "http://" and the address without the line end it
  // came with. Empty when there is no address or it holds a control character.
  static std::string DownloadAddress(const std::string &url);

  const std::string &buildURL() const { return buildURL_; }
  const std::string &build_nomusicURL() const { return build_nomusicURL_; }

  // Creates the window on its first showing; set by the user interface (or a test).
  std::function<WindowControl &()> loadWindow;

private:
  Shell &shell_;
  WindowControl *window_ = nullptr;
  std::string buildURL_;
  std::string build_nomusicURL_;
};

} // namespace brakmoor
