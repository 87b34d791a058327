#include "app/UpdateCheck.h"

#include "app/UpdateOffer.h"
#include "game/GameState.h"
#include "lobby/ChatGlobals.h"

namespace brakmoor {

namespace {
// Line breaks as the news label makes them: LF, CR LF, or a CR alone.
std::size_t LineBreaks(std::string_view text) {
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++breaks;
    }
  }
  return breaks;
}
} // namespace

UpdateCheck::UpdateCheck(SocketFactory &sockets, UpdateServer server, const GameState &state,
                         ChatGlobals &chat, UpdateOffer &offer)
    : sckCheckUpdate_(sockets.CreateSocket()), server_(std::move(server)), state_(state),
      chat_(chat), offer_(offer) {
  sckCheckUpdate_->onConnect = [this] { sckCheckUpdate_->SendData(kUpdateRequest); };
  sckCheckUpdate_->onDataArrival = [this](std::size_t) { DataArrived(); };
  // The server closes its side after the reply: a last line without LF counts too, but only
  // after a clean close. A reset may cut the last line anywhere ("irc.exa" for "irc.example").
  sckCheckUpdate_->onClose = [this] {
    if (failed_) {
      return;
    }
    DataArrived();
    Apply(reader_.Finish());
  };
  sckCheckUpdate_->onError = [this](int, const std::string &) {
    failed_ = true;
    reader_.Abandon();
  };
}

UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::StartUpdateCheck() {
  if (sckCheckUpdate_->State() != TcpSocket::kClosed) {
    sckCheckUpdate_->Close();
  }
  reader_.Start(state_.BuildNumber);
  failed_ = false;
  sckCheckUpdate_->Connect(server_.host, server_.port);
}

void UpdateCheck::DataArrived() {
  if (!failed_) {
    Apply(reader_.Feed(sckCheckUpdate_->GetData()));
  }
}

void UpdateCheck::Apply(const std::vector<UpdateEffect> &effects) {
  using Kind = UpdateEffect::Kind;
  bool captionChanged = false;
  bool newsArrived = false;
  for (const UpdateEffect &effect : effects) {
    switch (effect.kind) {
    case Kind::OfferUpdate:
      offer_.OfferUpdate(effect.value, effect.nomusic);
      break;
    case Kind::IrcServer:
      chat_.IrcServer = effect.value;
      break;
    case Kind::NewsTitle:
      newsCaption_ = kNewsHeading;
      newsBreaks_ = LineBreaks(newsCaption_);
      newsFull_ = false;
      captionChanged = true;
      break;
    case Kind::NewsText:
      newsShown_ = true;
      newsArrived = true;
      captionChanged = AppendNews(effect.value) || captionChanged;
      break;
    }
  }
  // The label takes the caption once for the whole arrival, however many lines it brought.
  if (lblNews_ != nullptr) {
    if (captionChanged) {
      lblNews_->SetCaption(newsCaption_);
    }
    if (newsArrived) {
      lblNews_->ShowLabel();
    }
  }
}

bool UpdateCheck::AppendNews(const std::string &line) {
  if (newsFull_) {
    return false;
  }
  const std::size_t breaks = LineBreaks(line);
  if (newsBreaks_ + breaks > kNewsMaxLines || newsCaption_.size() + line.size() > kNewsMaxBytes) {
    newsFull_ = true; // the label could not show this line, nor any after it
    return false;
  }
  newsCaption_ += line;
  newsBreaks_ += breaks;
  return true;
}

} // namespace brakmoor
