/*
 * Thin wrappers over the POSIX file calls. Those that take a Step first ask Injected whether to
 * fail with a chosen errno; otherwise they make the real call. Cleanup inside them keeps the errno
 * of the step that failed, because callers log it afterwards.
 */
#include "platform/persist/fs_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine::fsops {

namespace {
std::atomic<FaultHook> g_hook{nullptr};

bool Injected(Step step, const std::string& path) {
  // The acquire load pairs with the release store in SetFaultHook, so what the setting thread
  // wrote before is visible to the hook. One load serves both the test and the call, even if the
  // hook is removed in between.
  FaultHook hook = g_hook.load(std::memory_order_acquire);
  if (!hook) return false;
  int err = hook(step, path.c_str());
  if (err == 0) return false;
  errno = err;
  return true;
}
}  // namespace

void SetFaultHook(FaultHook hook) { g_hook.store(hook, std::memory_order_release); }

int CreateNew(const std::string& path) {
  if (Injected(Step::Open, path)) return -1;
  int fd;
  do {
    // O_EXCL makes an existing name fail with EEXIST, the one error on which WriteFileAtomic tries
    // another name.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenRead(const std::string& path) {
  if (Injected(Step::Open, path)) return -1;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

long ReadSome(int fd, char* buf, size_t n, const std::string& path) {
  if (Injected(Step::Read, path)) return -1;
  ssize_t got;
  do {
    got = ::read(fd, buf, n);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

bool WriteAll(int fd, std::string_view bytes, const std::string& path) {
  if (Injected(Step::Write, path)) return false;
  const char* p = bytes.data();
  size_t left = bytes.size();
  // write may take only part: of 10 bytes it may accept 4, and the next round offers the other 6.
  // A failure can therefore leave a partial file behind.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // no progress and no error: treat as a full device
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool Fsync(int fd, const std::string& path) {
  if (Injected(Step::Fsync, path)) return false;
  // No retry on EINTR: after a failed fsync the page state is unknown.
  return ::fsync(fd) == 0;
}

bool Close(int fd, const std::string& path) {
  // Even an injected failure closes the real descriptor, so the caller may treat it as gone
  // whatever Close returns.
  if (Injected(Step::Close, path)) {
    int err = errno;
    ::close(fd);
    errno = err;
    return false;
  }
  // Linux releases the descriptor even when close reports EINTR.
  return ::close(fd) == 0 || errno == EINTR;
}

bool Rename(const std::string& from, const std::string& to) {
  if (Injected(Step::Rename, from)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FsyncDir(const std::string& dir) {
  if (Injected(Step::FsyncDir, dir)) return false;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  // Saved because close may overwrite the fsync error.
  int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

void RemoveQuietly(const std::string& path) {
  int err = errno;  // callers report the errno of the step that failed
  ::unlink(path.c_str());
  errno = err;
}

// "a/b/c" gives "a/b", "/c" gives "/", and a bare "c" gives ".", so the result can be opened as a
// folder in each case.
std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string ErrnoText(int err) {
  char buf[128];
  // GNU strerror_r may return a static string instead of filling buf.
  const char* text = strerror_r(err, buf, sizeof buf);
  return text;
}

}  // namespace engine::fsops
