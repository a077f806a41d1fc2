// Writing a dictionary file through DOS, whole or not at all.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/ui/file_failure.h"

namespace pc {
class Dos;
}

namespace dictedit {

struct PhoneticDictionary;

// Creates the file and writes n, the offset table and every element. A write that fails leaves
// the old file as it was (DOS abandons a file whose write failed) and is WriteError.
ui::FileFailure writeDictionaryFile(pc::Dos& dos, std::string_view name, const PhoneticDictionary& d);

}  // namespace dictedit
