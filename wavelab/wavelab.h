// The sound workbench: all of its state in one struct, and the operations over it.
//
// Index conventions (read before touching an array below):
// - Signal arrays are pc::WordArray views of DOS memory, sample i at get(i)/set(i, v), i = 0..24575.
// - Tables that the program indexes from 1 (DisplayHeights, SavedHeights, Pointers) hold one
//   unused element 0, so DisplayHeights[k] is window column k (1..512) and Pointers[1] is P1.
// - The transform arrays are 0-based: element k of the transform (1..N) is TransformRe[k - 1];
//   fft/inverseFft take spans of at least N values in that layout.
// - ParameterTable is 0-based: row r (1..96) is ParameterTable[r - 1].
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/ui/plot.h"
#include "pc/memory.h"

namespace pc {
class Pc;
class Graph;
class Crt;
}  // namespace pc

namespace wavelab {

// Working memory: two arrays of 48 pages of 512 samples.
inline constexpr int kArraySamples = 24576;
inline constexpr int kArrayBytes = 2 * kArraySamples;  // 49,152: one DOS block each
inline constexpr int kPageSamples = 512;
inline constexpr int kPageCount = 48;
inline constexpr int kSpectrumPage = 47;           // the forward transform's display
inline constexpr int kSpectrumPageStart = 23552;   // (47 - 1) * 512
inline constexpr int kWaveTablePage = 48;          // the inverse transform's output
inline constexpr int kWaveTablePageStart = 24064;  // (48 - 1) * 512
inline constexpr int kWorkingRegionEnd = 24064;    // whole-array operations: samples 0..24063
inline constexpr int kWaveTableSamples = 256;      // one wave table, one period
inline constexpr int kWaveTableCount = 96;         // positions 1..96 in ArrayY
inline constexpr int kPointerCount = 64;
inline constexpr int kParameterRows = 96;
inline constexpr std::size_t kFileNameMax = 34;
inline constexpr int kSampleRateHz = 10000;  // time base of generators and synthesis
inline constexpr int kTransformMax = 512;

// Key codes as readCommandCode returns them (an extended key gives its scan code).
namespace code {
inline constexpr std::uint16_t kEnter = 13, kEsc = 27, kBlank = 32, kSlash = 47, kEquals = 61, kQuery = 63, kStar = 42,
                               kMinus = 45;
inline constexpr std::uint16_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67,
                               kF10 = 68;
inline constexpr std::uint16_t kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kDown = 80, kPgDn = 81, kIns = 82;
}  // namespace code

// One synthesis step: 14 bytes in PARAM.TAB (the reals there in the 6-byte format).
struct ParameterRow {
  std::int16_t TableNumber = 0;  // wave-table position 1..96 in ArrayY; 0 = not set
  double Frequency = 0.0;        // Hz, 0.16..5000
  double Duration = 0.0;         // seconds, 0..2.4576
};

struct BoardState;  // the board engines the program drives (wavelab/board_state.h)

struct Wavelab {
  explicit Wavelab(pc::Pc& machine);
  ~Wavelab();
  Wavelab(const Wavelab&) = delete;
  Wavelab& operator=(const Wavelab&) = delete;

  pc::Pc& pc;
  std::unique_ptr<pc::Graph> graph;   // the graphics library (640x200 two colours)
  std::unique_ptr<pc::Crt> crt;       // text output onto the graphics screen, keys, delay
  std::unique_ptr<BoardState> board;  // output and input engine state shared with the IRQ 7 handler

  // Working memory.
  pc::WordArray ArrayX;
  pc::WordArray ArrayY;                   // also the 96 wave tables: table t is (t-1)*256 .. +255
  pc::WordArray* CurrentArray = &ArrayX;  // changed only by the array-operations menu
  std::uint16_t ArrayXSegment = 0;        // DOS blocks, released at exit
  std::uint16_t ArrayYSegment = 0;

  // Display and navigation.
  std::int16_t WindowStart = 0;
  std::int16_t CursorColumn = 250;
  std::int16_t PageNumber = 1;
  std::int16_t Baseline = 95;
  std::int16_t VerticalScale = 1;
  char ArrowMark = ' ';                            // blank, 1Ah or 1Bh
  std::array<std::int16_t, 513> DisplayHeights{};  // [1..512]
  std::array<std::int16_t, 513> SavedHeights{};    // [1..512]
  std::array<std::int16_t, 65> Pointers{};         // [1..64]
  std::int16_t PointerCount = 0;
  int CursorStep = 20;  // view loop: 20 or 1
  ui::Pen Pen;          // pen of the direct line drawing

  // Transform state.
  std::array<double, kTransformMax> TransformRe{};
  std::array<double, kTransformMax> TransformIm{};
  std::array<double, kTransformMax> LogMagnitude{};
  double MaxLogMagnitude = 0.0;
  int TransformOrder = 9;
  int TransformSize = 512;

