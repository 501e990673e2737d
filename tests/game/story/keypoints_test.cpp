/*
 * Checks how the XML of story scripts, animated picture files and frame lists becomes keypoints
 * and frames, and what is logged when it is faulty. Story scripts go through the Story helper,
 * which wraps bare keypoints in a script and hands its first object to ReadStoryKeypoints; the
 * other two readers take the file's text and a path directly. The two keypoint readers treat y
 * differently: story scripts store it negated, picture files as written. Most tests walk a table
 * of cases and put the case's name or input in each message. Where faults matter, a LogCapture
 * made before the read counts the warnings.
 */
#include "game/story/keypoints.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/services/xml.h"

namespace game {
namespace {

// The keypoints of the first "object" of a story script holding `children`.
KeypointList Story(const std::string& children, const std::string& path = "Images/T/script") {
  eng::XmlDocument doc = eng::XmlDocument::Parse("<script><object image='a'>" + children + "</object></script>", path);
  return ReadStoryKeypoints(doc.ElementsByTagName("object").front());
}

// Gives one line of text per keypoint, for the message of a failed size check.
std::string Describe(const KeypointList& list) {
  std::string s;
  for (const Keypoint& k : list) s += ToString(k) + "\n";
  return s;
}

TEST(StoryKeypoints, TimingFollowsDtThenTimeAgainstTheRunningSumOfTimedSteps) {
  // The three vectors run in parallel, one entry per keypoint of `children`.
  struct Case {
    const char* what;
    std::string children;
    std::vector<float> durations;
    std::vector<bool> timed;
    std::vector<int> orders;
  };
  // A `time` is a point on the clock, and the duration is that point minus the sum of the timed
  // steps before it: after dt 0.5, time 2 lasts 1.5 and brings the sum to 2, so time 3 lasts 1. A
  // wait leaves the sum alone, so after time 1 and a wait, time 2.5 lasts 1.5. In these cases the
  // order starts at 1 when the first keypoint is read from `time`, and at 0 when it has a dt or
  // neither.
  const Case cases[] = {
      {"time after dt counts from the running sum",
       "<k dt='0.5'/><k time='2'/><k time='3'/>", {0.5f, 1.5f, 1}, {true, true, true}, {0, 1, 2}},
      {"waits do not advance the sum", "<k time='1'/><k time='wait'/><k time='2.5'/>", {1, 0, 1.5f},
       {true, false, true}, {1, 2, 3}},
      {"dt wins over time", "<k dt='2' time='wait'/>", {2}, {true}, {0}},
      {"only the part after a comma is read", "<k time='wait,5'/><k time='anything,2.5'/>", {5, 2.5f},
       {false, false}, {1, 2}},
      {"# after the comma is a 30 s wait", "<k time='wait,#'/>", {30}, {false}, {1}},
      {"neither dt nor time is an endless wait", "<k alpha='1'/>", {0}, {false}, {0}},
      {"a time equal to the sum lasts 0: a tap wait", "<k dt='1'/><k time='1'/>", {1, 0}, {true, true}, {0, 1}},
      {"a time before the sum is negative: completes at once", "<k dt='2'/><k time='1'/>", {2, -1},
       {true, true}, {0, 1}},
  };
  for (const Case& c : cases) {
    const KeypointList list = Story(c.children);
    // Must stop the test on a mismatch, since the loop below indexes the expected vectors by the
    // list's size.
    ASSERT_EQ(list.size(), c.durations.size()) << c.what;
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_FLOAT_EQ(list[i].deltaTime, c.durations[i]) << c.what << ", keypoint " << i;
      EXPECT_EQ(list[i].isFixed, c.timed[i]) << c.what << ", keypoint " << i;
      EXPECT_EQ(list[i].order, c.orders[i]) << c.what << ", keypoint " << i;
    }
  }
}

TEST(StoryKeypoints, TargetsStoreYNegatedAndKeepWhichCoordinatesWereGiven) {
  // An expected -1 in pos, scale or alpha stands for "not given". As -1 can also be a real
  // coordinate, hasX and hasY are what tells the two apart.
  struct Case {
    const char* attributes;
    eng::Vec3 pos;
    bool hasX, hasY;
    int dx, dy;
    float scale, alpha;
  };
  // With no coordinate at all, pos stays (-1, -1, -1); one given coordinate is enough to set z to
  // 0 while the other keeps its -1. A dx or dy goes into the same pos field with its flag set to
  // 1, so dy -30 is stored as 30, and dx 50 wins over x 9.
  const Case cases[] = {
      {"dt='1'", {-1, -1, -1}, false, false, 0, 0, -1, -1},
      {"dt='1' x='100' y='50'", {100, -50, 0}, true, true, 0, 0, -1, -1},
      {"dt='1' x='100'", {100, -1, 0}, true, false, 0, 0, -1, -1},
      {"dt='1' y='20'", {-1, -20, 0}, false, true, 0, 0, -1, -1},
      // y 1 is stored as -1 and must still count as given.
      {"dt='1' x='5' y='1'", {5, -1, 0}, true, true, 0, 0, -1, -1},
      {"dt='1' x='-1'", {-1, -1, 0}, true, false, 0, 0, -1, -1},
      {"dt='1' dx='50' x='9'", {50, -1, 0}, true, false, 1, 0, -1, -1},
      {"dt='1' dy='-30'", {-1, 30, 0}, false, true, 0, 1, -1, -1},
      {"dt='1' scale='1.5' alpha='0.25'", {-1, -1, -1}, false, false, 0, 0, 1.5f, 0.25f},
  };
  for (const Case& c : cases) {
    const KeypointList list = Story(std::string("<k ") + c.attributes + "/>");
    ASSERT_EQ(list.size(), 1u) << c.attributes;
    const Keypoint& k = list[0];
    EXPECT_EQ(k.pos, c.pos) << c.attributes << ": " << ToString(k);
    EXPECT_EQ(k.hasX, c.hasX) << c.attributes;
    EXPECT_EQ(k.hasY, c.hasY) << c.attributes;
    EXPECT_EQ(k.isDeltaDistanceX, c.dx) << c.attributes;
    EXPECT_EQ(k.isDeltaDistanceY, c.dy) << c.attributes;
    EXPECT_FLOAT_EQ(k.scale, c.scale) << c.attributes;
    EXPECT_FLOAT_EQ(k.alpha, c.alpha) << c.attributes;
    EXPECT_EQ(k.rotate, 0) << "story elements never rotate: " << c.attributes;
  }
}

// A part of a step counts as a whole one: 0.01 s at 30 a second is 0.3 and gives 1 step. Negative
// times give 0, and products too large for an int are held at 1 << 30, as 3e9 s at 30 a second
// shows.
TEST(StoryKeypoints, StepsRoundUpAsAuthoredAndStayInRange) {
  struct Case {
    float seconds, perSecond;
    int steps;
  };
  // 0.1f is slightly more than 0.1, so its exact product with 60 lies just above 6. The expected
  // 6, not 7, makes sure that this tiny excess is not rounded up to an extra step.
  const Case cases[] = {
      {1, 30, 30}, {0.1f, 60, 6}, {0.1f, 30, 3}, {0.01f, 30, 1}, {0, 30, 0},
      {-2, 30, 0}, {1e30f, 60, 1 << 30}, {3e9f, 30, 1 << 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepCount(c.seconds, c.perSecond), c.steps) << c.seconds << " s at " << c.perSecond << " a second";
}

TEST(StoryKeypoints, TextFormNamesEveryField) {
  // Scale, rotate and isDeltaDistanceY are left alone, so the expected text also fixes their
  // defaults of -1, 0 and 0.
  Keypoint k;
  k.deltaTime = 1.5f;
  k.alpha = 1;
  k.pos = {100, -50, 0};
  k.isDeltaDistanceX = 1;
  k.isFixed = true;
  k.order = 2;
  // The comparison is exact, including the missing space after "alpha:".
  EXPECT_EQ(ToString(k),
            "deltaTime: 1.5; scale: -1; alpha:1; pos: (100, -50, 0); isDeltaDistanceX: 1; isDeltaDistanceY: 0; "
            "isFixed: true; order: 2; rotate: 0");
}

// A comma-decimal locale in both the C library and the C++ global locale:
// the readers must go on reading "." and refuse ",".
class CommaLocale {
 public:
  // A default constructed std::locale is a copy of the current global one, so this saves it before
  // the body replaces it.
  CommaLocale() : previous_(std::locale()) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    oldC_ = old ? old : "C";
    // The locale's name differs between systems, so the first one accepted is used. If none is
    // installed the C library keeps its setting, and only the C++ locale gets the comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
      if (std::setlocale(LC_NUMERIC, name)) break;
    // The new locale owns the facet and deletes it, so there is no delete here.
    std::locale::global(std::locale(std::locale::classic(), new Comma));
  }
  ~CommaLocale() {
    // The C++ locale goes back first: setting a named global locale also sets the C library's
    // locale, which would undo an LC_NUMERIC restored before it.
    std::locale::global(previous_);
    std::setlocale(LC_NUMERIC, oldC_.c_str());
  }

 private:
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  std::locale previous_;
  std::string oldC_;
};

TEST(StoryKeypoints, NumbersUseThePointWhateverTheLocale) {
  // Has to live until the reads are done; its destructor then puts the locales back for the tests
  // that follow.
  CommaLocale comma;
  eng::LogCapture log;
  // The first keypoint also shows what else counts as a number: spaces around it, an exponent and
  // a leading plus sign.
  const KeypointList list = Story("<k dt=' 0.5 ' alpha='2.5e-1' x='+12.25'/><k dt='1,5'/>");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FLOAT_EQ(list[0].deltaTime, 0.5f);
  EXPECT_FLOAT_EQ(list[0].alpha, 0.25f);
  EXPECT_FLOAT_EQ(list[0].pos.x, 12.25f);
  EXPECT_EQ(list[1].isFixed, false) << "\"1,5\" is no number here: read as absent, a wait for a tap";
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u) << log.Joined();
}

