// Carried items for the authoring step: a find level may mark items the
// player carries after finding them,
//
//   <item repo="old_key"><image path="old_key.png"/><rect x="900" y="610" width="90"/></item>
//
// and the made item's pickable component takes the repository id, so that
// once found it fills the next slot of the skeleton's repository
// ("RepositoryPanel", RepositoryCatcher) showing "Images/Repository/<id>".
// The target (KeyElController) and its waitID are the skeleton's.
//
// A level that could not be finished is refused, each fault one error line
// naming the file, its line and the entry: a carried item in a scene
// without a repository, more carried items than slots, an empty id, an id
// carried twice, a missing repository picture, and a target waiting for an
// id that no item carries.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/game_object.h"

namespace authoring {

// Gives `items`, made from the <item>s of `levelText` (read from `file`)
// in their order, the ids of their `repo` attributes, checked against the
// skeleton `scene`; `pictureExists` answers for a resource path. False
// after a fault.
bool ApplyRepositoryIds(const std::string& levelText, const std::string& file, pugi::xml_node scene,
                        const std::vector<eng::Ref<eng::GameObject>>& items,
                        const std::function<bool(const std::string&)>& pictureExists);

}  // namespace authoring
