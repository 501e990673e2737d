// A location's button on the map ("Level" + N + "Button", N = 1 ... the
// number of locations; it opens the scene of build index N + 1).
//
// When the scene starts the button decides once whether its location is
// closed: every location after the first stays closed until a scene of its
// index or a higher one has been played (MaxPlayedLevel). It shows the lock
// while closed, the highlight on the location played last, and on an open
// location the badge with the items not yet played ("?" before the first
// play) and the stars earned so far. The open-all rule may open a closed
// button during the scene, never the other way round.
//
// A tap on a closed location shows the "locked" message and stays; a tap on
// an open one shows the spinner and moves through the application
// controller, which takes one move at a time.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/operations.h"

namespace eng {
class GameObject;
class UiImage;
}  // namespace eng

namespace game {

class SelectLevel : public eng::Component {
  HA_COMPONENT(SelectLevel)
 public:
  // Scene fields: "whiteBackground", "lockImage" (both optional), "countText"
  // (an object with a text element; its parent is the badge),
  // "activityIndicator", and "starsImage" (optional; shows one, two or
  // three stars).
  static void DeclareFields(eng::FieldList<SelectLevel>& f);
  // "OpenSelectedLevel", bound to the button.
  static void DeclareOperations(eng::OperationList<SelectLevel>& op);
  void Describe(nlohmann::json& entry) const override;

  eng::Ref<eng::GameObject> whiteBackground;
  eng::Ref<eng::GameObject> lockImage;
  eng::Ref<eng::GameObject> countText;
  eng::Ref<eng::GameObject> activityIndicator;
  eng::Ref<eng::UiImage> starsImage;

  // The badge's text for a location: "?" when it was never played (-1),
  // else the items not yet played, never below 0.
  static std::string BadgeText(int maxPlayedItems, int playedItems);
  // The picture of `stars` stars (1..3, more count as 3); empty for none.
  static std::string StarsPicture(int stars);

  // Whether the location cannot be opened now.
  bool levelIsClosed() const { return levelIsClosed_; }
  // N, from the object's name; 0 when the name holds no number.
  int currentLevelNumber() const { return currentLevelNumber_; }

  // The tap: the "locked" message on a closed location, else the move.
  void OpenSelectedLevel();

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override { StopAllRoutines(); }

 private:
  void ShowClosed(bool closed);
  void FillBadge();

  int currentLevelNumber_ = 0;
  bool levelIsClosed_ = true;
};

}  // namespace game
