// The drum machine: thirteen sampled voices played live from the keyboard or from ten one-bar
// figures of 32 steps at a set tempo, with a pattern editor and a record mode.
//
// One Drumkit holds the whole state of a run; the operations below are free functions over it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/board/board_layer.h"
#include "drumkit/block.h"
#include "drumkit/voices.h"
#include "pc/libraries/crt.h"
#include "pc/libraries/graph.h"
#include "pc/pc.h"

namespace drumkit {

// Key codes: a character as itself (Latin letters upper-cased), a two-byte key as 500 plus its
// upper-cased scan code.
namespace key {
inline constexpr int Enter = 13, Esc = 27, AltQ = 516, AltD = 532, AltC = 546, AltM = 550, F2 = 560, F3 = 561, F4 = 562,
                     F7 = 565, F8 = 566, F9 = 567, F10 = 568, Home = 571, Up = 572, PageUp = 573, Left = 575,
                     Right = 577, End = 579, Down = 580, PageDown = 581, Del = 583;
}  // namespace key

// Screen places (pixels of the 320x200 screen).
struct Point {
  int x, y;
};
inline constexpr Point kRecordIndicator{19, 78};
inline constexpr Point kShowHitIndicator{291, 79};

// Images captured from the screen (graphics library format: size header, packed rows).
using Image = std::vector<std::uint8_t>;

struct Drumkit {
  explicit Drumkit(pc::Pc& machine) : pc(machine), graph(machine), crt(machine) {}
  Drumkit(const Drumkit&) = delete;
  Drumkit& operator=(const Drumkit&) = delete;

  pc::Pc& pc;
  pc::Graph graph;
  pc::Crt crt;
  board::OutputEngine output;

  std::int16_t currentFigure = 0;
  std::uint16_t highestFigure = 9;
  std::uint16_t marker = 1;
  std::uint16_t tempo = 120;
  std::uint16_t stepDelay = 61;  // ms, the integer nearest to 7300 / tempo
  bool showHit = true;
  bool record = false;
  bool running = true;
  std::int16_t lastKeyCode = 0;
  bool extendedKey = false;
  Block block;
  Figures figures{};
  KeyStrings keyStrings{};
  std::vector<std::uint8_t> screenBuffer = std::vector<std::uint8_t>(kPictureBytes);
  std::uint8_t savedInterruptMask = 0;
  pc::FarPtr savedIrq7Vector;

  // Playback.
  bool playing = false;
  std::int16_t queuedFigure = 0;
  bool savedShowHit = true;
  std::uint8_t step = 1;

  // The sample bank: 26,624 bytes of DOS memory, read by the output engine while a hit plays.
  std::uint16_t sampleBankSegment = 0;

  // Captured at start: the hi-hat cymbals, the strip under them, the bass-drum pedal, and the
  // clean pieces the editor redraws with.
  Image hiHatImage, hiHatStripImage, pedalImage;
  Image emptyColumnImage, cleanGridImage, cleanBlockStripImage;
};

// ---- main loop, keys, help (drumkit.cpp, keys.cpp, help_screen.cpp) ----
int readCommandKey(Drumkit& d);
void errorBuzz(Drumkit& d);
void showHelpScreen(Drumkit& d);
void setIndicator(Drumkit& d, Point centre, bool on);
void startUp(Drumkit& d);
void commandLoop(Drumkit& d);
void dispatchKey(Drumkit& d, int code);
void shutDown(Drumkit& d);

// ---- data files (files.cpp) ----
// Both end the program with a message naming the file when it is missing or short.
void loadPictureFile(Drumkit& d);
void loadSampleBank(Drumkit& d);

// ---- sequencer (sequencer.cpp) ----
void triggerHit(Drumkit& d, char letter);
void playFigures(Drumkit& d);
void enterTempo(Drumkit& d);
void drawTempo(Drumkit& d);

// ---- pattern editor (editor.cpp, grid.cpp) ----
int stepX(int k);  // 10 + 6 (k - 1)
void toggleMarker(Drumkit& d);
void clearStepColumn(Drumkit& d);
void drawNoteSymbol(Drumkit& d, char stepChar, int x);
void drawBarLine(Drumkit& d, int x);
void drawFigure(Drumkit& d);
void drawFigureNumber(Drumkit& d);
void moveMarker(Drumkit& d, int code);
void selectFigure(Drumkit& d, int code);
void setBarEnd(Drumkit& d);
void deleteNote(Drumkit& d);
void recordHit(Drumkit& d, int code);
void markBlockStart(Drumkit& d);
void markBlockEnd(Drumkit& d);
void copyBlock(Drumkit& d);
void moveBlock(Drumkit& d);
void deleteBlock(Drumkit& d);

// A w x h image of 2-bit pixels in the graphics library's format.
Image makeImage(int w, int h, std::span<const std::uint8_t> pixels);

}  // namespace drumkit

int drumkitMain(pc::Pc& pc, std::span<const std::string> args);
