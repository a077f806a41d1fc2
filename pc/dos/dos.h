// DOS services the programs use: files by handle in the work folder, memory blocks, the
// interrupt vectors, the command line, exit, direct console input. Reached as int 21h or
// directly through these methods (the same code).
//
// The work folder is the whole drive: names are matched case-insensitively component by
// component, "\" and "/" both separate, and no name reaches above the folder: ".." stops at
// it, and a symbolic link is followed only while it stays inside (one that leads out is a name
// that is not there).
// A file that is created over an existing one is written under a temporary name and put in
// place when it is closed, so a replaced file is complete or keeps its old contents: a write
// that failed (disk full) or a run ended from outside abandons the new contents.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios/keyboard_bios.h"
#include "pc/dos/beneath.h"
#include "pc/types.h"

namespace pc {

class Machine;
class Memory;
class YieldPoints;

// DOS error codes.
enum class DosError : std::uint16_t {
  None = 0,
  InvalidFunction = 1,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidHandle = 6,
  InsufficientMemory = 8,
  InvalidBlock = 9,
  InvalidAccess = 12,
  WriteFault = 29,
  ReadFault = 30,
};

template <typename T>
struct DosResult {
  T value{};
  DosError error = DosError::None;
  bool ok() const { return error == DosError::None; }
};

enum class OpenMode : std::uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class SeekFrom : std::uint8_t { Start = 0, Current = 1, End = 2 };

class Dos {
 public:
  Dos(Memory& mem, Machine& machine, KeyboardBios& keyboard, const YieldPoints& cpu, std::filesystem::path workDir,
      std::uint32_t freeMemoryKb);
  ~Dos();
  // Installs int 21h.
  void install();

  const std::filesystem::path& workDir() const { return workDir_; }

  // Files. Names are CP866 bytes, as the programs hold them.
  DosResult<std::uint16_t> open(std::string_view name, OpenMode mode);
  DosResult<std::uint16_t> create(std::string_view name);
  DosResult<std::uint16_t> read(std::uint16_t handle, FarPtr buffer, std::uint16_t count);
  DosResult<std::uint16_t> read(std::uint16_t handle, std::span<std::uint8_t> buffer);
  DosResult<std::uint16_t> write(std::uint16_t handle, FarPtr buffer, std::uint16_t count);
  DosResult<std::uint16_t> write(std::uint16_t handle, std::span<const std::uint8_t> buffer);
  DosResult<std::uint32_t> seek(std::uint16_t handle, std::int32_t offset, SeekFrom from);
  DosResult<std::uint32_t> size(std::uint16_t handle);
  // Closing a file whose write failed abandons it and reports WriteFault.
  DosError close(std::uint16_t handle);
  bool exists(std::string_view name) const;
  // The host path a DOS name resolves to (an existing entry matched case-insensitively). Files
  // are only ever opened beneath the work folder: a link that leads out is not found.
  std::optional<std::filesystem::path> resolve(std::string_view name, bool forCreate) const;
  // Test hook: makes every later write fail after `bytes` more bytes, as a full disk does.
  void limitDiskSpace(std::optional<std::uint64_t> bytes) { diskLeft_ = bytes; }
  // Test hook: a write-protected folder; creating a file or opening one for writing is refused
  // with AccessDenied, reading goes on.
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // Memory blocks, in paragraphs of 16 bytes.
  DosResult<std::uint16_t> allocate(std::uint16_t paragraphs);  // value: segment
  DosError release(std::uint16_t segment);
  DosError resize(std::uint16_t segment, std::uint16_t paragraphs);
  std::uint16_t largestFreeParagraphs() const;
  // Segments of the blocks in use now; releaseAllBut frees every other block in use, as DOS
  // frees a program's memory when it ends.
  std::vector<std::uint16_t> blocksInUse() const;
  void releaseAllBut(const std::vector<std::uint16_t>& keep);
  std::uint32_t freeBytes() const;

  // Vectors (functions 25h and 35h).
  void setVector(std::uint8_t n, FarPtr p);
  FarPtr getVector(std::uint8_t n) const;

  // Command line: the program's arguments, and the DOS tail " /e" form.
  void setCommandLine(std::vector<std::string> args) { args_ = std::move(args); }
  const std::vector<std::string>& commandLine() const { return args_; }

  // Function 4Ch: ends the program (throws ProgramExit).
  [[noreturn]] void exit(int code);
  // Function 06h with DL = FFh: a key if one is waiting (a keyboard poll), else nothing.
  std::optional<std::uint8_t> directConsoleInput();

  // Closes every open file: committed at a normal end, abandoned when the run was ended.
  void closeAll();

 private:
  struct OpenFile;
  struct Block {
    std::uint16_t segment;
    std::uint16_t paragraphs;
    bool used;
  };
  OpenFile* file(std::uint16_t handle);
  Fd openWorkDir() const;
  // The name's path below the work folder (`root`), in the names the folder holds.
  std::optional<std::string> match(int root, std::string_view name, bool forCreate) const;
  void int21(Regs& r);

  Memory& mem_;
  Machine& machine_;
  KeyboardBios& keyboard_;
  const YieldPoints& cpu_;
  std::filesystem::path workDir_;
  std::vector<std::unique_ptr<OpenFile>> files_;  // by handle - 5; null: free
  std::optional<std::uint64_t> diskLeft_;
  bool readOnly_ = false;
  std::vector<Block> blocks_;
  std::vector<std::string> args_;
  HeldKeyByte pendingExtended_;
};

}  // namespace pc
