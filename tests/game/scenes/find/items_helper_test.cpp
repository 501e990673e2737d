// The item list helpers: the seeded shuffle, names and picture names of
// items, splitting by them, finding by them and removing one list from
// another, with items that lack a picture or are already gone.
#include "game/scenes/find/items_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/ui/image.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using eng::GameObject;
using eng::Random;
using eng::Ref;

// The separator depends on the index, so the first name gets none: {"a", "b"} gives "[a, b]" and
// an empty list gives "[]".
std::string Join(const std::vector<std::string>& names) {
  std::string out = "[";
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
  return out + "]";
}

// ---------------------------------------------------------------- shuffle

// The order Fisher–Yates from the end gives for `seed`: the draws are taken
// one by one from a freshly seeded source, then replayed as swaps.
std::vector<int> ReferenceShuffle(uint64_t seed, std::vector<int> list) {
  // Seeding here makes the draws depend on the argument alone. The source is left standing just
  // after the last draw, and the caller relies on that when it reads the next number.
  Random::Seed(seed);
  // n is the length of the part not yet settled. It stops at 2, so a list of 5 takes 4 draws and a
  // list of none or one takes no draw.
  for (int n = static_cast<int>(list.size()); n > 1; --n) {
    // The draw has to stay below n, since k is used as an index. It may equal n - 1, and then the
    // entry is swapped with itself and keeps its place.
    const int k = Random::Range(0, n);
    std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n - 1)]);
  }
  return list;
}

std::vector<int> Iota(int n) {
  std::vector<int> v;
  // The values run 1, 11, 21 and so on, so no value equals its own index and a mix-up of the two
  // would show in the comparison.
  for (int i = 0; i < n; ++i) v.push_back(i * 10 + 1);
  return v;
}

std::string Show(const std::vector<int>& v) {
  std::vector<std::string> parts;
  for (int i : v) parts.push_back(std::to_string(i));
  return Join(parts);
}

TEST(ItemsHelperShuffle, EachSeedGivesTheFisherYatesOrderAndUsesOneDrawPerStep) {
  struct Case {
    uint64_t seed;
    int length;
  };
  const Case cases[] = {{1, 2}, {1, 3}, {42, 5}, {42, 8}, {2026, 13}, {7, 4}, {123456789, 30}};
  for (const Case& c : cases) {
    const std::vector<int> expected = ReferenceShuffle(c.seed, Iota(c.length));
    // This must be read before the source is seeded again. It is the number that follows exactly
    // length - 1 draws, which marks how far the reference went.
    const uint64_t nextAfterReference = Random::NextBits();

    std::vector<int> list = Iota(c.length);
    // Without this second seeding the helper would go on from where the reference stopped, and the
    // two orders could not be compared.
    Random::Seed(c.seed);
    ItemsHelper::RandomizeList(list);
    EXPECT_EQ(list, expected) << "seed " << c.seed << ", " << c.length << " entries: expected " << Show(expected)
                              << ", got " << Show(list);
    // Equal lists alone would not reveal a surplus draw made after the last swap. The next number
    // does, because it would then come from a later point in the sequence.
    EXPECT_EQ(Random::NextBits(), nextAfterReference)
        << "seed " << c.seed << ", " << c.length << " entries: the shuffle should draw exactly " << c.length - 1
        << " numbers, one per step";
  }
}

TEST(ItemsHelperShuffle, ListsOfNoneOrOneEntryAreLeftAloneAndDrawNothing) {
  for (int length : {0, 1}) {
    Random::Seed(99);
    // This is the first number the seed gives. After the same seeding below, the helper must leave
    // that very number as the next one.
    const uint64_t untouched = Random::NextBits();

    std::vector<int> list = Iota(length);
    Random::Seed(99);
    ItemsHelper::RandomizeList(list);
    EXPECT_EQ(list, Iota(length)) << length << " entries should stay as they were";
    EXPECT_EQ(Random::NextBits(), untouched) << length << " entries: no number should be drawn";
  }
  // The check above can tell: two entries do draw.
  Random::Seed(99);
  // The same probe is taken for a list that needs one swap. There the helper uses up the first
  // number, so the one read afterwards is the second and must differ.
  const uint64_t untouched = Random::NextBits();
  std::vector<int> two = Iota(2);
  Random::Seed(99);
  ItemsHelper::RandomizeList(two);
  EXPECT_NE(Random::NextBits(), untouched) << "two entries should draw one number";
}

