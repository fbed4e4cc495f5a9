/*
 * Checks that a file is replaced as a whole or not at all, that whole-file reads refuse unsuitable
 * paths, and that leftover temporary files are cleaned up. Failures come from a fault hook that
 * breaks one chosen step of the write with a chosen errno. The hook and its two settings are
 * global, so they are set just before the call under test and the hook is cleared after it. Every
 * test works in its own temporary folder, whose listing shows whether stray files remain.
 */
#include "platform/persist/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <cerrno>
#include <cstring>

#include "platform/core/log.h"
#include "platform/persist/fs_ops.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Which step the fault hook breaks, and with what.
fsops::Step g_failStep;
int g_failErrno;
// Returning 0 lets a step go ahead; another value makes it fail with that errno. A plain function
// is used, so its settings live in the globals above.
int FailChosenStep(fsops::Step step, const char*) { return step == g_failStep ? g_failErrno : 0; }

class AtomicFile : public ::testing::Test {
 protected:
  // Clears the hook even when an ASSERT leaves a test early, so a fault cannot leak into the next
  // test.
  void TearDown() override { fsops::SetFaultHook(nullptr); }
  TempDir dir_;
};

TEST_F(AtomicFile, Write_NewAndExisting_FileHoldsExactlyTheNewBytesAndNoTempRemains) {
  std::string path = dir_.File("save.bin");
  // The length is given because the constructor without it would stop at the zero byte and keep
  // just "a". The five bytes are a, zero, b, 0xff and a newline.
  std::string binary("a\0b\xff\n", 5);
  ASSERT_TRUE(WriteFileAtomic(path, binary));
  EXPECT_EQ(ReadBytes(path), binary);

  ASSERT_TRUE(WriteFileAtomic(path, "shorter"));
  EXPECT_EQ(ReadBytes(path), "shorter") << "an old, longer file must be replaced, not overwritten in place";
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"save.bin"});
}

TEST_F(AtomicFile, Write_EmptyBytes_LeavesAnEmptyFile) {
  std::string path = dir_.File("empty");
  ASSERT_TRUE(WriteFileAtomic(path, ""));
  auto read = ReadWholeFile(path);
  // An empty file must give a present but empty result, which sets it apart from a file that could
  // not be read.
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->empty());
}

// One step to break, the errno to break it with, and which contents must be on disk afterwards.
struct FailCase {
  const char* name;
  fsops::Step step;
  int err;
  bool oldFileKept;  // false where the rename has already happened
};

class AtomicFileFailure : public AtomicFile, public ::testing::WithParamInterface<FailCase> {};

