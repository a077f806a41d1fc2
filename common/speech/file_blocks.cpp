/*
 * Moves one block between a file and memory per call, opening and closing the file each time, so
 * no handle or file position carries over. The public overloads take a span or a DOS far pointer
 * and wrap the matching DOS call in a lambda; readWith and writeWith own the handle around it and
 * turn the results into the kFile codes.
 */
#include "common/speech/file_blocks.h"

#include <algorithm>

#include "pc/dos/dos.h"

namespace speech {

namespace {

// Open, position, read with `read(handle)`, close; the count comes back in `count`.
template <class Read>
int readWith(pc::Dos& dos, std::string_view name, std::uint32_t position, std::uint16_t& count, const Read& read) {
  const auto opened = dos.open(name, pc::OpenMode::Read);
  if (!opened.ok()) return kFileNotOpened;
  const std::uint16_t handle = opened.value;
  if (!dos.seek(handle, static_cast<std::int32_t>(position), pc::SeekFrom::Start).ok()) {
    dos.close(handle);
    return kFileSeekFailed;
  }
  const auto got = read(handle);
  dos.close(handle);
  if (!got.ok()) return kFileReadFailed;
  // Reached only after a good read: on every failure count still holds the number asked for, so
  // test the return code before using it.
  count = got.value;
  return kFileDone;
}

// Create, write with `write(handle)`, close. A short count or a close that reports the write
// as failed (DOS then keeps the old file) is a failed write.
template <class Write>
int writeWith(pc::Dos& dos, std::string_view name, std::uint16_t count, const Write& write) {
  const auto created = dos.create(name);
  if (!created.ok()) return kFileNotOpened;
  const auto written = write(created.value);
  // Closing comes before any test, so a failed write releases the handle too and the close's own
  // error can be judged with it.
  const pc::DosError closed = dos.close(created.value);
  if (!written.ok() || written.value != count || closed != pc::DosError::None) return kFileWriteFailed;
  return kFileDone;
}

}  // namespace

int readFileBlock(pc::Dos& dos, std::string_view name, std::span<std::uint8_t> destination, std::uint32_t position,
                  std::uint16_t& count) {
  // count comes in as the request and is cut to the span: 1,024 asked with 600 bytes of room reads
  // at most 600.
  const auto room = destination.first(std::min<std::size_t>(count, destination.size()));
  return readWith(dos, name, position, count, [&](std::uint16_t handle) { return dos.read(handle, room); });
}

int readFileBlock(pc::Dos& dos, std::string_view name, pc::FarPtr destination, std::uint32_t position,
                  std::uint16_t& count) {
  const std::uint16_t want = count;
  return readWith(dos, name, position, count,
                  [&](std::uint16_t handle) { return dos.read(handle, destination, want); });
}

int writeFileBlock(pc::Dos& dos, std::string_view name, std::span<const std::uint8_t> source) {
  const auto bytes = source.first(std::min<std::size_t>(source.size(), 0xFFFF));
  return writeWith(dos, name, static_cast<std::uint16_t>(bytes.size()),
                   [&](std::uint16_t handle) { return dos.write(handle, bytes); });
}

int writeFileBlock(pc::Dos& dos, std::string_view name, pc::FarPtr source, std::uint16_t count) {
  return writeWith(dos, name, count, [&](std::uint16_t handle) { return dos.write(handle, source, count); });
}

}  // namespace speech
