// The bonus dialog: it promotes one of our other games that this device
// does not have and, when the player follows its store link, grants the
// instant hint (the lasting fast recharge) or 10 preview hints.
//
// It is made from a template under "DialogCanvas" by the application
// controller in place of a move, or by the suggest dialog's "later", and
// sets itself up on its first frame. A game already followed for a reward
// ("DownloadedGamesID") or installed is never promoted; with no game left
// the dialog ends itself at once (moving on when it came over the end
// screen). The reward needs the store page to have opened: without the
// internet, or when the link does not open, the player is told and nothing
// is granted or recorded, so the game may be offered again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace eng {
class Text;
}

namespace game {

class HintBonusPanelManager : public eng::Component, public BackClosableDialogApi {
  HA_COMPONENT(HintBonusPanelManager)
 public:
  enum class BonusKind { None, InstantHint, PreviewHints };

  // Scene values of the template.
  eng::Ref<eng::GameObject> titleText;
  eng::Ref<eng::GameObject> description1Text;
  eng::Ref<eng::GameObject> iconImage;
  std::vector<std::string> iconSprites;  // one picture per gallery entry
  bool showInstantHintBonusDialog = false;
  bool showPhotoHintBonusDialog = false;

  // Preview hints granted by a followed link.
  static constexpr int kPreviewHintsGranted = 10;

  static void DeclareFields(eng::FieldList<HintBonusPanelManager>& f);
  // "DownloadButton", "NoButton", "CloseButton", for the buttons.
  static void DeclareOperations(eng::OperationList<HintBonusPanelManager>& op);

  // Follows the store link of the promoted game and grants the bonus, then ends.
  void DownloadButton();
  // Moves on to the next scene.
  void NoButton();
  // Counts wrong taps again and destroys the dialog; in the last scene it
  // loads the map first.
  void CloseButton();

  // BackClosableDialogApi: the back key closes it as its "No, thanks" does.
  void CloseDialog() override { CloseButton(); }
  bool IsOpenForBack() const override { return !ended_ && gameObject()->activeInHierarchy(); }

  // The game promoted (its package id), or nothing.
  const std::optional<std::string>& currentPromoID() const { return currentPromoID_; }
  BonusKind kind() const { return kind_; }
  bool isEndscreenDialog() const { return isEndscreenDialog_; }
  // The title text key of the promoted game.
  std::string GetCurrentGameName() const;
  // Fixed identifier of `kind` for the analytics events.
  static const char* KindId(BonusKind kind);

 protected:
  void Start() override;

 private:
  void Setup();
  void SetupPromoGraphics();
  void SetText(const eng::Ref<eng::GameObject>& object, const std::string& key);
  void End();

  std::optional<std::string> currentPromoID_;
  BonusKind kind_ = BonusKind::None;
  bool isEndscreenDialog_ = false;
  bool loadSceneInProgress_ = false;
  bool ended_ = false;
};

}  // namespace game