TEST(ItemsHelperShuffle, MixesEveryPlaceAndKeepsEveryEntry) {
  // Over many seeds every entry of a list of 6 should reach every place, and
  // each shuffle should be a permutation (duplicates kept).
  const std::vector<int> input = {1, 2, 2, 3, 4, 5};
  // Rows are entries and columns are places. The shuffled list holds the numbers 0 to 5, so a
  // value can serve directly as its row.
  bool reached[6][6] = {};
  // There are 36 pairs of entry and place, and an even shuffle brings each up about 67 times in
  // 400 rounds (400 / 6). The seeds are fixed, so the outcome is the same on every run.
  for (uint64_t seed = 1; seed <= 400; ++seed) {
    Random::Seed(seed);
    std::vector<int> list = {0, 1, 2, 3, 4, 5};
    ItemsHelper::RandomizeList(list);
    for (size_t place = 0; place < list.size(); ++place) reached[list[place]][place] = true;

    // The source is not seeded again for this second shuffle, so it takes the draws that follow
    // the first. Only the contents are compared here, so its order does not matter.
    std::vector<int> dup = input;
    ItemsHelper::RandomizeList(dup);
    // Sorting undoes the shuffle for the comparison. This works because the input is written in
    // ascending order, and the two 2s show whether a duplicate was lost.
    std::sort(dup.begin(), dup.end());
    ASSERT_EQ(dup, input) << "seed " << seed << ": the shuffle lost or made entries";
  }
  for (int entry = 0; entry < 6; ++entry)
    for (int place = 0; place < 6; ++place)
      EXPECT_TRUE(reached[entry][place]) << "entry " << entry << " never reached place " << place;
}

// ---------------------------------------------------------------- items

class ItemsHelperTest : public eng::testing::WorldTest {
 protected:
  // An item named `name`; with an image showing `picture` unless it is
  // nullptr ("" gives an image without a picture).
  Ref<GameObject> Item(const std::string& name, const char* picture) {
    GameObject* o = world().CreateObject(name);
    // The test is on the pointer, not on the text, so "" still adds an image while nullptr adds
    // none.
    if (picture) o->AddComponent<eng::UiImage>()->SetPicture(picture);
    return o;
  }
  static std::vector<std::string> Names(const ItemList& items) {
    std::vector<std::string> out;
    // The reference is tested before it is used, because a destroyed item has no name to read. A
    // star marks an item without an image: "Bare" becomes "Bare*", while "Blank" has an image and
    // stays "Blank".
    for (const auto& i : items) out.push_back(i ? i->name() + (i->GetComponent<eng::UiImage>() ? "" : "*") : "gone");
    return out;
  }
};

TEST_F(ItemsHelperTest, NamesAndPictureNamesFollowTheListAndSkipWhatHasNone) {
  const ItemList items = {
      Item("Apple", "Images/forest/apple"),
      Item("Apple", "Images/forest/apple_copy"),  // a like item: same object name, "_copy" picture
      Item("Bare", nullptr),                      // no image at all
      Item("Blank", ""),                          // an image without a picture
      Item("Pear", "pear"),                       // a picture path without folders
  };
  const ItemList withGone = {items[0], Item("Gone", "Images/forest/gone"), items[4]};
  // The item is destroyed after the list was built, so the list keeps its entry and the reference
  // in it goes dead. The immediate form is needed because no frame runs before the checks.
  world().DestroyImmediate(withGone[1].get());

  EXPECT_EQ(ItemsHelper::GetElementsNames(items),
            (std::vector<std::string>{"Apple", "Apple", "Bare", "Blank", "Pear"}));
  // "Images/forest/apple_copy" loses its folders and then "_copy", which leaves "apple". Five
  // items give three names, so positions in the result do not match positions in the list of
  // items.
  EXPECT_EQ(ItemsHelper::GetElementsImageNames(items), (std::vector<std::string>{"apple", "apple", "pear"}))
      << "picture names are the last path name without _copy, the same rule as the progress store's";
  EXPECT_EQ(ItemsHelper::GetElementsNames(withGone), (std::vector<std::string>{"Apple", "Pear"}))
      << "a destroyed item has no name to give";
  EXPECT_EQ(ItemsHelper::GetElementsImageNames(withGone), (std::vector<std::string>{"apple", "pear"}));
  EXPECT_TRUE(ItemsHelper::GetElementsNames({}).empty());
}

