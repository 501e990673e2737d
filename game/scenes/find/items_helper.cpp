/*
 * Lists, splits, filters and subtracts the hidden items of a scene, by object name or by picture
 * name. The picture variants take the name from PictureNameOf, so they agree on what it is and
 * pass over items that have none; the object-name variants need only a live object. Nothing is
 * kept between calls, and the order of the input lists is preserved in the results.
 */
#include "game/scenes/find/items_helper.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "game/scenes/find/gui_helper.h"

namespace game {
namespace {

bool Holds(const NameList& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Compares the ids held by the references, so neither object has to be looked up.
bool SameItem(const eng::Ref<eng::GameObject>& a, const eng::Ref<eng::GameObject>& b) { return a.id() == b.id(); }

}  // namespace

bool ItemsHelper::PictureNameOf(const eng::Ref<eng::GameObject>& item, std::string& name) {
  const eng::GameObject* object = item.get();
  if (!object) return false;
  const eng::UiImage* image = object->GetComponent<eng::UiImage>();
  // An item without a picture is reported as false rather than as an empty name, which keeps ""
  // out of the lists built from it. `name` is then unchanged and may still hold the previous
  // item's name.
  if (!image || image->pictureName().empty()) return false;
  name = GUIHelper::GetSpriteName(object);
  return true;
}

// Repeated names stay, and items without a picture are left out, so positions here need not match
// those in `items`.
NameList ItemsHelper::GetElementsImageNames(const ItemList& items) {
  NameList out;
  std::string name;
  for (const auto& item : items)
    if (PictureNameOf(item, name)) out.push_back(name);
  return out;
}

NameList ItemsHelper::GetElementsNames(const ItemList& items) {
  NameList out;
  for (const auto& item : items)
    if (const eng::GameObject* object = item.get()) out.push_back(object->name());
  return out;
}

void ItemsHelper::SplitItemsObjsByImageNames(const NameList& names, const ItemList& items, ItemList& played,
                                             ItemList& notPlayed) {
  // Appending to the list being walked could move its storage and invalidate the loop.
  assert(&items != &played && &items != &notPlayed && "splitting a list into itself");
  std::string name;
  // Matches are appended, so the caller clears the two lists first if it wants only this split. An
  // item without a picture goes into neither.
  for (const auto& item : items)
    if (PictureNameOf(item, name)) (Holds(names, name) ? played : notPlayed).push_back(item);
}

void ItemsHelper::SplitItemsObjsByNames(const NameList& names, const ItemList& items, ItemList& played,
                                        ItemList& notPlayed) {
  assert(&items != &played && &items != &notPlayed && "splitting a list into itself");
  for (const auto& item : items)
    if (const eng::GameObject* object = item.get()) (Holds(names, object->name()) ? played : notPlayed).push_back(item);
}

// The check runs against the growing list, so repeats within `items` are dropped too: {cup} with
// pictures cup, hat, hat_copy becomes {cup, hat}.
void ItemsHelper::AddUniqueObjectImageNamesToList(NameList& names, const ItemList& items) {
  std::string name;
  for (const auto& item : items)
    if (PictureNameOf(item, name) && !Holds(names, name)) names.push_back(name);
}

void ItemsHelper::AddUniqueObjectNamesToList(NameList& names, const ItemList& items) {
  for (const auto& item : items)
    if (const eng::GameObject* object = item.get(); object && !Holds(names, object->name()))
      names.push_back(object->name());
}

ItemList ItemsHelper::GetElementsWithName(const ItemList& items, std::string_view name) {
  ItemList out;
  for (const auto& item : items)
    if (const eng::GameObject* object = item.get(); object && object->name() == name) out.push_back(item);
  return out;
}

// Compares with the cleaned name, so an item showing "Images/Items/cup_copy" is found by "cup".
ItemList ItemsHelper::GetElementsWithImageName(const ItemList& items, std::string_view pictureName) {
  ItemList out;
  std::string name;
  for (const auto& item : items)
    if (PictureNameOf(item, name) && name == pictureName) out.push_back(item);
  return out;
}

void ItemsHelper::RemoveListFromList(ItemList& base, const ItemList& remove) {
  if (&base == &remove) {
    base.clear();
    return;
  }
  // Walks from the back, so an erase shifts only entries already checked and the indexes still to
  // come stay right. Taking {b} from {a, b, b, c} removes both and leaves {a, c}.
  for (size_t i = base.size(); i-- > 0;)
    if (std::any_of(remove.begin(), remove.end(), [&](const auto& r) { return SameItem(r, base[i]); }))
      base.erase(base.begin() + static_cast<std::ptrdiff_t>(i));
}

// One name in `remove` takes out every equal entry of `base`; names in `remove` that `base` lacks
// have no effect.
void ItemsHelper::RemoveListFromList(NameList& base, const NameList& remove) {
  if (&base == &remove) {
    base.clear();
    return;
  }
  for (size_t i = base.size(); i-- > 0;)
    if (Holds(remove, base[i])) base.erase(base.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace game
