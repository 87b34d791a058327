#pragma once

#include "platform/Services.h"

#include <array>
#include <optional>
#include <set>
#include <string>

namespace brakmoor {

// What a key of the keyboard player does in a game: steer, fire, pause and end.
enum class KeyAction { Left, Right, Up, Down, Fire, Pause, End };
inline constexpr int kKeyActionCount = 7;

// A key is named as the settings file and the command line write it: "Left", "Space", "Esc",
// "P", "F1", "Ctrl", ... (KeyNames() lists them all).
const std::set<std::string> &KeyNames();
bool IsKeyName(const std::string &name);

// The keyboard player's keys, one for each action; no key serves two actions.
class KeyBindings {
public:
  // The arrows, Space, P and Esc.
  static KeyBindings Defaults();

  const std::string &KeyOf(KeyAction action) const {
    return keys_[static_cast<std::size_t>(action)];
  }
  // The action a key has, if any.
  std::optional<KeyAction> ActionOf(const std::string &key) const;

  enum class BindResult { Bound, UnknownKey, Taken };
  // Gives the action the key. Refused for a name that is no key and for a key another action
  // has (taken then names that action); binding an action's own key again is Bound.
  BindResult Bind(KeyAction action, const std::string &key, KeyAction *taken = nullptr);

  bool operator==(const KeyBindings &other) const = default;

private:
  std::array<std::string, kKeyActionCount> keys_;
};

// The settings key and the command-line option of each action ("KeyLeft", "--key-left").
const char *KeySettingName(KeyAction action);
const char *KeyOptionName(KeyAction action);
// How the settings window names an action ("Steer left", "Fire", ...).
const char *KeyActionCaption(KeyAction action);

// The keyboard as the rules poll it, fed with key presses by name through the bindings: the keys
// bound to steering and firing are held as the arrows and Space. A key bound to nothing is not
// held.
class BoundKeyboard : public Keyboard {
public:
  bool IsDown(Key key) const override { return down_.count(key) != 0; }
  // Records a key going down or up; returns the action it is bound to.
  std::optional<KeyAction> Press(const std::string &keyName, bool down);
  void Clear() { down_.clear(); }
  // New keys let go of every key held: a key held under the old ones would never be released.
  void SetBindings(const KeyBindings &bindings);
  const KeyBindings &Bindings() const { return bindings_; }

protected:
  std::set<Key> down_;

private:
  KeyBindings bindings_ = KeyBindings::Defaults();
};

} // namespace brakmoor
