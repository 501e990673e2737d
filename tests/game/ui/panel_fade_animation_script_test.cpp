/*
 * Checks how the fade component grows a panel's content, fades its images and texts, and restores
 * recorded alphas. The fixture builds the panel first and AddFade() then adds the component,
 * because the alphas are recorded and the content collapsed at that moment. A test makes a request
 * through a flag or through Show() and Hide(); the next frame takes it up and clears it, and the
 * fixed steps after that do the work. Frame counts therefore include one extra frame for the
 * request.
 */
#include "game/ui/panel_fade_animation_script.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// A panel as the game's pop-ups are built: a dimmed backdrop (the root's
// own image), the content that grows with a picture and a title, and an
// inactive hint below it. Frames are one fixed step each.
class PanelFadeTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::Time::s().fixedDeltaTime = kStep;
    root = world().CreateObject("Popup");
    backdrop = root->AddComponent<eng::UiImage>();
    // The alphas of the four elements (0.6, 1, 0.5 and 0.8) all differ, so a value recorded or
    // restored in the wrong place shows.
    backdrop->color.a = 0.6f;
    content = world().CreateObject("Content", root);
    frame = content->AddComponent<eng::UiImage>();
    eng::GameObject* titleObject = world().CreateObject("Title", content);
    title = titleObject->AddComponent<eng::Text>();
    title->color.a = 0.8f;
    eng::GameObject* hint = world().CreateObject("Hint", content);
    hintImage = hint->AddComponent<eng::UiImage>();
    hintImage->color.a = 0.5f;
    hint->SetActive(false);
  }
  // The component as it joins a built panel (its set-up runs at once).
  PanelFadeAnimationScript* AddFade() { return fade = root->AddComponent<PanelFadeAnimationScript>(); }
  void Steps(int n) { Frames(n, kStep); }
  float Scale() const { return content->rect().localScale().x; }

  static constexpr double kStep = 0.05;
  eng::GameObject* root = nullptr;
  eng::GameObject* content = nullptr;
  eng::UiImage* backdrop = nullptr;
  eng::UiImage* frame = nullptr;
  eng::UiImage* hintImage = nullptr;
  eng::Text* title = nullptr;
  PanelFadeAnimationScript* fade = nullptr;
};

TEST_F(PanelFadeTest, CreationCollapsesTheContentAndRecordsEveryAlphaDepthFirst) {
  AddFade();
  EXPECT_EQ(content->rect().localScale(), eng::Vec3(0.01f, 0.01f, 0.01f)) << "the panel starts collapsed";
  EXPECT_EQ(root->rect().localScale(), eng::Vec3(1, 1, 1)) << "only the content grows";
  EXPECT_EQ(fade->imagesAlphaValue, (std::vector<float>{0.6f, 1.0f, 0.5f}))
      << "backdrop, frame, then the inactive hint";
  EXPECT_EQ(fade->textAlphaValue, std::vector<float>{0.8f});
}

TEST_F(PanelFadeTest, OpenGrowsTheContentToFullSizeInTenFixedSteps) {
  AddFade()->openPanel = true;
  // A frame runs its fixed step before its update, so this frame's step comes too early to grow
  // anything. Taking the request up moves the scale from 0.01 to 0.
  Steps(1);  // the frame that takes the request up
  EXPECT_FALSE(fade->openPanel) << "the request is cleared when the grow starts";
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  struct Case {
    int steps;  // fixed steps after that frame
    float scale;
  };
  const Case cases[] = {{1, 0.1f}, {4, 0.4f}, {9, 0.9f}, {10, 1.0f}, {30, 1.0f}};
  int done = 0;
  for (const Case& c : cases) {
    // The cases give totals since the request's frame, so only the difference is run: 1, 3, 5, 1
    // and 20 steps. They have to stay in ascending order.
    Steps(c.steps - done);
    done = c.steps;
    EXPECT_NEAR(Scale(), c.scale, 1e-5f) << "after " << c.steps << " fixed steps";
    EXPECT_EQ(content->rect().localScale().z, content->rect().localScale().x) << "all three axes";
  }
  EXPECT_FALSE(fade->opening());
  EXPECT_FLOAT_EQ(backdrop->color.a, 0.6f) << "opening leaves the alphas alone";
}

