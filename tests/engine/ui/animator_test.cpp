/*
 * Runs Animator components on XML clips held in memory and checks what they write to transforms,
 * graphics and active flags. Rig stores the XML, builds a small object tree and points an animator
 * at the file; a trigger or Play starts a clip, and Step advances the world's frames. Parsed files
 * are cached by path and the rigs share one path, so a test that changes the text between rigs has
 * to clear the cache. Later tests cover faulty content, targets that vanish, triggers fired from
 * inside a clip and fields set by a scene file.
 */
#include "engine/ui/animator.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/core/time.h"
#include "engine/ui/alpha_target.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/register_anim.h"
#include "tests/support/world_fixture.h"
#include "tests/support/memory_assets.h"

namespace eng {
namespace {

class Swatch : public Graphic {
  HA_COMPONENT(Swatch)
};

// Stands for a component that fades a whole subtree.
class Fader : public Component, public AlphaTarget {
  HA_COMPONENT(Fader)
 public:
  float alpha = 1;
  // Keeps the value and leaves the graphic alone, so a test can tell which of the two the animator
  // wrote to.
  void SetAnimatedAlpha(float a) override { alpha = a; }
};

// Frames of 1/16 s, so that key times like 0.25 and 0.5 are hit exactly.
constexpr double kFrame = 1.0 / 16;

// Serves animation files from memory and builds the usual rig:
// Root/Item (Swatch, Animator) with a child Glow (Swatch).
class AnimatorTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
  }

  // Each call adds a new tree to the same world and points root, item, glow and their graphics at
  // it; earlier rigs stay in the world. A root name of its own keeps a rig apart from the others
  // in log lines.
  Animator* Rig(const std::string& text, const std::string& rootName = "Root") {
    files["anims/item"] = text;
    root = world().CreateObject(rootName);
    item = world().CreateObject("Item", root);
    itemGraphic = item->AddComponent<Swatch>();
    glow = world().CreateObject("Glow", item);
    glowGraphic = glow->AddComponent<Swatch>();
    auto* a = item->AddComponent<Animator>();
    a->controller = "anims/item";
    return a;
  }
  // Rounds to whole frames: 0.25 s is four, 0.125 s is two and 0 runs none. The added 0.5 keeps a
  // quotient just below a whole number from losing a frame.
  void Step(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }

  // Has to stay above the two references, which bind to its maps while the members are built in
  // declaration order.
  testing::MemoryAssets assets;
  std::map<std::string, std::string>& files = assets.files;
  std::map<std::string, int>& reads = assets.reads;
  GameObject* root = nullptr;
  GameObject* item = nullptr;
  GameObject* glow = nullptr;
  Swatch* itemGraphic = nullptr;
  Swatch* glowGraphic = nullptr;
};

// A track without a target and one with '.' both act on the animator's own object, while 'Glow' is
// looked up below it. Rotation has its first key late, at 0.25 s, and scale comes with one, two
// and three numbers.
const char* kPop = R"(<animations>
  <clip name="Play" duration="0.5">
    <track target="." property="scale"><key t="0" v="1"/><key t="0.25" v="1.3 1.3"/><key t="0.5" v="0 0 1"/></track>
    <track target="Glow" property="alpha"><key t="0" v="0"/><key t="0.5" v="1"/></track>
    <track property="position"><key t="0" v="0 0"/><key t="0.5" v="100 -50"/></track>
    <track property="rotation"><key t="0.25" v="10"/><key t="0.5" v="90"/></track>
    <track target="." property="color"><key t="0" v="0 0 0 1"/><key t="0.5" v="1 0.5 0 0.5"/></track>
  </clip>
</animations>)";