TEST(StoryKeypoints, FaultsWriteOneLineNamingFileElementAndAttributeAndReadAsAbsent) {
  struct Case {
    const char* what;
    std::string children;
    std::vector<std::string> inLine;  // all in the one warning
    float deltaTime;
    bool timed;
    float alpha;
  };
  // An unreadable value acts as if the attribute were missing, so the usual fallbacks apply:
  // without its dt, the first step reads time 2 against a sum of 0 and lasts 2. The keypoints are
  // named "step" here and "k" elsewhere, so the reader does not depend on the tag, and the warning
  // must repeat the one in the file.
  const Case cases[] = {
      {"bad dt falls back to time", "<step dt='fast' time='2'/>", {"Images/T/script:1", "<step>", "\"dt\"", "fast"},
       2, true, -1},
      {"bad alpha leaves the alpha", "<step dt='1' alpha='half'/>", {"<step>", "\"alpha\"", "half"}, 1, true, -1},
      {"bad time is a wait for a tap", "<step time='soon'/>", {"<step>", "\"time\"", "soon"}, 0, false, -1},
      {"bad limit after the comma is a wait for a tap", "<step time='wait,later'/>",
       {"<step>", "\"time\"", "later"}, 0, false, -1},
  };
  for (const Case& c : cases) {
    eng::LogCapture log;
    const KeypointList list = Story(c.children);
    ASSERT_EQ(list.size(), 1u) << c.what;
    EXPECT_FLOAT_EQ(list[0].deltaTime, c.deltaTime) << c.what;
    EXPECT_EQ(list[0].isFixed, c.timed) << c.what;
    EXPECT_FLOAT_EQ(list[0].alpha, c.alpha) << c.what;
    // Exactly one, so a fallback to another attribute must not log a second line.
    ASSERT_EQ(log.Count(eng::LogLevel::Warning), 1u) << c.what << ": " << log.Joined();
    for (const std::string& part : c.inLine) EXPECT_TRUE(log.Contains(part)) << c.what << ": expected \"" << part
                                                                           << "\" in " << log.Joined();
  }
}

