#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brakmoor {

// The configuration text inside the web server's reply. The request names no protocol version,
// so a server may answer with the bare file or with an HTTP reply: a status line, header lines
// and the body, perhaps in chunks. This takes the reply's bytes as they arrive and hands on the
// configuration text only: the bare reply as it is, or the body of a "200" reply (its chunks
// decoded, up to its length when it gives one). Any other status, or a reply whose framing is
// broken, gives no text at all. A UTF-8 byte-order mark at the start of the text is dropped.
class UpdateReply {
public:
  // The longest status or header line, and the longest chunk-size line, that is read.
  static constexpr std::size_t kMaxHeadLineBytes = 8192;

  // A new reply begins.
  void Start();
  // One arrival of bytes; appends the configuration text among them to text.
  void Feed(std::string_view bytes, std::string &text);
  // The server closed its side cleanly: appends what text was still held back. Returns whether
  // the text is whole (false when the reply promised more, was refused or was broken).
  bool Close(std::string &text);
  // The reply's own framing (its length, its last chunk) says the text has ended; bytes after
  // that are not read.
  bool Ended() const { return mode_ == Mode::Ended; }
  // The reply is an HTTP reply with a status other than 200, or its framing is broken.
  bool Refused() const { return mode_ == Mode::Refused; }

private:
  enum class Mode {
    Opening,    // the first bytes, until they show whether a status line begins the reply
    StatusLine, // an HTTP reply: its status line
    Headers,    // the header lines, to the empty line
    Bare,       // the bare file: every byte to the close is text
    UntilClose, // a body without length: text to the close
    Length,     // a body of a given length
    ChunkSize,  // a chunk-size line
    ChunkData,  // the bytes of a chunk
    ChunkEnd,   // the line end after a chunk's bytes
    Trailers,   // header lines after the last chunk, to the empty line
    Ended,      // the body is complete
    Refused,    // nothing of this reply is text
  };

  // Collects bytes of a line into line_ up to its LF; true when the line is complete. A line
  // past kMaxHeadLineBytes refuses the reply.
  bool TakeLine(std::string_view &bytes);
  void StatusLineRead();
  void HeaderRead();
  void BodyBegins();
  void ChunkSizeRead();
  // Hands body bytes on, without a byte-order mark at the start.
  void Emit(std::string_view body, std::string &text);

  Mode mode_ = Mode::Opening;
  std::string line_;      // the line being collected (or the opening bytes)
  std::string markHeld_;  // the start of the text while it may still be a byte-order mark
  bool markDone_ = false; // the start of the text is past
  bool chunked_ = false;  // the headers named chunked transfer coding
  bool lengthGiven_ = false;
  std::uint64_t remaining_ = 0; // bytes left of the body (Length) or of the chunk (ChunkData)
};

} // namespace brakmoor
