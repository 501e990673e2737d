// The map's own buttons: the sound and music switches, rating the game,
// our other games, our social page, the panels that open from the map and
// their back buttons, and leaving the game.
//
// Every operation first plays the menu click. The switches turn a volume
// that is full off and one that is off full; a volume a slider left in
// between stays as it is. Then every source takes the volumes and the
// button's own VolumeSetter redraws its "off" mark.
//
// Links come from the remote values (the rate link) and the settings file
// (our other games per store, the social page) and are opened by the
// device, which refuses anything but web, mail and store links. A link
// that is missing opens nothing and leaves one debug line.
//
// Opening a panel counts towards the open-all rule of the application
// controller. Closing one fades it out and then hides it, in a routine of
// this component that checks the panel still exists after its wait.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/operations.h"
#include "engine/core/routine.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace game {

class MenuButtons : public eng::Component {
  HA_COMPONENT(MenuButtons)
 public:
  // "OpenPanel"(path), "BackButton"(path), "SoundButton", "MusicButton",
  // "MusicAndSoundButton", "LikeButton", "MoreGamesButton",
  // "FacebookButton", "ExitButton".
  static void DeclareOperations(eng::OperationList<MenuButtons>& op);

  // Seconds a closing panel fades before it is hidden.
  static constexpr float kHideDelay = 0.5f;

  // The new value of a switch pressed at `volume`: full turns off, off
  // turns full, anything between stays.
  static float Switched(float volume);

  // Shows the panel at `panelPath` (found even while inactive) and grows it
  // in through its fade; counts a press for the open-all rule.
  void OpenPanel(const std::string& panelPath);
  // Fades the panel at `dialogPath` out and hides it half a second later.
  void BackButton(const std::string& dialogPath);
  void SoundButton();
  void MusicButton();
  // Both volumes follow the sound volume's switch.
  void MusicAndSoundButton();
  // Opens the rate link: the remote value "feature_RateURL", else the
  // store's page of this game. The player counts as having rated only when
  // the link opened.
  void LikeButton();
  // Opens the page of our other games in the build's store.
  void MoreGamesButton();
  // Opens our social page.
  void FacebookButton();
  void ExitButton();

 protected:
  // Hides an "ExitButton" (there is no leaving on phones); tells the player
  // about a location that could not be opened.
  void Start() override;

 private:
  void PlayClick();
  // The volumes in force are applied and this button's mark redrawn.
  void ApplyVolumes();
  // Opens the link under the settings key `key`; `what` names it in the lines.
  void OpenSettingsLink(const std::string& key, const char* what);
  eng::Routine HideAfterFade(eng::Ref<eng::GameObject> dialog);
};

}  // namespace game
