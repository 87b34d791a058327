/*
 * Turns source locations and diagnostics into one-line messages, with formatDiagnostic building on
 * formatLoc, and tells errors apart from mere warnings.
 */
#include "program.h"

#include <algorithm>

namespace levelc {

std::string formatLoc(const SourceLoc &loc) {
  // A default location has neither file nor line and so prints as plain "levelc".
  std::string out = loc.file.empty() ? std::string("levelc") : loc.file;
  if (loc.line > 0) {
    out += ':';
    out += std::to_string(loc.line);
  }
  return out;
}

std::string formatDiagnostic(const Diagnostic &d) {
  std::string out = formatLoc(d.loc);
  out += d.severity == Severity::Error ? ": error: " : ": warning: ";
  out += d.message;
  return out;
}

bool hasErrors(const std::vector<Diagnostic> &diags) {
  return std::any_of(diags.begin(), diags.end(),
                     [](const Diagnostic &d) { return d.severity == Severity::Error; });
}

} // namespace levelc