TEST_F(AnimatorTest, TriggerPlaysItsClipThroughTheKeysAndHoldsTheEnd) {
  Animator* a = Rig(kPop);
  a->SetTrigger("Play");
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_EQ(a->currentClip(), "Play");

  struct Sample {
    double at;
    float scale, glowAlpha, x, y, rotation, red, alpha;
  };
  // Between keys values are straight lines; before a track's first key its
  // first value holds (rotation), after the clip's end the last values hold.
  const Sample samples[] = {
      {0, 1, 0, 0, 0, 10, 0, 1},
      {0.125, 1.15f, 0.25f, 25, -12.5f, 10, 0.25f, 0.875f},
      {0.25, 1.3f, 0.5f, 50, -25, 10, 0.5f, 0.75f},
      {0.375, 0.65f, 0.75f, 75, -37.5f, 50, 0.75f, 0.625f},
      {0.5, 0, 1, 100, -50, 90, 1, 0.5f},
      {1.0, 0, 1, 100, -50, 90, 1, 0.5f},
  };
  double now = 0;
  for (const auto& s : samples) {
    // Samples hold absolute times, so the difference is stepped. For the first that is no frame at
    // all, and the values checked are those SetTrigger wrote by itself.
    Step(s.at - now);
    now = s.at;
    std::string when = "at " + std::to_string(s.at) + " s";
    Vec3 scale = item->rect().localScale();
    EXPECT_NEAR(scale.x, s.scale, 1e-4) << when;
    EXPECT_NEAR(scale.y, s.scale, 1e-4) << when;
    EXPECT_EQ(scale.z, 1) << when << ": one or two numbers leave z at 1";
    EXPECT_NEAR(glowGraphic->color.a, s.glowAlpha, 1e-4) << when;
    EXPECT_NEAR(item->rect().anchoredPosition().x, s.x, 1e-3) << when;
    EXPECT_NEAR(item->rect().anchoredPosition().y, s.y, 1e-3) << when;
    EXPECT_NEAR(item->rect().localRotation(), s.rotation, 1e-3) << when;
    EXPECT_NEAR(itemGraphic->color.r, s.red, 1e-4) << when;
    EXPECT_NEAR(itemGraphic->color.a, s.alpha, 1e-4) << when;
  }
  EXPECT_FALSE(a->IsPlaying()) << "a clip that does not loop ends";
  EXPECT_EQ(a->currentClip(), "Play") << "the ended clip is still the current one";
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1);
  EXPECT_EQ(glowGraphic->color.r, 1) << "an alpha track leaves the other channels alone";
}

TEST_F(AnimatorTest, EaseShapesEveryStretchBetweenKeysAndTracksMayOverrideIt) {
  Animator* a = Rig(R"(<animations>
    <clip name="Go" ease="InQuad">
      <track property="position"><key t="0" v="0 0"/><key t="0.5" v="100 0"/><key t="1" v="0 0"/></track>
      <track property="rotation" ease="Linear"><key t="0" v="0"/><key t="1" v="100"/></track>
    </clip></animations>)");
  a->SetTrigger("Go");
  // A quarter second is half of the first stretch: InQuad gives 0.25, so x is 25. At 0.75 s the
  // second stretch is halfway and x has come down by the same 25, to 75.
  Step(0.25);
  EXPECT_NEAR(item->rect().anchoredPosition().x, 100 * Evaluate(Ease::InQuad, 0.5f), 1e-3) << "first stretch, eased";
  EXPECT_NEAR(item->rect().localRotation(), 25, 1e-3) << "the track's own ease wins";
  Step(0.5);
  EXPECT_NEAR(item->rect().anchoredPosition().x, 100 - 100 * Evaluate(Ease::InQuad, 0.5f), 1e-3)
      << "the second stretch starts its ease again";
  Step(0.25);
  EXPECT_FALSE(a->IsPlaying()) << "without a duration the clip lasts until its last key";
}

TEST_F(AnimatorTest, AlphaGoesToAnAlphaTargetBeforeTheGraphic) {
  Animator* a = Rig(R"(<animations><clip name="Fade">
      <track target="Glow" property="alpha"><key t="0" v="1"/><key t="1" v="0"/></track></clip></animations>)");
  auto* fader = glow->AddComponent<Fader>();
  a->SetTrigger("Fade");
  Step(0.5);
  EXPECT_NEAR(fader->alpha, 0.5f, 1e-4);
  EXPECT_EQ(glowGraphic->color.a, 1) << "the graphic is left to the fading component";
}

