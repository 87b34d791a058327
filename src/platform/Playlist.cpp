/*
 * Picks the paths out of M3U text, places a path relative to its playlist's folder, and recognizes
 * playlists by their extension. The three functions work on text alone, share no state and can be
 * called in any order.
 */
#include "platform/Playlist.h"

#include <cctype>

namespace brakmoor {

namespace {

// CR counts as a blank, so trimming also removes the CR of a CR LF line end.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// The cast matters because tolower is undefined for negative char values.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

} // namespace

std::vector<std::string> ParseM3u(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) {
    text.remove_prefix(kBom.size());
  }
  std::vector<std::string> entries;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // The last line may lack its LF; npos + 1 would wrap to 0 and the loop would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.front() != '#') {
      entries.emplace_back(line);
    }
  }
  return entries;
}

std::string ResolvePlaylistEntry(const std::string &playlistFolder, const std::string &entry) {
  std::string path = entry;
  for (char &c : path) {
    if (c == '\\') {
      c = '/';
    }
  }
  // Tested after the backslashes were replaced, so "C:\a.mp3" matches, while "C:a.mp3" counts as
  // relative.
  const bool driveLetter = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                           path[1] == ':' && path[2] == '/';
  if ((!path.empty() && path.front() == '/') || driveLetter) {
    return path;
  }
  if (playlistFolder.empty()) {
    return path;
  }
  // The folder keeps its own backslashes: "C:\music" and "rock\a.mp3" give "C:\music/rock/a.mp3".
  const bool slash = playlistFolder.back() == '/' || playlistFolder.back() == '\\';
  return playlistFolder + (slash ? "" : "/") + path;
}

bool IsPlaylistPath(std::string_view path) {
  constexpr std::string_view kExtension = ".m3u";
  if (path.size() < kExtension.size()) {
    return false;
  }
  const std::string_view tail = path.substr(path.size() - kExtension.size());
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    if (Lower(tail[i]) != kExtension[i]) {
      return false;
    }
  }
  return true;
}

} // namespace brakmoor
