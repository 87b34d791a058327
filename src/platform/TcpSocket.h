#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace brakmoor {

// One TCP connection or listener, reused for every connection of its kind. Text is one byte per
// character both ways. Operations return at once; outcomes arrive as events on the UI thread.
class TcpSocket {
public:
  // State numbers; 0 means closed, anything else not closed.
  enum StateCode {
    kClosed = 0,
    kOpen = 1,
    kListening = 2,
    kConnectionPending = 3,
    kResolvingHost = 4,
    kHostResolved = 5,
    kConnecting = 6,
    kConnected = 7,
    kClosing = 8,
    kError = 9,
  };
  // The error number of a connection that the other side reset.
  static constexpr int kErrorConnectionReset = 10054;

  virtual ~TcpSocket() = default;
  // Host name, dotted IPv4 or IPv6 address.
  virtual void Connect(const std::string &host, int port) = 0;
  virtual void Listen(int port) = 0;
  // Takes over the connection that a listening socket offered with this request id.
  virtual void Accept(long requestId) = 0;
  // Sends the bytes as they are. Returns false (and sends nothing) when not connected.
  virtual bool SendData(std::string_view bytes) = 0;
  // Everything received and not yet taken.
  virtual std::string GetData() = 0;
  virtual int State() const = 0;
  // Ends the connection or the listening; raises no event on this side.
  virtual void Close() = 0;
  // Sends small writes at once instead of holding them for the acknowledgement of the last one
  // (no Nagle delay). Holds for every later connection of this socket.
  virtual void SetLowDelay(bool on) = 0;

  // Events. The other side's close raises onClose. A failure of a connection (a reset by the
  // other side among them: number kErrorConnectionReset) raises onError and then, unless its
  // handler closed the socket, onClose; State() is kError afterwards, kClosing after a close.
  std::function<void()> onConnect;
  std::function<void(long requestId)> onConnectionRequest;
  std::function<void(std::size_t bytes)> onDataArrival;
  std::function<void()> onClose;
  std::function<void(int number, const std::string &description)> onError;
};

class SocketFactory {
public:
  virtual ~SocketFactory() = default;
  virtual std::unique_ptr<TcpSocket> CreateSocket() = 0;
};

} // namespace brakmoor
