/*
 * Checks how the scene manager replaces one scene with another: at once, at the end of the frame,
 * or in the background over several frames. Scenes come from an in-memory store and are reached by
 * name or by their index in a three-entry build list. The Keeper component lives through loads and
 * records each loaded notice, so tests can see what happened from both sides of a switch. The
 * later tests cover held-back activation, unknown scenes and files that cannot be read.
 */
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "tests/support/world_fixture.h"
#include "tests/support/memory_assets.h"

namespace eng {
namespace {

class Keeper : public Component {
  HA_COMPONENT(Keeper)
 public:
  std::vector<std::string> loaded;
  // Listening starts in Awake, which runs while the scene is being set up, so the component also
  // hears the notice for its own scene.
  void Awake() override {
    Listen(world()->scenes().sceneLoaded, [this](Scene& s) { loaded.push_back(s.name()); });
  }
  // The survival mark is set only in Start, so a frame has to pass after the first load before
  // another load may follow; otherwise the controller would go with its scene.
  void Start() override { world()->DontDestroyOnLoad(gameObject()); }
};

class SceneListTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ComponentRegistry::Get().Register<Keeper>();
    files["s/launch"] = R"(<scene><object name="Controller"><component type="Keeper"/></object></scene>)";
    files["s/menu"] = R"(<scene><object name="Map"/></scene>)";
    files["s/level"] = R"(<scene><object name="Picture"/></scene>)";
    // The position in this list is the build index: Launch is 0, MainMenu 1 and Level 2.
    world().scenes().SetBuildList({{"Launch", "s/launch"}, {"MainMenu", "s/menu"}, {"Level", "s/level"}});
  }
  SceneManager& scenes() { return world().scenes(); }
  testing::MemoryAssets assets;
  std::map<std::string, std::string>& files = assets.files;
};

TEST_F(SceneListTest, FirstSceneNoticeDirectLoadAtEndOfFrameAndSurvivors) {
  ASSERT_TRUE(scenes().LoadSceneNow(0));
  // This pointer is used again after the switch to MainMenu, which works only because its object
  // survives that load.
  auto* keeper = world().Find("Controller")->GetComponent<Keeper>();
  EXPECT_EQ(keeper->loaded, std::vector<std::string>{"Launch"}) << "the first scene's notice reaches set-up listeners";
  Frames(1);  // Start marks the controller to survive loads
  scenes().LoadScene("MainMenu");
  EXPECT_EQ(scenes().activeSceneName(), "Launch") << "a direct load waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(scenes().activeSceneName(), "MainMenu");
  EXPECT_EQ(scenes().activeSceneIndex(), 1);
  EXPECT_NE(world().Find("Map"), nullptr);
  EXPECT_NE(world().Find("Controller"), nullptr) << "a surviving object outlives the load";
  EXPECT_EQ(keeper->loaded, (std::vector<std::string>{"Launch", "MainMenu"}));
  scenes().LoadScene(2);
  Frames(1);
  EXPECT_EQ(world().Find("Map"), nullptr) << "the old scene's objects are gone";
  EXPECT_EQ(scenes().sceneCountInBuildSettings(), 3);
}

// Hands the operation out before its first wait, so the caller can use it as soon as StartRoutine
// returns. It must run on a component that survives loads, or it would end with the old scene
// before writing its second mark.
Routine LoadAndMark(int index, std::vector<std::string>* marks, std::shared_ptr<AsyncOperation>* opOut) {
  auto op = World::Current()->scenes().LoadSceneAsync(index);
  *opOut = op;
  marks->push_back("requested");
  while (!op->isDone()) co_await NextFrame();
  marks->push_back("done:" + World::Current()->scenes().activeSceneName());
}

