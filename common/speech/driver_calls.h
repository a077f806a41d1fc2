// The speech synthesizer driver's calls on interrupt A8h, as the programs make them.
//
// Presence is the offset word of vector A8h (at 0:02A0) alone: the programs test it before a call,
// since calling an empty vector on the PC would jump to 0000:0000. The calls themselves do not
// test it.
#pragma once

#include <cstdint>

#include "pc/types.h"

namespace pc {
class Pc;
}

namespace speech {

inline constexpr std::uint8_t kDriverVector = 0xA8;
// Function numbers, in AH; the calls leave AL zero.
inline constexpr std::uint8_t kSpeakPhraseAh = 0x00;
inline constexpr std::uint8_t kSpeakTextAh = 0x01;
inline constexpr std::uint8_t kLoadDictionaryAh = 0x02;
inline constexpr std::uint16_t kSpeakPhraseAx = kSpeakPhraseAh << 8;
inline constexpr std::uint16_t kSpeakTextAx = kSpeakTextAh << 8;
inline constexpr std::uint16_t kLoadDictionaryAx = kLoadDictionaryAh << 8;

// The offset word of vector A8h is nonzero.
bool driverPresent(pc::Pc& pc);

// Speaks phrase n of the loaded dictionary; returns when it has been spoken. The driver's AX.
std::uint16_t SpeakPhrase(pc::Pc& pc, std::uint16_t phrase);
// Speaks one dictionary element (a description image) of `length` bytes at `element`; the driver
// only reads it. Returns when spoken. The driver's AX.
std::uint16_t SpeakText(pc::Pc& pc, pc::FarPtr element, std::uint16_t length);
// Loads the dictionary file whose zero-terminated name is at `name`. AX = 0 when it is loaded.
std::uint16_t LoadDictionary(pc::Pc& pc, pc::FarPtr name);

}  // namespace speech
