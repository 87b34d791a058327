/*
 * Works out which ship a device steers from the players' choice and the pad present, and turns
 * devices into names and back through one shared table.
 */
#include "game/PlayerDevices.h"

#include <array>
#include <utility>

namespace brakmoor {

namespace {
constexpr std::array<std::pair<Device, const char *>, 4> kNames{{
    {Device::Keyboard, "keyboard"},
    {Device::Mouse, "mouse"},
    {Device::Pad1, "pad1"},
    {Device::Pad2, "pad2"},
}};
} // namespace

int ShipOf(Device device, const DeviceChoice &choice, bool localTwoPlayer, bool pad2Present) {
  if (!localTwoPlayer) {
    return 0;
  }
  // Only the exact default pair lets pads join; keyboard with pad1 skips this branch, so pad2 gets
  // -1.
  if (choice == DeviceChoice{}) {
    switch (device) {
    case Device::Keyboard:
    case Device::Pad1:
      return 0;
    case Device::Pad2:
      return 1;
    case Device::Mouse:
      return pad2Present ? -1 : 1;
    }
    return -1;
  }
  if (device == choice.player1) {
    return 0;
  }
  return device == choice.player2 ? 1 : -1;
}

const char *DeviceName(Device device) {
  for (const auto &[d, name] : kNames) {
    if (d == device) {
      return name;
    }
  }
  return "";
}

std::optional<Device> ParseDevice(std::string_view name) {
  for (const auto &[d, known] : kNames) {
    // Compares contents exactly, case included: "Pad1" yields nullopt.
    if (name == known) {
      return d;
    }
  }
  return std::nullopt;
}

DeviceChoice ValidChoice(DeviceChoice choice) {
  // Mouse twice becomes keyboard and mouse; mouse with keyboard, merely swapped, is kept.
  return choice.player1 == choice.player2 ? DeviceChoice{} : choice;
}

} // namespace brakmoor
