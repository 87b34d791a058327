/*
 * Reads level source line by line into a Program. Each line is split into tokens, and its first
 * word selects a handler that reads the rest through a Cursor. The open block and the current
 * trigger carry over from line to line, even from one source to the next. A handler throws
 * SyntaxError on bad input; run() turns it into a diagnostic and goes on with the next line, so
 * one pass can report many errors.
 */
#include "parser.h"

#include "chatter.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace levelc {
namespace {

// Stays inside the parser: run() catches it and adds the location of the current line.
struct SyntaxError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A colon is a token of its own even without spaces, and '#' ends the line wherever it stands.
// "after 5 kills: boss # end" gives after, 5, kills, ':' and boss. A carriage return counts as
// space, so CRLF files read the same.
std::vector<std::string> tokenize(std::string_view line) {
  if (const auto hash = line.find('#'); hash != std::string_view::npos)
    line = line.substr(0, hash);
  std::vector<std::string> tokens;
  std::string current;
  auto flush = [&] {
    if (!current.empty())
      tokens.push_back(std::move(current));
    // A moved-from string has an unspecified value, so it is cleared before the next token.
    current.clear();
  };
  for (char c : line) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      flush();
    } else if (c == ':') {
      flush();
      tokens.emplace_back(":");
    } else {
      current += c;
    }
  }
  flush();
  return tokens;
}

// Walks the tokens of one line. It moves forward only when a token has been accepted, so after a
// failure found() still names the token at fault.
class Cursor {
public:
  explicit Cursor(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}

  bool atEnd() const { return index_ >= tokens_.size(); }
  const std::string &peek() const {
    // A static string, so that the reference returned at the end of the line stays valid.
    static const std::string empty;
    return atEnd() ? empty : tokens_[index_];
  }
  bool accept(std::string_view word) {
    if (atEnd() || tokens_[index_] != word)
      return false;
    ++index_;
    return true;
  }
  void expect(std::string_view word) {
    if (!accept(word))
      throw SyntaxError("expected '" + std::string(word) + "'" + found());
  }
  std::string word(std::string_view what) {
    if (atEnd())
      throw SyntaxError("expected " + std::string(what));
    return tokens_[index_++];
  }
  // The whole token must be a decimal number. For a range of 0..255, "300" is reported as outside
  // the range, as is a number too big for 64 bits, while "3x" and "+3" are reported as not being
  // the expected item.
  std::int64_t integer(std::string_view what, std::int64_t min, std::int64_t max) {
    if (atEnd())
      throw SyntaxError("expected " + std::string(what));
    const std::string &text = tokens_[index_];
    std::int64_t value = 0;
    const auto *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc::result_out_of_range ||
        (ec == std::errc() && ptr == end && (value < min || value > max)))
      throw SyntaxError(std::string(what) + " " + text + " is outside " + std::to_string(min) +
                        ".." + std::to_string(max));
    if (ec != std::errc() || ptr != end)
      throw SyntaxError("expected " + std::string(what) + found());
    ++index_;
    return value;
  }
  void expectEnd() {
    if (!atEnd())
      throw SyntaxError("unexpected '" + tokens_[index_] + "' at end of line");
  }
  std::string found() const { return atEnd() ? " at end of line" : ", found '" + peek() + "'"; }

private:
  std::vector<std::string> tokens_;
  std::size_t index_ = 0;
};

constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();

