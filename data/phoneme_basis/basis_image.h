// The default basis as the three files hold it: the names record (256 records of a length byte
// and three CP866 characters), the length codes (one byte per phoneme) and the periods (128
// signed bytes per phoneme, byte 0's bit 0 the voiceless flag). A generator fills phonemes from
// 0 upward with addPhoneme, then finish() closes the used part with "***" and names the pause
// and the modifier records; writeBasisFiles puts the three images into a folder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace basisgen {

inline constexpr int kPhonemes = 256;
inline constexpr std::size_t kPeriodBytes = 128;
inline constexpr int kFirstReserved = 251;  // 251..255: modifier codes and the pause
inline constexpr int kPausePhoneme = 255;

using Period = std::array<std::int8_t, kPeriodBytes>;

struct BasisImage {
  std::array<std::uint8_t, kPhonemes * 4> names{};
  std::array<std::uint8_t, kPhonemes> lengths{};
  std::array<std::uint8_t, kPhonemes * kPeriodBytes> periods{};
  int used = 0;  // phonemes 0..used-1 are filled
};

// Record n := length byte 3 and the CP866 name padded with blanks to three characters.
void setName(BasisImage& basis, int n, std::string_view cp866);
std::string nameOf(const BasisImage& basis, int n);

// Appends a phoneme at the next free number (at most 250: 251 on are reserved). Returns its
// number, or -1 when the basis is full.
int addPhoneme(BasisImage& basis, std::string_view cp866Name, int lengthCode, const Period& period);

struct ReservedLengths {
  int pause = 3;     // record 255: the blank before a closure and the pause F9 erases with
  int modifier = 2;  // records 251..254: the fades "_2" "_4" after a word's last sound
};

// Names record `used` "***" (the end of the basis file) and every later record up to 250 "***"
// as well, so that no record but the pause is named three blanks and renaming the first "***"
// extends the basis; 251 "_+" (blend), 252 "_2", 253 "_4", 254 "_8", 255 three blanks.
void finish(BasisImage& basis, ReservedLengths reserved = {});

// The bytes saveBasis writes back: the periods before the first "***".
std::span<const std::uint8_t> basisFileBytes(const BasisImage& basis);

// Writes phonema.c7, phonlen.c7 and BASREZ.C7 into `folder`, each under a temporary name and
// then renamed, so a failed run leaves no half-written file. Returns an error text, empty on
// success.
std::string writeBasisFiles(const BasisImage& basis, const std::string& folder);

}  // namespace basisgen
