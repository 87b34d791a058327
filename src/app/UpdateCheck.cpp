#include "app/UpdateCheck.h"

#include "app/UpdateOffer.h"
#include "game/GameState.h"
#include "lobby/ChatGlobals.h"

namespace brakmoor {

UpdateCheck::UpdateCheck(SocketFactory &sockets, UpdateServer server, const GameState &state,
                         ChatGlobals &chat, UpdateOffer &offer)
    : sckCheckUpdate_(sockets.CreateSocket()), server_(std::move(server)), state_(state),
      chat_(chat), offer_(offer) {
  sckCheckUpdate_->onConnect = [this] { sckCheckUpdate_->SendData(kUpdateRequest); };
  sckCheckUpdate_->onDataArrival = [this](std::size_t) { DataArrived(); };
  // The server closes its side after the reply: a last line without LF counts too.
  sckCheckUpdate_->onClose = [this] {
    DataArrived();
    Apply(reader_.Finish());
  };
}

UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::StartUpdateCheck() {
  if (sckCheckUpdate_->State() != TcpSocket::kClosed) {
    sckCheckUpdate_->Close();
  }
  reader_.Start(state_.BuildNumber);
  sckCheckUpdate_->Connect(server_.host, server_.port);
}

void UpdateCheck::DataArrived() { Apply(reader_.Feed(sckCheckUpdate_->GetData())); }

void UpdateCheck::Apply(const std::vector<UpdateEffect> &effects) {
  using Kind = UpdateEffect::Kind;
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
      if (lblNews_ != nullptr) {
        lblNews_->SetCaption(newsCaption_);
      }
      break;
    case Kind::NewsText:
      newsCaption_ += effect.value;
      newsShown_ = true;
      if (lblNews_ != nullptr) {
        lblNews_->SetCaption(newsCaption_);
        lblNews_->ShowLabel();
      }
      break;
    }
  }
}

} // namespace brakmoor
