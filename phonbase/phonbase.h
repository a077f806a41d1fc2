// The phoneme basis editor: all of its state in one struct, and the routines its modes share.
//
// Index conventions:
// - WorkBuffer is a 64 KiB window of DOS memory addressed by 16-bit offsets that wrap; page 0
//   (offsets 0..511) is scratch, the signal proper starts at offset 512.
// - Pointers keeps an unused element 0, so Pointers[n] is pointer n (1..64).
// - Basis holds period n at bytes 128n..128n+127; bit 0 of its byte 0 is the voiceless flag.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/board/input_engine.h"
#include "common/board/output_engine.h"
#include "common/speech/assembly.h"
#include "common/speech/description_image.h"
#include "common/speech/names.h"
#include "common/ui/keys.h"
#include "pc/libraries/crt.h"
#include "pc/libraries/graph.h"
#include "pc/memory.h"

namespace pc {
class Pc;
}

namespace phonbase {

inline constexpr int kPhonemeCount = speech::kPhonemeCount;
inline constexpr std::size_t kPeriodBytes = 128;                          // one basis period
inline constexpr std::size_t kVoicelessBytes = 64;                        // a noise segment
inline constexpr std::size_t kBasisBytes = kPhonemeCount * kPeriodBytes;  // 32,768
inline constexpr std::size_t kLengthsFileBytes = kPhonemeCount;
inline constexpr int kPointerCount = 64;
inline constexpr std::uint16_t kSignalStart = 512;    // page 0 is scratch
inline constexpr std::uint16_t kSignalBytes = 65024;  // 127 pages of 512
inline constexpr std::size_t kFileNameMax = 40;

// Key codes as readKeyCode returns them: the character, or 1000 + the scan code.
namespace key {
inline constexpr int kEnter = 13, kEsc = 27, kBlank = 32, kStar = 42, kPlus = 43, kMinus = 45;
inline constexpr int kF1 = 1059, kF2 = 1060, kF3 = 1061, kF4 = 1062, kF5 = 1063, kF6 = 1064, kF7 = 1065, kF8 = 1066,
                     kF9 = 1067, kF10 = 1068;
inline constexpr int kCtrlF1 = 1094, kCtrlF2 = 1095, kCtrlF3 = 1096, kCtrlF5 = 1098, kCtrlF6 = 1099, kCtrlF8 = 1101,
                     kCtrlF9 = 1102, kCtrlF10 = 1103, kAltF9 = 1112;
inline constexpr int kHome = 1071, kUp = 1072, kPgUp = 1073, kLeft = 1075, kRight = 1077, kEnd = 1079, kDown = 1080,
                     kPgDn = 1081, kIns = 1082, kDel = 1083;
inline constexpr int kExtended = ui::kExtendedKeyBase;
}  // namespace key

struct Phonbase {
  explicit Phonbase(pc::Pc& machine);
  ~Phonbase();
  Phonbase(const Phonbase&) = delete;
  Phonbase& operator=(const Phonbase&) = delete;

  pc::Pc& pc;
  pc::Graph graph;             // 640x200: the CGA two-colour mode, or the EGA one on an EGA adapter
  pc::Crt crt;                 // text through the BIOS onto the graphics screen, keys, delays
  board::OutputEngine output;  // shared with the IRQ 7 handler
  board::CaptureState capture{board::CaptureForm::Byte};  // likewise

  // Working memory.
  pc::SegmentView WorkBuffer;
  std::uint16_t WorkBufferSegment = 0;  // the DOS block, released at exit
  std::uint16_t Cursor = 0;
  std::uint16_t PointerCount = 0;
  std::array<std::uint16_t, kPointerCount + 1> Pointers{};  // [1..64]

  // The basis and its two tables: the images of BASREZ.C7, phonema.c7 and phonlen.c7.
  std::array<std::int8_t, kBasisBytes> Basis{};
  std::uint16_t CurrentPhoneme = 0;
  std::array<std::uint8_t, speech::kNamesFileBytes> PhonemeNames{};
  std::array<std::uint8_t, kLengthsFileBytes> PhonemeLengths{};

