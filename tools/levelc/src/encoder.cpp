/*
 * Lays a program out as regions of bytes and paints them into one buffer. The contents of lists
 * and chatter are serialized first; then regions with a given position are placed, and the others
 * after them, with end_ tracking the highest byte in use. The level table and header come last
 * because they store the positions chosen before. Errors collect in the result, and any error
 * leaves the bytes empty.
 */
#include "encoder.h"

#include <algorithm>

namespace levelc {
namespace {

// A run of bytes waiting to be painted; loc and what serve only for error messages.
struct Region {
  std::int64_t offset = 0; // 0-based
  Bytes data;
  SourceLoc loc;
  std::string what;
};

// Good for one run() only, as the result is moved out. It holds a reference to the program, which
// must outlive it.
class Encoder {
public:
  explicit Encoder(const Program &p) : p_(p) {}

  EncodeResult run() {
    serialize();
    // A level or chatter block that was too large has no complete bytes, so nothing can be placed
    // after such an error.
    if (!result_.diagnostics.empty())
      return std::move(result_);
    placeExplicit();
    placeAutomatic();
    if (!result_.diagnostics.empty())
      return std::move(result_);
    buildTableAndHeader();
    paint();
    if (!result_.diagnostics.empty())
      result_.bytes.clear();
    return std::move(result_);
  }

private:
  void error(const SourceLoc &loc, std::string message) {
    result_.diagnostics.push_back({Severity::Error, loc, std::move(message)});
  }

  void serialize() {
    lists_.resize(p_.levels.size());
    for (std::size_t i = 0; i < p_.levels.size(); ++i) {
      const Level &level = p_.levels[i];
      // Tested before any bytes are built, so an oversized level costs no memory here. The loop
      // goes on, so each such level gets its own message.
      if (static_cast<std::int64_t>(level.instructions.size()) * kInstructionSize > kMaxFileSize) {
        error(level.loc, "level " + std::to_string(level.number) + " has too many instructions");
        continue;
      }
      // Each record takes 11 bytes: kind (1), trigger (4), opcode (1), variable (1) and value (4).
      // Decoder::record() must read the same layout.
      for (const Instruction &in : level.instructions) {
        lists_[i].push_back(in.kind);
        appendI32(lists_[i], in.trigger);
        lists_[i].push_back(in.opcode);
        lists_[i].push_back(in.variable);
        appendI32(lists_[i], in.value);
      }
    }
    if (p_.chatter) {
      if (static_cast<std::int64_t>(p_.chatter->rules.size()) * kChatterRuleSize > kMaxFileSize)
        error(p_.chatter->loc, "chatter block has too many rules");
      else
        for (const ChatterRule &rule : p_.chatter->rules)
          appendI32(chatter_, rule.code);
    }
    if (static_cast<std::int64_t>(p_.levels.size()) * kLevelEntrySize > kMaxFileSize)
      error(p_.origin, "too many levels");
  }

  // Registers a region at a 1-based position; empty regions occupy nothing.
  void addRegion(std::int64_t pos, Bytes data, const SourceLoc &loc, std::string what,
                 bool paintFirst = false) {
    if (data.empty())
      return;
    if (pos < 1) {
      error(loc, what + " at position " + std::to_string(pos) + ": positions start at 1");
      return;
    }
    // Position 29 with 22 bytes gives 28 + 22 = 50, the 1-based position of the last byte, so the
    // next automatic region starts at 51.
    const std::int64_t end = pos - 1 + static_cast<std::int64_t>(data.size());
    if (end > kMaxFileSize) {
      error(loc, what + " would end at position " + std::to_string(end) + ", beyond the limit of " +
                     std::to_string(kMaxFileSize) + " bytes");
      return;
    }
    end_ = std::max(end_, end);
    Region region{pos - 1, std::move(data), loc, std::move(what)};
    // The header is added last but must be painted first, so that a clash is reported against the
    // region that runs into it.
    if (paintFirst)
      regions_.insert(regions_.begin(), std::move(region));
    else
      regions_.push_back(std::move(region));
  }

  std::string levelWhat(const Level &level) const {
    return "list of level " + std::to_string(level.number);
  }

  void placeExplicit() {
    for (const RawBytes &raw : p_.raw)
      addRegion(raw.pos, raw.bytes, raw.loc, "bytes");
    listPos_.assign(p_.levels.size(), 0);
    for (std::size_t i = 0; i < p_.levels.size(); ++i) {
      const Level &level = p_.levels[i];
      if (!level.listPos)
        continue;
      // Recorded even when the count is raw: the table then stores both numbers as given, and no
      // region is made for the list.
      listPos_[i] = *level.listPos;
      if (!level.rawCount)
        addRegion(*level.listPos, lists_[i], level.loc, levelWhat(level));
    }
    if (p_.chatter && p_.chatter->pos) {
      chatterPos_ = *p_.chatter->pos;
      if (!p_.chatter->rawCount)
        addRegion(chatterPos_, chatter_, p_.chatter->loc, "chatter table");
    }
    // The table's contents depend on the list positions, but its extent is known already.
    if (p_.tablePos && *p_.tablePos >= 1 && !p_.levels.empty())
      end_ = std::max(end_, std::int64_t{*p_.tablePos} - 1 +
                                static_cast<std::int64_t>(p_.levels.size()) * kLevelEntrySize);
  }

