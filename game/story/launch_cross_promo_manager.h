// The "more games" panel of the launch scene: the story screen shows it
// every other launch, before the intro story. It names this game, lists our
// other games (the gallery builder fills its list) and starts the story
// when the player continues.
//
// On a tablet the panel is laid out again: a shorter top band, the list in
// two columns of smaller cells and a narrow bottom line.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"

namespace game {

class LaunchCrossPromoManager : public eng::Component {
  HA_COMPONENT(LaunchCrossPromoManager)
 public:
  // Scene fields: the panel's parts; any may be unset.
  eng::Ref<eng::GameObject> topPanel;
  eng::Ref<eng::GameObject> scrollPanel;
  eng::Ref<eng::GameObject> thisGameText;
  eng::Ref<eng::GameObject> continueButton;
  eng::Ref<eng::GameObject> bottomText;
  eng::Ref<eng::GameObject> bottomImage;
  eng::Ref<eng::GameObject> scrollView;
  // The text key of this game's name.
  std::string thisGameKey = "game_name";

  // The share of their size a tablet's list cells keep.
  static constexpr float kTabletCellShare = 0.75f;

  static void DeclareFields(eng::FieldList<LaunchCrossPromoManager>& f);
  // "ContinueButton", for the continue button.
  static void DeclareOperations(eng::OperationList<LaunchCrossPromoManager>& op);

  // Starts the intro story and closes the panel; once.
  void ContinueButton();

 protected:
  void Start() override;

 private:
  void ArrangeForTablet();
};

}  // namespace game
