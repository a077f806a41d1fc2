// The editor's eleven commands, each by its key or by its label (s = 0 … 10).
#pragma once

#include <array>

namespace dictedit {

struct Dictedit;

// Key codes: the character, or 1000 + scan code for an extended key.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyF3 = 1000 + 0x3D;
inline constexpr int kKeyF5 = 1000 + 0x3F;
inline constexpr int kKeyF6 = 1000 + 0x40;
inline constexpr int kKeyF8 = 1000 + 0x42;
inline constexpr int kKeyF9 = 1000 + 0x43;
inline constexpr int kKeyF10 = 1000 + 0x44;
inline constexpr int kKeyCtrlF1 = 1000 + 0x5E;
inline constexpr int kKeyCtrlF3 = 1000 + 0x60;
inline constexpr int kKeyCtrlF5 = 1000 + 0x62;
inline constexpr int kKeyCtrlF6 = 1000 + 0x63;
inline constexpr int kKeyCtrlF10 = 1000 + 0x67;
inline constexpr int kKeyHome = 1000 + 0x47;
inline constexpr int kKeyUp = 1000 + 0x48;
inline constexpr int kKeyLeft = 1000 + 0x4B;
inline constexpr int kKeyRight = 1000 + 0x4D;
inline constexpr int kKeyEnd = 1000 + 0x4F;
inline constexpr int kKeyDown = 1000 + 0x50;

// The command of label s, in the order of rows 24 and 25.
inline constexpr std::array<int, 11> kLabelKeys = {kKeyF5,     kKeyCtrlF5, kKeyF6,      kKeyCtrlF6, kKeyCtrlF1, kKeyF3,
                                                   kKeyCtrlF3, kKeyF10,    kKeyCtrlF10, kKeyF8,     kKeyF9};

// Runs the command of `key` when it is one of the eleven; false for any other key.
bool runCommand(Dictedit& d, int key);

void readDescription(Dictedit& d);   // F5
void writeDescription(Dictedit& d);  // Ctrl+F5
void insertBuffer(Dictedit& d);      // F6
void takeElement(Dictedit& d);       // Ctrl+F6
void clearDictionary(Dictedit& d);   // Ctrl+F1
void readDictionary(Dictedit& d);    // F3
void writeDictionary(Dictedit& d);   // Ctrl+F3
void speakElement(Dictedit& d);      // F10
void speakFromElement(Dictedit& d);  // Ctrl+F10
void setPeriod(Dictedit& d);         // F8
void goToElement(Dictedit& d);       // F9

}  // namespace dictedit