TEST(StoryKeypoints, AnObjectWithoutKeypointsIsReportedAndGivesAnEmptyList) {
  eng::LogCapture log;
  // An XML comment inside the object is not taken for a keypoint.
  EXPECT_TRUE(Story("<!-- nothing yet -->").empty());
  EXPECT_TRUE(log.Contains("Images/T/script:1: <object> has no keypoints", eng::LogLevel::Warning)) << log.Joined();
}

TEST(AnimatedPictureFile, TheObjectsAttributesMakeTheFirstKeypointAndYStaysDownwards) {
  const std::string file =
      "<pictures>"
      "<object x='1'/>"
      "<object x='10' y='20' scale='2' alpha='0.5' rotate='15'>"
      "  <k dt='1' dx='5' rotate='90'/>"
      "  <k time='wait,2' y='7'/>"
      "</object>"
      "</pictures>";
  // Index 1 picks the second object, as the index counts from 0. Its own attributes give the first
  // keypoint and its two children the others, so 3 are expected.
  const KeypointList list = ReadAnimatedPictureFile(file, "Anim/bird", 1);
  ASSERT_EQ(list.size(), 3u) << Describe(list);
  EXPECT_EQ(list[0].deltaTime, 0);
  EXPECT_TRUE(list[0].isFixed) << "the first keypoint is a timed step of no time";
  EXPECT_EQ(list[0].pos, eng::Vec3(10, 20, 0));
  EXPECT_EQ(list[0].scale, 2);
  EXPECT_EQ(list[0].alpha, 0.5f);
  EXPECT_EQ(list[0].rotate, 15);
  EXPECT_EQ(list[1].pos, eng::Vec3(5, -1, 0));
  EXPECT_EQ(list[1].isDeltaDistanceX, 1);
  EXPECT_EQ(list[1].rotate, 90);
  EXPECT_EQ(list[2].pos, eng::Vec3(-1, 7, 0)) << "y as written, not negated";
  EXPECT_TRUE(list[2].hasY && !list[2].hasX);
  EXPECT_FLOAT_EQ(list[2].deltaTime, 2);
  EXPECT_FALSE(list[2].isFixed);

  // Here the root itself is the object, and index 0 must find it. Even without children it yields
  // the one keypoint made from its attributes.
  const KeypointList still = ReadAnimatedPictureFile("<object/>", "Anim/still", 0);
  ASSERT_EQ(still.size(), 1u);
  EXPECT_FALSE(still[0].Moves()) << "no x and y: no position";
}

