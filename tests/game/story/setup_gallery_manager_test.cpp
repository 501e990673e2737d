/*
 * Opens a gallery with a chosen remote value and checks which game entries appear, in what order
 * and with which texts. The value is a comma-separated list of ids; an id's position in the
 * galleryEntries setting selects the entry at the same position in the manager's galleryGames.
 * Entries go into the carousel's button list where there is one and otherwise form a plain list
 * with names. The remote value and any settings are put in place before Open(), because the
 * manager fills the gallery in its first frames.
 */
#include "game/story/setup_gallery_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/story/cover_flow_scroll.h"
#include "tests/support/gallery_scene.h"

namespace game {
namespace {

class SetupGalleryTest : public testing_support::GalleryTest {
 protected:
  CoverFlowScroll* Carousel() {
    return world().Find("Canvas/Gallery/SelectLevelScrollView")->GetComponent<CoverFlowScroll>();
  }
  // Entries that were not listed stay inactive, so the lookup has to include inactive objects.
  eng::GameObject* Entry(const std::string& name) {
    return world().FindIncludingInactive("Canvas/Gallery/SelectLevelScrollView/Content/" + name);
  }
  // Puts the button names into one string, in order, so that a single comparison checks both
  // choice and order; an empty slot appears as "gone".
  std::string Buttons() {
    std::string out;
    for (const auto& b : Carousel()->buttonsArray) out += (out.empty() ? "" : " ") + (b ? b->name() : "gone");
    return out;
  }
};

TEST_F(SetupGalleryTest, TheRemoteValueChoosesTheCarouselsEntriesAndTheirOrder) {
  struct Case {
    const char* what;
    std::optional<std::string> value;
    const char* buttons;
    const char* warning;  // a part of the one line; nullptr for none
  };
  // An unknown id falls back to entry 0, so "com.maker.three,com.other.x," gives "three one". A
  // trailing comma adds no further id, and an empty value and an absent one give the same empty
  // carousel with different warnings.
  const Case cases[] = {
      {"the listed games in the listed order", "com.maker.two,com.maker.one,", "two one", nullptr},
      {"empty: nothing, and it says so", "", "", "is empty"},
      {"no value at all", std::nullopt, "", "has no value"},
      {"an unknown id shows entry 0", "com.maker.three,com.other.x,", "three one", "unknown ids 'com.other.x'"},
      {"an id listed twice joins once", "com.maker.two,com.maker.two,", "two", "would show an entry again"},
      {"no trailing comma keeps the last id whole", "com.maker.three,com.maker.one", "three one", nullptr},
      {"garbage still draws entry 0", "\x01\x02;;; ,", "one", "unknown ids"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    remote = c.value;
    Open(testing_support::kCarouselGallery);
    EXPECT_EQ(Buttons(), c.buttons) << c.what;
    // A plain substring search is enough here, because none of the three names is contained in
    // another.
    const std::string shown = c.buttons;
    for (const char* name : {"one", "two", "three"})
      EXPECT_EQ(Entry(name)->activeSelf(), shown.find(name) != std::string::npos) << c.what << ": " << name;
    const size_t lines = c.warning ? 1 : 0;
    // Counts all the warnings of the visit, so a case without an expected text also proves that
    // nothing else complained.
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), lines) << c.what << "\n" << log.Joined();
    if (c.warning) { EXPECT_TRUE(log.Contains(c.warning)) << c.what << ": expected '" << c.warning << "' in\n" << log.Joined(); }
  }
}

TEST_F(SetupGalleryTest, TheEntriesComeAFrameAfterTheStartEachBehindTheOnesBefore) {
  remote = "com.maker.one,com.maker.two,com.maker.three,";
  // The last argument stops after a single frame, so the state before the entries join can be
  // seen.
  Open(testing_support::kCarouselGallery, false, 1);
  EXPECT_EQ(Buttons(), "") << "the first frame shows nothing yet";
  Frames(1);
  EXPECT_EQ(Buttons(), "one two three");
  // Each joins at the first place among its siblings: the last listed is drawn first.
  EXPECT_EQ(Entry("three")->GetSiblingIndex(), 0);
  EXPECT_EQ(Entry("two")->GetSiblingIndex(), 1);
  EXPECT_EQ(Entry("one")->GetSiblingIndex(), 2);
}

// Without a carousel the entries are a plain list that shows each game's name.
constexpr const char* kListGallery = R"(<object name="List">
      <component type="SetupGalleryManager" galleryGames="./one; ./two; ./three; ./missing"/>
      <object name="Header"/>
      <object name="one" active="false"><object name="Name"><component type="Text" fontSize="30"/></object></object>
      <object name="two" active="false"><object name="Name"><component type="Text" fontSize="30"/></object></object>
      <object name="three" active="false"><object name="Name"><component type="Text" fontSize="31"/></object></object>
    </object>)";

