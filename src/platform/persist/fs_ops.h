#pragma once
// The file-system calls the persistence code makes, each reporting failure
// through errno. They share one test seam: a hook that can make a chosen
// step fail as a full disk or a dying device would, since a read-only folder
// stops nobody when the tests run as root.

#include <string>
#include <string_view>

namespace engine::fsops {

// Open covers opening for reading as well as creating.
enum class Step { Open, Write, Fsync, Close, Rename, FsyncDir, Read };

// Returns 0 to let the call run, or an errno value to fail it with. Called
// from whichever thread makes the call, so it must be thread-safe.
using FaultHook = int (*)(Step step, const char* path);
void SetFaultHook(FaultHook hook);  // for tests; nullptr removes it

// Creates `path` for writing; it must not exist yet. -1 on failure.
int CreateNew(const std::string& path);
// Opens `path` for reading without blocking on a FIFO or a device. -1 on failure.
int OpenRead(const std::string& path);
// One read(2), retried on EINTR; -1 on failure.
long ReadSome(int fd, char* buf, size_t n, const std::string& path);
bool WriteAll(int fd, std::string_view bytes, const std::string& path);
bool Fsync(int fd, const std::string& path);
bool Close(int fd, const std::string& path);
bool Rename(const std::string& from, const std::string& to);
bool FsyncDir(const std::string& dir);
void RemoveQuietly(const std::string& path);

std::string DirOf(const std::string& path);
std::string ErrnoText(int err);

}  // namespace engine::fsops