// Move can be started by the trigger 'playMove' or by its own name, and hands over to Idle when it
// ends. The two clips write different properties, which lets a test see which one is running.
const char* kTwoClips = R"(<animations>
  <clip name="Idle" duration="1" loop="true">
    <track property="rotation"><key t="0" v="0"/><key t="1" v="360"/></track>
  </clip>
  <clip name="Move" duration="0.5" next="Idle">
    <track property="position"><key t="0" v="0 0"/><key t="0.5" v="100 0"/></track>
    <track target="Glow" property="active"><key t="0" v="false"/><key t="0.25" v="true"/></track>
  </clip>
  <trigger name="playMove" clip="Move"/>
  <default clip="Idle"/>
</animations>)";

TEST_F(AnimatorTest, DefaultClipLoopsAndTriggersSwitchClipsAndReturnThroughNext) {
  Animator* a = Rig(kTwoClips);
  Step(0.25);
  EXPECT_EQ(a->currentClip(), "Idle") << "the default clip starts with the animator";
  EXPECT_NEAR(item->rect().localRotation(), 90, 1e-3);
  Step(1.0);
  EXPECT_TRUE(a->IsPlaying()) << "a looping clip goes on";
  EXPECT_NEAR(item->rect().localRotation(), 90, 1e-3) << "one pass later it is where it was";
  EXPECT_NEAR(a->normalizedTime(), 1.25f, 1e-4) << "passes count in normalized time";

  a->SetTrigger("playMove");
  EXPECT_EQ(a->currentClip(), "Move") << "a trigger switches at once";
  EXPECT_FALSE(glow->activeSelf()) << "steps at the clip's start fire at once";
  Step(0.125);
  EXPECT_NEAR(item->rect().anchoredPosition().x, 25, 1e-3);
  EXPECT_NEAR(item->rect().localRotation(), 90, 1e-3) << "the old clip no longer writes";
  a->SetTrigger("playMove");
  EXPECT_NEAR(item->rect().anchoredPosition().x, 0, 1e-3) << "a trigger restarts its own clip";
  // Half a second is the whole of Move, so it ends in this step and Idle takes over. Idle has no
  // position track, which is why x keeps the 100 that Move wrote last.
  Step(0.5);
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_EQ(a->currentClip(), "Idle") << "'next' follows the clip's end";
  EXPECT_NEAR(item->rect().anchoredPosition().x, 100, 1e-3);

  // The start is a fraction of the clip and not seconds: 0.5 of a 0.5 s clip is 0.25 s, where x is
  // 50. Taken as seconds it would be the end, 100.
  EXPECT_TRUE(a->Play("Move", 0.5f));
  EXPECT_NEAR(item->rect().anchoredPosition().x, 50, 1e-3) << "Play can start partway";
  a->Stop();
  Step(0.25);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_NEAR(item->rect().anchoredPosition().x, 50, 1e-3) << "a stopped clip writes nothing more";
}

