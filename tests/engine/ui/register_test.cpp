/*
 * Loads one scene text that uses the engine's components and checks that attributes written there
 * arrive as typed field values. Registration has to come first, then the scene source and the
 * build list, and then the load of entry 0, which asks the source for the text. The log is
 * captured across the load, so a warning or error fails the test even where no field is checked.
 * After that, objects are found by path and their components are read directly.
 */
#include "engine/ui/register.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "tests/support/world_fixture.h"

namespace eng {
namespace {

class RegisterTest : public testing::WorldTest {};

TEST_F(RegisterTest, ASceneCanUseEveryEngineComponentWithItsFields) {
  RegisterEngineComponents();
  RegisterEngineComponents();  // twice is harmless
  // Returns the same text whatever name is asked for, so the "all" in the build list is only a
  // label.
  SetSceneSource([](const std::string&) -> std::optional<std::string> {
    return R"(<scene>
  <object name="Camera" tag="MainCamera"><component type="Camera" orthographicSize="200"/></object>
  <object name="Events"><component type="EventSystem" pixelDragThreshold="12"/></object>
  <object name="Music"><component type="AudioSource" volume="0.5" loop="true" output="music"/></object>
  <object name="Canvas">
    <component type="Canvas" sortingOrder="2"/>
    <component type="CanvasGroup" alpha="0.5" interactable="false" blocksRaycasts="false" ignoreParentGroups="true"/>
    <object name="List">
      <component type="ScrollRect" content="Canvas/List/Items" horizontal="false" movementType="elastic"
                 elasticity="0.2" inertia="false" decelerationRate="0.5" scrollSensitivity="30"
                 verticalScrollbar="Canvas/Bar"/>
      <object name="Items"><component type="Button" interactable="false"/></object>
    </object>
    <object name="Bar"><component type="Scrollbar" value="0.5"/></object>
    <object name="LooseBar"><component type="Scrollbar" value="0.5"/></object>
  </object>
</scene>)";
  });
  world().scenes().SetBuildList({{"All", "all"}});
  LogCapture log;
  ASSERT_TRUE(world().scenes().LoadSceneNow(0));
  // The source is set through a free function and not through the world, so it is taken away once
  // the load is done.
  SetSceneSource(nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u) << log.Joined();

  EXPECT_FLOAT_EQ(world().Find("Events")->GetComponent<EventSystem>()->pixelDragThreshold, 12);
  auto* music = world().Find("Music")->GetComponent<AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_FLOAT_EQ(music->volume(), 0.5f);
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(music->output, AudioBus::Music);
  auto* group = world().Find("Canvas")->GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->ignoreParentGroups && !group->blocksRaycasts && !group->interactable);
  auto* scroll = world().Find("Canvas/List")->GetComponent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  // In the scene text the view names its content and its bar by path before either object appears,
  // so this also shows that references to later objects are resolved.
  EXPECT_EQ(scroll->content.get(), world().Find("Canvas/List/Items"));
  EXPECT_EQ(scroll->movementType, MovementType::Elastic);
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_FLOAT_EQ(scroll->scrollSensitivity, 30);
  EXPECT_EQ(scroll->verticalScrollbar.get(), world().Find("Canvas/Bar")->GetComponent<Scrollbar>());
  EXPECT_FALSE(world().Find("Canvas/List/Items")->GetComponent<Button>()->interactable);
  EXPECT_FLOAT_EQ(world().Find("Canvas/LooseBar")->GetComponent<Scrollbar>()->value(), 0.5f);
  // Both bars are written with 0.5. The loose one keeps it, while this one belongs to the list's
  // view and takes the view's position, which is 0.
  EXPECT_FLOAT_EQ(world().Find("Canvas/Bar")->GetComponent<Scrollbar>()->value(), 0)
      << "a view's bar shows the view's position from the start";
}

}  // namespace
}  // namespace eng