TEST_F(SceneListTest, BackgroundLoadSpreadsOverFramesAndAPersistentRoutineSeesItDone) {
  scenes().LoadSceneNow(0);
  // Lets Keeper's Start run, so that the routine's owner outlives the switch.
  Frames(1);
  auto* keeper = world().Find("Controller")->GetComponent<Keeper>();
  std::vector<std::string> marks;
  std::shared_ptr<AsyncOperation> op;
  keeper->StartRoutine(LoadAndMark(2, &marks, &op));
  int frames = 0;
  // The limit of 10 frames turns a load that never finishes into a failed check instead of a hang.
  while (!op->isDone() && frames < 10) {
    EXPECT_EQ(scenes().activeSceneName(), "Launch") << "frame " << frames;
    Frames(1);
    ++frames;
  }
  EXPECT_GE(frames, 2) << "a background load takes more than one frame";
  EXPECT_EQ(scenes().activeSceneName(), "Level");
  // The routine notices the finished load only when it next resumes, which can be a frame after
  // the operation reports done.
  Frames(1);
  EXPECT_EQ(marks, (std::vector<std::string>{"requested", "done:Level"}));
}

TEST_F(SceneListTest, ActivationCanBeHeldBackAndUnknownScenesChangeNothing) {
  scenes().LoadSceneNow(0);
  auto op = scenes().LoadSceneAsync("MainMenu");
  op->allowSceneActivation = false;
  // Five frames are more than the four that a background load gets at the end of this file, so it
  // is the flag that keeps this one waiting.
  Frames(5);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(scenes().activeSceneName(), "Launch");
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(scenes().activeSceneName(), "MainMenu");

  LogCapture log;
  // The list has indices 0 to 2, so 17 and -1 lie outside it on either side and the name matches
  // no entry. Each request logs one error.
  scenes().LoadScene(17);
  scenes().LoadScene("Nowhere");
  auto bad = scenes().LoadSceneAsync(-1);
  EXPECT_TRUE(bad->isDone()) << "a failed request must not leave a waiter hanging";
  Frames(2);
  EXPECT_EQ(scenes().activeSceneName(), "MainMenu");
  EXPECT_EQ(log.Count(LogLevel::Error), 3u) << log.Joined();
}

// A scene whose file cannot be read replaces nothing, by any way of
// loading it: the scene before stays, the failed notice names its index
// and a background load reports done and failed.
TEST_F(SceneListTest, AFileThatCannotBeReadLeavesTheSceneBeforeAndSaysSo) {
  // The object is never closed, so the file exists and is in the build list but cannot be parsed.
  files["s/level"] = "<scene><object name=\"Picture\">";
  struct Case {
    const char* name;
    std::function<std::shared_ptr<AsyncOperation>(SceneManager&)> load;
  };
  // Only the background load has an operation to return. The other two give null, which the check
  // for op below allows for.
  const Case cases[] = {
      {"at the end of the frame", [](SceneManager& s) { s.LoadScene(2); return nullptr; }},
      {"in the background", [](SceneManager& s) { return s.LoadSceneAsync("Level"); }},
      {"at once", [](SceneManager& s) {
         EXPECT_FALSE(s.LoadSceneNow(2));
         return nullptr;
       }},
  };
  std::vector<int> failed;
  Connection notice = scenes().sceneLoadFailed.Connect([&](int index) { failed.push_back(index); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row starts from a freshly loaded MainMenu, so the scene that stays is known. The
    // notices are cleared after this load and before the faulty one.
    ASSERT_TRUE(scenes().LoadSceneNow(1));
    failed.clear();
    LogCapture log;
    std::shared_ptr<AsyncOperation> op = c.load(scenes());
    // Gives the delayed and background loads time to finish; the immediate one has already failed
    // by now.
    Frames(4);
    EXPECT_EQ(scenes().activeSceneName(), "MainMenu");
    EXPECT_NE(world().Find("Map"), nullptr) << "the scene before keeps its objects";
    // Exactly one notice is expected, whichever way the load was asked for.
    EXPECT_EQ(failed, std::vector<int>{2});
    EXPECT_TRUE(log.Contains("LoadScene: 'Level' (build index 2) cannot be read; 'MainMenu' stays", LogLevel::Error))
        << log.Joined();
    if (op) {
      EXPECT_TRUE(op->isDone());
      EXPECT_TRUE(op->failed());
    }
  }
  // The counterpart to the rows above: with a readable file the operation must end as done but not
  // failed, so a waiter can tell the two apart.
  ASSERT_TRUE(scenes().LoadSceneNow(0));
  auto op = scenes().LoadSceneAsync(1);
  Frames(4);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed()) << "a load that works has not failed";
}

}  // namespace
}  // namespace eng