  // Shared state of the modes.
  std::uint16_t MenuChoice = 1;
  bool SpectrumReady = false;
  std::string FileName;  // CP866 bytes, at most 34
  std::uint16_t CommandCode = 0;
  char KeyChar = 0;
  std::array<ParameterRow, kParameterRows> ParameterTable{};
  int SelectedRow = 1;      // parameter set-up dialog
  int ArrayMenuChoice = 1;  // array-operations menu; 1 each time the time form is entered
};

// Start-up: the two arrays from DOS memory (false, nothing kept, when DOS has not got them),
// then graphics, the board set-up and the initial state with cleared arrays and table.
bool allocateArrays(Wavelab& w);
void startUp(Wavelab& w);
// The main menu of the ten modes, until Esc.
void mainMenu(Wavelab& w);

// ---- Shared routines (the main loop's files and common/ui) ---------------------------------------
std::uint16_t readCommandCode(Wavelab& w);  // '?', '=' and '/' act inside
void pauseUnits(Wavelab& w, int n);         // ends early when a key waits (left unread)
int menuSelect(Wavelab& w, int s, int x, int y, int f, int n, int e);
void showStatus(Wavelab& w, std::string_view cp866Text);
// Line input on the current text position (CP866 bytes), at most maxLen characters.
std::string readLine(Wavelab& w, std::size_t maxLen);
// Text at a (column, row) cell, 1-based, CP866 bytes; the cursor stays behind it.
void writeAt(Wavelab& w, int column, int row, std::string_view cp866Text);
void clearScreen(Wavelab& w);

// Time form.
void drawFrame(Wavelab& w);
void showPageNumber(Wavelab& w, int p);
void showPageLabel(Wavelab& w, int p);
void computeHeights(Wavelab& w);
void drawHeights(Wavelab& w, const std::array<std::int16_t, 513>& heights, int baseline);
void eraseCurve(Wavelab& w);  // drawHeights(DisplayHeights, Baseline) over the drawn curve
void drawCursorLine(Wavelab& w, int k);
void showReadouts(Wavelab& w, int k);
void drawBaselineDots(Wavelab& w, int b);
void drawBars(Wavelab& w);
void showScale(Wavelab& w);
void showPointers(Wavelab& w);
void imageMenu(Wavelab& w);
// The zoom's stretch of DisplayHeights from column a: twice as wide, even columns interpolated.
void stretchHeights(Wavelab& w, int a);
void viewLoop(Wavelab& w, std::int16_t& cursor, int baseline);  // leaves the code in CommandCode
void timeFormLoop(Wavelab& w);
void showTimeForm(Wavelab& w);
// Exactly two pointers set and P1 <= P2: the condition of '=', F4 and 'm'.
bool stretchMarked(const Wavelab& w);

// Transforms (spans of at least 2^m values, 0-based).
void fft(std::span<double> re, std::span<double> im, int m);
void inverseFft(std::span<double> re, std::span<double> im, int m);
void loadTransformInput(Wavelab& w, std::span<double> dest);
void clearTransformArray(Wavelab& w, std::span<double> dest);
void logMagnitudes(Wavelab& w);
void spectrumToPage(Wavelab& w);
bool normaliseToPage(Wavelab& w);   // false (page untouched) when the result is all zero
void forwardTransform(Wavelab& w);  // main menu choice 3
void inverseTransform(Wavelab& w);  // main menu choice 6

// Sound files, capture, playback.
void soundFiles(Wavelab& w);
void loadSignalFile(Wavelab& w);
void saveSignalFile(Wavelab& w);
void captureSignal(Wavelab& w);  // main menu choice 1
void playStretch(Wavelab& w);    // '=': P1..P2 of CurrentArray through StartOutput

// ---- Modes defined in wavelab/spectrum_editor.*, param_table.*, synthesis.*, array_ops.*,
// user_menu.* -----------------------------------------------------------------------------------
void spectrumEditor(Wavelab& w);                // choice 5; the caller then sets SpectrumReady
void transferWaveTable(Wavelab& w);             // choice 7
void parameterMenu(Wavelab& w);                 // choice 8
void synthesise(Wavelab& w);                    // choice 9
void userMenu(Wavelab& w);                      // choice 10
void arrayOperationsMenu(Wavelab& w);           // F2 in the time form
void rangeOperation(Wavelab& w);                // F4, called only when stretchMarked
void copyStretch(Wavelab& w);                   // 'm', called only when stretchMarked
void amplitudeEnvelope(Wavelab& w, int start);  // 'f' with exactly one pointer, start = P1

}  // namespace wavelab

// The program's entry point (the executable's main and the tests call it).
int wavelabMain(pc::Pc& pc, std::span<const std::string> args);
