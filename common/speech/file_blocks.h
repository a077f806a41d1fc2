// The two block transfers of the speech programs' files (names, lengths, basis, descriptions), with
// their error codes: the values of ui::FileFailure. Names are CP866 bytes, passed to DOS whole.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pc/types.h"

namespace pc {
class Dos;
}

namespace speech {

inline constexpr int kFileDone = 0;
inline constexpr int kFileNotOpened = 1;  // cannot be opened or created
inline constexpr int kFileWriteFailed = 2;
inline constexpr int kFileReadFailed = 3;
inline constexpr int kFileSeekFailed = 4;

// Opens the file, moves to `position` from its start, reads at most `count` bytes into the
// destination and reports in `count` how many came (a shorter file is no error), closes.
int readFileBlock(pc::Dos& dos, std::string_view name, std::span<std::uint8_t> destination, std::uint32_t position,
                  std::uint16_t& count);
// The same into DOS memory; the offset wraps within the destination's segment.
int readFileBlock(pc::Dos& dos, std::string_view name, pc::FarPtr destination, std::uint32_t position,
                  std::uint16_t& count);

// Creates the file (an existing one is replaced), writes the bytes, closes. A write that
// stores fewer bytes than asked (a full disk) is reported as a failed write, and the old file
// then stays as it was.
int writeFileBlock(pc::Dos& dos, std::string_view name, std::span<const std::uint8_t> source);
int writeFileBlock(pc::Dos& dos, std::string_view name, pc::FarPtr source, std::uint16_t count);

}  // namespace speech
