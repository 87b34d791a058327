#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brakmoor {

// The entries of an M3U playlist, in order: one path a line, LF or CR LF line ends, blanks
// around a path ignored, blank lines and lines starting with '#' (#EXTM3U, #EXTINF, comments)
// skipped, a leading UTF-8 byte order mark ignored. Reads no file: the caller checks the entries.
std::vector<std::string> ParseM3u(std::string_view text);

// Where an entry of a playlist in `playlistFolder` lies: backslashes become '/', an absolute
// entry ("/...", or a drive letter "C:\...") stays as it is, a relative one is taken from the
// playlist's folder.
std::string ResolvePlaylistEntry(const std::string &playlistFolder, const std::string &entry);

// Whether a media path names a playlist (".m3u", in any case).
bool IsPlaylistPath(std::string_view path);

} // namespace brakmoor
