// The authoring of placement scenes: a level description names the
// ingredient place (the pot), the key places (locks, each waiting for one
// key and maybe hiding an ingredient until it opens), and the keys and
// ingredients with the home slot each starts in. The step makes the places
// and the elements in the skeleton's camp and fills their components.
//
//   <level name="siberia">
//     <pot name="Pot" picture="pot" x="1010" y="380" size="220" count="3"/>
//     <lock name="Chest" picture="lock" open="unlocked" key="brass_key" x="560" y="470" size="150" reveals="cocoa"/>
//     <key name="brass_key" picture="old_key" home="Slot1"/>
//     <ingredient name="cocoa" picture="chocolate" home="Slot4"/>
//   </level>
//
// See docs/level-authoring.md for the fields and what the step refuses.
#pragma once

#include <optional>
#include <string>

namespace author {

// Whether the skeleton of `scene` under `assets` asks for placement.
bool HoldsPlacement(const std::string& assets, const std::string& scene);
// The finished placement scene's text; nullopt after a fault, each written
// as one error line naming the file and the entry.
std::optional<std::string> AuthorPlacement(const std::string& assets, const std::string& generated,
                                           const std::string& scene);

}  // namespace author