TEST_P(AtomicFileFailure, Write_StepFails_ReturnsFalseLogsCauseAndRemovesTemp) {
  const FailCase& c = GetParam();
  std::string path = dir_.File("save.bin");
  WriteBytes(path, "old contents");
  g_failStep = c.step;
  g_failErrno = c.err;
  // Installed after the old file is written, so the preparation itself cannot be hit by the fault.
  fsops::SetFaultHook(FailChosenStep);
  LogCapture log;

  EXPECT_FALSE(WriteFileAtomic(path, "new contents"));

  fsops::SetFaultHook(nullptr);
  // A failed folder fsync still returns false, but the rename is done by then, so the new contents
  // are already in place. In the other cases the old file must be untouched.
  EXPECT_EQ(ReadBytes(path), c.oldFileKept ? "old contents" : "new contents");
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"save.bin"}) << "the temporary file must be removed";
  auto entries = log.entries();
  // An ASSERT, because the checks below index the first entry.
  ASSERT_EQ(entries.size(), 1u) << "one clear line per failure";
  EXPECT_EQ(entries[0].level, LogLevel::Error);
  EXPECT_NE(entries[0].text.find(path), std::string::npos) << entries[0].text;
  EXPECT_NE(entries[0].text.find(std::strerror(c.err)), std::string::npos) << entries[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicFileFailure,
    ::testing::Values(FailCase{"CreateDenied", fsops::Step::Open, EACCES, true},
                      FailCase{"DiskFull", fsops::Step::Write, ENOSPC, true},
                      FailCase{"FsyncIoError", fsops::Step::Fsync, EIO, true},
                      FailCase{"CloseIoError", fsops::Step::Close, EIO, true},
                      FailCase{"RenameFails", fsops::Step::Rename, EXDEV, true},
                      FailCase{"FolderFsyncFails", fsops::Step::FsyncDir, EIO, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicFile, Write_FolderMissing_FailsWithLogAndCreatesNothing) {
  LogCapture log;
  EXPECT_FALSE(WriteFileAtomic(dir_.File("no/such/folder/file"), "x"));
  EXPECT_EQ(log.entries().size(), 1u);
  // The missing parent folders must not be created on the way to failing.
  EXPECT_TRUE(dir_.List().empty());
}

TEST_F(AtomicFile, Read_MissingFile_ReturnsNothingWithEnoent) {
  // Reset so the ENOENT below can come from this call and not from an earlier one.
  errno = 0;
  EXPECT_FALSE(ReadWholeFile(dir_.File("absent")));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(AtomicFile, Read_LargeBinaryFile_ReturnsEveryByte) {
  std::string big(3 << 20, '\0');
  // i * 131 alone repeats every 256 bytes. Adding i >> 9 shifts the pattern by one every 512
  // bytes, so neighbouring blocks differ and a misplaced chunk shows up.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 + (i >> 9));
  std::string path = dir_.File("big");
  WriteBytes(path, big);
  auto read = ReadWholeFile(path);
  ASSERT_TRUE(read);
  // Compared inside EXPECT_TRUE so a failure prints the two sizes and not 3 MiB of bytes.
  EXPECT_TRUE(*read == big) << "read " << read->size() << " of " << big.size() << " bytes";
}

// The prepare function creates what is to be read, if needed, and returns its path.
struct ReadRefusedCase {
  const char* name;
  std::string (*prepare)(const TempDir& dir);
  size_t maxBytes;
  int err;
};

class AtomicFileReadRefused : public AtomicFile, public ::testing::WithParamInterface<ReadRefusedCase> {};

// Opening a FIFO for reading normally blocks until a writer appears, so a reader without a guard
// would hang here instead of failing.
TEST_P(AtomicFileReadRefused, Read_NotARegularFileOrTooLarge_ReturnsNothingAtOnce) {
  const ReadRefusedCase& c = GetParam();
  errno = 0;
  EXPECT_FALSE(ReadWholeFile(c.prepare(dir_), c.maxBytes));
  EXPECT_EQ(errno, c.err) << std::strerror(errno);
}

// SIZE_MAX rules out the size limit as the cause, leaving the kind of node to give EINVAL. The
// last row is a regular file of 5 bytes against a limit of 4, which gives EFBIG.
INSTANTIATE_TEST_SUITE_P(
    Nodes, AtomicFileReadRefused,
    ::testing::Values(ReadRefusedCase{"Fifo",
                                      [](const TempDir& d) {
                                        EXPECT_EQ(mkfifo(d.File("pipe").c_str(), 0600), 0);
                                        return d.File("pipe");
                                      },
                                      SIZE_MAX, EINVAL},
                      ReadRefusedCase{"Device", [](const TempDir&) { return std::string("/dev/null"); }, SIZE_MAX, EINVAL},
                      ReadRefusedCase{"Folder", [](const TempDir& d) { return d.path(); }, SIZE_MAX, EINVAL},
                      ReadRefusedCase{"OneByteTooMany",
                                      [](const TempDir& d) {
                                        WriteBytes(d.File("f"), "12345");
                                        return d.File("f");
                                      },
                                      4, EFBIG}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicFile, RemoveStaleTemps_RemovesOnlyThisFilesLeftovers) {
  std::string path = dir_.File("save.bin");
  WriteBytes(path, "whole");
  WriteBytes(dir_.File("save.bin.tmp-123-4"), "cut");
  WriteBytes(dir_.File("save.bin.tmp-00ff00ff00ff00ff"), "cut");
  // Nothing follows "tmp-", so this name does not count as a leftover and must survive, as must
  // another file's temporary below.
  WriteBytes(dir_.File("save.bin.tmp-"), "not a name we write");
  WriteBytes(dir_.File("other.bin.tmp-1"), "another file's");
  EXPECT_EQ(RemoveStaleTemps(path), 2);
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"other.bin.tmp-1", "save.bin", "save.bin.tmp-"}));
  EXPECT_EQ(ReadBytes(path), "whole");
}

}  // namespace
