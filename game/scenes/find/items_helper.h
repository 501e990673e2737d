// List operations that the find, find-pair and difference scenes share on
// their hidden items and on lists of names, and the shuffle behind every
// random order in those scenes.
//
// Items are held as checked references (eng::Ref), not raw pointers: a
// scene controller keeps its lists for the whole scene while found items are
// destroyed at the end of a frame, and a Ref then reads as nullptr instead
// of dangling. Every operation that reads a name skips such gone entries
// (they have no name any more); the shuffle and RemoveListFromList treat
// them as plain entries, compared by identity.
//
// An item's object name is the name of its scene object (like items share
// it); its picture name is GUIHelper::GetSpriteName of the object, the last
// name of its image's resource path without "_copy", which is what the
// progress store and the gallery remember. An item "has a picture" when it
// carries an image whose picture is set. Names compare exactly, case
// included. Lists keep their order and may hold an entry twice.
#pragma once

#include <cassert>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "game/core/interfaces.h"

namespace game {

class ItemsHelper {
 public:
  ItemsHelper() = delete;

  // Shuffles `list` in place, drawing from eng::Random: Fisher–Yates from
  // the end, one Range(0, n) draw per step while n > 1, so lists of 0 or 1
  // entries draw nothing and a seed always gives the same order.
  template <typename T>
  static void RandomizeList(std::vector<T>& list);

  // The picture name of each item that has a picture, in list order.
  static NameList GetElementsImageNames(const ItemList& items);
  // The object name of each live item, in list order.
  static NameList GetElementsNames(const ItemList& items);

  // Appends each item that has a picture to `played` when its picture name
  // is among `names`, else to `notPlayed`; items without a picture go to
  // neither. Neither output may be `items` itself.
  static void SplitItemsObjsByImageNames(const NameList& names, const ItemList& items, ItemList& played,
                                         ItemList& notPlayed);
  // The same by object name: every live item goes to one of the two lists.
  static void SplitItemsObjsByNames(const NameList& names, const ItemList& items, ItemList& played,
                                    ItemList& notPlayed);

  // Appends the picture name of each item with a picture that `names` does
  // not hold yet (so like items add their name once).
  static void AddUniqueObjectImageNamesToList(NameList& names, const ItemList& items);
  // Appends each live item's object name that `names` does not hold yet.
  static void AddUniqueObjectNamesToList(NameList& names, const ItemList& items);

  // A new list of the items whose object name is `name`, in order.
  static ItemList GetElementsWithName(const ItemList& items, std::string_view name);
  // A new list of the items with a picture whose picture name is `pictureName`.
  static ItemList GetElementsWithImageName(const ItemList& items, std::string_view pictureName);

  // Removes from `base`, walking it from its last entry to its first, every
  // entry that `remove` holds, duplicates included. Items compare by
  // identity, so a gone item only matches a reference to that same object.
  static void RemoveListFromList(ItemList& base, const ItemList& remove);
  static void RemoveListFromList(NameList& base, const NameList& remove);

  // The item's picture name, or false when it is gone or has no picture.
  static bool PictureNameOf(const eng::Ref<eng::GameObject>& item, std::string& name);
};

template <typename T>
void ItemsHelper::RandomizeList(std::vector<T>& list) {
  assert(list.size() <= static_cast<size_t>(std::numeric_limits<int>::max()) && "a list too long to shuffle with int draws");
  int n = static_cast<int>(list.size());
  while (n > 1) {
    const int k = eng::Random::Range(0, n);
    --n;
    using std::swap;
    swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
  }
}

}  // namespace game