TEST(AnimatedPictureFile, AnIndexOutsideTheFileOrABrokenFileGivesOneLineAndNoKeypoints) {
  struct Case {
    const char* what;
    std::string text;
    int index;
    size_t keypoints;
    std::string inLine;
  };
  // In the broken file the object at index 0 is complete before the text breaks off, yet no
  // keypoints are expected: a parse error discards the whole file.
  const Case cases[] = {
      {"index past the end", "<a><object/></a>", 1, 0, "objectIndex 1"},
      {"negative index", "<a><object/></a>", -1, 0, "objectIndex -1"},
      {"broken file", "<a><object><k dt='1'/></object><object", 0, 0, "In: Anim/f error: Anim/f:1:"},
  };
  for (const Case& c : cases) {
    eng::LogCapture log;
    const KeypointList list = ReadAnimatedPictureFile(c.text, "Anim/f", c.index);
    EXPECT_EQ(list.size(), c.keypoints) << c.what;
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u) << c.what << ": " << log.Joined();
    EXPECT_TRUE(log.Contains(c.inLine)) << c.what << ": expected \"" << c.inLine << "\" in " << log.Joined();
  }
}

TEST(FramesFile, FramesComeInFileOrderUnderTheirFolderWithoutExtensions) {
  // The list file bears the name of its folder, so the last part of the path is repeated; a slash
  // at the end must give the same result.
  EXPECT_EQ(FramesFilePath("Images/Intro/Bird"), "Images/Intro/Bird/Bird");
  EXPECT_EQ(FramesFilePath("Images/Intro/Bird/"), "Images/Intro/Bird/Bird");
  eng::LogCapture log;
  const auto frames = ReadFramesFile(
      "<frames><Frame FrameName='b1.png' FrameDelay='10'/><Frame FrameName='b2.jpg' FrameDelay='20'/></frames>",
      "Images/Intro/Bird");
  // Each name is joined to the folder and loses its extension, whichever it is: b1.png becomes
  // Images/Intro/Bird/b1.
  EXPECT_EQ(frames, (std::vector<StoryFrame>{{"Images/Intro/Bird/b1", 10}, {"Images/Intro/Bird/b2", 20}}));
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0u) << log.Joined();
}

TEST(FramesFile, AFrameWithoutANameOrAReadableDelayIsLeftOutWithOneLine) {
  struct Case {
    const char* frame;
    std::string inLine;
  };
  // A fraction and a negative number are both refused as delays, and the warning quotes the text
  // as written.
  const Case cases[] = {
      {"<Frame FrameDelay='10'/>", "without attribute \"FrameName\""},
      {"<Frame FrameName='x'/>", "without attribute \"FrameDelay\""},
      {"<Frame FrameName='x' FrameDelay='0.5'/>", "\"FrameDelay\" is \"0.5\""},
      {"<Frame FrameName='x' FrameDelay='-3'/>", "\"FrameDelay\" is \"-3\""},
  };
  for (const Case& c : cases) {
    eng::LogCapture log;
    // A good frame precedes the bad one, which shows that a fault drops only its own frame and not
    // the list.
    const auto frames = ReadFramesFile(std::string("<f><Frame FrameName='ok' FrameDelay='5'/>") + c.frame + "</f>",
                                       "Images/A");
    EXPECT_EQ(frames, (std::vector<StoryFrame>{{"Images/A/ok", 5}})) << c.frame;
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u) << c.frame << ": " << log.Joined();
    EXPECT_TRUE(log.Contains("Images/A/A:1: <Frame>")) << c.frame << ": " << log.Joined();
    EXPECT_TRUE(log.Contains(c.inLine)) << c.frame << ": expected \"" << c.inLine << "\" in " << log.Joined();
  }
  eng::LogCapture log;
  // A list without frames gets a warning about the file as a whole, with no line number.
  EXPECT_TRUE(ReadFramesFile("<f/>", "Images/A").empty());
  EXPECT_TRUE(log.Contains("Images/A/A: no usable <Frame>")) << log.Joined();
}

}  // namespace
}  // namespace game