TEST_F(AnimatorTest, ActiveTracksStepAtTheirKeysWithoutFightingLaterChanges) {
  Animator* a = Rig(R"(<animations>
    <clip name="Blink" duration="0.5" loop="true">
      <track target="Glow" property="active"><key t="0" v="true"/><key t="0.25" v="false"/></track>
    </clip>
    <clip name="Hide" duration="1">
      <track target="Glow" property="active"><key t="0.5" v="false"/></track>
    </clip>
    <clip name="Close">
      <track property="scale"><key t="0" v="1"/><key t="0.25" v="0"/></track>
      <track target="." property="active"><key t="0.25" v="false"/></track>
    </clip>
  </animations>)");
  a->SetTrigger("Hide");
  Step(0.4375);
  EXPECT_TRUE(glow->activeSelf()) << "nothing happens before a step's first key";
  Step(0.0625);
  EXPECT_FALSE(glow->activeSelf()) << "the key fires when its time is reached, not interpolated";
  glow->SetActive(true);
  // Hide is still playing, at 0.75 s of its 1 s, so a track that held its value would switch Glow
  // off again here.
  Step(0.25);
  EXPECT_TRUE(glow->activeSelf()) << "a step fires once; it does not hold the value against the game";

  a->SetTrigger("Blink");
  struct Probe {
    double at;
    bool active;
  };
  // Each probe sits one or two frames past a change. With a pass of 0.5 s, 0.5625 s is 0.0625 s
  // into the second pass, where the key at 0 has just switched Glow on again.
  const Probe probes[] = {{0.125, true}, {0.3125, false}, {0.5625, true}, {0.8125, false}, {1.0625, true}};
  double now = 0;
  for (const auto& p : probes) {
    Step(p.at - now);
    now = p.at;
    EXPECT_EQ(glow->activeSelf(), p.active) << "blink at " << p.at << " s: steps fire again on every pass";
  }

  a->SetTrigger("Close");
  // Both tracks of Close have their last key at 0.25 s. The animator lives on the object being
  // switched off, so a step taken first could leave the scale short of 0.
  Step(0.5);
  EXPECT_FALSE(item->activeSelf()) << "a clip may switch its own object off";
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_EQ(FormatVec3(item->rect().localScale()), "0 0 1") << "values of the last frame are written before the step";
}

TEST_F(AnimatorTest, ClipsFollowGameTimeSpeedAndDisabling) {
  struct Case {
    const char* name;
    float timeScale, speed;
    bool unscaled;
    float expectedX;  // after 0.25 s of frames, on a 0 -> 100 move over 1 s
  };
  // Where the clip moves on game time, x is 100 * 0.25 * time scale * speed: a scale of 0.5 gives
  // 12.5 and a speed of 2 gives 50. The unscaled row leaves the time scale out and gets 25.
  const Case cases[] = {
      {"normal time", 1, 1, false, 25},
      {"time scale 0 freezes", 0, 1, false, 0},
      {"half time scale", 0.5f, 1, false, 12.5f},
      {"double speed", 1, 2, false, 50},
      {"speed 0 holds", 1, 0, false, 0},
      {"negative speed holds", 1, -1, false, 0},
      {"unscaled time runs while paused", 0, 1, true, 25},
  };
  const char* move = R"(<animations><clip name="Move">
      <track property="position"><key t="0" v="0 0"/><key t="1" v="100 0"/></track></clip></animations>)";
  for (const auto& c : cases) {
    Animator* a = Rig(move, c.name);
    Time::SetTimeScale(c.timeScale);
    a->speed = c.speed;
    a->unscaledTime = c.unscaled;
    a->SetTrigger("Move");
    Step(0.25);
    EXPECT_NEAR(item->rect().anchoredPosition().x, c.expectedX, 1e-3) << c.name;
    // The time scale is global, so it is put back before the next case builds its rig and before
    // other tests run.
    Time::SetTimeScale(1);
  }

  Animator* a = Rig(move, "Toggled");
  a->SetTrigger("Move");
  Step(0.25);
  a->SetEnabled(false);
  // The clip's own clock stops too: had it run on, x would jump to 75 after enabling and not go on
  // to 50.
  Step(0.25);
  EXPECT_NEAR(item->rect().anchoredPosition().x, 25, 1e-3) << "a disabled animator does nothing";
  a->SetEnabled(true);
  Step(0.25);
  EXPECT_NEAR(item->rect().anchoredPosition().x, 50, 1e-3) << "enabled again, it goes on where it was";
}

