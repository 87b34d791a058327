/*
 * Turns chatter lines into the integer codes that rules are compared with, reads such codes back,
 * and looks for conversations that the rules cut short. classifyRule undoes the two encoders, and
 * ruleCanMatch relies on its digit limits before indexing the per-step line counts.
 * findChatterDeadEnd works forwards instead: it encodes each candidate line with fullCode and
 * pairCode and looks both up in the rule set.
 */
#include "chatter.h"

#include <algorithm>
#include <set>

namespace levelc {

std::int64_t fullCode(std::span<const int> lines) {
  std::int64_t code = 0;
  int step = 0;
  for (int line : lines)
    code += brakmoor::format::ChatterLineCode(line, step++);
  return code;
}

std::int64_t pairCode(int line, int previous, int step) {
  return brakmoor::format::ChatterPairCode(line, previous, step);
}

std::string joinLines(std::span<const int> lines) {
  std::string out;
  for (int line : lines) {
    if (!out.empty())
      out += '-';
    out += std::to_string(line);
  }
  return out;
}

RuleForm classifyRule(std::int32_t code) {
  RuleForm form;
  if (code <= 0)
    return form;
  if (code % 100 == 0) {
    const int step = (code / 100) % 10;
    const int previous = (code / 1000) % 10;
    const int line = code / 10000;
    if (step >= 1 && previous >= 1 && line >= 1) {
      form.kind = RuleForm::Kind::Pair;
      form.line = line;
      form.previous = previous;
      form.step = step;
    }
    return form;
  }
  std::vector<int> lines;
  for (std::int32_t rest = code; rest > 0; rest /= 10) {
    const int digit = rest % 10;
    if (digit == 0)
      return form;
    lines.push_back(digit);
  }
  if (lines.size() > static_cast<std::size_t>(kChatterSteps))
    return form;
  form.kind = RuleForm::Kind::Sequence;
  form.lines = std::move(lines);
  return form;
}

bool ruleCanMatch(std::int32_t code) {
  if (code == 0)
    return true;
  const RuleForm form = classifyRule(code);
  switch (form.kind) {
  case RuleForm::Kind::Sequence:
    for (std::size_t s = 0; s < form.lines.size(); ++s)
      if (form.lines[s] > kChatterLinesPerStep[s])
        return false;
    return true;
  case RuleForm::Kind::Pair:
    // The step test comes first because it keeps both array reads in bounds; classifyRule already
    // ensures that step is at least 1.
    return form.step < kChatterSteps && form.previous <= kChatterLinesPerStep[form.step - 1] &&
           form.line <= kChatterLinesPerStep[form.step];
  case RuleForm::Kind::Code:
    return false;
  }
  return false;
}

namespace {

struct DeadEndSearch {
  std::set<std::int64_t> rules;
  std::vector<int> history;

  bool allowed(int line) const {
    const int step = static_cast<int>(history.size());
    std::vector<int> lines = history;
    lines.push_back(line);
    if (rules.count(fullCode(lines)))
      return false;
    // The opener has no previous line, so it looks up 0 and never touches the empty history; this
    // is how rule 0 rejects every opener.
    const std::int64_t pair = step == 0 ? 0 : pairCode(line, history.back(), step);
    return !rules.count(pair);
  }

  // True when a dead end was found; `history` then holds it.
  bool search() {
    const auto step = history.size();
    // A full-length conversation is finished, not stuck.
    if (step == static_cast<std::size_t>(kChatterSteps))
      return false;
    bool anyAllowed = false;
    for (int line = 1; line <= kChatterLinesPerStep[step]; ++line) {
      if (!allowed(line))
        continue;
      anyAllowed = true;
      history.push_back(line);
      // Returning before the pop keeps the dead end in history for the caller.
      if (search())
        return true;
      history.pop_back();
    }
    return !anyAllowed;
  }
};

} // namespace

std::optional<std::vector<int>> findChatterDeadEnd(std::span<const std::int32_t> rules) {
  DeadEndSearch search;
  search.rules.insert(rules.begin(), rules.end());
  if (search.search())
    return search.history;
  return std::nullopt;
}

} // namespace levelc
