#pragma once

#include "app/UpdateReply.h"
#include "common/LineBuffer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brakmoor {

inline constexpr char kNewsHeading[] = "Tarnwick Today\r\n\r\n";

// What one line of the update configuration asks of the program.
struct UpdateEffect {
  enum class Kind {
    OfferUpdate, // value: buildURL, nomusic: build_nomusicURL
    IrcServer,   // value: the new lobby host, without blanks and line ends around it
    NewsTitle,   // the news label starts again from its heading
    NewsText,    // value: one line of news, its LF included, appended to the news label
  };
  Kind kind;
  std::string value;
  std::string nomusic;

  bool operator==(const UpdateEffect &) const = default;
};

// The download addresses named so far in one reply.
struct UpdateAddresses {
  std::string buildURL;
  std::string build_nomusicURL;
};

// Reads one configuration line (its LF included, if it has one) and appends what it asks for.
// Every key is tested in order, exactly and case-sensitively, at the line's first character.
void ReadConfigLine(std::string_view line, int buildNumber, UpdateAddresses &addresses,
                    std::vector<UpdateEffect> &effects);

// The effects of a whole reply that the server closed cleanly: its lines taken to each LF, a
// last line without one included.
std::vector<UpdateEffect> ReadConfig(std::string_view reply, int buildNumber);

// Reads a reply that arrives in pieces: the configuration text is taken from it (UpdateReply),
// each complete line is read as it arrives, a partial line waits for the next piece, and the
// addresses hold for the whole reply. A line longer than kMaxLineBytes is ignored wherever the
// reply was split.
class UpdateConfigReader {
public:
  static constexpr std::size_t kMaxLineBytes = 4096;

  // A new reply begins: nothing held, no addresses; build.major compares with buildNumber.
  void Start(int buildNumber);
  // One arrival of bytes; returns the effects of the lines it completed (and of a last line
  // without LF when the reply's own length or last chunk ends the text here).
  std::vector<UpdateEffect> Feed(std::string_view bytes);
  // The server closed its side cleanly: a last line without LF is read as it stands, unless the
  // reply promised more than came.
  std::vector<UpdateEffect> Finish();
  // The connection failed (a reset, say): what it held is dropped unread, as it may be cut
  // anywhere.
  void Abandon();

private:
  void ReadText(std::string_view text, std::vector<UpdateEffect> &effects);
  void ReadHeld(std::vector<UpdateEffect> &effects);
  void ReadTail(std::vector<UpdateEffect> &effects);

  int buildNumber_ = 0;
  UpdateReply reply_;
  LineBuffer lines_{'\n', kMaxLineBytes};
  UpdateAddresses addresses_;
  bool skipping_ = false; // inside a line that passed the limit, until its LF
};

} // namespace brakmoor