TEST_F(PanelFadeTest, AFrameRateAboveTheFixedStepDoesNotSpeedTheGrowUp) {
  AddFade()->openPanel = true;
  Frames(1, kStep);
  // 20 frames of 0.0125 s make 0.25 s, or five steps of 0.1. A grow that advanced with each frame
  // would already have reached 1.
  Frames(20, kStep / 4);  // five fixed steps' worth of frames
  EXPECT_NEAR(Scale(), 0.5f, 1e-5f);
}

TEST_F(PanelFadeTest, HideClearsTextsBeforeImages) {
  backdrop->color.a = 1;
  title->color.a = 1;
  AddFade()->hidePanel = true;
  // Step k takes 0.02 * k off an image and three times that off a text,
  // the first step (the request's frame) taking nothing.
  struct Case {
    int steps;
    bool textClear, imageClear;
  };
  // After 6 frames an image has lost 0.02 * (0 + ... + 5) = 0.30 and a text 0.90; the 7th makes
  // that 0.42 and 1.26, which clears the text. The image has lost 0.90 after 10 frames and 1.10
  // after 11.
  const Case cases[] = {{6, false, false}, {7, true, false}, {10, true, false}, {11, true, true}};
  int done = 0;
  for (const Case& c : cases) {
    Steps(c.steps - done);
    done = c.steps;
    EXPECT_EQ(title->color.a == 0, c.textClear) << "text alpha " << title->color.a << " after " << c.steps << " steps";
    EXPECT_EQ(backdrop->color.a == 0, c.imageClear)
        << "image alpha " << backdrop->color.a << " after " << c.steps << " steps";
    EXPECT_GE(title->color.a, 0.0f) << "alphas never go below 0";
  }
  EXPECT_FALSE(fade->hidePanel);
  EXPECT_TRUE(fade->hiding());
  // The hide ends after a set number of steps, not when the alphas reach 0. With 11 frames done,
  // 40 more make 51 and it still runs; the next one ends it.
  Steps(51 - done);
  EXPECT_TRUE(fade->hiding());
  Steps(1);
  EXPECT_FALSE(fade->hiding()) << "the request's frame and 51 fixed steps";
  EXPECT_EQ(hintImage->color.a, 0.0f) << "inactive elements fade too";
  EXPECT_EQ(frame->color.r, 1.0f) << "only the alpha changes";
}

TEST_F(PanelFadeTest, AHideDuringTheGrowTakesOverAtTheSizeReached) {
  AddFade()->openPanel = true;
  Steps(5);
  ASSERT_NEAR(Scale(), 0.4f, 1e-5f);
  fade->Hide();
  Steps(1);
  // The frame's fixed step comes before the update that takes the hide up.
  const float reached = Scale();
  EXPECT_NEAR(reached, 0.5f, 1e-5f);
  // More than the 52 frames a hide takes, so the fade is over when the checks run.
  Steps(60);
  EXPECT_FLOAT_EQ(Scale(), reached) << "the grow stopped where it was";
  EXPECT_EQ(title->color.a, 0.0f);
  EXPECT_EQ(backdrop->color.a, 0.0f);
  EXPECT_FALSE(fade->opening());
  EXPECT_FALSE(fade->hiding());
}

TEST_F(PanelFadeTest, AnOpenInTheSameFrameAsAHideWins) {
  AddFade();
  fade->hidePanel = true;
  fade->openPanel = true;
  // The request's frame and ten steps. A running hide would have cleared the title within 7
  // frames, so 0.8 shows that it took nothing.
  Steps(11);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FLOAT_EQ(title->color.a, 0.8f) << "the hide was stopped before it took anything";
  EXPECT_FALSE(fade->hidePanel);
}

