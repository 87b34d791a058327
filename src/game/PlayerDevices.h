#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brakmoor {

// The devices that can steer a ship. Pad 1 and pad 2 are the pads in slots 0 and 1.
enum class Device { Keyboard, Mouse, Pad1, Pad2 };

// Which device plays which ship at two players on one computer. At the default (the keyboard
// and the mouse) the pads join as they always did: pad 1 beside the keyboard, and pad 2 in place
// of the mouse while it is plugged in. Any other choice gives each ship its named device alone.
struct DeviceChoice {
  Device player1 = Device::Keyboard;
  Device player2 = Device::Mouse;
  bool operator==(const DeviceChoice &) const = default;
};

// The ship (0 or 1) the device steers now, or -1 for none. Outside a game at one computer every
// device steers ship 0.
int ShipOf(Device device, const DeviceChoice &choice, bool localTwoPlayer, bool pad2Present);

// "keyboard", "mouse", "pad1", "pad2".
const char *DeviceName(Device device);
std::optional<Device> ParseDevice(std::string_view name);

// A choice that names one device twice is no choice: the default stands.
DeviceChoice ValidChoice(DeviceChoice choice);

} // namespace brakmoor
