// The basis as a picture: one cell per period of BASREZ.C7, its 128 samples drawn as a wave
// over a zero line, above it the phoneme's number, its name (phonema.c7) and its flag (voiced,
// or unvoiced: the voiceless flag, a 64-sample noise segment). 16 cells a row, 136 x 80 pixels each.
#pragma once

#include <filesystem>
#include <string>

namespace fileconv {

inline constexpr int kSheetColumns = 16;
inline constexpr int kSheetCellWidth = 136;
inline constexpr int kSheetCellHeight = 80;

// `basisFolder` holds BASREZ.C7 and phonema.c7.
bool basisSheet(const std::filesystem::path& basisFolder, const std::filesystem::path& png, int& periods,
                std::string& error);

}  // namespace fileconv