TEST_F(PanelFadeTest, ResetRestoresTheAlphasOfCreationNotThoseOfTheMoment) {
  AddFade();
  // Had the alphas been recorded at the start of the hide, the title would come back at 0.3
  // instead of 0.8.
  title->color.a = 0.3f;  // changed after creation
  fade->Hide();
  Steps(60);
  ASSERT_EQ(backdrop->color.a, 0.0f);
  fade->Show();  // a hidden panel shown again
  Steps(1);
  EXPECT_FALSE(fade->resetPanel) << "cleared at once";
  EXPECT_FLOAT_EQ(backdrop->color.a, 0.6f);
  EXPECT_FLOAT_EQ(frame->color.a, 1.0f);
  EXPECT_FLOAT_EQ(hintImage->color.a, 0.5f);
  EXPECT_FLOAT_EQ(title->color.a, 0.8f);
  Steps(10);
  EXPECT_FLOAT_EQ(Scale(), 1.0f) << "and it grows again";
}

TEST_F(PanelFadeTest, APanelShownByActivationGrowsEachTimeItIsActivated) {
  // The root is inactive while the component joins, so openOnEnable is already set at the first
  // activation.
  root->SetActive(false);
  AddFade()->openOnEnable = true;
  root->SetActive(true);
  Steps(11);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  fade->Hide();
  Steps(60);
  root->SetActive(false);
  root->SetActive(true);
  Steps(1);
  EXPECT_FLOAT_EQ(backdrop->color.a, 0.6f) << "activated again, it shows its alphas again";
  Steps(10);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(PanelFadeTest, ElementsThatGoDuringTheFadeAreSkipped) {
  AddFade()->Hide();
  Steps(3);
  world().Destroy(title->gameObject());
  Steps(3);
  // Takes the frame and the hint with it, leaving only the backdrop. The fixture's pointers to the
  // others must not be used from here on, nor Scale(), which reads the content.
  world().Destroy(content);
  Steps(60);
  EXPECT_FALSE(fade->hiding());
  EXPECT_EQ(backdrop->color.a, 0.0f) << "the backdrop faded to the end";
}

TEST_F(PanelFadeTest, ResetAfterElementsWereAddedRestoresTheRecordedOnesAndSaysSo) {
  AddFade();
  // Extra follows Content under the root, so it is last in tree order and the images recorded
  // earlier keep their places. The hide fades it too, from 0.25 to 0.
  eng::GameObject* extra = world().CreateObject("Extra", root);
  eng::UiImage* late = extra->AddComponent<eng::UiImage>();
  late->color.a = 0.25f;
  fade->Hide();
  Steps(60);
  eng::LogCapture log;
  fade->resetPanel = true;
  Steps(1);
  EXPECT_FLOAT_EQ(backdrop->color.a, 0.6f);
  EXPECT_FLOAT_EQ(late->color.a, 0.0f) << "no alpha was recorded for it";
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("'Popup': 4 images and 1 texts now, 3 and 1 recorded")) << log.Joined();
}

TEST(PanelFadeWithoutContent, APanelWithoutChildrenOnlyFadesAndSaysSo) {
  eng::Time::Reset();
  eng::World world;
  eng::GameObject* root = world.CreateObject("Bare");
  auto* image = root->AddComponent<eng::UiImage>();
  // Has to exist before the component joins, since the lack of a content object is reported at
  // that moment.
  eng::LogCapture log;
  auto* fade = root->AddComponent<PanelFadeAnimationScript>();
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("on 'Bare': the panel has no content object to grow")) << log.Joined();
  fade->Show();
  fade->Hide();
  // The same 120 ticks are enough for the hide at the end of the test to clear the image, so an
  // alpha still at 1 here means that this hide did not run.
  for (int i = 0; i < 120; ++i) world.Tick(0.05);
  EXPECT_EQ(image->color.a, 1.0f) << "the open, asked last, won; nothing to grow";
  fade->Hide();
  for (int i = 0; i < 120; ++i) world.Tick(0.05);
  EXPECT_EQ(image->color.a, 0.0f);
  EXPECT_EQ(root->rect().localScale(), eng::Vec3(1, 1, 1));
}

}  // namespace
}  // namespace game