TEST_F(AnimatorTest, TriggersWaitForAnInactiveAnimatorUnlessReset) {
  // The first key is 10 and not 0, so an untouched position can be told from one written at the
  // clip's start.
  const char* move = R"(<animations><clip name="Move">
      <track property="position"><key t="0" v="10 0"/><key t="1" v="100 0"/></track></clip></animations>)";
  Animator* a = Rig(move, "Waits");
  root->SetActive(false);
  a->SetTrigger("Move");
  Step(0.25);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_EQ(item->rect().anchoredPosition().x, 0) << "an inactive animator writes nothing";
  root->SetActive(true);
  // One frame is enough, and it must not be charged to the clip: x is 10, where a clip already
  // 1/16 s in would be at about 15.6.
  Step(kFrame);
  EXPECT_EQ(a->currentClip(), "Move") << "the trigger plays once the animator is active";
  EXPECT_NEAR(item->rect().anchoredPosition().x, 10, 1e-3) << "from the clip's start";

  Animator* b = Rig(move, "Reset");
  root->SetActive(false);
  b->SetTrigger("Move");
  b->ResetTrigger("Move");
  root->SetActive(true);
  Step(0.25);
  EXPECT_FALSE(b->IsPlaying()) << "a reset trigger is forgotten";
  EXPECT_EQ(b->currentClip(), "");
}

TEST_F(AnimatorTest, ContentFaultsWriteOneLineAndTheRestPlays) {
  const char* good = R"(<animations><clip name="Play" duration="0.5">
      <track property="scale"><key t="0" v="1"/><key t="0.5" v="2"/></track></clip></animations>)";
  struct Case {
    const char* name;
    const char* file;  // nullptr: no such file
    const char* trigger;
    const char* expectedInLine;
    LogLevel level;
    bool scalePlays;  // whether the clip's scale track still reaches its end
  };
  // Faults in the file itself are errors that name the file; those that depend on the object tree
  // or the caller are warnings. A bad track, key or trigger is left out and the rest still plays,
  // while a file that cannot be used as a whole plays nothing. In the bad key case a good key at
  // the same time still brings the scale to 2.
  const Case cases[] = {
      {"unknown trigger", good, "Nope", "no trigger or clip 'Nope'", LogLevel::Warning, false},
      {"missing target",
       R"(<animations><clip name="Play" duration="0.5">
           <track target="Ghost" property="alpha"><key t="0" v="0"/></track>
           <track property="scale"><key t="0" v="1"/><key t="0.5" v="2"/></track></clip></animations>)",
       "Play", "no object 'Ghost'", LogLevel::Warning, true},
      {"target without a graphic",
       R"(<animations><clip name="Play" duration="0.5">
           <track target="Glow/Bare" property="color"><key t="0" v="#ff0000"/></track>
           <track property="scale"><key t="0" v="1"/><key t="0.5" v="2"/></track></clip></animations>)",
       "Play", "has no graphic for its color track", LogLevel::Warning, true},
      {"unknown property",
       "<animations><clip name=\"Play\" duration=\"0.5\">\n"
       "<track property=\"wobble\"><key t=\"0\" v=\"1\"/></track>\n"
       "<track property=\"scale\"><key t=\"0\" v=\"1\"/><key t=\"0.5\" v=\"2\"/></track></clip></animations>",
       "Play", "anims/item.xml:2: clip 'Play': unknown property 'wobble'", LogLevel::Error, true},
      {"bad key value",
       "<animations><clip name=\"Play\" duration=\"0.5\">\n"
       "<track property=\"scale\"><key t=\"0\" v=\"1\"/>\n<key t=\"0.5\" v=\"big\"/><key t=\"0.5\" v=\"2\"/></track>"
       "</clip></animations>",
       "Play", "anims/item.xml:3: clip 'Play': scale key needs", LogLevel::Error, true},
      {"trigger naming no clip",
       "<animations>\n<trigger name=\"Go\" clip=\"Gone\"/>\n<clip name=\"Play\" duration=\"0.5\">"
       "<track property=\"scale\"><key t=\"0\" v=\"1\"/><key t=\"0.5\" v=\"2\"/></track></clip></animations>",
       "Play", "anims/item.xml:2: trigger 'Go': no clip 'Gone'", LogLevel::Error, true},
      {"malformed file", "<animations>\n<clip name=\"Play\">\n</animations>", "Play", "anims/item.xml:3: cannot read",
       LogLevel::Error, false},
      {"wrong top element", "<animation/>", "Play", "anims/item.xml:1: the top element must be <animations>",
       LogLevel::Error, false},
      {"missing file", nullptr, "Play", "anims/item.xml: no such animation file", LogLevel::Error, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The cases reuse one path with different text, so without this an earlier case's parsed file
    // would be served again.
    ClearAnimationCache();
    LogCapture log;
    std::string rootName = "Case" + std::to_string(n++);
    Animator* a = Rig(c.file ? c.file : "", rootName);
    // Rig has stored an empty text, which is still a file. Erasing the entry makes it truly
    // absent, and has to happen before the trigger makes the animator read it.
    if (!c.file) files.erase("anims/item");
    world().CreateObject("Bare", glow);
    a->SetTrigger(c.trigger);
    a->SetTrigger(c.trigger);  // a second time: the fault is not repeated
    Step(0.75);
    // Fatal, because the next line reads the first entry, which does not exist if nothing was
    // logged.
    ASSERT_EQ(log.lines().size(), 1u) << c.name << ": expected one line, got:\n" << log.Joined();
    EXPECT_EQ(log.lines()[0].level, c.level) << c.name << ": " << log.lines()[0].text;
    EXPECT_TRUE(log.Contains(c.expectedInLine)) << c.name << ": expected '" << c.expectedInLine << "' in:\n"
                                                << log.Joined();
    if (c.level == LogLevel::Warning) {
      EXPECT_TRUE(log.Contains(rootName + "/Item")) << c.name << ": the line names the animator's object";
    }
    EXPECT_NEAR(item->rect().localScale().x, c.scalePlays ? 2 : 1, 1e-4) << c.name;
  }
}

