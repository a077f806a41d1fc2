// speakdemo: the spoken presentation. Text screens in the 320x200 graphics mode (40 columns),
// a new background colour for each, every screen's words spoken by the speech driver from the
// dictionary demovoc.c7; a pause after each that Space, Esc or any other key can cut short.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/ui/keys.h"
#include "pc/libraries/crt.h"
#include "pc/libraries/graph.h"

namespace pc {
class Pc;
}

namespace speakdemo {

// What the key at a pause asks for.
enum class PauseChoice { Advance, Repeat, ExitPrompt };

// No key: the next screen. Space repeats the screen and its phrase, Esc opens the exit prompt,
// any other key (an extended one counts as one key) goes on.
PauseChoice pauseChoice(std::optional<ui::MenuKey> key);
// The exit prompt's answer: "Y" or "y" ends the program.
bool answersYes(ui::MenuKey key);

struct Speakdemo {
  explicit Speakdemo(pc::Pc& machine) : pc(machine), graph(machine), crt(machine) {}

  pc::Pc& pc;
  pc::Graph graph;
  pc::Crt crt;
  // The background colour the next screen shown gets: 0 at the start of the presentation
  // screens and of the examples, then one more (mod 4) for every screen shown, repeats included.
  int NextBackground = 0;
};

// Start-up: the driver's presence and the dictionary (a message and the exit code when either
// is missing), then the graphics. Nothing when the presentation can start.
std::optional<int> startUp(Speakdemo& s);

// One pass: the presentation screens, the examples and the calendar, each screen spoken.
// False when the exit prompt was answered with Y.
bool runSequence(Speakdemo& s);

// The pause after a screen's phrase: one second, then the key waiting, if any.
PauseChoice pause(Speakdemo& s);
// The exit prompt. False when answered with Y (the text mode is back); otherwise the graphics
// mode and colours are back and the screen is cleared.
bool exitPrompt(Speakdemo& s);

// Writes `text` padded with blanks to 40 columns at column 1 of `row`.
void writeLine(Speakdemo& s, int row, std::string_view text);

}  // namespace speakdemo

int speakdemoMain(pc::Pc& pc, std::span<const std::string> args);
