/*
 * Checks that the gallery's title shows the name of the game at the centre of its carousel, and
 * which carousel it listens to. The tests open a gallery scene, move the carousel to a button, run
 * two frames and read the title. The scene also holds the map's level list under the same object
 * name, so finding the right one by nearness is part of what is tested. The remote value that
 * lists the games has to be set before the scene opens.
 */
#include "game/story/new_cross_promo_top_text_changer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/story/cover_flow_scroll.h"
#include "tests/support/gallery_scene.h"

namespace game {
namespace {

class GalleryTitleTest : public testing_support::GalleryTest {
 protected:
  std::string Title() { return world().Find("Canvas/Gallery/Title")->GetComponent<eng::Text>()->text(); }
  // Looked up by its full path, because the name alone would also fit the map's list.
  CoverFlowScroll* GalleryCarousel() {
    return world().Find("Canvas/Gallery/SelectLevelScrollView")->GetComponent<CoverFlowScroll>();
  }
  NewCrossPromoTopTextChanger* Changer() {
    return world().Find("Canvas/Gallery/Title")->GetComponent<NewCrossPromoTopTextChanger>();
  }
};

TEST_F(GalleryTitleTest, TheTitleNamesTheGameTheCarouselCentres) {
  Open(testing_support::kCarouselGallery);
  EXPECT_EQ(Changer()->currentScrollScript.get(), GalleryCarousel())
      << "the gallery's own carousel, not the map's level list of the same name";
  EXPECT_EQ(Title(), "First Game");
  struct Step {
    int button;
    const char* title;
  };
  // The carousel starts at button 0, so the walk goes to 2 first; each step asks for another title
  // than the one before, and a title that stood still would fail.
  for (const Step& s : {Step{2, "Third Game"}, Step{1, "Second Game"}, Step{0, "First Game"}}) {
    GalleryCarousel()->GoToButton(s.button);
    Frames(2);
    EXPECT_EQ(Title(), s.title) << "button " << s.button;
    EXPECT_EQ(Changer()->currentGameIndex, s.button);
  }
}

TEST_F(GalleryTitleTest, WhatTheValueHoldsTheTitleFollowsTheEntriesShown) {
  struct Case {
    const char* what;
    std::string value;
    int button;
    const char* title;
  };
  // The value is a list of ids parted by commas. In the second row the repeated id is shown once,
  // so the entries are two and three and button 1 is "Third Game"; counting places in the raw list
  // would land on the second com.maker.two instead.
  const Case cases[] = {
      {"an unknown id has entry 0's name", "com.other.x,com.maker.two,", 0, "First Game"},
      {"the game after a repeated id keeps its own place", "com.maker.two,com.maker.two,com.maker.three,", 1,
       "Third Game"},
      {"empty: no name", "", 0, ""},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    remote = c.value;
    Open(testing_support::kCarouselGallery);
    // Button 0 is where the carousel stands already, and with an empty value there is no button to
    // go to.
    if (c.button > 0) GalleryCarousel()->GoToButton(c.button);
    Frames(2);
    EXPECT_EQ(Title(), c.title) << c.what;
  }
}

TEST_F(GalleryTitleTest, TheNearestCarouselOfTheNameIsFoundFromTheTitleOutwards) {
  // No carousel in the gallery: the scene's one of that name serves.
  Open(R"(<object name="Gallery"><object name="Title"><component type="Text"/>
            <component type="NewCrossPromoTopTextChanger"/></object></object>)");
  EXPECT_EQ(Changer()->currentScrollScript.get(),
            world().Find("Canvas/Map/SelectLevelScrollView")->GetComponent<CoverFlowScroll>());
  EXPECT_EQ(Title(), "First Game") << "the map's carousel stands at its first button";

  // One set in the scene is taken as it is.
  TearDown();
  SetUp();
  // Puts the tag with a carousel set in place of the plain one. If the markup lacked the plain
  // tag, find would give npos and replace would throw, so the test cannot pass on an unchanged
  // scene.
  Open(std::string(testing_support::kCarouselGallery).replace(
      std::string(testing_support::kCarouselGallery).find("<component type=\"NewCrossPromoTopTextChanger\"/>"),
      std::string("<component type=\"NewCrossPromoTopTextChanger\"/>").size(),
      "<component type=\"NewCrossPromoTopTextChanger\" currentScrollScript=\"Canvas/Map/SelectLevelScrollView\"/>"));
  EXPECT_EQ(Changer()->currentScrollScript.get(),
            world().Find("Canvas/Map/SelectLevelScrollView")->GetComponent<CoverFlowScroll>());

  // None anywhere: one line, and the title stays empty.
  TearDown();
  SetUp();
  log.Clear();
  // Loaded directly and not through Open, which brings the map's carousel along. The authored text
  // is there so that the empty title below proves it was cleared.
  assets.LoadScene(world(), R"(<scene><object name="Title"><component type="Text" text="as authored"/>
      <component type="NewCrossPromoTopTextChanger"/></object></scene>)");
  Frames(2);
  EXPECT_TRUE(log.Contains("no carousel named 'SelectLevelScrollView'")) << log.Joined();
  EXPECT_EQ(world().Find("Title")->GetComponent<eng::Text>()->text(), "") << "no other game's name";
}

}  // namespace
}  // namespace game