TEST_F(ItemsHelperTest, SplittingByPictureNameDropsItemsWithoutAPicture) {
  const ItemList items = {
      Item("Apple", "Images/forest/apple"), Item("Bare", nullptr),
      Item("Pear", "Images/forest/pear"),   Item("Apple", "Images/forest/apple_copy"),
      Item("Blank", ""),                    Item("Plum", "Images/forest/plum"),
  };
  // The list starts with an item that none of the names match, so a helper that cleared its output
  // first would be noticed.
  ItemList played = {Item("Earlier", "Images/forest/earlier")};
  ItemList notPlayed;
  ItemsHelper::SplitItemsObjsByImageNames({"apple", "plum", "Pear"}, items, played, notPlayed);
  EXPECT_EQ(Names(played), (std::vector<std::string>{"Earlier", "Apple", "Apple", "Plum"}))
      << "matches are appended in order, after what the list held";
  EXPECT_EQ(Names(notPlayed), (std::vector<std::string>{"Pear"})) << "'Pear' is not 'pear': names are case-sensitive";
  // One is taken off for "Earlier", which was there before: 4 - 1 + 1 = 4 of the six items were
  // placed.
  EXPECT_EQ(played.size() - 1 + notPlayed.size(), 4u) << "the two items without a picture are in neither list";
}

TEST_F(ItemsHelperTest, SplittingByObjectNamePutsEveryLiveItemInOneList) {
  const ItemList items = {
      Item("Apple", "Images/forest/apple"), Item("Bare", nullptr), Item("apple", "Images/forest/apple2"),
      Item("Blank", ""), Item("Gone", "Images/forest/gone"),
  };
  world().DestroyImmediate(items[4].get());
  ItemList played, notPlayed;
  // "Unknown" matches no item and adds nothing. The item "apple" differs from "Apple" in case
  // only, so it must land in the second list.
  ItemsHelper::SplitItemsObjsByNames({"Apple", "Bare", "Unknown"}, items, played, notPlayed);
  EXPECT_EQ(Names(played), (std::vector<std::string>{"Apple", "Bare*"}));
  EXPECT_EQ(Names(notPlayed), (std::vector<std::string>{"apple", "Blank"}))
      << "items without a picture still have a name; the destroyed one is left out";
  // Pointers are compared here because equal names would also fit a copy of the item.
  EXPECT_EQ(played[0].get(), items[0].get()) << "the lists hold the items themselves";
}

TEST_F(ItemsHelperTest, AddingUniqueNamesAddsEachNameOnce) {
  const ItemList items = {
      Item("Apple", "Images/forest/apple"), Item("Apple", "Images/forest/apple_copy"),
      Item("Pear", "Images/forest/pear"),   Item("Bare", nullptr),
      Item("Plum", "Images/forest/plum"),
  };
  std::vector<std::string> pictures = {"pear"};
  // "pear" is already listed, so that item adds nothing. The first apple adds "apple", its "_copy"
  // twin reduces to the same name and is skipped, and the bare item has no picture name to add.
  ItemsHelper::AddUniqueObjectImageNamesToList(pictures, items);
  EXPECT_EQ(pictures, (std::vector<std::string>{"pear", "apple", "plum"})) << "got " << Join(pictures);

  std::vector<std::string> names = {"Plum", "Plum"};
  ItemsHelper::AddUniqueObjectNamesToList(names, items);
  EXPECT_EQ(names, (std::vector<std::string>{"Plum", "Plum", "Apple", "Pear", "Bare"}))
      << "only new names are appended; what was there stays, even twice; got " << Join(names);
}

TEST_F(ItemsHelperTest, FindingByNameOrPictureNameKeepsTheOrder) {
  const ItemList items = {
      Item("Apple", "Images/forest/apple"),      Item("Pear", "Images/forest/apple_copy"),
      Item("Apple", "Images/forest/green_apple"), Item("Bare", nullptr),
      Item("Apple", nullptr),
  };
  struct Case {
    bool byPicture;
    std::string name;
    std::vector<size_t> expected;  // indexes into items
  };
  // The second item is called Pear but shows the apple picture, so the two searches must differ:
  // "Apple" by object name gives 0, 2 and 4, "apple" by picture gives 0 and 1. "green_apple" would
  // expose a search that matches only part of a name.
  const Case cases[] = {
      {false, "Apple", {0, 2, 4}}, {false, "apple", {}},      {false, "Bare", {3}}, {false, "", {}},
      {true, "apple", {0, 1}},     {true, "green_apple", {2}}, {true, "Apple", {}},  {true, "", {}},
  };
  for (const Case& c : cases) {
    const ItemList found = c.byPicture ? ItemsHelper::GetElementsWithImageName(items, c.name)
                                       : ItemsHelper::GetElementsWithName(items, c.name);
    std::vector<size_t> got;
    // The outer loop follows the found items, so the indexes come out in the order of the result.
    // A helper that returned the right items in another order would fail.
    for (const auto& f : found)
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == f.get()) got.push_back(i);
    EXPECT_EQ(got, c.expected) << (c.byPicture ? "picture name '" : "object name '") << c.name
                               << "': wrong items found";
  }
}

