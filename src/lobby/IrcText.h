#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brakmoor::irc {

// Every line the lobby sends ends with a single LF; lines from the server end with CR LF.
inline constexpr char kLineEnd = '\n';
// The longest line the lobby waits for. A server that sends more without a LF is not speaking
// IRC (its lines are 512 bytes at most) and the connection is dropped.
inline constexpr std::size_t kMaxLineBytes = 8192;
// The chat view keeps this many of the newest lines.
inline constexpr std::size_t kChatLines = 1000;
// Slots of LobbyWords; the word splitter writes slots 0..10.
inline constexpr int kLobbyWordSlots = 21;
// Fallback and default nicks: "guest" and a whole number below this.
inline constexpr int kGuestNumbers = 9999;

inline constexpr char kWelcome[] = "Welcome to Tarnwick Meeting Point v0.1";
inline constexpr char kConnectionLost[] = ">> Connection lost";
inline constexpr char kYouChallenged[] = ">> You challenged the others to play a network game!";
inline constexpr char kChallengeRequest[] = "CHALLENGE";
inline constexpr char kUserLinePrefix[] = "user brakchat 0 0 :Brakmoor build #";

// The nick part of a message prefix: after the leading colon (when there is one) up to the first
// "!". A prefix without "!" (a server name) gives the whole name.
std::string PrefixNick(std::string_view prefix);

// The text of a PRIVMSG line: everything after the first " :", or the last word when the line
// has no " :" (a one-word text sent without the colon).
std::string MessageText(std::string_view line);

// A received line without its LF and without the CR before it, when there is one.
std::string_view StripLineEnd(std::string_view line);

// One command as it goes on the wire: its text with CR, LF and NUL taken out (they would end the
// command early or be refused), then the LF.
std::string CommandLine(std::string_view text);

// Text for the chat view: a tab becomes a blank and every other control character (C0, DEL and
// C1) is dropped, so nothing a peer sends can break a line or carry formatting codes.
std::string PlainChatText(std::string_view text);

// Lines of text typed by the user: split at CR LF, CR or LF, empty lines left out.
std::vector<std::string> TypedLines(std::string_view text);

// Removes line breaks (CR LF, CR or LF) from the front of the text.
std::string_view DropLeadingBreaks(std::string_view text);

// "guest" and Int(rnd x 9999), a whole number below 9999, for a draw rnd in [0, 1). The product
// is taken in double precision: in single precision the largest draws would round up to 9999.
std::string GuestNick(float rnd);

// Order of the nick list: letters compared without case, ties in byte order.
bool NickBefore(std::string_view a, std::string_view b);

} // namespace brakmoor::irc
