#include "pc/dos/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "pc/dos/beneath.h"
#include "pc/cp866.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/yield.h"

namespace fs = std::filesystem;

namespace pc {

namespace {
constexpr std::uint16_t kFirstHandle = 5;  // 0..4 are the standard devices
constexpr std::size_t kMaxFiles = 15;
// Free conventional memory starts above the program image and ends below video memory.
constexpr std::uint16_t kArenaStart = 0x1000;
constexpr std::uint16_t kArenaLimit = 0xA000;

std::uint8_t upperCp866(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 32);
  if (c >= 0xA0 && c <= 0xAF) return static_cast<std::uint8_t>(c - 0x20);  // а..п
  if (c >= 0xE0 && c <= 0xEF) return static_cast<std::uint8_t>(c - 0x50);  // р..я
  if (c == 0xF1) return 0xF0;
  return c;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperCp866(static_cast<std::uint8_t>(a[i])) != upperCp866(static_cast<std::uint8_t>(b[i]))) return false;
  return true;
}

// A character DOS does not take in a file name: control codes, the wildcards, and the
// separators of its command line.
bool refusedInName(char c) {
  const auto u = static_cast<std::uint8_t>(c);
  return u < 0x20 || std::string_view("*?<>|\"+,;=[]").find(c) != std::string_view::npos;
}

// Splits a DOS name into components: drive letters dropped, "." skipped, ".." climbs but never
// above the work folder. Nothing for a name DOS refuses: a component with a character it does
// not take, or with an empty base (".pc7", an empty answer with its extension put on).
std::optional<std::vector<std::string>> components(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  std::vector<std::string> parts;
  std::string cur;
  bool refused = false;
  auto flush = [&] {
    if (cur.empty() || cur == ".") {
    } else if (cur == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      if (cur.front() == '.') refused = true;
      parts.push_back(cur);
    }
    cur.clear();
  };
  for (char c : name) {
    if (refusedInName(c)) return std::nullopt;
    if (c == '\\' || c == '/')
      flush();
    else
      cur += c;
  }
  flush();
  if (parts.empty() || refused) return std::nullopt;
  return parts;
}
// A probe that opens nothing for reading (a FIFO or a device is not touched).
#ifdef O_PATH
constexpr int kProbe = O_PATH;
#else
constexpr int kProbe = O_RDONLY | O_NONBLOCK;
#endif

bool isRegular(const Fd& fd) {
  struct stat st {};
  return fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joined(const std::string& folder, const std::string& entry) {
  return folder.empty() ? entry : folder + "/" + entry;
}
}  // namespace

struct Dos::OpenFile {
  std::FILE* f = nullptr;
  Fd folder;              // the folder the file is in, opened beneath the work folder
  std::string leaf;       // the file's own name there
  std::string writeLeaf;  // where the bytes go: leaf itself, or a temporary beside it
  bool replacing = false;
  bool created = false;
  bool failed = false;
  OpenMode mode = OpenMode::Read;
};

Dos::Dos(Memory& mem, Machine& machine, KeyboardBios& keyboard, const YieldPoints& cpu, fs::path workDir,
         std::uint32_t freeMemoryKb)
    : mem_(mem),
      machine_(machine),
      keyboard_(keyboard),
      cpu_(cpu),
      workDir_(std::move(workDir)),
      pendingExtended_(keyboard) {
  files_.resize(kMaxFiles);
  const std::uint32_t paras = std::min<std::uint32_t>(freeMemoryKb * 64u, kArenaLimit - kArenaStart);
  blocks_.push_back(Block{kArenaStart, static_cast<std::uint16_t>(paras), false});
}

Dos::~Dos() { closeAll(); }

void Dos::install() {
  machine_.setVector(0x21, machine_.registerHandler("dos", [this](Regs& r) { int21(r); }));
}

