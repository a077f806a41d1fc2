// Where the default data lies beside the programs: a build puts the programs in bin/ and the
// generated data in data/ next to it.
#pragma once

#include <filesystem>

namespace speechdriver {

// <folder of the running executable>/../data, or an empty path when the executable's place
// cannot be found.
std::filesystem::path defaultDataFolder();

}  // namespace speechdriver
