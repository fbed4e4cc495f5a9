/*
 * Runs PrefsStore on a temporary folder and checks that values outlive a reopen, a killed process,
 * a damaged file and failing disk calls. Tests change values through one store, let EndFrame or
 * closing write them, then read them back through another store or by decoding prefs.json.
 * WaitDurable or closing must come before a look at the file, because a separate thread writes it.
 * Temporary files left by an interrupted write carry a generation number, which decides whether
 * they replace the store at the next start. Disk faults come in through a hook that the fixture
 * removes after each test.
 */
#include "platform/persist/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/core/log.h"
#include "platform/persist/fs_ops.h"
#include "platform/persist/prefs_codec.h"
#include "support/fault_plan.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Copies the bits instead of converting the number: 0x80000000 becomes -0.0f, where a cast would
// give 2147483648.
float FromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
// The way back from FromBits. Comparing these integers lets a NaN match itself and keeps -0 apart
// from 0.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// What is in the store file right now, read the way the next start reads it.
prefs_codec::Decoded OnDisk(const std::string& path) {
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
  // decode the caller still gets d, with whatever it holds.
  prefs_codec::Decoded d;
  std::string why;
  EXPECT_TRUE(prefs_codec::Decode(ReadBytes(path), &d, &why)) << path << ": " << why;
  return d;
}

// Makes the bytes of a complete store file without running a store, so tests can plant files of a
// chosen generation.
std::string EncodeOf(const prefs_codec::Values& values, uint64_t generation) {
  std::string out;
  prefs_codec::Encode(values, generation, &out);
  return out;
}

class Prefs : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ended the test early, so a fault hook cannot leak into the next test.
  void TearDown() override { fsops::SetFaultHook(nullptr); }
  std::string StorePath() const { return dir_.File("prefs.json"); }
  TempDir dir_;
};

TEST_F(Prefs, Reopen_EveryTypeWithOddKeysAndValues_ReadsBackBitForBit) {
  // Keys and values with a NUL inside are built with an explicit length, since a plain literal
  // would be cut at the NUL. The keys must differ across all three lists, because a store keeps
  // one value per key whatever its type.
  const std::vector<std::pair<std::string, int>> ints = {
      {"", 1},
      {"plain", std::numeric_limits<int>::min()},
      {"quote\" back\\slash /", std::numeric_limits<int>::max()},
      {"ctrl \x01\n\t\r\x1f", -1},
      {std::string("nul\0inside", 10), 7},
      {"\xff\xfe not UTF-8", 8},
      {"\xed\xa0\x80 surrogate bytes", 9},
  };
  const std::vector<std::pair<std::string, uint32_t>> floats = {
      {"tenth", Bits(0.1f)},
      {"negative zero", 0x80000000u},
      {"smallest subnormal", 0x00000001u},
      {"largest", 0x7f7fffffu},
      {"infinity", 0x7f800000u},
      {"minus infinity", 0xff800000u},
      {"quiet NaN with payload", 0x7fc00123u},
      {"negative NaN", 0xffc00000u},
      {"ಕನ್ನಡ 🛺", Bits(-3.25e-7f)},
  };
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"empty", ""},
      {"unicode", "ऑटो रिक्शा — 🛺 \u2028"},
      {"json-ish", "{\"a\": [1, 2]}\\u0041"},
      {"raw bytes", std::string("\0\x80\xc0\xff", 4)},
      {"long", std::string(20000, 'x')},
  };
  {
    // The block closes this store before the next one opens the same folder, so what is read below
    // has been through the file.
    PrefsStore s(dir_.path());
    for (auto& [k, v] : ints) s.SetInt(k, v);
    for (auto& [k, v] : floats) s.SetFloat(k, FromBits(v));
    for (auto& [k, v] : strings) s.SetString(k, v);
    s.EndFrame();
  }
  PrefsStore s(dir_.path());
  // 7 ints, 9 floats and 5 strings make 21 entries, so an added or dropped key shows even if the
  // loops below pass.
  EXPECT_EQ(s.size(), ints.size() + floats.size() + strings.size());
  for (auto& [k, v] : ints) {
    EXPECT_EQ(s.TypeOf(k), PrefsStore::Type::Int) << k;
    EXPECT_EQ(s.GetInt(k), v) << k;
  }
  for (auto& [k, v] : floats) {
    EXPECT_EQ(s.TypeOf(k), PrefsStore::Type::Float) << k;
    EXPECT_EQ(Bits(s.GetFloat(k)), v) << k;
  }
  for (auto& [k, v] : strings) {
    EXPECT_EQ(s.TypeOf(k), PrefsStore::Type::String) << k;
    // Compared as a bool, so a failure prints the key and not a 20000-character value.
    EXPECT_TRUE(s.GetString(k) == v) << k;
  }
}

