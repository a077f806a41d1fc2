#include "pc/dos/beneath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <deque>

#if defined(__linux__) && !defined(__EMSCRIPTEN__) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#include <sys/syscall.h>
#define PC_HAVE_OPENAT2 1
#ifndef SYS_openat2
#define SYS_openat2 437
#endif
#endif

namespace pc {

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

std::atomic<bool> walkForced{false};

// The components of a relative name, "" and "." left out ("a//./b" is a, b).
std::deque<std::string> split(const std::string& name) {
  std::deque<std::string> parts;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty() && cur != ".") parts.push_back(cur);
    cur.clear();
  };
  for (char c : name) {
    if (c == '/')
      flush();
    else
      cur += c;
  }
  flush();
  return parts;
}

// Following at most this many links in one name, as the kernel does (40).
constexpr int kMaxLinks = 40;

// One component at a time from `root`: each opened with O_NOFOLLOW from the folder before it, so
// nothing outside is ever reached; a link is read and its target taken in its place, where ".."
// may not climb above `root` and an absolute target leads out by definition.
Fd walkBeneath(int root, const std::string& relative, int flags) {
  std::vector<Fd> dirs;  // the folders entered below `root`; back() is where the walk stands
  auto here = [&] { return dirs.empty() ? root : dirs.back().get(); };
  std::deque<std::string> todo = split(relative);
  int links = 0;
  while (!todo.empty()) {
    const std::string c = todo.front();
    todo.pop_front();
    if (c == "..") {
      if (dirs.empty()) {
        errno = EXDEV;
        return {};
      }
      dirs.pop_back();
      continue;
    }
    struct stat st {};
    if (::fstatat(here(), c.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) {
        errno = ELOOP;
        return {};
      }
      std::string target(4096, '\0');
      const ssize_t n = ::readlinkat(here(), c.c_str(), target.data(), target.size());
      if (n < 0) return {};
      target.resize(static_cast<std::size_t>(n));
      if (target.empty() || target.front() == '/') {
        errno = EXDEV;
        return {};
      }
      std::deque<std::string> parts = split(target);
      todo.insert(todo.begin(), parts.begin(), parts.end());
      continue;
    }
    if (todo.empty()) return Fd(::openat(here(), c.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
    Fd next(::openat(here(), c.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next) return {};
    dirs.push_back(std::move(next));
  }
  return Fd(::openat(here(), ".", flags | O_CLOEXEC));
}

}  // namespace

void forceBeneathWalk(bool walk) { walkForced = walk; }

Fd openBeneath(int root, const std::string& relative, int flags) {
#ifdef PC_HAVE_OPENAT2
  static std::atomic<bool> kernelHasIt{true};  // until it says ENOSYS
  if (kernelHasIt && !walkForced) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const std::string name = relative.empty() ? "." : relative;
    const long fd = ::syscall(SYS_openat2, root, name.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return Fd(static_cast<int>(fd));
    kernelHasIt = false;
  }
#endif
  return walkBeneath(root, relative, flags);
}

std::vector<std::string> listBeneath(int root, const std::string& relative) {
  std::vector<std::string> names;
  Fd dir = openBeneath(root, relative, O_RDONLY | O_DIRECTORY);
  if (!dir) return names;
  DIR* d = ::fdopendir(dir.get());
  if (!d) return names;
  dir.release();  // closedir closes it
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

}  // namespace pc
