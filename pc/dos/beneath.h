// Opening names beneath a folder and nowhere else: a symbolic link that stays inside the folder
// is followed, one that leads out of it (through "..", or an absolute target) is refused as if
// the name did not exist. The kernel does it where it can (openat2 with RESOLVE_BENEATH); where
// it cannot (an older kernel: ENOSYS), each component is opened with O_NOFOLLOW from the
// descriptor of the one before and links are resolved here against the same bound.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace pc {

// A file descriptor that closes itself.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// Opens `relative` ("a/b/c"; empty is the folder itself) beneath the folder `root`. `flags` as
// for open(2) without O_CREAT; O_CLOEXEC is added. On failure the Fd is empty and errno says
// why (EXDEV or ELOOP for a name that leads out).
Fd openBeneath(int root, const std::string& relative, int flags);

// The names in the folder `relative` beneath `root` ("." and ".." left out); empty when it
// cannot be opened there.
std::vector<std::string> listBeneath(int root, const std::string& relative);

// Test hook: resolve with the component walk even where the kernel has openat2.
void forceBeneathWalk(bool walk);

}  // namespace pc