TEST_F(AnimatorTest, ParsedFilesAreReadOnceAndShared) {
  files["anims/item"] = kPop;
  LogCapture log;
  files["anims/broken"] = "<animations>";
  std::vector<Animator*> animators;
  // Two animators for each path: the second of a pair must find the first one's result, and for
  // the broken file that result is the failure itself.
  for (const char* path : {"anims/item", "anims/item", "anims/broken", "anims/broken"}) {
    auto* a = world().CreateObject("A")->AddComponent<Animator>();
    a->controller = path;
    a->SetTrigger("Play");
    animators.push_back(a);
  }
  EXPECT_EQ(reads["anims/item"], 1);
  EXPECT_EQ(reads["anims/broken"], 1);
  EXPECT_EQ(animators[0]->controllerData(), animators[1]->controllerData());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "a broken file is reported once, not per animator:\n" << log.Joined();
  EXPECT_FALSE(animators[2]->IsPlaying());

  // The path stays the same but the source now answers with a different clip, so Play can find
  // 'Other' once the old parse is gone.
  SetSceneSource([](const std::string&) -> std::optional<std::string> {
    return "<animations><clip name=\"Other\"/></animations>";
  });
  auto* fresh = world().CreateObject("B")->AddComponent<Animator>();
  fresh->controller = "anims/item";
  EXPECT_TRUE(fresh->Play("Other")) << "a new source drops what the cache held";
}

