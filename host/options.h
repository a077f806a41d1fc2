// Command-line options shared by every program; they come before the program's own arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/display/video.h"

namespace host {

struct Options {
  bool headless = false;
  std::string keys;                              // --keys "F1 Down Enter 'text' wait:500 shot:a.png"
  std::string scriptFile;                        // --script FILE: the same items, in a file
  std::string audioOut;                          // --audio-out FILE.wav: the board's output at 48 kHz
  std::string audioIn;                           // --audio-in FILE.wav: fed to the board's input
  double maxSeconds = 3600;                      // --max-seconds N of virtual time
  int scale = 0;                                 // --scale N (window); 0 = fit the screen
  bool fullscreen = false;                       // --fullscreen
  std::optional<std::uint32_t> memKb;            // --mem KB of free DOS memory
  bool speechDriver = true;                      // --no-speech-driver turns it off
  pc::Adapter adapter = pc::Adapter::Cga;        // --adapter cga|ega
  std::optional<std::uint64_t> failWritesAfter;  // --fail-writes-after BYTES (fault injection)
  bool readOnly = false;                         // --read-only: the work folder refuses writes (fault injection)
  // --desktop: as the desktop entry starts a program, in the user's work folder
  // ($XDG_DATA_HOME/workstation/work), seeded with the default data, instead of the current one.
  bool desktop = false;
  bool help = false;                     // --help
  std::vector<std::string> programArgs;  // after "--", or anything not starting with "--"
};

struct ParsedOptions {
  Options options;
  std::string error;  // non-empty: a message for the user (exit code 2)
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
// `speechDriverBuilt`: the executable has the resident speech driver to leave out.
std::string optionsHelp(const std::string& program, bool speechDriverBuilt = true);

}  // namespace host
