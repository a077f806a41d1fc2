/*
 * Moves whole files between memory and disk and turns each failure into a message for the caller.
 * writeWhole fills the part file, closes it and hands it to commitPart, whose rename is the one
 * step that touches the target. Code that fills a part file by other means takes its name from
 * partPath and closes it before commitPart.
 */
#include "tools/fileconv/output_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace fileconv {

namespace fs = std::filesystem;

fs::path partPath(const fs::path& target) {
  fs::path p = target;
  // Appended to the full name, not swapped for the extension: "a.mid" becomes "a.mid.part".
  p += ".part";
  return p;
}

bool commitPart(const fs::path& part, const fs::path& target, std::string& error) {
  std::error_code ec;
  fs::rename(part, target, ec);
  if (!ec) return true;
  // The message is built before the remove below, which reuses ec and would overwrite the reason.
  error = "cannot put " + target.string() + " in place: " + ec.message();
  fs::remove(part, ec);
  return false;
}

bool writeWhole(const fs::path& target, std::span<const std::uint8_t> bytes, std::string& error) {
  const fs::path part = partPath(target);
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a disk that fills up is noticed before the rename.
    if (out) out.close();
    if (!out) {
      error = "cannot write " + target.string() + ": " + std::strerror(errno);
      std::error_code ec;
      fs::remove(part, ec);
      return false;
    }
  }
  return commitPart(part, target, error);
}

bool readWhole(const fs::path& file, std::vector<std::uint8_t>& bytes, std::string& error, std::uintmax_t maxBytes) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = "cannot read " + file.string() + ": " + (fs::exists(file, ec) ? "not a file" : "no such file");
    return false;
  }
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec || size > maxBytes) {
    error = file.string() + ": " + (ec ? ec.message() : "too large for any of the workstation's files");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  bytes.assign(static_cast<std::size_t>(size), 0);
  // A file that shrank since it was measured gives a short read and fails here.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    error = "cannot read " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace fileconv