  // MonotonePeriod and the 256 entries of Description, one 513-byte block (the .PC7 image).
  speech::DescriptionBlock Phrase;

  // What assembleSpeech keeps for the whole run: the jitter index and the current phoneme.
  speech::AssemblyState Speech;

  pc::FarPtr PlayStart;
  std::uint16_t PlayCount = 0;
  bool EOption = false;
  std::uint16_t MenuChoice = 1;
};

// ---- Start-up and the main loop (phonbase.cpp) -------------------------------------------------
void startGraphics(Phonbase& p);
// The memory check: at least 90,112 bytes free.
bool enoughMemory(const Phonbase& p);
// WorkBuffer as one 64 KiB DOS block, cleared; false when DOS has not got it.
bool allocateWorkBuffer(Phonbase& p);
// Start-up after the graphics and memory steps: state, the board, the three basis files.
void startUp(Phonbase& p, std::span<const std::string> args);
void mainMenu(Phonbase& p);

// ---- Shared helpers (screen.cpp) ---------------------------------------------------------------
int readKeyCode(Phonbase& p);
void showStatus(Phonbase& p, std::string_view cp866Text);
// Codes 1..4: the message on the status line, a key, the status line cleared. 0 does nothing.
void showFileError(Phonbase& p, int code);
// The phoneme editor's menu: `items` of width w each (padded here), marker F6h and a blank.
int menuSelect(Phonbase& p, std::span<const std::string_view> items, int w, int s, int x, int y);
void writeAt(Phonbase& p, int column, int row, std::string_view cp866Text);
void clearScreen(Phonbase& p);
// "МАЛО ПАМЯТИ" at the text cursor and exit code 1.
[[noreturn]] void outOfMemory(Phonbase& p, bool lineEnd);

// ---- The basis (basis_files.cpp) ----------------------------------------------------------------
// Voiceless flag of phoneme n: bit 0 of byte 0 of its period.
bool voiceless(const Phonbase& p, int n);
void setVoiceless(Phonbase& p, int n, bool on);
std::span<std::uint8_t, kBasisBytes> basisBytes(Phonbase& p);
void loadNames(Phonbase& p);
void saveNames(Phonbase& p);
void loadLengths(Phonbase& p);
void saveLengths(Phonbase& p);
void loadBasis(Phonbase& p);
void saveBasis(Phonbase& p);

// ---- Sound (play.cpp) ---------------------------------------------------------------------------
// PlayBuffer from PlayStart for PlayCount bytes at the program's output period, the count still
// to play shown at (1, 1); any key stops it. PlayCount is left at what was not played.
void playWorkBuffer(Phonbase& p);

// ---- Modes ---------------------------------------------------------------------------------------
void basisTable(Phonbase& p);         // basis_table.cpp
void fileMode(Phonbase& p);           // file_mode.cpp
void signalEditor(Phonbase& p);       // signal_editor.cpp
void descriptionEditor(Phonbase& p);  // description_editor.cpp

// ---- The description (names_to_entries.cpp, speech_play.cpp) -------------------------------------
// MonotonePeriod plus the increments of entries 0..k, in ordinary integer arithmetic.
int periodAt(const Phonbase& p, int k);
// Typed names with their target periods (one byte per name) entered from entry c on; c is
// left after the closing pause (at most 255).
void namesToEntries(Phonbase& p, int& c, std::string_view names, std::span<const std::uint8_t> targets);
// F10: entries 0..n assembled from pointer 5 (or offset 512), pointer 6 given the length, played.
void assembleAndPlay(Phonbase& p);
// Ctrl+F10: the stretch from pointer 5 (or 512) of pointer 6's value (or 65,024) samples played.
void playSpeech(Phonbase& p);

}  // namespace phonbase

int phonbaseMain(pc::Pc& pc, std::span<const std::string> args);