// The range passed to integer() is what makes the narrowing cast lossless; the same holds for
// u8().
std::int32_t i32(Cursor &c, std::string_view what) {
  return static_cast<std::int32_t>(c.integer(what, kI32Min, kI32Max));
}
std::uint8_t u8(Cursor &c, std::string_view what) {
  return static_cast<std::uint8_t>(c.integer(what, 0, 255));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Good for one run() only. Its members hold what must survive from one line to the next.
class Parser {
public:
  ParseResult run(std::span<const SourceText> sources) {
    // Serves as the location for errors that belong to no single line.
    if (!sources.empty())
      result_.program.origin = {sources.front().name, 1};
    for (const auto &source : sources) {
      // Only the line count starts anew with each source. An open block goes on into the next
      // file, but a statement cannot, since the end of a file also ends its line.
      std::string_view text = source.text;
      int lineNumber = 0;
      while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        loc_ = {source.name, ++lineNumber};
        Cursor cursor(tokenize(line));
        // Blank and comment lines do nothing, but they have been counted already, so later
        // locations stay right.
        if (cursor.atEnd())
          continue;
        try {
          statement(cursor);
        } catch (const SyntaxError &e) {
          result_.diagnostics.push_back({Severity::Error, loc_, e.what()});
        }
      }
    }
    return std::move(result_);
  }

private:
  enum class Block { None, Level, Chatter };

  Program &program() { return result_.program; }

  void statement(Cursor &c) {
    // Only looks at the word; each handler consumes its own keyword.
    const std::string &head = c.peek();
    if (head == "reserved")
      return reserved(c);
    if (head == "level")
      return level(c);
    if (head == "chatter")
      return chatter(c);
    if (head == "bytes")
      return bytes(c);
    if (head == "forbid")
      return forbid(c);
    if (head == "endless")
      return endless(c);
    // A line in a level may begin with a trigger or directly with an action, so both kinds of word
    // lead to the same handler.
    if (head == "at" || head == "after" || head == "kind" || head == "set" || head == "next" ||
        head == "boss" || head == "opcode")
      return instruction(c);
    throw SyntaxError("unknown statement '" + head + "'");
  }

  void reserved(Cursor &c) {
    c.expect("reserved");
    const auto value = i32(c, "reserved value");
    c.expectEnd();
    // Tested before the assignment, so the first value stands.
    if (haveReserved_)
      throw SyntaxError("'reserved' given twice");
    haveReserved_ = true;
    program().reserved = value;
  }

  void level(Cursor &c) {
    c.expect("level");
    // This form stores a position and leaves any open block as it was, so it may stand between the
    // instructions of a level.
    if (c.accept("table")) {
      c.expect("at");
      const auto pos = i32(c, "position");
      c.expectEnd();
      if (program().tablePos)
        throw SyntaxError("'level table at' given twice");
      program().tablePos = pos;
      program().tableLoc = loc_;
      return;
    }
    // Until the header parses, the block's lines are dropped without further messages.
    block_ = Block::None;
    skipping_ = true;
    // A trigger does not carry over into the next level, which has to give its own first.
    trigger_.reset();
    Level lvl;
    lvl.loc = loc_;
    lvl.number = static_cast<int>(c.integer("level number", 1, kI32Max));
    if (c.accept("list")) {
      c.expect("at");
      lvl.listPos = i32(c, "position");
      // A count is accepted only after a list position. It makes the level raw, and instruction()
      // then refuses records for it.
      if (c.accept("count"))
        lvl.rawCount = i32(c, "count");
    }
    c.expectEnd();
    // A level with a bad header is not stored, so the expected number does not move: if the header
    // of level 2 fails, level 3 is reported as well.
    const auto expected = program().levels.size() + 1;
    if (static_cast<std::size_t>(lvl.number) != expected)
      throw SyntaxError("expected level " + std::to_string(expected) + ", found level " +
                        std::to_string(lvl.number) +
                        " (levels are numbered 1, 2, 3, ... in order)");
    // Reached only when the whole header is valid. An exception above leaves skipping_ set, which
    // silences the block.
    skipping_ = false;
    block_ = Block::Level;
    program().levels.push_back(std::move(lvl));
  }

  void chatter(Cursor &c) {
    c.expect("chatter");
    block_ = Block::None;
    // As with levels, set before anything can throw, so the rules under a rejected header bring no
    // messages of their own.
    skipping_ = true;
    Chatter ch;
    ch.loc = loc_;
    if (c.accept("at")) {
      ch.pos = i32(c, "position");
      if (c.accept("count"))
        ch.rawCount = i32(c, "count");
    }
    c.expectEnd();
    if (program().chatter)
      throw SyntaxError("second 'chatter' block (the first is at " +
                        formatLoc(program().chatter->loc) + ")");
    skipping_ = false;
    block_ = Block::Chatter;
    program().chatter = std::move(ch);
  }

  void bytes(Cursor &c) {
    c.expect("bytes");
    c.expect("at");
    RawBytes raw;
    raw.loc = loc_;
    raw.pos = i32(c, "position");
    // The colon is required, but the tokenizer splits it off, so "at 29:" and "at 29 :" are the
    // same.
    c.expect(":");
    while (!c.atEnd()) {
      const std::string token = c.word("byte");
      // Checks the length before touching the characters; "1f" gives 1 * 16 + 15 = 31, while "f"
      // and "01f" are refused.
      const int hi = token.size() == 2 ? hexDigit(token[0]) : -1;
      const int lo = token.size() == 2 ? hexDigit(token[1]) : -1;
      if (hi < 0 || lo < 0)
        throw SyntaxError("expected a byte as two hex digits, found '" + token + "'");
      raw.bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    if (raw.bytes.empty())
      throw SyntaxError("'bytes' needs at least one byte");
    // Stored only when the whole line is valid, so a bad token drops all of its bytes.
    program().raw.push_back(std::move(raw));
  }

  void forbid(Cursor &c) {
    c.expect("forbid");
    if (skipping_)
      return;
    if (block_ != Block::Chatter)
      throw SyntaxError("'forbid' outside the chatter block");
    ChatterRule rule;
    rule.loc = loc_;
    // Three forms are read here: a plain code, "2 after 1 at step N" for a pair, and a sequence
    // such as 1-3-2.
    if (c.accept("code")) {
      rule.code = i32(c, "code");
    } else {
      const std::string first = c.word("a line sequence such as 1-3-2");
      if (c.accept("after")) {
        // The first word is taken before it is known which form follows, so it gets a cursor of
        // its own to reuse the range check of integer().
        Cursor lineCursor({first});
        const auto line = lineCursor.integer("line", 1, kMaxPairLine);
        const auto previous = c.integer("previous line", 1, kMaxPairPrevious);
        c.expect("at");
        c.expect("step");
        const auto step = c.integer("step", 1, kMaxPairStep);
        rule.code = static_cast<std::int32_t>(
            pairCode(static_cast<int>(line), static_cast<int>(previous), static_cast<int>(step)));
      } else {
        std::vector<int> lines;
        // Splits at each dash: "1-3-2" gives 1, 3 and 2. Every part must be a single digit, so
        // "1--2" and "1-" fail on their empty part.
        std::string_view rest = first;
        while (true) {
          const auto dash = rest.find('-');
          const std::string_view part = rest.substr(0, dash);
          if (part.size() != 1 || part[0] < '1' || part[0] > '0' + kMaxSequenceDigit)
            throw SyntaxError("expected a line sequence such as 1-3-2 (lines 1.." +
                              std::to_string(kMaxSequenceDigit) + "), found '" + first + "'");
          lines.push_back(part[0] - '0');
          if (dash == std::string_view::npos)
            break;
          rest = rest.substr(dash + 1);
        }
        if (lines.size() > static_cast<std::size_t>(kChatterSteps))
          throw SyntaxError("a conversation has only " + std::to_string(kChatterSteps) +
                            " lines, found '" + first + "'");
        rule.code = static_cast<std::int32_t>(fullCode(lines));
      }
    }
    c.expectEnd();
    // The chatter is certainly set, because block_ becomes Chatter only together with it.
    program().chatter->rules.push_back(rule);
  }

  void endless(Cursor &c) {
    c.expect("endless");
    c.expectEnd();
    if (skipping_)
      return;
    if (block_ != Block::Level)
      throw SyntaxError("'endless' outside a level block");
    // The list of levels cannot be empty, because block_ becomes Level only when one is added.
    program().levels.back().endless = true;
  }

  void instruction(Cursor &c) {
    if (skipping_)
      return;
    if (block_ != Block::Level)
      throw SyntaxError("instruction outside a level block");
    Level &lvl = program().levels.back();
    // A trigger stays in force until the next one or the next level. After "after 5 kills: boss",
    // a line "next level" also runs at 5 kills.
    if (parseTrigger(c) && c.atEnd())
      return; // trigger line opening a group of instructions
    if (!trigger_)
      throw SyntaxError("instruction without a trigger (start it with 'at start:' or "
                        "'after N kills:')");
    // Comes after the trigger is read, so a lone trigger line is still accepted in such a level.
    if (lvl.rawCount)
      throw SyntaxError("level " + std::to_string(lvl.number) +
                        " has an explicit list count and holds no instructions");
    Instruction in;
    in.kind = trigger_->first;
    in.trigger = trigger_->second;
    in.loc = loc_;
    // A bad action throws before the record is stored, but its trigger is already in force, so the
    // lines that follow still find it.
    parseAction(c, in);
    c.expectEnd();
    lvl.instructions.push_back(in);
  }

  // Reads "at start:", "after N kills:" or "kind K trigger T:" if present.
  bool parseTrigger(Cursor &c) {
    std::pair<std::uint8_t, std::int32_t> trigger;
    if (c.accept("at")) {
      c.expect("start");
      trigger = {kKindStart, 0};
    } else if (c.accept("after")) {
      const auto kills = i32(c, "kill count");
      if (!c.accept("kills") && !c.accept("kill"))
        throw SyntaxError("expected 'kills'" + c.found());
      trigger = {kKindKillTrigger, kills};
    } else if (c.accept("kind")) {
      const auto kind = u8(c, "kind");
      c.expect("trigger");
      trigger = {kind, i32(c, "trigger")};
    } else {
      return false;
    }
    c.expect(":");
    // Set only once the colon is read, so a malformed trigger leaves the previous one in place.
    trigger_ = trigger;
    return true;
  }

  // Fields that the line does not mention keep the values Instruction starts with.
  void parseAction(Cursor &c, Instruction &in) {
    if (c.accept("set")) {
      in.opcode = kOpSetVariable;
      if (c.accept("var")) {
        in.variable = u8(c, "variable number");
      } else {
        const std::string name = c.word("a variable name");
        const VariableName *var = findVariable(name);
        if (!var)
          throw SyntaxError("unknown variable '" + name + "' (use a name or 'var N')");
        in.variable = var->id;
      }
      // The words on and off are accepted for every variable, not only those marked boolean, and
      // store 1 and 0.
      if (c.accept("on"))
        in.value = 1;
      else if (c.accept("off"))
        in.value = 0;
      else
        in.value = i32(c, "value");
    } else if (c.accept("next")) {
      c.expect("level");
      in.opcode = kOpNextLevel;
    } else if (c.accept("boss")) {
      in.opcode = kOpBoss;
    } else if (c.accept("opcode")) {
      // The general form takes any opcode from 0 to 255, so records without a named form can be
      // written too. "var" and "value" are both optional, but must come in this order.
      in.opcode = u8(c, "opcode");
      if (c.accept("var"))
        in.variable = u8(c, "variable number");
      if (c.accept("value"))
        in.value = i32(c, "value");
    } else {
      throw SyntaxError("expected an instruction ('set', 'next level', 'boss' or 'opcode')" +
                        c.found());
    }
  }

  ParseResult result_;
  SourceLoc loc_;
  Block block_ = Block::None;
  // True from the start of a block header until it is accepted, and so throughout a block whose
  // header failed.
  bool skipping_ = false;
  bool haveReserved_ = false;
  // Kind and trigger value for the instructions that follow; empty until a level gives its first
  // trigger.
  std::optional<std::pair<std::uint8_t, std::int32_t>> trigger_;
};

} // namespace

ParseResult parse(std::span<const SourceText> sources) { return Parser().run(sources); }

} // namespace levelc