TEST_F(Prefs, Get_MissingKeyOrOtherType_ReturnsTheDefault) {
  PrefsStore s(dir_.path());
  s.SetInt("n", 5);
  s.SetFloat("f", 1.5f);
  s.SetString("s", "text");

  EXPECT_EQ(s.GetInt("absent", 42), 42);
  EXPECT_EQ(s.GetFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(s.GetString("absent", "def"), "def");
  EXPECT_EQ(s.TypeOf("absent"), PrefsStore::Type::None);
  EXPECT_FALSE(s.HasKey("absent"));

  EXPECT_EQ(s.GetInt("f", -1), -1) << "a float is not converted to an int";
  EXPECT_EQ(s.GetInt("s", -1), -1);
  EXPECT_EQ(s.GetFloat("n", -1.0f), -1.0f);
  EXPECT_EQ(s.GetString("n", "def"), "def");
}

TEST_F(Prefs, Set_OtherTypeOrDelete_ReplacesAndPersists) {
  {
    PrefsStore s(dir_.path());
    s.SetInt("k", 1);
    s.SetString("k", "now a string");
    s.SetInt("gone", 3);
    s.SetInt("kept", 4);
    s.EndFrame();
    // No EndFrame follows the deletes, so the reopen sees them only if closing writes pending
    // changes. "kept" shows that the rest survives, and deleting an unknown key must do no harm.
    s.DeleteKey("gone");
    s.DeleteKey("never there");
  }
  {
    PrefsStore s(dir_.path());
    EXPECT_EQ(s.TypeOf("k"), PrefsStore::Type::String);
    EXPECT_EQ(s.GetString("k"), "now a string");
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_EQ(s.GetInt("kept"), 4);
    s.DeleteAll();
  }
  PrefsStore s(dir_.path());
  EXPECT_EQ(s.size(), 0u);
}

TEST_F(Prefs, EndFrame_ThenWaitDurable_StoreFileHoldsTheLatestValuesAndNoTempsRemain) {
  PrefsStore s(dir_.path());
  // Does not wait between frames, so writes may overtake each other. Only the last value, 199, has
  // to reach the file.
  for (int frame = 0; frame < 200; ++frame) {
    s.SetInt("frame", frame);
    s.EndFrame();
  }
  s.WaitDurable();
  auto d = OnDisk(StorePath());
  ASSERT_EQ(d.values.count("frame"), 1u);
  EXPECT_EQ(std::get<int32_t>(d.values.at("frame")), 199);
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"prefs.json"}) << "superseded temporary files must be removed";
}

TEST_F(Prefs, EndFrame_SameValueSetAgain_WritesNothing) {
  PrefsStore s(dir_.path());
  s.SetFloat("volume", 0.5f);
  s.EndFrame();
  s.WaitDurable();
  // The generation stands in for a count of writes: if it has not moved after the second EndFrame,
  // nothing was written.
  uint64_t generation = OnDisk(StorePath()).generation;
  s.SetFloat("volume", 0.5f);
  s.EndFrame();
  s.WaitDurable();
  EXPECT_EQ(OnDisk(StorePath()).generation, generation);
  // Replaced before the frame ends, so only the 0.0f of the next line is there to be written.
  s.SetFloat("volume", -0.0f);
  s.SetFloat("volume", 0.0f);  // differs from 0.5 and from -0 by bits
  s.EndFrame();
  s.WaitDurable();
  EXPECT_GT(OnDisk(StorePath()).generation, generation);
}

