// The drawing components come to life from a scene file and show in the
// dump and on screen.
#include "engine/ui/register_draw.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/app/dump.h"
#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "tests/support/ui_draw_fixture.h"
#include "tests/support/memory_assets.h"

namespace eng {
namespace {

using namespace eng::testing;

class RegisterDrawTest : public UiDrawTest {
 protected:
  void SetUp() override {
    UiDrawTest::SetUp();
    // Destroyed at once, so that Find("Canvas") in the test can meet only the scene's canvas. The
    // fixture's canvasObject must not be used after this.
    world().DestroyImmediate(canvasObject);  // the scene brings its own
    RegisterDrawComponents();
    // Registered separately so that the scene text can name Canvas as a component type along with
    // the drawing ones.
    ComponentRegistry::Get().Register<Canvas>();
  }
  testing::MemoryAssets assets;
  // A reference into assets, which must stay declared above it because members are initialised in
  // order of declaration.
  std::map<std::string, std::string>& files = assets.files;
};

TEST_F(RegisterDrawTest, SceneFileBuildsDrawsAndDumpsTheUi) {
  eng::Image red(4, 4, kRed);
  Picture("UI/red", red);
  files["scenes/ui"] = R"(<scene>
  <object name="Canvas">
    <component type="Canvas"/>
    <component type="CanvasScaler" uiScaleMode="scaleWithScreenSize" referenceResolution="100 75" match="0.5"/>
    <object name="Viewport" anchors="0 0 0 0" pivot="0 0" pos="10 10" size="40 30">
      <component type="RectMask"/>
      <object name="Picture" anchors="0 0 0 0" pivot="0 0" size="400 400">
        <component type="Image" picture="UI/red" preserveAspect="false"/>
      </object>
    </object>
    <object name="Title" anchors="0 0 0 0" pivot="0 0" pos="55 40" size="40 30">
      <component type="Text" text="Hi" fontSize="12" color="#ffffff" alignment="middleCenter"/>
      <component type="Outline" effectColor="#0000ff" effectDistance="1"/>
    </object>
  </object>
</scene>)";
  world().scenes().SetBuildList({{"UI", "scenes/ui"}});
  // Capturing starts before the load, so a component type or field that the loader warns about
  // fails the test.
  LogCapture log;
  world().scenes().LoadSceneNow(0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << log.Joined();

  GameObject* root = world().Find("Canvas");
  ASSERT_NE(root, nullptr);
  // Width and height both give a ratio of 2, so the match value of 0.5 does not affect the result.
  EXPECT_FLOAT_EQ(root->GetComponent<Canvas>()->scaleFactor(), 2) << "200x150 over 100x75";
  ASSERT_NE(world().Find("Canvas/Viewport")->GetComponent<RectMask>(), nullptr);
  ASSERT_NE(world().Find("Canvas/Title")->GetComponent<Outline>(), nullptr);

  eng::Image shot = Shot();
  // At scale 2 the viewport covers x 20..100 and y 20..80. (25, 25) is inside it; (105, 65) is
  // past its right edge, though the 400x400 picture reaches there, and below the title, which
  // starts at y 80.
  EXPECT_TRUE(Near(shot.At(25, 25), kRed)) << "the picture, scaled by two";
  EXPECT_TRUE(Near(shot.At(105, 65), kBlack)) << "clipped by the viewport";
  const Rect title = LitBox(shot, kBlack);
  // The clipped picture ends at x 100, so anything lit beyond 110 belongs to the title, whose
  // rectangle starts there.
  EXPECT_GT(title.x + title.width, 110) << "the title is drawn to the right of the viewport";

  nlohmann::json dump = DumpWorld(world(), nullptr);
  std::map<std::string, nlohmann::json> byPath;
  // Indexed by path so that the checks do not depend on the order in which the dump lists objects.
  for (const auto& o : dump["objects"]) byPath[o["path"]] = o;
  EXPECT_EQ(byPath["Canvas/Viewport/Picture"]["picture"], "UI/red");
  EXPECT_EQ(byPath["Canvas/Title"]["text"], "Hi");
}

}  // namespace
}  // namespace eng
