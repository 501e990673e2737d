// The repository's slots: found carried items fill them in order and their
// locks fade away; more items than slots leave the full row alone; the
// panel's clock; what the dump shows of the slots.
#include "game/scenes/kinds/repository_catcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/repository_scene.h"

namespace game {
namespace {

using eng::LogLevel;

// Each case opens a fresh scene, feeds the repository either through a hidden item's Pick or
// directly with AddItemToRepository, and reads the row back through index, carried(i) and slot(i).
// The number of filled slots changes at once, while a lock fades over time, so checks on locks
// come after a Wait. The clock's text is tested apart from any scene, as ClockText depends on its
// arguments alone.
class RepositoryCatcherTest : public testing::RepositorySceneTest {};

TEST_F(RepositoryCatcherTest, FoundCarriedItemsFillTheSlotsInOrderAndUnlockThem) {
  OpenRepository();
  struct Find {
    const char* item;  // hidden item picked
    int filled;        // slots filled after it
  };
  // "cup" has no repository id, so the count stays at 1 after it and "map" goes into slot 1, not
  // slot 2. That is why the expected names are listed by slot and not by find.
  const std::vector<Find> finds = {{"coin", 1}, {"cup", 1}, {"map", 2}, {"key", 3}};
  const std::vector<std::string> expected = {"coin", "map", "key"};
  for (const Find& f : finds) {
    SCOPED_TRACE(f.item);
    pick(f.item)->Pick();
    EXPECT_EQ(repository()->index, f.filled) << "a found item without a repository id takes no slot";
    // The count is checked before this wait and the locks after it, since a fade still running
    // would leave a lock active.
    Wait(0.5);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // A lock is switched off and not destroyed: it is looked up and read for filled slots too,
      // so it must still be there.
      eng::GameObject* lock = slot(i)->Find("Lock");
      // All three slots are checked after every find. With two filled, slots 0 and 1 must hold
      // "coin" and "map" while slot 2 stays hidden and locked.
      if (i < f.filled) {
        EXPECT_EQ(carried(i)->repoID, expected[static_cast<size_t>(i)]);
        EXPECT_EQ(carried(i)->gameObject()->name(), expected[static_cast<size_t>(i)]);
        EXPECT_TRUE(carried(i)->gameObject()->activeSelf()) << "a filled slot shows its item";
        EXPECT_EQ(carried(i)->gameObject()->GetComponent<eng::UiImage>()->pictureName(),
                  "Images/Repository/" + expected[static_cast<size_t>(i)]);
        EXPECT_FALSE(lock->activeSelf()) << "an opened slot's lock is gone";
      } else {
        EXPECT_FALSE(carried(i)->gameObject()->activeSelf()) << "an empty slot shows nothing";
        EXPECT_TRUE(lock->activeSelf()) << "an empty slot stays locked";
      }
    }
  }
}

TEST_F(RepositoryCatcherTest, ALockFadesOutVisiblyBeforeItGoes) {
  OpenRepository();
  repository()->AddItemToRepository("key");
  Wait(0.1);
  eng::GameObject* lock = slot(0)->Find("Lock");
  ASSERT_TRUE(lock->activeSelf()) << "still fading after 0.1 s";
  // The two bounds rule out both a lock that has not begun to fade and one that vanishes in a
  // single step.
  const float alpha = lock->GetComponent<eng::UiImage>()->color.a;
  EXPECT_GT(alpha, 0.3f);
  EXPECT_LT(alpha, 0.9f);
  // This comes on top of the 0.1 s already waited, so the total is longer than one whole fade.
  Wait(RepositoryCatcher::kLockFadeSeconds);
  EXPECT_FALSE(lock->activeSelf());
}

TEST_F(RepositoryCatcherTest, AnItemFoundAndThenVerifiedTakesOneSlot) {
  OpenRepository();
  pick("key")->Pick();
  pick("key")->VerificationItem();
  EXPECT_EQ(repository()->index, 1);
}

TEST_F(RepositoryCatcherTest, MoreCarriedItemsThanSlotsLeaveTheFullRowAlone) {
  OpenRepository(RepositoryScene(2));
  for (const char* id : {"key", "coin", "map"}) repository()->AddItemToRepository(id);
  EXPECT_EQ(repository()->index, 2);
  EXPECT_EQ(carried(0)->repoID, "key");
  EXPECT_EQ(carried(1)->repoID, "coin");
  // The item turned away leaves a Debug line, and Carried gives null for it while still finding
  // "coin" in the last slot.
  EXPECT_TRUE(log.Contains("'map' has none", LogLevel::Debug)) << log.Joined();
  EXPECT_EQ(repository()->Carried("map"), nullptr);
  EXPECT_EQ(repository()->Carried("coin"), carried(1));
}

TEST_F(RepositoryCatcherTest, TheClockRunsOnlyWhereTheSceneHasOne) {
  struct Case {
    const char* what;
    std::string hud;
    bool runs;
  };
  const std::vector<Case> cases = {
      {"with holder/Score", R"(<object name="holder"><object name="Score"><component type="Text"/></object></object>)",
       true},
      {"without", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenRepository(RepositoryScene(3, "key", c.hud));
    Wait(2);
    // Without a clock text endGame is true from the start, which is how a stopped clock shows
    // here.
    EXPECT_EQ(repository()->endGame, !c.runs);
    if (c.runs) { EXPECT_EQ(world().Find("Hud/holder/Score")->GetComponent<eng::Text>()->text(), "00:02"); }
  }
}

TEST_F(RepositoryCatcherTest, TheClockShowsMinutesAndRoundedSeconds) {
  struct Case {
    int min;
    float sec;
    const char* shown;
  };
  // Seconds go to the nearest whole number, so 9.6 gives 10 and 59.4 gives 59, and both parts are
  // padded to two digits.
  for (const Case c : {Case{0, 0, "00:00"}, Case{0, 9.6f, "00:10"}, Case{3, 59.4f, "03:59"}, Case{12, 5, "12:05"}}) {
    EXPECT_EQ(RepositoryCatcher::ClockText(c.min, c.sec), c.shown) << c.min << " min " << c.sec << " s";
  }
}

TEST_F(RepositoryCatcherTest, TheDumpShowsEachSlotsItemAndLock) {
  OpenRepository();
  repository()->AddItemToRepository("map");
  Wait(0.5);
  nlohmann::json entry;
  repository()->Describe(entry);
  EXPECT_EQ(entry["filled"], 1);
  // The whole array is compared, so slot order matters and an extra key fails as well. Empty slots
  // are still listed, with an empty item name.
  const nlohmann::json expected = nlohmann::json::array({{{"item", "map"}, {"locked", false}},
                                                         {{"item", ""}, {"locked", true}},
                                                         {{"item", ""}, {"locked", true}}});
  EXPECT_EQ(entry["slots"], expected) << entry.dump();
}

}  // namespace
}  // namespace game
