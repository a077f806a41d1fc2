/*
 * Follows Linux's /proc/self/exe link and goes two parents up: /x/bin/run gives /x/data, whatever
 * the current folder.
 */
#include "speechdriver/program_folder.h"

#include <system_error>

namespace speechdriver {

std::filesystem::path defaultDataFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().parent_path() / "data";
}

}  // namespace speechdriver
