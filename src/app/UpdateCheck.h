#pragma once

#include "app/UpdateConfig.h"
#include "platform/Services.h"
#include "platform/TcpSocket.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace brakmoor {

struct ChatGlobals;
struct GameState;
class SocketFactory;
class UpdateOffer;

inline constexpr char kUpdateRequest[] = "GET /config/arcade.config\r\n";

// The news label shows about 18 lines. Its caption keeps the lines it can show, with a margin,
// and no more bytes than these, so that a flood of news lines costs no more than a screenful.
inline constexpr std::size_t kNewsMaxLines = 32;
inline constexpr std::size_t kNewsMaxBytes = 8192;

// The news label on the title: the check sets its caption and shows it.
class NewsLabel {
public:
  virtual ~NewsLabel() = default;
  virtual void SetCaption(const std::string &caption) = 0;
  virtual void ShowLabel() = 0;
};

// Where the maker's web server is.
struct UpdateServer {
  std::string host;
  int port = 80;
};

// The update and news check: on every showing of the title it fetches the maker's
// configuration and applies it: the news on the title, an offer of a newer build, the lobby's
// server. Best effort: a server that cannot be reached, refuses or never answers changes nothing
// and reports nothing.
class UpdateCheck {
public:
  UpdateCheck(SocketFactory &sockets, UpdateServer server, const GameState &state,
              ChatGlobals &chat, UpdateOffer &offer);
  ~UpdateCheck();

  // Closes the socket if it is not closed, then connects it to the maker's web server again.
  void StartUpdateCheck();

  // The title's news label; until it is set the caption is only kept here.
  void SetNewsLabel(NewsLabel *label) { lblNews_ = label; }
  const std::string &NewsCaption() const { return newsCaption_; }
  bool NewsShown() const { return newsShown_; }

  TcpSocket &sckCheckUpdate() { return *sckCheckUpdate_; }

private:
  void DataArrived();
  void Apply(const std::vector<UpdateEffect> &effects);
  // Adds a news line to the caption when the label could still show it; false when not.
  bool AppendNews(const std::string &line);

  std::unique_ptr<TcpSocket> sckCheckUpdate_;
  UpdateServer server_;
  const GameState &state_;
  ChatGlobals &chat_;
  UpdateOffer &offer_;
  UpdateConfigReader reader_;
  NewsLabel *lblNews_ = nullptr;
  std::string newsCaption_;
  std::size_t newsBreaks_ = 0; // line breaks in the caption, as the label breaks its lines
  bool newsFull_ = false;      // a line did not fit: none after it until a new heading
  bool newsShown_ = false;
  bool failed_ = false; // the connection of this check failed: its reply is not read further
};

} // namespace brakmoor
