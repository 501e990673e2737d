// The promotion dialog: at the start of the game and on the map it offers
// one of our other games that the device does not have, on a schedule of
// application starts and hours set by remote values.
//
// The schedule (ChoosePromo): nothing before the start "promo_startPromoSessionCount";
// at that start a promotion; after it one only once "promo_sessionsBetweenPromo"
// starts or "promo_timeBetweenPromo" hours have passed since the last one (the
// start counter grows by one each time it holds back). The map keeps to the
// same starts and hours (a promotion on every visit would wear the player
// out) without counting its visits as starts. Games promoted before go last,
// in the order they were first promoted; installed games are skipped.
//
// In the launch scene the dialog stands before the intro story: the story
// starts when it closes or stays hidden, and on a start that shows the
// more-games panel it stays out (one promotion per start).
//
// Bad remote values never stop the game: a number that does not read, or an
// id the gallery tables do not know (we could not show its picture or name),
// falls back to the shipped default with one debug line. A stored date that
// no longer reads counts as long ago. What was promoted is remembered as
// whole ids, so an id that is part of a longer one is still remembered.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace game {

struct GalleryGames;

// The promotion's remote values, read and checked.
struct PromoRemoteValues {
  static constexpr int kDefaultStartSession = 2;
  static constexpr int kDefaultSessionsBetween = 2;
  static constexpr double kDefaultHoursBetween = 12;

  int startSession = kDefaultStartSession;
  int sessionsBetween = kDefaultSessionsBetween;
  double hoursBetween = kDefaultHoursBetween;
  std::vector<std::string> ids;  // known games only, in the listed order
  // What was wrong, for one debug line; empty when nothing was.
  std::string problems;

  // `lookup` answers a remote key (nothing when unset); `fallbackIds` is the
  // shipped list, used when the remote one names no known game.
  static PromoRemoteValues Read(const std::function<std::optional<std::string>(const char*)>& lookup,
                                const GalleryGames& known, std::string_view fallbackIds);
  // The running game's: the application controller's values, the settings' tables.
  static PromoRemoteValues Current();
};

// Ids separated by commas or semicolons, trimmed, without empty parts.
std::vector<std::string> SplitPromoIds(std::string_view text);
// `ids` with those in `opened` (the stored "OpenedPromoIDs") moved to the end
// in the order they were first promoted.
std::vector<std::string> ArrangePromoIds(std::vector<std::string> ids, std::string_view opened);
// Whether the stored list `opened` holds `id` as a whole id.
bool PromoIdListed(std::string_view opened, std::string_view id);

// Whether the game `packageId` is on this device: this game itself, or one
// the settings' "installedPackageIds" list (the desktop has no package manager).
bool IsAppInstalled(const std::string& packageId);

// The store page of our game `packageId` in the build's store; "" for no id.
std::string PromoStoreLink(const std::string& packageId);

// Decides on one promotion and keeps the schedule's stored values
// ("TimeFromLastPromo", "SessionsFromLastPromo") up to date; the chosen id,
// or nothing. `sessionCount` is the application starts so far.
std::optional<std::string> ChoosePromo(const PromoRemoteValues& values, int sessionCount, bool isMainMenu,
                                       std::chrono::system_clock::time_point now,
                                       const std::function<bool(const std::string&)>& installed);

class CrossPromoManager : public eng::Component, public BackClosableDialogApi {
  HA_COMPONENT(CrossPromoManager)
 public:
  // Scene fields: the game's picture (its parent is the dialog body,
  // inactive until a game is chosen), the text that names the game, and the
  // pictures of the gallery's games in the order of its entry table.
  eng::Ref<eng::GameObject> promoImage;
  eng::Ref<eng::GameObject> promoName;
  std::vector<std::string> promoGraphics;

  // Game seconds the dialog takes to fade out when closed.
  static constexpr float kCloseTime = 0.5f;

  static void DeclareFields(eng::FieldList<CrossPromoManager>& f);
  // "PressCloseButton", "PressPromoButton" for the dialog's buttons.
  static void DeclareOperations(eng::OperationList<CrossPromoManager>& op);
  void Describe(nlohmann::json& entry) const override;

  void PressCloseButton();

  // BackClosableDialogApi: the back key closes it as its "Later" does.
  void CloseDialog() override { PressCloseButton(); }
  bool IsOpenForBack() const override;
  // Opens the store page of the game shown, then closes.
  void PressPromoButton();
  // Chooses the game to show (see ChoosePromo); true when there is one.
  bool GetPackageID();
  const std::string& currentPromoID() const { return currentPromoID_; }

 protected:
  void Start() override;

 private:
  eng::Routine ShowAfterSettle();
  eng::Routine CloseRoutine();
  void Show();
  void LetLaunchScreenGoOn();
  bool MoreGamesPanelShows() const;

  std::string currentPromoID_;
  bool isMainMenu_ = false;
  bool closing_ = false;
  bool shown_ = false;  // a game was chosen and the dialog is up
};

}  // namespace game