TEST_F(AnimatorTest, TargetsDestroyedMidClipAreSkipped) {
  Animator* a = Rig(kPop);
  a->SetTrigger("Play");
  Step(0.125);
  // The graphic goes first and its whole object one frame later, so the alpha track loses its
  // target in both ways while the clip runs.
  world().Destroy(glowGraphic);
  Step(0.0625);
  world().Destroy(glow);
  Step(0.125);
  EXPECT_TRUE(a->IsPlaying());
  Step(0.5);
  EXPECT_FALSE(a->IsPlaying()) << "the clip plays to its end without its targets";
  EXPECT_EQ(FormatVec3(item->rect().localScale()), "0 0 1");

  // The capture starts here, so the one expected line belongs to the restart, where the target is
  // looked up again and not found.
  LogCapture log;
  a->SetTrigger("Play");  // the target is gone when the clip starts again
  Step(0.5);
  EXPECT_EQ(FormatVec3(item->rect().localScale()), "0 0 1");
  EXPECT_EQ(log.lines().size(), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("no object 'Glow'", LogLevel::Warning)) << log.Joined();
}

// Starts another clip when it is switched on, as a game component might.
class Chainer : public Component {
  HA_COMPONENT(Chainer)
 public:
  Ref<Animator> animator;
  int runs = 0;
  // Runs inside the animator's own step when a track switches Glow on, so the trigger arrives
  // while that clip's tracks are still being worked through. Without an animator set it just
  // counts.
  void OnEnable() override {
    ++runs;
    if (Animator* a = animator.get()) a->SetTrigger("Other");
  }
};

TEST_F(AnimatorTest, AStepThatFiresAnotherTriggerSwitchesCleanly) {
  // At 0.25 s the first Glow track switches it on and the second would switch it off. The trigger
  // fired in between has to stop the second, or Glow would end up off. A and B take no time and
  // name each other as next, a chain that would not end by itself.
  Animator* a = Rig(R"(<animations>
    <clip name="Show" duration="0.5">
      <track target="Glow" property="active"><key t="0" v="false"/><key t="0.25" v="true"/></track>
      <track target="Glow" property="active"><key t="0.25" v="false"/></track>
      <track property="scale"><key t="0" v="1"/><key t="0.5" v="3"/></track>
    </clip>
    <clip name="Other" duration="1">
      <track property="rotation"><key t="0" v="0"/><key t="1" v="100"/></track>
      <track target="Glow" property="scale"><key t="0" v="2"/></track>
    </clip>
    <clip name="A" duration="0" next="B"/>
    <clip name="B" duration="0" next="A"/>
  </animations>)");
  auto* chainer = glow->AddComponent<Chainer>();
  chainer->animator = a;
  // The count starts over, so an enable at the time of adding does not mix with the one caused by
  // the clip.
  chainer->runs = 0;
  a->SetTrigger("Show");
  Step(0.25);
  EXPECT_EQ(chainer->runs, 1);
  EXPECT_EQ(a->currentClip(), "Other") << "the trigger fired from inside the step wins";
  EXPECT_TRUE(glow->activeSelf()) << "the old clip's later tracks do not run after the switch";
  Step(0.25);
  EXPECT_NEAR(item->rect().localRotation(), 25, 1e-3);

  LogCapture log;
  a->SetTrigger("A");
  EXPECT_EQ(log.lines().size(), 1u) << "clips that follow each other without taking time stop with one line:\n"
                                    << log.Joined();
}

TEST_F(AnimatorTest, SceneFilesSetTheAnimatorsFields) {
  // The scene names its component by type, so the type has to be registered before the scene
  // loads.
  RegisterAnimationComponents();
  files["anims/item"] = kTwoClips;
  files["scenes/t"] = R"(<scene><object name="Item">
      <component type="Animator" controller="anims/item" speed="2" unscaledTime="true"/>
      <object name="Glow"/></object></scene>)";
  world().scenes().SetBuildList({{"T", "scenes/t"}});
  world().scenes().LoadSceneNow(0);
  auto* a = world().Find("Item")->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->controller, "anims/item");
  EXPECT_EQ(a->speed, 2);
  EXPECT_TRUE(a->unscaledTime);
  // 0.25 s at speed 2 is half of Idle's 1 s. No trigger is fired: the default clip starts by
  // itself.
  Step(0.25);
  EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4) << "the default clip plays at double speed";
}

}  // namespace
}  // namespace eng
