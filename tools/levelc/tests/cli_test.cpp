// The command line: the real executable once end to end, the rest in-process.
#include "cli.h"
#include "test_util.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

namespace levelc::test {
namespace {

namespace fs = std::filesystem;

// File names are fixed within one directory, so a file from an earlier run may still exist. Tests
// that check for an output therefore remove it first.
std::string tempPath(const std::string &name) {
  return (fs::path(LEVELC_TEST_TMPDIR) / name).string();
}

void writeText(const std::string &path, const std::string &text) {
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // command reads it.
  std::ofstream(path, std::ios::binary) << text;
}

// Returns the exit code, or -1 if the command did not exit normally, which matches none of the
// codes expected here.
int shell(const std::string &command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct CliRun {
  int rc;
  std::string out;
  std::string err;
};

CliRun runInProcess(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int rc = runCli(args, out, err);
  return {rc, out.str(), err.str()};
}

// The steps depend on each other, so each one is an ASSERT. Equal bytes at the end show that the
// dumped text keeps what the encoder needs. With --werror the dumped source must also pass the
// checks without a warning.
TEST(Cli, ExecutableBuildsDumpsAndRebuildsTheCampaign) {
  const std::string exe = LEVELC_EXE_PATH;
  const std::string first = tempPath("cli_campaign.dat");
  const std::string dumped = tempPath("cli_campaign_dump.lvl");
  const std::string second = tempPath("cli_campaign_again.dat");
  for (const auto &path : {first, dumped, second})
    fs::remove(path);

  ASSERT_EQ(shell(exe + " build --werror " + first + " " + LEVELC_CAMPAIGN_PATH), 0);
  ASSERT_EQ(shell(exe + " dump " + first + " > " + dumped), 0);
  ASSERT_EQ(shell(exe + " build --werror " + second + " " + dumped), 0);
  EXPECT_EQ(readBytes(first), readBytes(second));
  EXPECT_EQ(readBytes(first).size(), fs::file_size(second));
}

TEST(Cli, ExecutableReportsErrorsAndWritesNothing) {
  const std::string exe = LEVELC_EXE_PATH;
  const std::string source = tempPath("cli_bad.lvl");
  const std::string output = tempPath("cli_bad.dat");
  const std::string errors = tempPath("cli_bad.err");
  fs::remove(output);
  writeText(source, "level 1\n  at start: set lives 5\n  at start: set max_type 9\n  endless\n"
                    "chatter\n  forbid 1\n");
  EXPECT_EQ(shell(exe + " build " + output + " " + source + " 2> " + errors), 1);
  EXPECT_FALSE(fs::exists(output));
  // A failed build must not leave its temporary file behind either.
  EXPECT_FALSE(fs::exists(output + ".tmp"));
  EXPECT_NE(readText(errors).find(source + ":1: error: level 1 draws enemy types 0..9"),
            std::string::npos)
      << readText(errors);

  const std::string truncated = tempPath("cli_truncated.dat");
  // Eight bytes, so the dump has to stop at the header length check.
  writeText(truncated, "MXGAME \x18");
  EXPECT_EQ(shell(exe + " dump " + truncated + " > " + errors + " 2>&1"), 1);
  EXPECT_NE(readText(errors).find("shorter than the 23-byte header"), std::string::npos);
}

TEST(Cli, WarningsFailOnlyWithWerrorAndChecksCanBeSkipped) {
  const std::string warned = tempPath("cli_warned.lvl");
  const std::string invalid = tempPath("cli_invalid.lvl");
  const std::string output = tempPath("cli_warned.dat");
  // Level 1 sets neither types nor fire: a warning only.
  writeText(warned, "level 1\n  at start: set lives 3\n  endless\nchatter\n  forbid 1\n");
  writeText(invalid, "level 1\n  after 0 kills: boss\n");

  fs::remove(output);
  // The same source is built twice with the output removed before each run, so the existence
  // checks speak for that run alone.
  CliRun run = runInProcess({"build", output, warned});
  EXPECT_EQ(run.rc, 0);
  EXPECT_NE(run.err.find(warned + ":1: warning: level 1 does not set"), std::string::npos);
  EXPECT_TRUE(fs::exists(output));

  fs::remove(output);
  run = runInProcess({"build", "--werror", output, warned});
  EXPECT_EQ(run.rc, 1);
  // The option changes the printed severity as well as the exit code.
  EXPECT_NE(run.err.find(warned + ":1: error: level 1 does not set"), std::string::npos);
  EXPECT_FALSE(fs::exists(output));

  run = runInProcess({"check", invalid});
  EXPECT_EQ(run.rc, 1);
  EXPECT_NE(run.err.find(invalid + ":2: error: kill trigger 0 never fires"), std::string::npos);

  // The source that just failed the check now builds, and its problems are not printed at all.
  run = runInProcess({"build", "--no-check", output, invalid});
  EXPECT_EQ(run.rc, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(output));
}

// Exit code 2 covers both bad arguments and input files that cannot be opened, while problems
// found in the content give 1.
TEST(Cli, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"build"},
      {"build", "out.dat"},
      {"build", "--fast", "out.dat", "a.lvl"},
      {"check"},
      {"check", "--no-check", "a.lvl"},
      {"dump"},
      {"dump", "a.dat", "b.dat"},
      {"dump", tempPath("does_not_exist.dat")},
      {"build", tempPath("x.dat"), tempPath("does_not_exist.lvl")},
  };
  for (const auto &args : cases) {
    const CliRun run = runInProcess(args);
    EXPECT_EQ(run.rc, 2) << (args.empty() ? "(no arguments)" : args[0]);
    EXPECT_FALSE(run.err.empty());
  }
}

} // namespace
} // namespace levelc::test
