/*
 * Runs the levelc commands and turns their outcome into exit codes. runCli picks the command from
 * the first argument and hands it the remaining ones. The build and check commands share
 * compile(), which reads the sources and takes them through parsing, encoding and validation,
 * stopping at the first stage that reports an error; build then writes the bytes, while check
 * drops them. The dump command goes the other way, from a data file to source text on the output
 * stream.
 */
#include "cli.h"

#include "checker.h"
#include "dumper.h"
#include "encoder.h"
#include "parser.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <vector>

namespace levelc {
namespace {

constexpr const char *kUsage =
    "usage: levelc build [--no-check] [--werror] OUT.dat SRC [SRC ...]\n"
    "       levelc check [--werror] SRC [SRC ...]\n"
    "       levelc dump FILE.dat\n"
    "\n"
    "build   compile level sources (read in order as one text) into OUT.dat\n"
    "check   validate level sources without writing anything\n"
    "dump    print a data file as level source on standard output\n"
    "\n"
    "--no-check  skip validation (only syntax and layout errors stop the build)\n"
    "--werror    treat warnings as errors\n";

enum Exit { kOk = 0, kInputError = 1, kUsageError = 2 };

struct Options {
  bool noCheck = false;
  bool werror = false;
  // Plain arguments in the order given; for build the first is the output file and the rest are
  // sources.
  std::vector<std::string> files;
};

// Options may stand anywhere among the file names, and a lone '-' counts as a file name. When
// allowNoCheck is false, --no-check falls through to the unknown-option branch, so the check
// command rejects it.
std::optional<Options> parseOptions(std::span<const std::string> args, bool allowNoCheck,
                                    std::ostream &err) {
  Options options;
  for (const std::string &arg : args) {
    if (arg == "--no-check" && allowNoCheck) {
      options.noCheck = true;
    } else if (arg == "--werror") {
      options.werror = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      err << "levelc: unknown option '" << arg << "'\n" << kUsage;
      return std::nullopt;
    } else {
      options.files.push_back(arg);
    }
  }
  return options;
}

std::optional<std::string> readFile(const std::string &path, std::ostream &err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << "levelc: error: cannot open '" << path << "'\n";
    return std::nullopt;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    err << "levelc: error: cannot read '" << path << "'\n";
    return std::nullopt;
  }
  return text;
}

// Writes to a temporary file first so that a failed build never leaves a partial output.
bool writeFile(const std::string &path, const Bytes &bytes, std::ostream &err) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a failed open, write or flush shows up in the single
    // test that follows.
    out.close();
    if (!out) {
      err << "levelc: error: cannot write '" << temp << "'\n";
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    err << "levelc: error: cannot rename '" << temp << "' to '" << path << "'\n";
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Parses, lays out and (unless disabled) checks the sources; prints every diagnostic.
int compile(const Options &options, std::span<const std::string> sourcePaths, Bytes &bytes,
            std::ostream &err) {
  std::vector<SourceText> sources;
  for (const std::string &path : sourcePaths) {
    auto text = readFile(path, err);
    if (!text)
      return kUsageError;
    sources.push_back({path, std::move(*text)});
  }
  // Prints the whole list before returning, so a failing stage shows all its messages. The list is
  // taken by value because --werror raises severities in it, and does so before each message is
  // formatted.
  auto report = [&](std::vector<Diagnostic> diags) {
    bool failed = false;
    for (Diagnostic &d : diags) {
      if (options.werror)
        d.severity = Severity::Error;
      failed = failed || d.severity == Severity::Error;
      err << formatDiagnostic(d) << "\n";
    }
    return failed;
  };

  // Each stage needs the one before it to be free of errors; warnings alone let the next stage run
  // unless --werror is set.
  const ParseResult parsed = parse(sources);
  if (report(parsed.diagnostics))
    return kInputError;
  EncodeResult encoded = encode(parsed.program);
  if (report(encoded.diagnostics))
    return kInputError;
  if (!options.noCheck && report(check(parsed.program)))
    return kInputError;
  // The caller's buffer is filled only on success, so build never writes bytes from a rejected
  // program.
  bytes = std::move(encoded.bytes);
  return kOk;
}

int build(std::span<const std::string> args, std::ostream &err) {
  const auto options = parseOptions(args, true, err);
  if (!options)
    return kUsageError;
  // At least two names are needed: the output and one source.
  if (options->files.size() < 2) {
    err << kUsage;
    return kUsageError;
  }
  const std::string &output = options->files.front();
  Bytes bytes;
  const std::span<const std::string> sources(options->files.begin() + 1, options->files.end());
  if (const int rc = compile(*options, sources, bytes, err); rc != kOk)
    return rc;
  return writeFile(output, bytes, err) ? kOk : kUsageError;
}

int checkCommand(std::span<const std::string> args, std::ostream &err) {
  const auto options = parseOptions(args, false, err);
  if (!options)
    return kUsageError;
  if (options->files.empty()) {
    err << kUsage;
    return kUsageError;
  }
  // The bytes are thrown away, but encoding still runs, so layout errors are reported here as
  // well.
  Bytes bytes;
  return compile(*options, options->files, bytes, err);
}

int dumpCommand(std::span<const std::string> args, std::ostream &out, std::ostream &err) {
  if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
    err << kUsage;
    return kUsageError;
  }
  const std::string &path = args[0];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << "levelc: error: cannot open '" << path << "'\n";
    return kUsageError;
  }
  // Reads one byte past the limit so that dump() can tell an oversized file apart.
  Bytes data;
  char buffer[65536];
  // Whole blocks are read, so the data may pass the limit by up to one block. A file of exactly 16
  // MiB takes 256 full blocks, and one more read then returns nothing and ends the loop. A short
  // last read also ends it, with gcount() giving the bytes to keep.
  while (in && static_cast<std::int64_t>(data.size()) <= kMaxFileSize) {
    in.read(buffer, sizeof buffer);
    data.insert(data.end(), buffer, buffer + in.gcount());
  }
  if (in.bad()) {
    err << "levelc: error: cannot read '" << path << "'\n";
    return kUsageError;
  }
  const DumpResult result = dump(data, path);
  if (!result.error.empty()) {
    err << path << ": error: " << result.error << "\n";
    return kInputError;
  }
  out << result.text;
  return kOk;
}

} // namespace

int runCli(std::span<const std::string> args, std::ostream &out, std::ostream &err) {
  if (args.empty()) {
    err << kUsage;
    return kUsageError;
  }
  const std::string &command = args[0];
  const auto rest = args.subspan(1);
  if (command == "build")
    return build(rest, err);
  if (command == "check")
    return checkCommand(rest, err);
  if (command == "dump")
    return dumpCommand(rest, out, err);
  // Help that was asked for goes to the output stream and succeeds; the same text after a mistake
  // goes to the error stream.
  if (command == "--help" || command == "-h" || command == "help") {
    out << kUsage;
    return kOk;
  }
  err << "levelc: unknown command '" << command << "'\n" << kUsage;
  return kUsageError;
}

} // namespace levelc
