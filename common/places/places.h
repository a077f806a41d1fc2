// Where the workstation's files are: the default data of the build or of the installation,
// and the work folder a program started from the desktop works in.
#pragma once

#include <filesystem>
#include <string>

namespace places {

// The project's folder name under share/ and under the user's data directory.
inline constexpr const char* kProjectFolder = "workstation";

// The default data beside the running executable: <bin>/../data in a build (the build puts
// the programs in bin/ and the generated data in data/), else <bin>/../share/workstation in an
// installation; an empty path when neither is there.
std::filesystem::path defaultDataFolder();
// The same for an executable at `executable` (the rule itself, for tests).
std::filesystem::path defaultDataFolderFor(const std::filesystem::path& executable);

// $XDG_DATA_HOME/workstation/work, or $HOME/.local/share/workstation/work when XDG_DATA_HOME is
// unset or empty (or not absolute, which the XDG rules tell us to ignore); empty when neither
// gives an absolute folder. The arguments are the two variables' values (null when unset).
std::filesystem::path desktopWorkFolder(const char* xdgDataHome, const char* home);

// Makes `work` if it is missing and copies into it every regular file of `data` whose name it
// does not hold yet, as ./run seeds work/: a file of the user's is never overwritten. False
// with `error` set when the folder cannot be made or a file cannot be copied.
bool seedWorkFolder(const std::filesystem::path& data, const std::filesystem::path& work, std::string& error);

}  // namespace places
