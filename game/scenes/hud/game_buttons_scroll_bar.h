// The pop-up menu's own buttons that act on the scene: the way back to the
// map and the time jump. The menu's other entries are plain bindings (the
// article opens through the panel's OpenPanel, the sound switches are
// VolumeSetters).
//
// The time jump opens the suggest dialog, whose rewarded video moves on to
// the next scene; it never leaves the scene by itself. While the scene has
// no suggest dialog the press is answered with the message dialog carrying
// the suggest dialog's own title and text for the time jump, so the entry
// is never a dead button.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace game {

class GameButtonsScrollBar : public eng::Component, public eng::SingleInstance<GameButtonsScrollBar> {
  HA_COMPONENT(GameButtonsScrollBar)
 public:
  // Scene field "DialogGO".
  static void DeclareFields(eng::FieldList<GameButtonsScrollBar>& f);
  // "MapInGame", "JumpTimeInGame".
  static void DeclareOperations(eng::OperationList<GameButtonsScrollBar>& op);

  // The localisation keys of the suggest dialog's time-jump offer.
  static constexpr const char* kJumpTitleKey = "Time Machine is not armed";
  static constexpr const char* kJumpTextKey = "To activate Time Machine view a short video";

  // The suggest dialog (a SuggestDialogApi on it), or unset.
  eng::Ref<eng::GameObject> DialogGO;

  // Leaves for the map without an interstitial (GameButtonsPanel::LeaveForMap).
  void MapInGame();
  // The menu sound; then the suggest dialog of type Skip, grown in through
  // its fade, with the menu closed and the task words un-highlighted; or,
  // without a suggest dialog, the message dialog with its texts.
  void JumpTimeInGame();

 protected:
  void Awake() override { PublishInstance(this); }
  void OnDestroy() override { WithdrawInstance(this); }
};

}  // namespace game
