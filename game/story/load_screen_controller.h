// The newspaper load screen: a simpler story screen that shows one
// translated story text over a newspaper picture and then opens the
// location the player chose, after a tap or by itself after 20 seconds.
//
// L is the application controller's LevelToLoad, the build index the move
// that opened this screen aims at. The text is the key "Level" + (L - 2) +
// "text" (the first location, L = 2, tells "Level0text"). After the final
// location L is this screen's own index (or the last of the list): the text
// is "common_message_end" and the screen leads to the main menu. A tap on
// that final screen goes through the controller (MoveToLevel(1), which also
// brings the menu's music back); every other way out switches the scene
// directly, as the controller's move has already ended.
//
// The screen moves once. A tap decides in the per-frame update: it plays
// the click on the screen's own sound source at the player's sound volume,
// stops the timers, starts the picture's "hideNewspaper" animation and
// moves in the same frame; nothing after that moves again.
//
// Without an application controller (the scene file opened on its own)
// or with an L that names no location, the screen tells the first
// location's story and opens it, with one line saying why.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace game {

class LoadScreenController : public eng::Component {
  HA_COMPONENT(LoadScreenController)
 public:
  // Game seconds (scaled time): taps count after kSkipDelay; the screen
  // moves on by itself kAutoAdvance after it was created.
  static constexpr float kSkipDelay = 2;
  static constexpr float kAutoAdvance = 20;
  // The animator trigger that takes the newspaper away after a tap.
  static constexpr const char* kHideTrigger = "hideNewspaper";

  // Scene fields: the newspaper picture with its animator, and the object
  // whose text element shows the story.
  eng::Ref<eng::GameObject> image;
  eng::Ref<eng::GameObject> storyText;
  // The text element of storyText, found when the screen is created.
  eng::Ref<eng::Text> textScript;
  // The player has tapped (the one tap that counts).
  bool press = false;
  // Taps count from now on.
  bool readyToSkip = false;

  static void DeclareFields(eng::FieldList<LoadScreenController>& f);
  void Describe(nlohmann::json& entry) const override;

  // The build index the screen leads to, and whether that is the main menu
  // (after the final story); fixed when the screen is created.
  int Target() const { return target_; }
  bool LeadsToMenu() const { return toMenu_; }
  // The localisation key of the story shown.
  const std::string& StoryKey() const { return storyKey_; }
  // Whether the screen has made its move.
  bool HasMoved() const { return moved_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Fixes the target and the story key from LevelToLoad and the scene list.
  void ChooseWay();
  void ShowStory();
  void PlayClick();
  // The one move of this screen; later calls do nothing. `byTap` picks the
  // menu move of the final story (through the controller, or direct).
  void Leave(bool byTap);
  eng::Routine EnableSkipAfterDelay();
  eng::Routine AutoAdvance();

  int target_ = -1;
  bool toMenu_ = false;
  bool moved_ = false;
  std::string storyKey_;
};

}  // namespace game