TEST_F(Prefs, InMemory_EmptyFolderName_KeepsValuesAndWritesNoFile) {
  PrefsStore s("");
  s.SetInt("a", 1);
  s.EndFrame();
  s.WaitDurable();
  EXPECT_EQ(s.GetInt("a"), 1);
  EXPECT_TRUE(s.filePath().empty());
  EXPECT_TRUE(dir_.List().empty());
}

TEST_F(Prefs, Open_FolderMissing_CreatesIt) {
  // None of the three levels exists yet, so creating just the last one would not be enough.
  std::string nested = dir_.File("a/b/c");
  {
    PrefsStore s(nested);
    s.SetInt("x", 3);
  }
  EXPECT_EQ(PrefsStore(nested).GetInt("x"), 3);
}

// The child blocks its writer thread in fsync when asked, so the kill lands
// between EndFrame and the rename.
int BlockTempFsync(fsops::Step step, const char* path) {
  // Blocks only for temporary files, at a point where the new data is written but prefs.json is
  // still the old file. The loop is needed because pause returns once a signal handler has run.
  if (step == fsops::Step::Fsync && std::strstr(path, ".tmp-"))
    for (;;) pause();
  return 0;
}

// With writerStuck the death is sure to fall before the rename; without it the writer may have got
// to any point. The value must be there after the restart either way.
struct KillCase {
  const char* name;
  bool writerStuck;
  bool sigkill;  // or _exit
};

class PrefsKilled : public Prefs, public ::testing::WithParamInterface<KillCase> {};

TEST_P(PrefsKilled, Reopen_ProcessDiedAfterEndFrame_SeesTheValue) {
  const KillCase& c = GetParam();
  {
    PrefsStore s(dir_.path());
    // Leaves a complete older store behind, so a recovered value has to win over 1 and not merely
    // fill an empty folder.
    s.SetInt("coins", 1);
  }
  // The parent has closed its store by now, and fork copies only the calling thread, so the child
  // opens a store with a writer of its own. The child must never return into the test runner; both
  // ways out end it without destructors or exit handlers.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (c.writerStuck) fsops::SetFaultHook(BlockTempFsync);
    auto* s = new PrefsStore(dir_.path());  // never destroyed: no orderly shutdown
    s->SetInt("coins", 1234);
    s->SetString("name", "Ravi");
    s->EndFrame();
    // SIGKILL cannot be caught or ignored, so the _exit after it runs only in the other case.
    if (c.sigkill) kill(getpid(), SIGKILL);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  if (c.sigkill) {
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  }

  // Capturing starts before the reopen, because recovery happens, and is logged, while the store
  // opens.
  LogCapture log;
  PrefsStore s(dir_.path());
  EXPECT_EQ(s.GetInt("coins"), 1234);
  EXPECT_EQ(s.GetString("name"), "Ravi");
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"prefs.json"}) << "the leftover must be committed";
  // Only a stuck writer guarantees a leftover. Otherwise the rename may have finished before the
  // kill, leaving nothing to recover or log.
  if (c.writerStuck) {
    EXPECT_EQ(std::get<int32_t>(OnDisk(StorePath()).values.at("coins")), 1234);
    bool recovered = false;
    for (auto& t : log.texts()) recovered |= t.find("recovered") != std::string::npos;
    EXPECT_TRUE(recovered) << "recovery of a leftover is logged";
  }
}

