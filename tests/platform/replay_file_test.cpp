/*
 * Checks the text form of a recorded run from both sides. The line writers build a recording in
 * memory, ReadReplay parses it into ReplayData, and the tests compare the result with what went
 * in. Later tests hand ReadReplay a shortened recording, damaged lines after a good header, and
 * texts that are no usable recording, and look for a telling part of the message it leaves in its
 * last argument. Base64, which carries raw bytes through the text lines, is tested by itself at
 * the end.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/replay/replay_file.h"

using namespace engine;

namespace {

StateDigest Digest(uint64_t a, uint64_t b) { return StateDigest{{{"time", a}, {"objects", b}}}; }

InputEvent Event(InputEvent::Kind k, std::string name = {}) { return InputEvent(k, std::move(name)); }

TEST(ReplayFile, EveryLineKind_ReadsBackAsWritten) {
  ReplayHeader h;
  h.version = "0.1.0";
  h.seed = 4242;
  // The blank in the path shows that a field may hold spaces without being split.
  h.scene = "/tmp/a scene.json";
  h.offline = true;
  h.clock = 1718000000;
  h.frontend = "desktop";
  std::vector<InputEvent> inputs;
  InputEvent axis = Event(InputEvent::Kind::Axis, "Vertical");
  // This has more digits than a float holds. The text must carry enough of them that reading gives
  // the same float again, because the comparison below is exact.
  axis.value = 0.123456789f;
  InputEvent button = Event(InputEvent::Kind::Button, "Horn");
  button.on = true;
  InputEvent touch = Event(InputEvent::Kind::Touch, "HUD/Controls/Gas[1]");
  touch.on = true;
  // The doubled backslash is one backslash in the string, so this name reads Vol\/ume. It must
  // come through JSON escaping with the backslash still there.
  InputEvent slide = Event(InputEvent::Kind::Slide, "Canvas/Vol\\/ume");
  slide.value = -0.5f;
  InputEvent call = Event(InputEvent::Kind::Call, "AdNetwork");
  call.op = "AdNetworkSdk.CloseAd";
  InputEvent focus = Event(InputEvent::Kind::Focus);
  InputEvent screen = Event(InputEvent::Kind::Screen);
  screen.width = 2560;
  screen.height = 1080;
  inputs = {axis,  button, Event(InputEvent::Kind::Press, "Jump"), Event(InputEvent::Kind::Click, "HUD/\"Ok\""),
            touch, slide,  call,
            focus, screen, Event(InputEvent::Kind::Settings, R"({"speedUnit": "mph"})"),
            Event(InputEvent::Kind::SettingsClosed)};
  // The length 7 is needed because of the zero byte: without it the string would stop after the
  // first four bytes. The bytes \x89 and \xff are not valid UTF-8, so they could not stand in a
  // JSON string as they are.
  HttpResponse answer{true, 200, std::string("\x89PNG\0\x01\xff", 7), ""};
  HttpResponse failure{false, 0, "", "No internet connection"};

  // Files and the install id go before the first frame; a file line after a frame is refused, as
  // the FileAfterTheStart row shows.
  std::string file = HeaderLine(h) + FileLine("prefs.json", "{\"coins\": 5}\n") +
                     FileLine("cache/icon.png", std::string("\0\x7f\x80", 3)) + InstallLine("id-1");
  for (const InputEvent& ev : inputs) file += InputLine(ev);
  // Inputs stand before the line of the frame that uses them, while answers and the digest follow
  // it. Frames are numbered from 1 here, so digest 1 belongs to frames[0], and the end line gives
  // 3 for three frames. Passing true writes the short form without a delta.
  file += FrameLine(1.0 / 60.0, false) + AnswerLine(7, answer) + AnswerLine(8, failure) +
          DigestLine("hash", 1, Digest(1, 2)) + FrameLine(1.0 / 60.0, true) + FrameLine(0.1, false) +
          DigestLine("end", 3, Digest(3, 4));

  std::istringstream in(file);
  ReplayData d;
  std::string why;
  ASSERT_TRUE(ReadReplay(in, d, why)) << why;
  EXPECT_EQ(d.header.version, "0.1.0");
  EXPECT_EQ(d.header.seed, 4242u);
  EXPECT_EQ(d.header.scene, "/tmp/a scene.json");
  EXPECT_TRUE(d.header.offline);
  EXPECT_EQ(d.header.clock, 1718000000);
  EXPECT_EQ(d.header.frontend, "desktop");
  ASSERT_EQ(d.files.size(), 2u);
  EXPECT_EQ(d.files[1].first, "cache/icon.png");
  EXPECT_EQ(d.files[1].second, std::string("\0\x7f\x80", 3)) << "file bytes are kept exactly";
  EXPECT_EQ(d.installId, "id-1");

  ASSERT_EQ(d.frames.size(), 3u);
  const ReplayFrame& f = d.frames[0];
  ASSERT_EQ(f.inputs.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.inputs[i].kind, inputs[i].kind);
    EXPECT_EQ(f.inputs[i].name, inputs[i].name);
    EXPECT_EQ(f.inputs[i].op, inputs[i].op);
    EXPECT_EQ(f.inputs[i].value, inputs[i].value) << "a float must come back to the same bits";
    EXPECT_EQ(f.inputs[i].on, inputs[i].on);
    EXPECT_EQ(f.inputs[i].width, inputs[i].width);
    EXPECT_EQ(f.inputs[i].height, inputs[i].height);
  }
  EXPECT_EQ(f.dt, 1.0 / 60.0) << "a delta must come back to the same bits";
  ASSERT_EQ(f.answers.size(), 2u);
  EXPECT_EQ(f.answers[0].first, 7u);
  EXPECT_EQ(f.answers[0].second.body, answer.body);
  EXPECT_EQ(f.answers[0].second.status, 200);
  EXPECT_EQ(f.answers[1].second.error, "No internet connection");
  ASSERT_TRUE(f.digest.has_value());
  EXPECT_EQ(*f.digest, Digest(1, 2));
  EXPECT_EQ(d.frames[1].dt, 1.0 / 60.0) << "the short form repeats the delta before it";
  EXPECT_FALSE(d.frames[1].digest.has_value());
  EXPECT_EQ(d.frames[2].dt, 0.1);
  ASSERT_TRUE(d.end.has_value());
  EXPECT_EQ(*d.end, Digest(3, 4));
}

TEST(ReplayFile, RecordingCutShort_ReadsUpToWhereItEnds) {
  ReplayHeader h;
  // The second frame uses the short form, so the reader must still remember the delta 0.02 when
  // the recording stops without an end line.
  std::istringstream in(HeaderLine(h) + FrameLine(0.02, false) + FrameLine(0.02, true));
  ReplayData d;
  std::string why;
  ASSERT_TRUE(ReadReplay(in, d, why)) << why;
  EXPECT_EQ(d.frames.size(), 2u);
  EXPECT_FALSE(d.end.has_value()) << "a run that crashed has no end line";
}

struct BadRecording {
  const char* name;
  std::string body;  // after a good header
  const char* why;   // part of the message
};

class BadRecordings : public ::testing::TestWithParam<BadRecording> {};

TEST_P(BadRecordings, AreRefusedNamingTheLine) {
  // The header is good, so a refusal can only come from the body of the row.
  std::istringstream in(HeaderLine(ReplayHeader{}) + GetParam().body);
  ReplayData d;
  std::string why;
  EXPECT_FALSE(ReadReplay(in, d, why));
  EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
  EXPECT_NE(why.find("line "), std::string::npos) << why;
}

// The last rows try file names that leave the folder. For example, "cache/../../x" goes down one
// level and up two, ending one level above the start. In FileBackslash, C++ and then JSON each
// undo one escaping, which leaves a single backslash in the name. In HashForAnotherFrame only one
// frame has been read when a digest for frame 5 arrives.
INSTANTIATE_TEST_SUITE_P(
    ReplayFile, BadRecordings,
    ::testing::Values(
        BadRecording{"NotJson", "[\"frame\", 0.1\n", "not JSON"},
        BadRecording{"UnknownLine", "[\"teleport\", 1]\n", "unknown line"},
        BadRecording{"AxisWithoutValue", "[\"axis\", \"Vertical\"]\n", "bad axis"},
        BadRecording{"AxisNotFinite", "[\"axis\", \"Vertical\", \"1e999\"]\n", "bad axis"},
        BadRecording{"ClickWithoutPath", "[\"click\", \"\"]\n", "bad click"},
        BadRecording{"CallWithoutType", "[\"call\", \"AdNetwork\", \"CloseAd\"]\n", "bad call"},
        BadRecording{"HugeScreen", "[\"screen\", 100000, 10]\n", "bad screen"},
        BadRecording{"NegativeDelta", "[\"frame\", -0.1]\n", "bad frame delta"},
        BadRecording{"RepeatWithNothingBefore", "[\"frame\"]\n", "none before it"},
        BadRecording{"AnswerBeforeAnyFrame", "[\"http\", 1, false, 0, \"\", \"\"]\n", "outside a frame"},
        BadRecording{"AnswerNotBase64", "[\"frame\", 0.1]\n[\"http\", 1, true, 200, \"\", \"%%%%\"]\n",
                     "not base64"},
        BadRecording{"HashForAnotherFrame",
                     "[\"frame\", 0.1]\n[\"hash\", 5, {\"time\": \"0000000000000001\"}]\n", "for frame 5"},
        BadRecording{"HashNotHex", "[\"frame\", 0.1]\n[\"hash\", 1, {\"time\": \"xyz\"}]\n", "bad state digest"},
        BadRecording{"AfterTheEnd", "[\"end\", 0, {}]\n[\"frame\", 0.1]\n", "after the end"},
        BadRecording{"FileAfterTheStart", "[\"frame\", 0.1]\n[\"file\", \"prefs.json\", \"\"]\n",
                     "after the run began"},
        BadRecording{"FileTwice", "[\"file\", \"a\", \"\"]\n[\"file\", \"a\", \"\"]\n", "twice"},
        // A recording comes from someone else's machine: its files stay inside the replay's folder.
        BadRecording{"FileOutsideByDots", "[\"file\", \"../../.bashrc\", \"\"]\n", "not a plain relative name"},
        BadRecording{"FileOutsideByDotsInside", "[\"file\", \"cache/../../x\", \"\"]\n", "not a plain relative name"},
        BadRecording{"FileAbsolute", "[\"file\", \"/etc/passwd\", \"\"]\n", "not a plain relative name"},
        BadRecording{"FileBackslash", "[\"file\", \"..\\\\x\", \"\"]\n", "not a plain relative name"},
        BadRecording{"FileEmptyPart", "[\"file\", \"cache//x\", \"\"]\n", "not a plain relative name"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first line decides here, so unlike the rows above these messages need not name a line.
TEST(ReplayFile, ForeignOrNewerFiles_AreRefusedBeforeAnyLine) {
  struct Case {
    std::string text;
    const char* why;
  };
  for (const Case& c : {Case{"{\"scene\": \"Gameplay\", \"objects\": []}\n", "not a recording"},
                        Case{"{\"rickshaw-replay\": 99, \"version\": \"9\", \"seed\": 1}\n", "format 99"},
                        Case{"", "empty"}}) {
    std::istringstream in(c.text);
    ReplayData d;
    std::string why;
    EXPECT_FALSE(ReadReplay(in, d, why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(ReplayFile, Base64_RoundTripsEveryLengthAndRefusesDamage) {
  std::string bytes;
  // The check comes before the append, so lengths 0 to 259 are tried, covering endings with no,
  // one and two padding signs. Since 37 is odd, the first 256 values of i * 37, cut to a byte,
  // give each byte value once; i = 7 gives 259, which becomes 3.
  for (int i = 0; i < 260; ++i) {
    std::string back;
    ASSERT_TRUE(FromBase64(Base64(bytes), back)) << i;
    ASSERT_EQ(back, bytes) << i;
    bytes += static_cast<char>(i * 37);
  }
  std::string out;
  // In order: a length that is no multiple of four, padding before data, too much padding, a sign
  // outside the alphabet, and padding at the start.
  for (const char* bad : {"abc", "ab=c", "a===", "ab$d", "=abc"}) EXPECT_FALSE(FromBase64(bad, out)) << bad;
}

}  // namespace
