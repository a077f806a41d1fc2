// Dictionary files through DOS: a file read whole and checked before anything is taken from it,
// and a file written whole or not at all.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/ui/file_failure.h"

namespace pc {
class Dos;
}

namespace dictedit {

struct PhoneticDictionary;

// The file's first bytes, as many as can decide what it holds (a longer file's rest cannot
// matter). NotOpened when it cannot be opened, ReadError when a read fails.
ui::FileFailure readDictionaryBytes(pc::Dos& dos, std::string_view name, std::vector<std::uint8_t>& bytes);

// Creates the file and writes n, the offset table and every element. A write that fails leaves
// the old file as it was (DOS abandons a file whose write failed) and is WriteError.
ui::FileFailure writeDictionaryFile(pc::Dos& dos, std::string_view name, const PhoneticDictionary& d);

}  // namespace dictedit
