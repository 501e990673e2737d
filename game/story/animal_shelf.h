// The animal collection: a shelf of every gallery animal, where the ones the
// player has found show their picture and open a short article, and the
// others stay greyed silhouettes.
//
// Each shelf place carries a StandItemManager; it reads the progress store
// once, when the scene starts, so an animal found in a location shows the
// next time the shelf's scene starts and the shelf never changes under the
// player's eyes. Each article carries an AnimalArticleManager that fills its
// text when it starts and opens its web address (a localised text) through
// the device's link opener. AnimalShelf, on the panel's root, owns the
// panel's opening and closing and which article is shown; the shelf's
// buttons reach it through its verbs.
//
// Content faults (a picture that does not load, a key the text table lacks,
// an article the panel does not hold) write one debug line and leave the
// shelf drawing: an empty text, a place without its picture.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace game {

// One place on the shelf.
class StandItemManager : public eng::Component {
  HA_COMPONENT(StandItemManager)
 public:
  // Shown once the animal is found (its picture and button).
  eng::Ref<eng::GameObject> unlockItem;
  // The animal's picture name, as the find scenes record it.
  std::string key;

  // Scene fields: unlockItem, key.
  static void DeclareFields(eng::FieldList<StandItemManager>& f);
  void Describe(nlohmann::json& entry) const override;

  // Whether the progress store records the animal as found.
  bool Found() const;

 protected:
  void Start() override;
};

// One article about an animal.
class AnimalArticleManager : public eng::Component {
  HA_COMPONENT(AnimalArticleManager)
 public:
  eng::Ref<eng::GameObject> iconImage;
  // Localisation keys of the description and of the web address.
  std::string text;
  std::string url;
  eng::Ref<eng::GameObject> descriptionText;

  // Scene fields: iconImage, text, url, descriptionText.
  static void DeclareFields(eng::FieldList<AnimalArticleManager>& f);
  // "OnArticleClick", for the article's button.
  static void DeclareOperations(eng::OperationList<AnimalArticleManager>& op);

  // Opens the article's web address; a missing address opens nothing.
  void OnArticleClick();
  // The localised text of `url`; empty (with one debug line) when the table lacks it.
  std::string Address() const;

 protected:
  void Start() override;
};

// The shelf panel's owner, on its root (beside its PanelFadeAnimationScript).
class AnimalShelf : public eng::Component, public BackClosableDialogApi {
  HA_COMPONENT(AnimalShelf)
 public:
  // What covers the shelf while an article shows (its back button, its
  // backdrop), and below it the holder of one article object per animal,
  // named "Article_" + key.
  eng::Ref<eng::GameObject> articleView;
  eng::Ref<eng::GameObject> articles;

  static void DeclareFields(eng::FieldList<AnimalShelf>& f);
  // "Open", "Close", "OpenArticle"(key), "CloseArticle", for buttons.
  static void DeclareOperations(eng::OperationList<AnimalShelf>& op);
  void Describe(nlohmann::json& entry) const override;

  // Activates the panel and grows it in. A panel active when its scene
  // starts opens by itself; one placed inactive opens through this verb.
  void Open();
  // Fades the panel out, then deactivates it.
  void Close();
  // Shows the article of the animal `key` in place of the shelf; an animal
  // the shelf shows as a silhouette, or one without an article, shows none.
  void OpenArticle(const std::string& key);
  // Back from the article to the shelf.
  void CloseArticle();
  // The key of the article shown; empty when the shelf shows.
  const std::string& shownArticle() const { return shown_; }
  // BackClosableDialogApi: the back key leaves an article for the shelf,
  // and the shelf for the map, as their back buttons do.
  void CloseDialog() override;
  bool IsOpenForBack() const override;

 protected:
  void Start() override;

 private:
  eng::Routine DeactivateWhenFaded();
  eng::RoutineHandle closing_;
  std::string shown_;
};

// The localised text of `key`, or "" with one debug line naming `what` and
// `owner` when the text table lacks the key (so no key reaches the screen).
std::string ShelfText(const std::string& key, const char* what, const eng::GameObject* owner);

}  // namespace game
