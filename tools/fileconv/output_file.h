// Output files are written beside their place under a temporary name and renamed over it only
// when they are whole, so a failed conversion leaves no partial file (and an old file as it was).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace fileconv {

// "<name>.part" in the same folder (a rename within one folder is atomic).
std::filesystem::path partPath(const std::filesystem::path& target);
// Renames the part file over the target; on failure removes it and says why.
bool commitPart(const std::filesystem::path& part, const std::filesystem::path& target, std::string& error);
// Writes the bytes whole, or nothing.
bool writeWhole(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, std::string& error);
// The whole file; false and a message when it cannot be read or passes `maxBytes`.
bool readWhole(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes, std::string& error,
               std::uintmax_t maxBytes = 64u << 20);

}  // namespace fileconv
