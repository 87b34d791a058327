/*
 * Keeps the keyboard player's key for each action and turns named key presses into the fixed keys
 * that the rules poll. One table, indexed by action, supplies the defaults, setting names, options
 * and captions. A key name goes through the bindings to an action, then to a held key if that
 * action is polled. Binding checks the name and its current holder before it writes, which keeps a
 * key from serving two actions.
 */
#include "platform/KeyBindings.h"

#include "common/SettingsKeys.h"

namespace brakmoor {

namespace {

struct ActionNames {
  const char *setting;
  const char *option;
  const char *caption;
  const char *defaultKey;
};

// Rows stand in the order of KeyAction, because NamesOf() and Defaults() index by the enum's
// value; a row out of place would give an action another one's key and names.
constexpr std::array<ActionNames, kKeyActionCount> kActions{{
    {kSettingsKeyLeftKey, "--key-left", "Steer left", "Left"},
    {kSettingsKeyRightKey, "--key-right", "Steer right", "Right"},
    {kSettingsKeyUpKey, "--key-up", "Steer up", "Up"},
    {kSettingsKeyDownKey, "--key-down", "Steer down", "Down"},
    {kSettingsKeyFireKey, "--key-fire", "Fire", "Space"},
    {kSettingsKeyPauseKey, "--key-pause", "Pause and resume", "P"},
    {kSettingsKeyEndKey, "--key-end", "End the game", "Esc"},
}};

const ActionNames &NamesOf(KeyAction action) { return kActions[static_cast<std::size_t>(action)]; }

std::optional<Keyboard::Key> HeldAs(KeyAction action) {
  switch (action) {
  case KeyAction::Left:
    return Keyboard::Key::Left;
  case KeyAction::Right:
    return Keyboard::Key::Right;
  case KeyAction::Up:
    return Keyboard::Key::Up;
  case KeyAction::Down:
    return Keyboard::Key::Down;
  case KeyAction::Fire:
    return Keyboard::Key::Space;
  case KeyAction::Pause:
  case KeyAction::End:
    break;
  }
  return std::nullopt; // acts when pressed, is never polled
}

// Return and Enter are separate names, so they can be bound to different actions. Matching is
// exact, case included: "P" is a key name, "p" is not.
std::set<std::string> MakeKeyNames() {
  // Tab is left out: it moves the focus in every window.
  std::set<std::string> names{
      "Left", "Right", "Up",  "Down", "Space",  "Esc",   "Return", "Enter", "Backspace", "Ins",
      "Del",  "Home",  "End", "PgUp", "PgDown", "Shift", "Ctrl",   "Alt",   ",",         ".",
      "/",    ";",     "'",   "[",    "]",      "-",     "=",      "\\",    "`"};
  for (char c = 'A'; c <= 'Z'; ++c) {
    names.insert(std::string(1, c));
  }
  for (char c = '0'; c <= '9'; ++c) {
    names.insert(std::string(1, c));
  }
  for (int f = 1; f <= 12; ++f) {
    names.insert("F" + std::to_string(f));
  }
  return names;
}

} // namespace

const std::set<std::string> &KeyNames() {
  static const std::set<std::string> names = MakeKeyNames();
  return names;
}

bool IsKeyName(const std::string &name) { return KeyNames().count(name) != 0; }

KeyBindings KeyBindings::Defaults() {
  KeyBindings b;
  for (std::size_t i = 0; i < kActions.size(); ++i) {
    b.keys_[i] = kActions[i].defaultKey;
  }
  return b;
}

// At most one entry can match, since Bind() refuses a key held elsewhere. Entries not yet filled
// are empty strings, so without the first test an empty name would find one of them.
std::optional<KeyAction> KeyBindings::ActionOf(const std::string &key) const {
  if (key.empty()) {
    return std::nullopt; // no key: also while a set is being filled
  }
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) {
      return static_cast<KeyAction>(i);
    }
  }
  return std::nullopt;
}

// From the defaults, binding Fire to "P" returns Taken with Pause in taken, and Fire keeps Space.
// taken is written only in that case and may be null. Two actions cannot swap keys directly: one
// must move to a spare key first.
KeyBindings::BindResult KeyBindings::Bind(KeyAction action, const std::string &key,
                                          KeyAction *taken) {
  if (!IsKeyName(key)) {
    return BindResult::UnknownKey;
  }
  const std::optional<KeyAction> holder = ActionOf(key);
  if (holder && *holder != action) {
    if (taken != nullptr) {
      *taken = *holder;
    }
    return BindResult::Taken;
  }
  keys_[static_cast<std::size_t>(action)] = key;
  return BindResult::Bound;
}

const char *KeySettingName(KeyAction action) { return NamesOf(action).setting; }
const char *KeyOptionName(KeyAction action) { return NamesOf(action).option; }
const char *KeyActionCaption(KeyAction action) { return NamesOf(action).caption; }

// The action is returned for a release as well as for a press, so the caller has to look at down
// itself. Pause and End are returned without entering down_. A repeated press changes nothing, as
// down_ is a set.
std::optional<KeyAction> BoundKeyboard::Press(const std::string &keyName, bool down) {
  const std::optional<KeyAction> action = bindings_.ActionOf(keyName);
  if (!action) {
    return std::nullopt;
  }
  if (const std::optional<Key> held = HeldAs(*action)) {
    if (down) {
      down_.insert(*held);
    } else {
      down_.erase(*held);
    }
  }
  return action;
}

void BoundKeyboard::SetBindings(const KeyBindings &bindings) {
  bindings_ = bindings;
  down_.clear();
}

} // namespace brakmoor
