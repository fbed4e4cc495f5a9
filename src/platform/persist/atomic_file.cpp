/*
 * Replaces whole files through a temporary one, reads whole files under a size limit, and clears
 * up what a crash or a damaged file leaves behind. All of it rests on errno: the fsops calls
 * report through it, so each error path reads or saves it before another call can change it. The
 * order in WriteFileAtomic is what makes a replacement all or nothing.
 */
#include "platform/persist/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/core/log.h"
#include "platform/persist/fs_ops.h"

namespace engine {

namespace {

constexpr std::string_view kTempMark = ".tmp-";

bool Fail(const std::string& path, const char* what, const std::string& file) {
  // Taken first, because building the message and logging may change errno.
  int err = errno;
  Log::Error("Could not write " + path + ": " + what + " " + file + " failed: " + fsops::ErrnoText(err) +
             "; the old file is left as it was");
  return false;
}

// From the kernel's generator each time: a seeded engine would hand a forked
// child its parent's names.
std::string RandomHex() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device rd;
  uint64_t v = (uint64_t(rd()) << 32) ^ rd();
  std::string s(16, '0');
  for (char& c : s) {
    c = kHex[v & 15];
    v >>= 4;
  }
  return s;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = path + std::string(kTempMark) + RandomHex();
    fd = fsops::CreateNew(temp);
    // Only a name already taken is worth another random one; any other error would repeat, so the
    // loop ends with errno kept for Fail.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Fail(path, "creating", temp);

  if (!fsops::WriteAll(fd, bytes, temp)) {
    // Logged before the cleanup, since Fail reads errno and close may overwrite it.
    Fail(path, "writing", temp);
    ::close(fd);
    fsops::RemoveQuietly(temp);
    return false;
  }
  // The data must reach the disk before the rename; otherwise a power loss could leave the final
  // name on an empty or partial file.
  if (!fsops::Fsync(fd, temp)) {
    Fail(path, "fsync of", temp);
    ::close(fd);
    fsops::RemoveQuietly(temp);
    return false;
  }
  if (!fsops::Close(fd, temp)) {
    Fail(path, "closing", temp);
    // The descriptor is already released when Close reports failure, so there is no second close
    // here.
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

int RemoveStaleTemps(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string prefix = fs::path(path).filename().string() + std::string(kTempMark);
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fsops::DirOf(path), ec)) {
    std::string name = entry.path().filename().string();
    // The name must go on after the mark: for "save" the file "save.tmp-1f" matches, "save.tmp-"
    // alone does not. A temporary file still being written matches too, so no write to `path` may
    // be running.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code rm;
    if (!entry.is_regular_file(rm)) continue;
    if (fs::remove(entry.path(), rm)) ++removed;
  }
  return removed;
}

std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes) {
  int fd = fsops::OpenRead(path);
  if (fd < 0) return std::nullopt;
  auto fail = [fd](int err) -> std::optional<std::string> {
    ::close(fd);
    errno = err;
    return std::nullopt;
  };
  struct stat st;
  // Asks the open descriptor, not the path, so the checks and the reads concern the same file even
  // if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) return fail(EINVAL);
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return fail(EFBIG);
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    long n = fsops::ReadSome(fd, buf, sizeof buf, path);
    if (n < 0) return fail(errno);
    if (n == 0) break;
    // The file may grow while it is read.
    if (static_cast<size_t>(n) > maxBytes - out.size()) return fail(EFBIG);
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::string KeepAside(const std::string& path) {
  std::string stamp = std::to_string(std::time(nullptr));
  std::string aside = path + ".damaged-" + stamp;
  std::error_code ec;
  // A taken name gets a counter from 2: ".damaged-100", then ".damaged-100-2", then
  // ".damaged-100-3".
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
  return fsops::Rename(path, aside) ? aside : std::string();
}

std::string ReadErrorText(int err) {
  if (err == EINVAL) return "not a regular file";
  return fsops::ErrnoText(err);
}

}  // namespace engine
