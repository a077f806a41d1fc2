// The graphic music editor: a piano roll on the 640x200 two-colour screen (pitch left to
// right over five octaves, time upwards), note and block editing, piece files, and playback
// through the board's score player.
//
// One Scorepad holds the whole state of a run; the operations below are free functions over
// it. The note model and the editing commands without the screen are in notes.h and edits.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/board/score_player.h"
#include "common/ui/plot.h"
#include "pc/libraries/crt.h"
#include "pc/libraries/graph.h"
#include "pc/pc.h"
#include "scorepad/edits.h"

namespace scorepad {

// Key codes as readEditorKey returns them: the character of an ordinary key, the scan code of
// a two-byte key (the ranges overlap: Up and "H" both give 72).
namespace key {
inline constexpr std::uint16_t Enter = 13, Esc = 27, F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
                               F8 = 66, F9 = 67, F10 = 68, Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77,
                               End = 79, Down = 80, PageDown = 81, Ins = 82, CtrlF5 = 98, AltF10 = 113, CtrlRight = 116,
                               CtrlPageDown = 118, Alt1 = 120, Alt2 = 121;
}  // namespace key

// The roll: rows 1..177 of the cursor are heights 21..197; the view shows 177 time units.
inline constexpr int kRollRows = 177;
inline constexpr int kRollBottomY = 21;
// The scroll stays below 32,767 - 176, so that scroll + 176 and the cursor's time fit a word.
inline constexpr int kLatestScroll = 32767 - 176;

// The wave area and the stream area, one DOS block: the player reads both through one segment.
inline constexpr std::uint16_t kWaveAreaBytes = 12000;
inline constexpr std::uint16_t kWaveRecordBytes = 128;

struct Scorepad {
  explicit Scorepad(pc::Pc& machine) : pc(machine), graph(machine), crt(machine) {}
  Scorepad(const Scorepad&) = delete;
  Scorepad& operator=(const Scorepad&) = delete;

  pc::Pc& pc;
  pc::Graph graph;
  pc::Crt crt;
  ui::Pen pen;
  board::ScorePlayer player;

  // Notes, mark, working record, block.
  EditState edit;

  // View and cursor.
  std::int16_t scroll = 1;         // time unit at the bottom row of the roll; 1..kLatestScroll
  std::int16_t cursorColumn = 34;  // pitch under the cursor, 1..60
  std::int16_t cursorRow = 50;     // 1..177
  std::int16_t rowStep = 20;       // coarse 20 and 6, fine 1 and 1
  std::int16_t columnStep = 6;
  int firstVisible = 1;     // first note drawn (findFirstSounding of the scroll)
  int scrollDirection = 0;  // +1 after Page Down, -1 after Page Up
  std::uint16_t lastKey = 0;
  int spinnerPhase = 0;

  // Playback.
  std::int16_t counter = 73;
  std::int16_t tempo = 120;
  std::int16_t pitchOffset = 35;
  std::uint16_t tempoFactor = 89;
  std::uint16_t areaSegment = 0;  // wave area at offset 0, stream area after it
  std::uint16_t waveStart = 0;
  std::uint16_t waveEnd = 0;
};

CursorPoint cursorPoint(const Scorepad& s);  // time scroll + row - 1, pitch = column

// ---- keys (keys.cpp) ----
// Turns the spinner every 100 ms until a key waits; then the character, or the scan code of a
// two-byte key.
std::uint16_t readEditorKey(Scorepad& s);

// ---- screen (screen.cpp) ----
void drawScreen(Scorepad& s);
void drawNotes(Scorepad& s, int scroll, int first);  // invert: twice erases
void eraseNotes(Scorepad& s);                        // drawNotes of what redrawView drew
void redrawView(Scorepad& s);
void drawCrosshair(Scorepad& s, int column, int row);
void showPitchName(Scorepad& s);
void showPageNumber(Scorepad& s);
void writeAt(Scorepad& s, int column, int row, std::string_view cp866Text);
// The messages of the editing commands, at their places.
void showEmpty(Scorepad& s);
void showBlockMessage(Scorepad& s);
void showBadBlock(Scorepad& s);
void showNoRoom(Scorepad& s);
// 23 blanks at (3,8), then the prompt there; the cursor stays behind it.
void showPrompt(Scorepad& s, std::string_view cp866Prompt);

// ---- cursor and scrolling (cursor.cpp) ----
void moveCursor(Scorepad& s);  // returns with the first other key in lastKey
void scrollView(Scorepad& s);

// ---- editing (editing.cpp) ----
void setMarkAtCursor(Scorepad& s);
void makeNoteToCursor(Scorepad& s);
void copyNote(Scorepad& s);
void moveNote(Scorepad& s);
void deleteNoteAtCursor(Scorepad& s);
bool defineBlockAtCursor(Scorepad& s);
void copyBlockToCursor(Scorepad& s);
void deleteBlock(Scorepad& s);
void repeatBlock(Scorepad& s);
void loadPiece(Scorepad& s);
void savePiece(Scorepad& s);

// ---- playback (playback.cpp) ----
void loadWave(Scorepad& s);  // ends the run when git is missing or shorter than 128 bytes
void enterCounter(Scorepad& s);
void enterTempo(Scorepad& s);
void enterPitchOffset(Scorepad& s);
void playPiece(Scorepad& s);

// ---- main loop (scorepad.cpp) ----
void startUp(Scorepad& s);
// One pass: cursor, mark and note keys, scrolling, the dispatch, the listing. False after Alt+1.
bool commandPass(Scorepad& s);
void dispatchCommand(Scorepad& s, std::uint16_t code);
void showNoteListing(Scorepad& s);

}  // namespace scorepad

int scorepadMain(pc::Pc& pc, std::span<const std::string> args);
