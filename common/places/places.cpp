/*
 * Finds the default data folder and the user's work folder, and fills the second from the first.
 * The lookups report a miss as an empty path. seedWorkFolder accepts an empty data path as nothing
 * to copy, but an empty work path makes it fail.
 */
#include "common/places/places.h"

#include <system_error>

namespace places {

namespace fs = std::filesystem;

fs::path defaultDataFolderFor(const fs::path& executable) {
  // The first parent_path drops the program name, the second its folder: /opt/ws/bin/prog gives
  // /opt/ws.
  const fs::path prefix = executable.parent_path().parent_path();
  std::error_code ec;
  if (fs::is_directory(prefix / "data", ec)) return prefix / "data";
  if (fs::is_directory(prefix / "share" / kProjectFolder, ec)) return prefix / "share" / kProjectFolder;
  return {};
}

fs::path defaultDataFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return defaultDataFolderFor(exe);
}

fs::path desktopWorkFolder(const char* xdgDataHome, const char* home) {
  fs::path base;
  if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) {
    base = xdgDataHome;
  } else if (home && fs::path(home).is_absolute()) {
    base = fs::path(home) / ".local" / "share";
  } else {
    return {};
  }
  return base / kProjectFolder / "work";
}

bool seedWorkFolder(const fs::path& data, const fs::path& work, std::string& error) {
  std::error_code ec;
  fs::create_directories(work, ec);
  if (ec || !fs::is_directory(work, ec)) {
    error = "cannot make the work folder " + work.string() + (ec ? ": " + ec.message() : "");
    return false;
  }
  if (data.empty()) return true;  // no default data to copy: the programs say what they miss
  for (const fs::directory_entry& f : fs::directory_iterator(data, ec)) {
    if (!f.is_regular_file(ec)) continue;
    const fs::path target = work / f.path().filename();
    // symlink_status looks at the link itself, so even a dangling link counts as present and is
    // left alone.
    if (fs::exists(fs::symlink_status(target, ec))) continue;  // the user's own file stays
    if (!fs::copy_file(f.path(), target, fs::copy_options::skip_existing, ec)) {
      // With skip_existing, false without ec means the target already exists, which is no failure.
      if (ec) {
        error = "cannot copy " + f.path().string() + " into " + work.string() + ": " + ec.message();
        return false;
      }
    }
  }
  // A data folder that cannot be opened gives an empty loop with ec set, caught here.
  if (ec) {
    error = "cannot read the default data in " + data.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace places
