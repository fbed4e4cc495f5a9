#include "platform/persist/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/core/log.h"
#include "platform/persist/fs_ops.h"

namespace engine {

namespace {

std::atomic<unsigned> g_tempSeq{0};

bool Fail(const std::string& path, const char* what, const std::string& file) {
  int err = errno;
  Log::Error("Could not write " + path + ": " + what + " " + file + " failed: " + fsops::ErrnoText(err) +
             "; the old file is left as it was");
  return false;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
  // The pid keeps two processes writing the same file apart.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(g_tempSeq.fetch_add(1));
    fd = fsops::CreateNew(temp);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Fail(path, "creating", temp);

  if (!fsops::WriteAll(fd, bytes, temp)) {
    Fail(path, "writing", temp);
    ::close(fd);
    fsops::RemoveQuietly(temp);
    return false;
  }
  if (!fsops::Fsync(fd, temp)) {
    Fail(path, "fsync of", temp);
    ::close(fd);
    fsops::RemoveQuietly(temp);
    return false;
  }
  if (!fsops::Close(fd, temp)) {
    Fail(path, "closing", temp);
    fsops::RemoveQuietly(temp);
    return false;
  }
  if (!fsops::Rename(temp, path)) {
    Fail(path, "renaming", temp);
    fsops::RemoveQuietly(temp);
    return false;
  }
  std::string dir = fsops::DirOf(path);
  if (!fsops::FsyncDir(dir)) {
    int err = errno;
    Log::Error("Could not write " + path + ": fsync of folder " + dir + " failed: " + fsops::ErrnoText(err) +
               "; the new file may not survive a power loss");
    return false;
  }
  return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  std::string out;
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      errno = err;
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace engine
