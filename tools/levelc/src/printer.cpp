/*
 * Builds level source text by appending to one string in a fixed order: comment lines, file-wide
 * settings, levels, chatter, then raw bytes. Small renderers word one trigger, instruction or rule
 * each, and the helpers for levels and byte blocks place those words in the indented layout. A
 * readable wording is chosen only when it carries the exact values. Other values fall back to a
 * numeric form, so that parsing the text can restore them.
 */
#include "printer.h"

#include "chatter.h"

#include <cstdio>

namespace levelc {

std::string renderTrigger(std::uint8_t kind, std::int32_t trigger) {
  // A start record with a nonzero trigger takes the numeric form at the end, because "at start"
  // has no room for the number.
  if (kind == kKindStart && trigger == 0)
    return "at start";
  if (kind == kKindKillTrigger)
    return "after " + std::to_string(trigger) + (trigger == 1 ? " kill" : " kills");
  return "kind " + std::to_string(kind) + " trigger " + std::to_string(trigger);
}

std::string renderInstruction(const Instruction &in) {
  if (in.opcode == kOpSetVariable) {
    const VariableName *var = findVariable(in.variable);
    std::string out =
        "set " + (var ? std::string(var->name) : "var " + std::to_string(in.variable));
    // A boolean variable holding 2, for example, prints as the number 2, since "on" would read
    // back as 1.
    if (var && var->boolean && (in.value == 0 || in.value == 1))
      return out + (in.value ? " on" : " off");
    return out + " " + std::to_string(in.value);
  }
  // The short words carry no operands, so a boss record with value 3 must print as "opcode ...
  // value 3" instead.
  if (in.variable == 0 && in.value == 0) {
    if (in.opcode == kOpNextLevel)
      return "next level";
    if (in.opcode == kOpBoss)
      return "boss";
  }
  std::string out = "opcode " + std::to_string(in.opcode);
  if (in.variable != 0)
    out += " var " + std::to_string(in.variable);
  if (in.value != 0)
    out += " value " + std::to_string(in.value);
  return out;
}

std::string renderRule(std::int32_t code) {
  const RuleForm form = classifyRule(code);
  switch (form.kind) {
  case RuleForm::Kind::Sequence:
    return joinLines(form.lines);
  case RuleForm::Kind::Pair:
    return std::to_string(form.line) + " after " + std::to_string(form.previous) + " at step " +
           std::to_string(form.step);
  case RuleForm::Kind::Code:
    break;
  }
  return "code " + std::to_string(code);
}

namespace {

void renderLevel(std::string &out, const Level &level) {
  out += "\nlevel " + std::to_string(level.number);
  if (level.listPos) {
    out += " list at " + std::to_string(*level.listPos);
    if (level.rawCount)
      out += " count " + std::to_string(*level.rawCount);
  }
  out += "\n";
  const auto &list = level.instructions;
  // Groups only neighbouring records with the same kind and trigger under one heading. A later
  // record with an earlier trigger gets a new heading, which keeps the list order intact.
  for (std::size_t i = 0; i < list.size();) {
    std::size_t end = i + 1;
    while (end < list.size() && list[end].kind == list[i].kind &&
           list[end].trigger == list[i].trigger)
      ++end;
    const std::string trigger = renderTrigger(list[i].kind, list[i].trigger);
    if (end - i == 1) {
      out += "  " + trigger + ": " + renderInstruction(list[i]) + "\n";
    } else {
      out += "  " + trigger + ":\n";
      for (std::size_t k = i; k < end; ++k)
        out += "    " + renderInstruction(list[k]) + "\n";
    }
    i = end;
  }
  if (level.endless)
    out += "  endless\n";
}

void renderBytes(std::string &out, const RawBytes &raw) {
  constexpr std::size_t kPerLine = 16;
  for (std::size_t i = 0; i < raw.bytes.size(); i += kPerLine) {
    // The sum is done in 64 bits so that a position near the 32-bit limit cannot overflow.
    out += "bytes at " +
           std::to_string(static_cast<std::int64_t>(raw.pos) + static_cast<std::int64_t>(i)) + ":";
    for (std::size_t k = i; k < raw.bytes.size() && k < i + kPerLine; ++k) {
      // Room for a space, two hex digits and the terminating null.
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02x", raw.bytes[k]);
      out += hex;
    }
    out += "\n";
  }
}

} // namespace

std::string render(const Program &program, std::string_view comment) {
  std::string out;
  // A final newline adds no extra line: "a\n" gives one comment line, while "a\n\nb" gives three,
  // the middle one empty.
  while (!comment.empty()) {
    const auto newline = comment.find('\n');
    out += "# " + std::string(comment.substr(0, newline)) + "\n";
    comment = newline == std::string_view::npos ? std::string_view{} : comment.substr(newline + 1);
  }
  if (program.reserved != 0)
    out += "reserved " + std::to_string(program.reserved) + "\n";
  if (program.tablePos)
    out += "level table at " + std::to_string(*program.tablePos) + "\n";
  for (const Level &level : program.levels)
    renderLevel(out, level);
  if (program.chatter) {
    const Chatter &chatter = *program.chatter;
    out += "\nchatter";
    if (chatter.pos) {
      out += " at " + std::to_string(*chatter.pos);
      if (chatter.rawCount)
        out += " count " + std::to_string(*chatter.rawCount);
    }
    out += "\n";
    for (const ChatterRule &rule : chatter.rules)
      out += "  forbid " + renderRule(rule.code) + "\n";
  }
  if (!program.raw.empty())
    out += "\n";
  for (const RawBytes &raw : program.raw)
    renderBytes(out, raw);
  return out;
}

} // namespace levelc