  // Automatic regions start right after everything placed so far.
  std::int32_t nextPos() const { return static_cast<std::int32_t>(end_ + 1); }

  void placeAutomatic() {
    if (!p_.chatter || !p_.chatter->pos) {
      const SourceLoc loc = p_.chatter ? p_.chatter->loc : p_.origin;
      // A position is stored even if there are no rules. An empty region does not move end_, so
      // with end_ at 100 both the empty chatter table and the first automatic list get position
      // 101.
      chatterPos_ = nextPos();
      addRegion(chatterPos_, chatter_, loc, "chatter table");
    }
    for (std::size_t i = 0; i < p_.levels.size(); ++i) {
      const Level &level = p_.levels[i];
      if (level.listPos)
        continue;
      // Each list moves end_ before the next asks for a position: two records at 101 fill 101 to
      // 122, and the next list starts at 123.
      listPos_[i] = nextPos();
      addRegion(listPos_[i], lists_[i], level.loc, levelWhat(level));
    }
    // Taken after all lists, so an automatic table follows them. A given position had its extent
    // reserved in placeExplicit().
    tablePos_ = p_.tablePos ? *p_.tablePos : nextPos();
  }

  // Needs every position to be final. The header fields follow the magic in the order table
  // position, reserved value, chatter position, chatter count.
  void buildTableAndHeader() {
    Bytes table;
    for (std::size_t i = 0; i < p_.levels.size(); ++i) {
      const Level &level = p_.levels[i];
      appendI32(table, listPos_[i]);
      appendI32(table, level.rawCount ? *level.rawCount
                                      : static_cast<std::int32_t>(level.instructions.size()));
    }
    addRegion(tablePos_, std::move(table), p_.tablePos ? p_.tableLoc : p_.origin, "level table");

    Bytes header(kMagic.begin(), kMagic.end());
    appendI32(header, tablePos_);
    appendI32(header, p_.reserved);
    appendI32(header, chatterPos_);
    std::int32_t chatterCount = 0;
    if (p_.chatter)
      chatterCount = p_.chatter->rawCount ? *p_.chatter->rawCount
                                          : static_cast<std::int32_t>(p_.chatter->rules.size());
    appendI32(header, chatterCount);
    addRegion(1, std::move(header), p_.origin, "header", true);
  }

  void paint() {
    if (!result_.diagnostics.empty())
      return;
    // addRegion() has raised end_ to cover each region it kept, so the painting loop needs no
    // bounds check.
    const auto size = static_cast<std::size_t>(end_);
    result_.bytes.assign(size, 0);
    // Tells a zero written by a region from a zero that is only filler; without it, any nonzero
    // byte would look like a conflict.
    std::vector<bool> painted(size, false);
    for (std::size_t r = 0; r < regions_.size(); ++r) {
      const Region &region = regions_[r];
      for (std::size_t i = 0; i < region.data.size(); ++i) {
        const auto at = static_cast<std::size_t>(region.offset) + i;
        // Equal bytes may be painted twice, which lets two levels share one list.
        if (painted[at] && result_.bytes[at] != region.data[i]) {
          reportConflict(r, at);
          // One message per region is enough; the rest of this region stays unpainted, as the
          // bytes are cleared anyway.
          break;
        }
        painted[at] = true;
        result_.bytes[at] = region.data[i];
      }
    }
  }

  // Names the first earlier region that covers the byte. The position in the message is 1-based,
  // as in the source text.
  void reportConflict(std::size_t r, std::size_t at) {
    const Region &region = regions_[r];
    for (std::size_t o = 0; o < r; ++o) {
      const Region &other = regions_[o];
      const auto begin = static_cast<std::size_t>(other.offset);
      if (at < begin || at >= begin + other.data.size())
        continue;
      error(region.loc, region.what + " overlaps " + other.what + " (" + formatLoc(other.loc) +
                            ") with different bytes at position " + std::to_string(at + 1));
      return;
    }
  }

  const Program &p_;
  EncodeResult result_;
  std::vector<Bytes> lists_;
  Bytes chatter_;
  std::vector<Region> regions_;
  std::vector<std::int32_t> listPos_;
  std::int32_t chatterPos_ = 0;
  std::int32_t tablePos_ = 0;
  // Starts behind the header, so no automatic region can land on it.
  std::int64_t end_ = kHeaderSize;
};

} // namespace

EncodeResult encode(const Program &program) { return Encoder(program).run(); }

} // namespace levelc