INSTANTIATE_TEST_SUITE_P(Deaths, PrefsKilled,
                         ::testing::Values(KillCase{"KilledWhileWriterStuckInFsync", true, true},
                                           KillCase{"ExitedWhileWriterStuckInFsync", true, false},
                                           KillCase{"KilledRightAfterEndFrame", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Prefs, Open_TempLeftovers_NewestCompleteOneNewerThanStoreWins) {
  // The store is at generation 5. Leftover 4 is older, 7 and 8 are complete and newer, and 9 has
  // the highest number but lacks its last three bytes. So 8 must win, with its second key "w" as
  // proof that the whole file was taken.
  WriteBytes(StorePath(), EncodeOf({{"v", int32_t(5)}}, 5));
  WriteBytes(dir_.File("prefs.json.tmp-4"), EncodeOf({{"v", int32_t(4)}}, 4));   // superseded by the store
  WriteBytes(dir_.File("prefs.json.tmp-7"), EncodeOf({{"v", int32_t(7)}}, 7));   // complete, but not the newest
  WriteBytes(dir_.File("prefs.json.tmp-8"), EncodeOf({{"v", int32_t(8)}, {"w", 1.5f}}, 8));
  std::string cut = EncodeOf({{"v", int32_t(9)}}, 9);
  WriteBytes(dir_.File("prefs.json.tmp-9"), cut.substr(0, cut.size() - 3));  // killed mid-write
  WriteBytes(dir_.File("prefs.json.tmp-x"), "not ours by name");
  WriteBytes(dir_.File("other.txt"), "unrelated");

  {
    PrefsStore s(dir_.path());
    EXPECT_EQ(s.GetInt("v"), 8);
    EXPECT_EQ(s.GetFloat("w"), 1.5f);
    EXPECT_EQ(OnDisk(StorePath()).generation, 8u) << "the winner is committed at once";
    // The numbered leftovers are all gone, the cut one included, while a name without a number
    // after "tmp-" is left alone.
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"other.txt", "prefs.json", "prefs.json.tmp-x"}));
    s.SetInt("v", 10);
  }
  auto d = OnDisk(StorePath());
  // Leftover 9 was never loaded, yet its number counts: the next write must be 10 or higher, not 8
  // + 1.
  EXPECT_GT(d.generation, 9u) << "new writes must outnumber every leftover name seen";
  EXPECT_EQ(std::get<int32_t>(d.values.at("v")), 10);
}

TEST_F(Prefs, Open_OnlyOlderTempsThanStore_StoreWinsAndTempsGo) {
  WriteBytes(StorePath(), EncodeOf({{"v", int32_t(5)}}, 5));
  // Same generation as the store but another value: a leftover has to be strictly newer to win, so
  // 5 stays and -5 goes.
  WriteBytes(dir_.File("prefs.json.tmp-5"), EncodeOf({{"v", int32_t(-5)}}, 5));
  WriteBytes(dir_.File("prefs.json.tmp-3"), EncodeOf({{"v", int32_t(3)}}, 3));
  PrefsStore s(dir_.path());
  EXPECT_EQ(s.GetInt("v"), 5);
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"prefs.json"});
}

// The function gets the bytes of a good file and returns those to plant. Lambdas without captures
// convert to this pointer type.
struct DamageCase {
  const char* name;
  std::string (*damage)(std::string good);
};

class PrefsDamaged : public Prefs, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsDamaged, Open_DamagedStore_KeptAsideErrorLoggedDefaultsUsed) {
  std::string good = EncodeOf({{"coins", int32_t(99)}, {"name", std::string("Ravi")}}, 3);
  std::string bad = GetParam().damage(good);
  WriteBytes(StorePath(), bad);
  WriteBytes(dir_.File("other.txt"), "unrelated");

  LogCapture log;
  PrefsStore s(dir_.path());