TEST_F(SetupGalleryTest, APlainListNamesEachGameKeepsTheOrderAndTakesSmallerLettersOnATablet) {
  struct Case {
    const char* what;
    bool tablet;
    int size30, size31;
  };
  // 30 x 0.75 is 22.5, and the expected 22 tells truncation apart from rounding up.
  for (const Case& c : {Case{"phone", false, 30, 31}, Case{"tablet: 0.75 of the size, truncated", true, 22, 23}}) {
    TearDown();
    SetUp();
    remote = "com.maker.two,com.maker.one,";
    Open(kListGallery, c.tablet);
    eng::GameObject* list = world().Find("Canvas/List");
    ASSERT_NE(list, nullptr);
    auto name = [&](const char* entry) { return list->Find(std::string(entry) + "/Name")->GetComponent<eng::Text>(); };
    EXPECT_EQ(name("two")->text(), "Second Game") << c.what;
    EXPECT_EQ(name("one")->text(), "First Game") << c.what;
    EXPECT_EQ(name("two")->fontSize, c.size30) << c.what;
    EXPECT_EQ(list->Find("three")->activeSelf(), false) << c.what << ": an unlisted game stays hidden";
    // Each shown entry moves to the end in turn. Header, one, two, three becomes Header, three,
    // two, one, so two stands at 2 and one at 3.
    EXPECT_EQ(list->Find("two")->GetSiblingIndex(), 2) << c.what << ": listed first, placed after the others";
    EXPECT_EQ(list->Find("one")->GetSiblingIndex(), 3) << c.what;
  }
  TearDown();
  SetUp();
  // The entry with size 31 was not listed in the loop above, so it gets a visit of its own on the
  // tablet.
  remote = "com.maker.three,";
  Open(kListGallery, true);
  eng::GameObject* three = world().Find("Canvas/List/three/Name");
  ASSERT_NE(three, nullptr) << "the third game is shown";
  EXPECT_EQ(three->GetComponent<eng::Text>()->fontSize, 23) << "31 x 0.75 = 23.25";
}

TEST_F(SetupGalleryTest, AnEntryThePanelLacksIsPassedOverWithOneLine) {
  // The fourth id has position 3, which leads to "./missing" in galleryGames, and the list holds
  // no object of that name.
  settings.LoadFromText(R"({"galleryEntries": ["com.maker.one", "com.maker.two", "com.maker.three", "com.maker.gone"],
      "galleryNames": ["name_one", "name_two", "name_three", "name_gone"]})", "settings.json");
  remote = "com.maker.gone,com.maker.three,";
  Open(kListGallery);
  // The entry that cannot be found is listed first, so this also shows that the manager goes on to
  // the ids after it.
  EXPECT_TRUE(world().Find("Canvas/List/three")) << "the others are shown";
  EXPECT_EQ(world().Find("Canvas/List/three/Name")->GetComponent<eng::Text>()->text(), "Third Game");
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("no entry 3 for 'com.maker.gone'")) << log.Joined();
}

}  // namespace
}  // namespace game
