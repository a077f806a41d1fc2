// Small programs that drive the window front end the way the workstation's programs do: a
// drum-like one that starts a sound through the board on every key, one that only waits for
// keys, and one that keeps the board playing. For tests and benchmarks, not shipped.
#pragma once

#include <span>
#include <string>

namespace pc {
class Pc;
}

namespace support {

// Every key but Esc starts a 100 ms tone burst (1 kHz, decaying) through the board's output
// engine at 10,000 samples a second, cutting off the one still sounding; Esc ends (code 0).
int drumMain(pc::Pc& pc, std::span<const std::string> args);
// Reads keys and ignores them until Esc, as a program idling in its menu.
int waitForKeysMain(pc::Pc& pc, std::span<const std::string> args);
// The same on the 640x200 graphics screen with a picture drawn (as wavelab's menus wait).
int waitForKeysGraphicsMain(pc::Pc& pc, std::span<const std::string> args);
// Plays the burst back to back for args[0] seconds of virtual time (default 60), then ends;
// a line of the screen changes with every burst.
int playbackMain(pc::Pc& pc, std::span<const std::string> args);

}  // namespace support
