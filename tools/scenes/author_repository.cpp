/*
 * Matches the carried ids of a level description against the skeleton's slots and target, and
 * writes each id into the item already made for it. The level text is parsed a second time here,
 * because the made objects keep neither their repo attributes nor their line numbers. Faults are
 * logged and counted rather than stopping the pass, so one run reports them all; ids set before or
 * after a fault stay set.
 */
#include "tools/scenes/author_repository.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "game/scenes/find/pick_item.h"
#include "tools/scenes/skeleton_xml.h"

namespace authoring {

namespace {

// The skeleton's component of `type`, or an empty node.
pugi::xml_node Component(pugi::xml_node scene, std::string_view type) {
  return author::FindNode(scene, [type](pugi::xml_node n) {
    return std::string_view(n.name()) == "component" && std::string_view(n.attribute("type").as_string()) == type;
  });
}

// Blank entries are not counted: "a; b; ;" gives 2.
size_t ListLength(const char* list) {
  size_t n = 0;
  std::stringstream parts(list);
  for (std::string part; std::getline(parts, part, ';');)
    if (part.find_first_not_of(' ') != std::string::npos) ++n;
  return n;
}

}  // namespace

bool ApplyRepositoryIds(const std::string& levelText, const std::string& file, pugi::xml_node scene,
                        const std::vector<eng::Ref<eng::GameObject>>& items,
                        const std::function<bool(const std::string&)>& pictureExists) {
  pugi::xml_document doc;
  if (!doc.load_string(levelText.c_str())) return true;  // the reader of the items has said so
  auto where = [&](pugi::xml_node node) {
    const auto offset = static_cast<size_t>(std::max<ptrdiff_t>(0, node.offset_debug()));
    return fmt::format("{}:{}", file, 1 + std::count(levelText.begin(),
                                                      levelText.begin() + std::min(offset, levelText.size()), '\n'));
  };
  const pugi::xml_node catcher = Component(scene, "RepositoryCatcher");
  const pugi::xml_node target = Component(scene, "KeyElController");
  const size_t slots = catcher ? ListLength(catcher.attribute("repoItems").as_string()) : 0;
  int faults = 0;
  auto fault = [&](pugi::xml_node node, const std::string& entry, const std::string& what) {
    eng::LogError("ha_author_scene: {}: {}: {}", where(node), entry, what);
    ++faults;
  };

  // Holds distinct ids, so a repeated id takes no second slot in the count: a, b, a against two
  // slots faults only for the repeat.
  std::set<std::string> carried;
  size_t index = 0;
  for (pugi::xml_node item : doc.child("level").children("item")) {
    // Counted before the skip below, since items without a repo also take a place in `items`.
    const size_t made = index++;
    const pugi::xml_attribute repo = item.attribute("repo");
    // An absent attribute means an ordinary item; a present but empty one is a fault.
    if (!repo) continue;
    const std::string id = repo.as_string();
    const char* name = item.attribute("name").as_string();
    const std::string entry =
        *name ? fmt::format("item '{}'", name) : fmt::format("item {} (carried '{}')", made + 1, id);
    if (id.empty()) {
      fault(item, entry, "a repository id cannot be empty");
      continue;
    }
    if (!catcher) {
      fault(item, entry, fmt::format("carries '{}', but the skeleton has no RepositoryCatcher to take it", id));
      continue;
    }
    if (!carried.insert(id).second) fault(item, entry, fmt::format("'{}' is carried by an item before it", id));
    if (carried.size() > slots)
      fault(item, entry, fmt::format("is carried item {}, but the repository has {} slots", carried.size(), slots));
    if (!pictureExists("Images/Repository/" + id))
      fault(item, entry, fmt::format("carries '{}', whose picture Images/Repository/{} is missing", id, id));
    // An entry with no made object is passed over without a fault, though its id already counts as
    // carried.
    if (made >= items.size() || !items[made]) continue;
    if (auto* pick = items[made]->GetComponent<game::PickItem>())
      pick->repoID = id;
    else
      fault(item, entry, "the item template has no PickItem to carry the id");
  }
  if (target) {
    const std::string wanted = target.attribute("waitID").as_string();
    // Empty ids never enter the set, so a target without a waitID faults too.
    if (!carried.count(wanted))
      fault(doc.child("level"), "the target",
            fmt::format("KeyElController waits for '{}', which no item of the level carries", wanted));
  }
  return faults == 0;
}

}  // namespace authoring