  EXPECT_EQ(s.size(), 0u);
  EXPECT_EQ(s.GetInt("coins", -1), -1);
  auto names = dir_.List();
  // The indexes below rely on List giving sorted names, with "other.txt" before
  // "prefs.json.damaged-".
  ASSERT_EQ(names.size(), 2u) << "nothing but the damaged file may move";
  EXPECT_EQ(names[0], "other.txt");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(names[1].rfind("prefs.json.damaged-", 0), 0u) << names[1];
  EXPECT_TRUE(ReadBytes(dir_.File(names[1])) == bad) << "the damaged file is kept as it was";
  auto entries = log.entries();
  // One error in total, naming both the store file and the name under which it was kept.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LogLevel::Error);
  EXPECT_NE(entries[0].text.find(StorePath()), std::string::npos) << entries[0].text;
  EXPECT_NE(entries[0].text.find(names[1]), std::string::npos) << entries[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, PrefsDamaged,
    ::testing::Values(
        DamageCase{"Empty", [](std::string) { return std::string(); }},
        DamageCase{"CutInHalf", [](std::string g) { return g.substr(0, g.size() / 2); }},
        DamageCase{"LastByteMissing", [](std::string g) { return g.substr(0, g.size() - 1); }},
        DamageCase{"ValueDigitChanged",
                   [](std::string g) {
                     // Turns 99 into 89: same length and still well-formed, so the checksum has to
                     // give it away.
                     g[g.find("99")] = '8';
                     return g;
                   }},
        DamageCase{"ChecksumChanged",
                   [](std::string g) {
                     char& c = g[g.size() - 6];
                     // Writes whichever of 0 and 1 is not there already, so the byte is sure to
                     // change.
                     c = c == '0' ? '1' : '0';
                     return g;
                   }},
        DamageCase{"ZerosAppended", [](std::string g) { return g + std::string(16, '\0'); }},
        DamageCase{"NotOurFormat", [](std::string) { return std::string("{\"coins\": 99}\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

fsops::Step g_failStep;
int g_failErrno;
// The hook is a plain function without state of its own, so the step and error reach it through
// the two globals. Tests set them before installing the hook, as the writer thread may call it at
// once. Returning 0 lets a step go ahead; another value is the errno it fails with.
int FailStep(fsops::Step step, const char*) { return step == g_failStep ? g_failErrno : 0; }

struct WriteFailCase {
  const char* name;
  fsops::Step step;
  int err;
  bool oldFileKept;  // false where the rename already happened
};

class PrefsWriteFails : public Prefs, public ::testing::WithParamInterface<WriteFailCase> {};

TEST_P(PrefsWriteFails, EndFrame_StepFails_OldFileKeptErrorNamesFileAndValueWrittenLater) {
  const WriteFailCase& c = GetParam();
  {
    PrefsStore s(dir_.path());
    s.SetInt("coins", 1);
  }
  LogCapture log;
  {
    PrefsStore s(dir_.path());
    g_failStep = c.step;
    g_failErrno = c.err;
    fsops::SetFaultHook(FailStep);
    s.SetInt("coins", 2);
    s.EndFrame();
    // Has to return although the write failed; the checks below look at the result of that single
    // attempt.
    s.WaitDurable();

    // Flushing the folder comes after the rename, so in that case the file already holds 2. In the
    // other cases the failure comes before the new file is in place, and 1 remains.
    EXPECT_EQ(std::get<int32_t>(OnDisk(StorePath()).values.at("coins")), c.oldFileKept ? 1 : 2);
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"prefs.json"}) << "the failed temporary file is removed";
    auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_NE(entries[0].text.find(dir_.path()), std::string::npos) << entries[0].text;
    // The message must carry the text of the injected errno, so "disk full" can be told from an
    // I/O error.
    EXPECT_NE(entries[0].text.find(std::strerror(c.err)), std::string::npos) << entries[0].text;

    fsops::SetFaultHook(nullptr);
    s.EndFrame();  // within the pause after a failure: no new attempt yet
    s.WaitDurable();
    EXPECT_EQ(log.entries().size(), 1u);
  }
  // Closing the store tries once more, now that the disk works.
  EXPECT_EQ(std::get<int32_t>(OnDisk(StorePath()).values.at("coins")), 2);
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"prefs.json"});
}

INSTANTIATE_TEST_SUITE_P(Steps, PrefsWriteFails,
                         ::testing::Values(WriteFailCase{"CreateFails", fsops::Step::Open, EMFILE, true},
                                           WriteFailCase{"DiskFull", fsops::Step::Write, ENOSPC, true},
                                           WriteFailCase{"FsyncIoError", fsops::Step::Fsync, EIO, true},
                                           WriteFailCase{"CloseIoError", fsops::Step::Close, EIO, true},
                                           WriteFailCase{"RenameFails", fsops::Step::Rename, EROFS, true},
                                           WriteFailCase{"FolderFsyncFails", fsops::Step::FsyncDir, EIO, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cases with one or two failures must still load, so opening has to make at least three tries.
// With -1 no try succeeds and the store ends up held.
struct ReadFailCase {
  const char* name;
  fsops::Step step;
  int err;
  int times;    // -1: every try
  bool loaded;  // the retry got through
};

class PrefsReadFails : public Prefs, public ::testing::WithParamInterface<ReadFailCase> {};

TEST_P(PrefsReadFails, Open_ReadFails_RetriesOrLeavesTheFileAndItsLeftoversUntouched) {
  const ReadFailCase& c = GetParam();
  std::string good = EncodeOf({{"coins", int32_t(500)}}, 3);
  std::string newer = EncodeOf({{"coins", int32_t(600)}}, 9);
  WriteBytes(StorePath(), good);
  // Generation 9 beats the store's 3, so a start that can read both must end up with 600 and not
  // 500.
  WriteBytes(dir_.File("prefs.json.tmp-9"), newer);
  LogCapture log;
  {
    // Declared before the store and so destroyed after it: the store also closes while the fault
    // is active. The block ends both before the files are compared.
    testing_support::Faults faults({c.step, c.err, "/prefs.json", true, c.times});
    PrefsStore s(dir_.path());
    if (c.loaded) {
      EXPECT_EQ(s.GetInt("coins"), 600) << "a read that fails once is tried again";
      EXPECT_FALSE(s.held());
      // The rest of the test describes a store that could not be read, so the retried cases stop
      // here.
      return;
    }
    // Held means the file exists but could not be read. Values then live in memory only, and
    // neither EndFrame nor closing may write, since that would replace data nobody has seen.
    EXPECT_TRUE(s.held());
    EXPECT_EQ(s.GetInt("coins", -1), -1);
    s.SetInt("coins", 1);
    s.EndFrame();
    EXPECT_EQ(s.GetInt("coins"), 1) << "the run goes on with its values in memory";
  }
  EXPECT_TRUE(ReadBytes(StorePath()) == good) << "the unread store was written over";
  EXPECT_TRUE(ReadBytes(dir_.File("prefs.json.tmp-9")) == newer) << "a leftover that cannot be judged stays";
  auto entries = log.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LogLevel::Error);
  EXPECT_NE(entries[0].text.find(StorePath()), std::string::npos) << entries[0].text;
  EXPECT_NE(entries[0].text.find("left untouched"), std::string::npos) << entries[0].text;
  // With the fault gone, the same folder opens normally and the kept leftover wins over the store.
  PrefsStore again(dir_.path());
  EXPECT_EQ(again.GetInt("coins"), 600) << "once the disk reads again, nothing was lost";
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefsReadFails,
                         ::testing::Values(ReadFailCase{"OpenFailsOnce", fsops::Step::Open, EIO, 1, true},
                                           ReadFailCase{"ReadFailsTwice", fsops::Step::Read, EIO, 2, true},
                                           ReadFailCase{"OpenDeniedEveryTime", fsops::Step::Open, EACCES, -1, false},
                                           ReadFailCase{"ReadIoErrorEveryTime", fsops::Step::Read, EIO, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Prefs, Open_StoreIsAFifo_DoesNotWaitAndIsNotReplaced) {
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // a store that waited would hang the test.
  ASSERT_EQ(mkfifo(StorePath().c_str(), 0600), 0);
  {
    PrefsStore s(dir_.path());
    EXPECT_TRUE(s.held());
    // Gives the closing store something to write, so the check below would notice a rename over
    // the FIFO.
    s.SetInt("k", 1);
  }
  struct stat st;
  // lstat looks at the entry itself without opening it, so this check cannot block on the FIFO.
  ASSERT_EQ(lstat(StorePath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