Fd Dos::openWorkDir() const { return Fd(::open(workDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

// Each component is matched in its folder's listing, and each folder is listed only as opened
// beneath the work folder, so a link that leads out ends the match.
std::optional<std::string> Dos::match(int root, std::string_view name, bool forCreate) const {
  auto parts = components(name);
  if (!parts) return std::nullopt;
  std::string rel;
  for (std::size_t i = 0; i < parts->size(); ++i) {
    const std::string& want = (*parts)[i];
    std::optional<std::string> found;
    for (const std::string& entry : listBeneath(root, rel)) {
      if (sameName(utf8ToCp866(entry), want)) {
        found = entry;
        break;
      }
    }
    if (!found) {
      if (i + 1 == parts->size() && forCreate) return joined(rel, cp866ToUtf8(want));
      return std::nullopt;
    }
    rel = joined(rel, *found);
  }
  return rel;
}

std::optional<fs::path> Dos::resolve(std::string_view name, bool forCreate) const {
  const Fd root = openWorkDir();
  if (!root) return std::nullopt;
  auto rel = match(root.get(), name, forCreate);
  if (!rel) return std::nullopt;
  return workDir_ / *rel;
}

bool Dos::exists(std::string_view name) const {
  const Fd root = openWorkDir();
  if (!root) return false;
  auto rel = match(root.get(), name, false);
  return rel && isRegular(openBeneath(root.get(), *rel, kProbe));
}

DosResult<std::uint16_t> Dos::open(std::string_view name, OpenMode mode) {
  // Access codes 0..2 only: DOS refuses 3 with "invalid access" (it would otherwise open the
  // file for both and later refuse nothing).
  if (mode > OpenMode::ReadWrite) return {0, DosError::InvalidAccess};
  auto slot = std::find(files_.begin(), files_.end(), nullptr);
  if (slot == files_.end()) return {0, DosError::TooManyOpenFiles};
  const Fd root = openWorkDir();
  auto rel = root ? match(root.get(), name, false) : std::nullopt;
  // A name that leads out of the work folder is not there for the program.
  if (!rel || !isRegular(openBeneath(root.get(), *rel, kProbe))) return {0, DosError::FileNotFound};
  if (readOnly_ && mode != OpenMode::Read) return {0, DosError::AccessDenied};
  Fd fd = openBeneath(root.get(), *rel, mode == OpenMode::Read ? O_RDONLY : O_RDWR);
  if (!fd) return {0, DosError::AccessDenied};
  if (!isRegular(fd)) return {0, DosError::FileNotFound};  // swapped since the probe
  std::FILE* f = ::fdopen(fd.get(), mode == OpenMode::Read ? "rb" : "r+b");
  if (!f) return {0, DosError::AccessDenied};
  fd.release();
  const auto cut = rel->rfind('/');
  const std::string leaf = cut == std::string::npos ? *rel : rel->substr(cut + 1);
  *slot = std::make_unique<OpenFile>(OpenFile{f, Fd(), leaf, leaf, false, false, false, mode});
  return {static_cast<std::uint16_t>(kFirstHandle + (slot - files_.begin())), DosError::None};
}

DosResult<std::uint16_t> Dos::create(std::string_view name) {
  auto slot = std::find(files_.begin(), files_.end(), nullptr);
  if (slot == files_.end()) return {0, DosError::TooManyOpenFiles};
  const Fd root = openWorkDir();
  auto rel = root ? match(root.get(), name, true) : std::nullopt;
  if (!rel) return {0, DosError::PathNotFound};
  if (readOnly_) return {0, DosError::AccessDenied};
  const auto cut = rel->rfind('/');
  const std::string leaf = cut == std::string::npos ? *rel : rel->substr(cut + 1);
  Fd folder =
      openBeneath(root.get(), cut == std::string::npos ? std::string() : rel->substr(0, cut), O_RDONLY | O_DIRECTORY);
  if (!folder) return {0, DosError::PathNotFound};
  struct stat st {};
  const bool replacing = ::fstatat(folder.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (replacing && S_ISLNK(st.st_mode)) {
    // A link is replaced by the new file only when it leads to a file inside the folder; one that
    // leads out (or nowhere) is not a name the program can write.
    if (!isRegular(openBeneath(root.get(), *rel, kProbe))) return {0, DosError::PathNotFound};
  } else if (replacing && !S_ISREG(st.st_mode)) {
    return {0, DosError::AccessDenied};
  }
  const std::string writeLeaf = replacing ? leaf + ".~new" : leaf;
  if (replacing) ::unlinkat(folder.get(), writeLeaf.c_str(), 0);  // a temporary left by a crash
  Fd fd(::openat(folder.get(), writeLeaf.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd) return {0, DosError::AccessDenied};
  std::FILE* f = ::fdopen(fd.get(), "w+b");
  if (!f) {
    ::unlinkat(folder.get(), writeLeaf.c_str(), 0);
    return {0, DosError::AccessDenied};
  }
  fd.release();
  *slot = std::make_unique<OpenFile>(
      OpenFile{f, std::move(folder), leaf, writeLeaf, replacing, true, false, OpenMode::ReadWrite});
  return {static_cast<std::uint16_t>(kFirstHandle + (slot - files_.begin())), DosError::None};
}

Dos::OpenFile* Dos::file(std::uint16_t handle) {
  if (handle < kFirstHandle || handle >= kFirstHandle + files_.size()) return nullptr;
  return files_[handle - kFirstHandle].get();
}

DosResult<std::uint16_t> Dos::read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
  OpenFile* of = file(handle);
  if (!of) return {0, DosError::InvalidHandle};
  if (of->mode == OpenMode::Write) return {0, DosError::AccessDenied};
  // A count of 0 reads nothing (and its buffer may have no address at all).
  const std::size_t n = buffer.empty() ? 0 : std::fread(buffer.data(), 1, buffer.size(), of->f);
  if (n < buffer.size() && std::ferror(of->f)) {
    std::clearerr(of->f);
    return {static_cast<std::uint16_t>(n), DosError::ReadFault};
  }
  std::clearerr(of->f);
  return {static_cast<std::uint16_t>(n), DosError::None};
}

DosResult<std::uint16_t> Dos::read(std::uint16_t handle, FarPtr buffer, std::uint16_t count) {
  std::vector<std::uint8_t> tmp(count);
  auto r = read(handle, tmp);
  for (std::uint16_t i = 0; i < r.value; ++i) mem_.at(buffer + i) = tmp[i];  // wraps in segment
  return r;
}

DosResult<std::uint16_t> Dos::write(std::uint16_t handle, std::span<const std::uint8_t> buffer) {
  OpenFile* of = file(handle);
  if (!of) return {0, DosError::InvalidHandle};
  if (of->mode == OpenMode::Read) return {0, DosError::AccessDenied};
  // The C library needs a positioning call between a read and a write on the same stream; this
  // one moves nothing and drops what was read ahead, so the bytes land where the reads stopped.
  std::fseek(of->f, 0, SEEK_CUR);
  std::size_t want = buffer.size();
  if (diskLeft_) want = std::min<std::uint64_t>(want, *diskLeft_);
  // A count of 0 writes nothing (and its buffer may have no address at all).
  std::size_t n = want == 0 ? 0 : std::fwrite(buffer.data(), 1, want, of->f);
  if (n == want && std::fflush(of->f) != 0) n = 0;
  if (diskLeft_) *diskLeft_ -= n;
  if (n < buffer.size()) {
    // DOS reports a short count on a full disk; the file is spoiled for good.
    of->failed = true;
    std::clearerr(of->f);
  }
  return {static_cast<std::uint16_t>(n), DosError::None};
}

DosResult<std::uint16_t> Dos::write(std::uint16_t handle, FarPtr buffer, std::uint16_t count) {
  std::vector<std::uint8_t> tmp(count);
  for (std::uint16_t i = 0; i < count; ++i) tmp[i] = mem_.at(buffer + i);
  return write(handle, tmp);
}

DosResult<std::uint32_t> Dos::seek(std::uint16_t handle, std::int32_t offset, SeekFrom from) {
  OpenFile* of = file(handle);
  if (!of) return {0, DosError::InvalidHandle};
  // Methods 0..2 only; DOS refuses any other with "invalid function" (before, 3 and up counted
  // from the end).
  if (from > SeekFrom::End) return {0, DosError::InvalidFunction};
  const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  if (std::fseek(of->f, offset, whence) != 0) return {0, DosError::InvalidFunction};
  return {static_cast<std::uint32_t>(std::ftell(of->f)), DosError::None};
}

DosResult<std::uint32_t> Dos::size(std::uint16_t handle) {
  OpenFile* of = file(handle);
  if (!of) return {0, DosError::InvalidHandle};
  const long here = std::ftell(of->f);
  std::fseek(of->f, 0, SEEK_END);
  const long end = std::ftell(of->f);
  std::fseek(of->f, here, SEEK_SET);
  return {static_cast<std::uint32_t>(end), DosError::None};
}

DosError Dos::close(std::uint16_t handle) {
  if (!file(handle)) return DosError::InvalidHandle;
  const std::unique_ptr<OpenFile> of = std::move(files_[handle - kFirstHandle]);
  const bool flushed = std::fflush(of->f) == 0;
  const bool closedOk = std::fclose(of->f) == 0;
  const bool abandon = of->created && (of->failed || !flushed || !closedOk || cpu_.ending());
  DosError result = DosError::None;
  const int folder = of->folder.get();
  if (abandon) {
    ::unlinkat(folder, of->writeLeaf.c_str(), 0);  // the old file, if any, is untouched
    result = cpu_.ending() ? DosError::None : DosError::WriteFault;
  } else if (of->replacing) {
    if (::renameat(folder, of->writeLeaf.c_str(), folder, of->leaf.c_str()) != 0) {
      ::unlinkat(folder, of->writeLeaf.c_str(), 0);
      result = DosError::WriteFault;
    }
  } else if (of->failed) {
    result = DosError::WriteFault;
  }
  return result;
}

void Dos::closeAll() {
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (files_[i]) close(static_cast<std::uint16_t>(kFirstHandle + i));
}

// ---- memory --------------------------------------------------------------------------

DosResult<std::uint16_t> Dos::allocate(std::uint16_t paragraphs) {
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    Block& b = blocks_[i];
    if (b.used || b.paragraphs < paragraphs) continue;
    const std::uint16_t seg = b.segment;
    if (b.paragraphs > paragraphs) {
      Block rest{static_cast<std::uint16_t>(seg + paragraphs), static_cast<std::uint16_t>(b.paragraphs - paragraphs),
                 false};
      b.paragraphs = paragraphs;
      b.used = true;
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
    } else {
      b.used = true;
    }
    return {seg, DosError::None};
  }
  return {largestFreeParagraphs(), DosError::InsufficientMemory};
}

DosError Dos::release(std::uint16_t segment) {
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    if (blocks_[i].segment != segment || !blocks_[i].used) continue;
    blocks_[i].used = false;
    // Merge with free neighbours.
    if (i + 1 < blocks_.size() && !blocks_[i + 1].used) {
      blocks_[i].paragraphs = static_cast<std::uint16_t>(blocks_[i].paragraphs + blocks_[i + 1].paragraphs);
      blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    if (i > 0 && !blocks_[i - 1].used) {
      blocks_[i - 1].paragraphs = static_cast<std::uint16_t>(blocks_[i - 1].paragraphs + blocks_[i].paragraphs);
      blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return DosError::None;
  }
  return DosError::InvalidBlock;
}

DosError Dos::resize(std::uint16_t segment, std::uint16_t paragraphs) {
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    Block& b = blocks_[i];
    if (b.segment != segment || !b.used) continue;
    if (paragraphs <= b.paragraphs) {
      const std::uint16_t freed = static_cast<std::uint16_t>(b.paragraphs - paragraphs);
      b.paragraphs = paragraphs;
      if (freed) {
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                       Block{static_cast<std::uint16_t>(segment + paragraphs), freed, true});
        release(static_cast<std::uint16_t>(segment + paragraphs));
      }
      return DosError::None;
    }
    const std::uint16_t extra = static_cast<std::uint16_t>(paragraphs - b.paragraphs);
    if (i + 1 < blocks_.size() && !blocks_[i + 1].used && blocks_[i + 1].paragraphs >= extra) {
      Block& next = blocks_[i + 1];
      b.paragraphs = paragraphs;
      next.segment = static_cast<std::uint16_t>(next.segment + extra);
      next.paragraphs = static_cast<std::uint16_t>(next.paragraphs - extra);
      if (next.paragraphs == 0) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return DosError::None;
    }
    return DosError::InsufficientMemory;
  }
  return DosError::InvalidBlock;
}

std::uint16_t Dos::largestFreeParagraphs() const {
  std::uint16_t best = 0;
  for (const Block& b : blocks_)
    if (!b.used) best = std::max(best, b.paragraphs);
  return best;
}

std::vector<std::uint16_t> Dos::blocksInUse() const {
  std::vector<std::uint16_t> used;
  for (const Block& b : blocks_)
    if (b.used) used.push_back(b.segment);
  return used;
}

void Dos::releaseAllBut(const std::vector<std::uint16_t>& keep) {
  for (std::uint16_t seg : blocksInUse())
    if (std::find(keep.begin(), keep.end(), seg) == keep.end()) release(seg);
}

std::uint32_t Dos::freeBytes() const {
  std::uint32_t total = 0;
  for (const Block& b : blocks_)
    if (!b.used) total += b.paragraphs * 16u;
  return total;
}

// ---- the rest ---------------------------------------------------------------------------

void Dos::setVector(std::uint8_t n, FarPtr p) { machine_.setVector(n, p); }
FarPtr Dos::getVector(std::uint8_t n) const { return machine_.vector(n); }

void Dos::exit(int code) {
  closeAll();
  throw ProgramExit{code};
}

std::optional<std::uint8_t> Dos::directConsoleInput() {
  if (const auto scan = pendingExtended_.take()) return scan;
  if (!keyboard_.keyAvailable()) return std::nullopt;
  const Key k = *keyboard_.popBuffer();
  if (k.ch == 0) pendingExtended_.hold(k.scan);  // an extended key reads as 0, then its scan code
  return k.ch;
}

void Dos::int21(Regs& r) {
  auto fail = [&r](DosError e) {
    r.ax = static_cast<std::uint16_t>(e);
    r.setCarry(true);
  };
  auto done = [&r](std::uint16_t ax) {
    r.ax = ax;
    r.setCarry(false);
  };
  auto nameAt = [this](std::uint16_t seg, std::uint16_t off) {
    std::string s;
    for (std::uint16_t i = 0; i < 128; ++i) {
      const std::uint8_t c = mem_.at(seg, static_cast<std::uint16_t>(off + i));
      if (c == 0) break;
      s += static_cast<char>(c);
    }
    return s;
  };
  switch (r.ah()) {
    case 0x06:
      if (r.dl() == 0xFF) {
        auto c = directConsoleInput();
        r.setZero(!c);
        r.setAl(c.value_or(0));
      }
      return;
    case 0x25: setVector(r.al(), FarPtr{r.ds, r.dx}); return;
    case 0x35: {
      const FarPtr p = getVector(r.al());
      r.es = p.seg;
      r.bx = p.off;
      return;
    }
    case 0x3C: {
      auto res = create(nameAt(r.ds, r.dx));
      return res.ok() ? done(res.value) : fail(res.error);
    }
    case 0x3D: {
      auto res = open(nameAt(r.ds, r.dx), static_cast<OpenMode>(r.al() & 3));
      return res.ok() ? done(res.value) : fail(res.error);
    }
    case 0x3E: {
      const DosError e = close(r.bx);
      return e == DosError::None ? done(0) : fail(e);
    }
    case 0x3F: {
      auto res = read(r.bx, FarPtr{r.ds, r.dx}, r.cx);
      return res.ok() ? done(res.value) : fail(res.error);
    }
    case 0x40: {
      auto res = write(r.bx, FarPtr{r.ds, r.dx}, r.cx);
      return res.ok() ? done(res.value) : fail(res.error);
    }
    case 0x42: {
      const auto off = static_cast<std::int32_t>((static_cast<std::uint32_t>(r.cx) << 16) | r.dx);
      auto res = seek(r.bx, off, static_cast<SeekFrom>(r.al()));
      if (!res.ok()) return fail(res.error);
      r.dx = static_cast<std::uint16_t>(res.value >> 16);
      return done(static_cast<std::uint16_t>(res.value));
    }
    case 0x48: {
      auto res = allocate(r.bx);
      if (!res.ok()) {
        r.bx = res.value;
        return fail(res.error);
      }
      return done(res.value);
    }
    case 0x49: {
      const DosError e = release(r.es);
      return e == DosError::None ? done(0) : fail(e);
    }
    case 0x4A: {
      const DosError e = resize(r.es, r.bx);
      if (e != DosError::None) r.bx = largestFreeParagraphs();
      return e == DosError::None ? done(0) : fail(e);
    }
    case 0x4C: exit(r.al());
    default: fail(DosError::InvalidFunction); return;
  }
}

}  // namespace pc
