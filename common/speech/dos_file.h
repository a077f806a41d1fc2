// Reading a whole file (up to a limit) through the DOS layer, as the driver and the editor read
// theirs: the same names, folder and case rules every program sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pc {
class Pc;
}

namespace speech {

enum class DosReadFault { None, NotOpened, ReadFailed };

struct DosFileRead {
  DosReadFault fault = DosReadFault::None;
  std::vector<std::uint8_t> bytes;  // at most the limit
};

// Opens `name` (CP866) for reading, reads at most `maxBytes` from its start, closes it.
DosFileRead readDosFile(pc::Pc& pc, std::string_view name, std::size_t maxBytes);

}  // namespace speech
