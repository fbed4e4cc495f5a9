#pragma once
// Whole-file writes that either replace the old file completely or leave it
// as it was: temporary file in the same folder, write, fsync, rename over,
// fsync the folder. For files written now and then (the save file,
// downloads); it blocks until the data is on disk.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// On any failure logs one error naming the file and the cause, removes the
// temporary file and returns false; the old file is untouched unless only
// the final folder fsync failed (the rename is done by then). The temporary
// file is `path` + ".tmp-" + random hex, so neither two processes nor a
// process id that repeats from run to run (a container) can collide.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// Removes temporary files WriteFileAtomic left beside `path` when the
// process died before its rename (their content never became the file, so
// nothing is lost). Returns how many were removed.
int RemoveStaleTemps(const std::string& path);

// The whole file, or nothing when it is missing, cannot be read, is not a
// regular file or is larger than `maxBytes`; errno tells which (ENOENT,
// the failing call's errno, EINVAL for a FIFO, device or folder, EFBIG for
// too large). Never blocks on a FIFO and never reads a device without end.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes = SIZE_MAX);

// ReadWholeFile's errno as a phrase ("not a regular file" for EINVAL).
std::string ReadErrorText(int err);

// Renames a damaged file out of the way, to `path` + ".damaged-" + the time
// (and a number if that is taken), so it is kept for a person to look at and
// the next write cannot destroy it. Returns the new name, or "" with errno
// set when the rename failed.
std::string KeepAside(const std::string& path);

}  // namespace engine
