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
// The nick list holds at most this many entries; further nicks are not listed.
inline constexpr std::size_t kMaxNicks = 1000;

// Saying: a line goes to the server with at most this many bytes of text, and less when the
// prefix the server puts before it on relaying (":nick!user@host ") could take it past the 512
// bytes an IRC line may hold. The user and host parts are counted at their usual limits.
inline constexpr std::size_t kMaxSayBytes = 400;
inline constexpr std::size_t kMinSayBytes = 64;
inline constexpr std::size_t kIrcLineBytes = 512;
inline constexpr std::size_t kRelayUserBytes = 10;
inline constexpr std::size_t kRelayHostBytes = 63;

// Pacing of chat lines: a burst of this many goes out at once, then one line each interval.
// Common servers hold back or drop a client that sends faster (one line a second is what the
// strictest of them accept for long); the queue is bounded, and what does not fit stays in the
// input box.
inline constexpr int kSendBurst = 5;
inline constexpr int kSendPaceMs = 1000;
inline constexpr std::size_t kMaxQueuedLines = 200;

inline constexpr char kWelcome[] = "Welcome to Tarnwick Meeting Point v0.1";
inline constexpr char kConnectionLost[] = ">> Connection lost";
inline constexpr char kYouChallenged[] = ">> You challenged the others to play a network game!";
inline constexpr char kChallengeRequest[] = "CHALLENGE";
// What the lobby asks a server that has been quiet for long: any live server answers a PING.
inline constexpr char kQuietPing[] = "PING :brakmoor";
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

// Text for the chat view, as UTF-8: text that is not valid UTF-8 is read as Windows-1252; IRC
// formatting codes go whole (bold, colour with its numbers, reset, reverse, italic, underline,
// strike-through, monospace); a tab becomes a blank; every other control character (C0, DEL and
// C1) is dropped, so nothing a peer sends can break a line.
std::string PlainChatText(std::string_view text);

// The text of one typed line cut into pieces of at most maxBytes bytes of UTF-8 each, at blanks
// where it can be (the blanks at a cut are dropped), inside a word only when the word alone is
// longer than that, never inside a character. A line that fits is one piece, as typed; of a
// line that is cut, pieces of blanks only are left out.
std::vector<std::string> SplitSayText(std::string_view text, std::size_t maxBytes);

// Bytes of text one PRIVMSG to the channel may carry for a sender of this nick (both as they go
// on the wire) so that, relayed with a full prefix, it stays within an IRC line.
std::size_t SayBytesFor(std::string_view wireNick, std::string_view wireChannel);

// The text without blanks (spaces, tabs, line breaks) at either end.
std::string TrimBlanks(std::string_view text);

// Whether a numeric refuses the nick sent: no nick, erroneous, in use, collision, unavailable,
// restricted, or (461) the NICK command with too few or too many words. param is the word
// after the target (the command of a 461, the nick or channel of a 437).
bool RefusesNick(std::string_view numeric, std::string_view param, std::string_view channel);

// Whether a numeric refuses joining the channel (no such channel, too many channels, full,
// invite only, banned, bad key, bad name, registered users only, temporarily unavailable).
bool RefusesJoin(std::string_view numeric, std::string_view param, std::string_view channel);

// A parameter without the colon that marks a last parameter.
std::string_view WithoutColon(std::string_view word);

// Equal without regard to the case of ASCII letters.
bool SameWithoutCase(std::string_view a, std::string_view b);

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