TEST_F(ItemsHelperTest, RemovingAListRemovesEveryOccurrence) {
  // The twin has the same name and picture as the first item, so only the identity of the object
  // can tell the two apart.
  const Ref<GameObject> a = Item("A", "a"), b = Item("B", "b"), c = Item("C", "c"), twin = Item("A", "a");
  struct Case {
    const char* what;
    ItemList base, remove, expected;
  };
  // The list of things to remove may hold duplicates and may be in any order: {a, b, c, a} without
  // {c, a, c} leaves {b}.
  const Case cases[] = {
      {"duplicates", {a, b, a, c, a}, {a}, {b, c}},
      {"several, in any order", {a, b, c, a}, {c, a, c}, {b}},
      {"an item with the same name is another item", {a, twin}, {a}, {twin}},
      {"nothing to remove", {a, b}, {}, {a, b}},
      {"not there", {a, b}, {c}, {a, b}},
      {"all", {a, b}, {b, a}, {}},
      {"from an empty list", {}, {a}, {}},
  };
  for (const Case& t : cases) {
    ItemList base = t.base;
    ItemsHelper::RemoveListFromList(base, t.remove);
    EXPECT_EQ(base, t.expected) << t.what << ": expected " << Join(Names(t.expected)) << ", got "
                                << Join(Names(base));
  }
  ItemList self = {a, b, a};
  // Both arguments are the same list here. A helper that shrinks the one while still looking
  // things up in the other would lose its own search entries on the way and could leave some
  // behind.
  ItemsHelper::RemoveListFromList(self, self);
  EXPECT_TRUE(self.empty()) << "removing a list from itself empties it";
}

TEST_F(ItemsHelperTest, RemovingMatchesAGoneItemOnlyByItself) {
  const Ref<GameObject> a = Item("A", "a"), gone1 = Item("G1", "g"), gone2 = Item("G2", "g");
  world().DestroyImmediate(gone1.get());
  world().DestroyImmediate(gone2.get());
  ItemList base = {gone1, a, gone2, gone1};
  // Both destroyed items look alike when tested for life. If all dead references counted as equal,
  // the second gone item would go as well and one entry would be left instead of two.
  ItemsHelper::RemoveListFromList(base, {gone1});
  ASSERT_EQ(base.size(), 2u) << "both references to the first gone item go, the other gone item stays";
  EXPECT_EQ(base[0].get(), a.get());
  // The id can still be read from a dead reference, and it shows which of the two gone items was
  // kept.
  EXPECT_EQ(base[1].id(), gone2.id());
}

TEST(ItemsHelperNames, RemovingNamesRemovesDuplicatesExactly) {
  // No items are involved, so this test needs no world. "Cup" differs in case, and the empty name
  // is an ordinary entry that stays because it was not asked to go.
  std::vector<std::string> base = {"cup", "Cup", "leaf", "cup", "", "leaf"};
  ItemsHelper::RemoveListFromList(base, {"cup", "leaf", "none"});
  EXPECT_EQ(base, (std::vector<std::string>{"Cup", ""})) << "got " << Join(base);
}

TEST_F(ItemsHelperTest, ShufflingItemsMovesTheReferencesLikeAnyEntries) {
  const ItemList items = {Item("A", "a"), Item("B", "b"), Item("C", "c"), Item("D", "d")};
  std::vector<int> order = {0, 1, 2, 3};
  Random::Seed(5);
  ItemsHelper::RandomizeList(order);
  ItemList shuffled = items;
  // The same seed has to be set before each of the two shuffles. The draws depend on the length
  // alone, so both lists take the same swaps: if the numbers came out as 2, 0, 3, 1, the items
  // would be C, A, D, B.
  Random::Seed(5);
  ItemsHelper::RandomizeList(shuffled);
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(shuffled[i].get(), items[static_cast<size_t>(order[i])].get())
        << "place " << i << ": items and numbers should shuffle alike for one seed";
}

}  // namespace
}  // namespace game
