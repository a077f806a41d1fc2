// Screenshots of the emulated screen: a PNG, or the screen's text read back from the pixels.
#pragma once

#include <string>

namespace pc {
class Pc;
}

namespace host {

// Writes the screen to `file`: a 640x480 PNG, or, when the name ends in ".txt", the screen's
// text in UTF-8. Returns an empty string, or a message saying what went wrong.
std::string writeShot(pc::Pc& pc, const std::string& file);

}  // namespace host
