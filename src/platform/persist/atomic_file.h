#pragma once
// Whole-file writes that either replace the old file completely or leave it
// as it was: temporary file in the same folder, write, fsync, rename over,
// fsync the folder. For files written now and then (the save file,
// downloads); it blocks until the data is on disk.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// On any failure logs one error naming the file and the cause, removes the
// temporary file and returns false; the old file is untouched unless only
// the final folder fsync failed (the rename is done by then).
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// The whole file, or nothing when it is missing or cannot be read (errno
// tells which).
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace engine
