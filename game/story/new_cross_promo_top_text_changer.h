// The game gallery's title: it names the game that the carousel centres,
// and follows the carousel as the player drags it.
//
// The carousel is the CoverFlowScroll on an object named
// "SelectLevelScrollView". The map scene has an object of that name too
// (its level list), so the title looks for the nearest one: inside its own
// panel first, then ever wider through its parents, and only then anywhere
// in the loaded scenes. A carousel set in the scene (currentScrollScript)
// is taken as it is.
//
// The carousel's buttons are the gallery's entries in the order of the
// gallery's lineup (gallery_games.h), so button i is the lineup's game i.
// With no carousel, or a carousel index the lineup does not have, the title
// shows nothing rather than another game's name.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace eng {
class Text;
}

namespace game {

class CoverFlowScroll;

class NewCrossPromoTopTextChanger : public eng::Component {
  HA_COMPONENT(NewCrossPromoTopTextChanger)
 public:
  static constexpr const char* kScrollViewName = "SelectLevelScrollView";

  eng::Ref<CoverFlowScroll> currentScrollScript;
  eng::Ref<eng::Text> textField;
  int currentGameIndex = 0;
  std::vector<std::string> galleryGameIDs;

  static void DeclareFields(eng::FieldList<NewCrossPromoTopTextChanger>& f);
  void Describe(nlohmann::json& entry) const override;

  // The carousel named kScrollViewName nearest to `from` (see the banner), or nullptr.
  static CoverFlowScroll* FindCarousel(const eng::GameObject& from);

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowGame(int index);

  std::vector<std::string> nameKeys_;
};

}  // namespace game
