/*
 * Decides whether a promotion is due, picks the game and runs the dialog for it. Start launches
 * ShowAfterSettle, which asks GetPackageID for a game (remote values first, then ChoosePromo) and
 * then either calls Show or switches the object off. The schedule lives in stored preferences, not
 * in the component: ChoosePromo writes TimeFromLastPromo and SessionsFromLastPromo, and Show adds
 * to OpenedPromoIDs. Outside the main menu, a path that shows no dialog must call
 * LetLaunchScreenGoOn itself, because otherwise only closing the dialog does so.
 */
#include "game/story/cross_promo_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/core/world.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/progress.h"
#include "game/core/sub_platform.h"
#include "game/core/tags_manager.h"
#include "game/story/gallery_games.h"
#include "game/story/load_scene_animation_controller.h"
#include "game/story/premenu_manager.h"
#include "game/ui/panel_fade_animation_script.h"

namespace game {

namespace {

// Strips spaces and tabs only, so a line break stays part of the text. The result is a view into
// the caller's characters and must not outlive them.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Joins messages with "; ". The text stays empty until the first problem, which is what
// GetPackageID tests before it logs.
void AddProblem(std::string& problems, const std::string& what) {
  if (!problems.empty()) problems += "; ";
  problems += what;
}

// A whole number: digits with an optional sign, nothing else.
template <typename T>
T ReadNumber(const std::optional<std::string>& value, const char* key, T fallback, std::string& problems) {
  // An unset or empty value is normal and gives the fallback without a message; only text that
  // fails to parse is reported.
  if (!value || value->empty()) return fallback;
  const std::string text(Trim(*value));
  if constexpr (std::is_same_v<T, int>) {
    int out = 0;
    if (eng::ParseInt(text, out)) return out;
  } else {
    float out = 0;
    // Infinity and NaN are refused even if they parse. With a NaN limit the comparison "hours <
    // hoursBetween" would be false each time, and the waiting period would vanish.
    if (eng::ParseFloat(text, out) && std::isfinite(out)) return out;
  }
  AddProblem(problems, fmt::format("{} \"{}\" is not a number, {} is used", key, *value, fallback));
  return fallback;
}

}  // namespace

// For example "a, b;,c," gives a, b and c: the empty parts between and after separators are
// dropped.
std::vector<std::string> SplitPromoIds(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  // The test is "<=" because a trailing separator leaves start equal to the size, where substr
  // still gives a valid empty part. After the last part end is the size, so start passes it and
  // the loop ends.
  while (start <= text.size()) {
    const size_t end = std::min(text.find_first_of(",;", start), text.size());
    const std::string_view part = Trim(text.substr(start, end - start));
    if (!part.empty()) out.emplace_back(part);
    start = end + 1;
  }
  return out;
}

bool PromoIdListed(std::string_view opened, std::string_view id) {
  const std::vector<std::string> ids = SplitPromoIds(opened);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Moving the ids one by one in stored order keeps that order at the end: a, b, c with "b,a,"
// stored becomes a, c, b and then c, b, a. Stored ids that are no longer offered are ignored.
std::vector<std::string> ArrangePromoIds(std::vector<std::string> ids, std::string_view opened) {
  for (const std::string& shown : SplitPromoIds(opened)) {
    auto it = std::find(ids.begin(), ids.end(), shown);
    if (it == ids.end()) continue;
    ids.erase(it);
    ids.push_back(shown);
  }
  return ids;
}

PromoRemoteValues PromoRemoteValues::Read(const std::function<std::optional<std::string>(const char*)>& lookup,
                                          const GalleryGames& known, std::string_view fallbackIds) {
  PromoRemoteValues v;
  v.startSession = ReadNumber(lookup(TAGsManager::promo_startPromoSessionCount),
                              TAGsManager::promo_startPromoSessionCount, kDefaultStartSession, v.problems);
  // Zero is accepted and switches the waiting off: ChoosePromo holds back only while both limits
  // are unmet, and a count of 0 is not below 0.
  v.sessionsBetween = ReadNumber(lookup(TAGsManager::promo_sessionsBetweenPromo),
                                 TAGsManager::promo_sessionsBetweenPromo, kDefaultSessionsBetween, v.problems);
  v.hoursBetween = ReadNumber(lookup(TAGsManager::promo_timeBetweenPromo), TAGsManager::promo_timeBetweenPromo,
                              static_cast<float>(kDefaultHoursBetween), v.problems);

  // Keeps the ids that have a gallery entry. Unknown ids are reported for the remote list only; in
  // the shipped list they are dropped silently.
  auto knownOnly = [&](std::string_view text, bool report) {
    std::vector<std::string> out;
    for (std::string& id : SplitPromoIds(text)) {
      if (known.EntryOf(id) < 0) {
        if (report) AddProblem(v.problems, fmt::format("{} names the unknown game \"{}\"", TAGsManager::promo_applicationIDForPromo, id));
        continue;
      }
      // The first mention wins. ArrangePromoIds moves just one copy of an id, so a duplicate could
      // leave a game shown before ahead of a new one.
      if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(std::move(id));
    }
    return out;
  };
  const std::optional<std::string> listed = lookup(TAGsManager::promo_applicationIDForPromo);
  // A value made only of separators and blanks, such as " , ;", counts as no list and is not
  // reported as a problem.
  if (!listed || SplitPromoIds(*listed).empty()) {
    v.ids = knownOnly(fallbackIds, false);  // no remote list: the shipped one
    return v;
  }
  v.ids = knownOnly(*listed, true);
  // The shipped list is filtered too, so ids can still end up empty; ChoosePromo then returns
  // nothing.
  if (v.ids.empty()) {
    AddProblem(v.problems, "no known game is left; the shipped list is used");
    v.ids = knownOnly(fallbackIds, false);
  }
  return v;
}

PromoRemoteValues PromoRemoteValues::Current() {
  AppController* app = AppController::Instance();
  const eng::Settings& settings = eng::Settings::Current();
  std::string fallback;
  // Each id gets a comma after it, the last one included; SplitPromoIds drops the empty part this
  // leaves.
  for (const std::string& id : settings.GetStringList("promoApplicationIds")) fallback += id + ",";
  // Without a controller each key reads as unset, so the default numbers and the shipped ids
  // apply.
  return Read([app](const char* key) { return app ? app->RemoteFeatureValue(key) : std::nullopt; },
              GalleryGames::FromSettings(settings), fallback);
}

bool IsAppInstalled(const std::string& packageId) {
  eng::LogDebug(" ********LaunchOtherApp ");
  // The running game counts as installed, so it is never promoted to itself even if a list names
  // it.
  if (packageId == eng::Services::device().PackageId()) return true;
  const std::vector<std::string> installed = eng::Settings::Current().GetStringList("installedPackageIds");
  return std::find(installed.begin(), installed.end(), packageId) != installed.end();
}

std::string PromoStoreLink(const std::string& packageId) {
  if (packageId.empty()) return "";
  AppController* app = AppController::Instance();
  // The controller's platform takes precedence; CurrentSubPlatform() is asked only when no
  // controller exists.
  return StoreAppLink(app ? app->subPlatform : CurrentSubPlatform(), packageId);
}

// First settles whether a promotion is due, then which game gets it. This is not a pure query: a
// refusal can raise the stored start count and a choice resets the schedule, so call it once for
// each start or map visit.
std::optional<std::string> ChoosePromo(const PromoRemoteValues& values, int sessionCount, bool isMainMenu,
                                       std::chrono::system_clock::time_point now,
                                       const std::function<bool(const std::string&)>& installed) {
  // The first call starts the clock, even on a start too early for a promotion, so the hours have
  // a date to be measured from.
  if (!pref::TimeFromLastPromo.Present()) pref::TimeFromLastPromo.Set(FormatLocalDateTime(now));
  const int start = values.startSession;
  // Leaves SessionsFromLastPromo alone, so starts before the first permitted one do not count
  // towards the interval.
  if (sessionCount < start && !isMainMenu) {
    eng::LogDebug("SessionCount < promo_startPromoSessionCount = {}", start);
    return std::nullopt;
  }
  eng::LogDebug("SessionCount > promo_startPromoSessionCount = {}", start);

  const std::string stored = pref::TimeFromLastPromo.Get();
  double hours = 0;
  if (std::optional<std::chrono::system_clock::time_point> last = ParseLocalDateTime(stored)) {
    // Fractions are kept: 90 minutes give 1.5. A clock set back gives negative hours, and then
    // only the count of starts can end the wait.
    hours = std::chrono::duration<double, std::ratio<3600>>(now - *last).count();
  } else {
    eng::LogDebug("TimeFromLastPromo \"{}\" does not read as a date; it counts as long ago", stored);
    // Equal to the limit, so the "less than" test below fails and the date no longer holds
    // anything back.
    hours = values.hoursBetween;
  }
  const int counted = pref::SessionsFromLastPromo.Get();
  // Reaching either limit ends the wait. With the defaults 2, 2 and 12, and all starts within
  // twelve hours: start 2 promotes and sets the count to 0, starts 3 and 4 raise it to 1 and 2,
  // and start 5 promotes again because 2 is not below 2.
  const bool tooSoon = counted < values.sessionsBetween && hours < values.hoursBetween;
  // The start equal to startSession passes even when tooSoon is set, since the clock may have
  // begun only one start earlier. The map gets no such exception and is held back below.
  if (tooSoon && sessionCount > start && !isMainMenu) {
    eng::LogDebug("{} = SessionsFromLastPromo ? promo_sessionsBetweenPromo = {}", counted, values.sessionsBetween);
    eng::LogDebug("{} = TimeFromLastPromo ? promo_timeBetweenPromo = {}", hours, values.hoursBetween);
    pref::SessionsFromLastPromo.Set(counted + 1);
    return std::nullopt;
  }
  // The map is visited many times a session: it keeps to the same starts
  // and hours, but a visit is no start, so it does not count one.
  if (isMainMenu && (sessionCount < start || tooSoon)) {
    eng::LogDebug("the map holds its promotion back: start {} of {}, {} = SessionsFromLastPromo, {} hours", sessionCount,
                  start, counted, hours);
    return std::nullopt;
  }

  const std::string opened = pref::OpenedPromoIDs.Get();
  const std::vector<std::string> ids = ArrangePromoIds(values.ids, opened);
  // Leaves without a reset, so the promotion stays due and the next start tries again.
  if (ids.empty()) return std::nullopt;
  eng::LogDebug("packageID.Length = {}; packageID : {}", ids.size(), fmt::join(ids, ","));

  // Called only once a game is chosen. If each candidate is installed the old date and count
  // remain, and the promotion stays due.
  auto resetTimer = [&] {
    pref::TimeFromLastPromo.Set(FormatLocalDateTime(now));
    pref::SessionsFromLastPromo.Set(0);
  };
  std::optional<std::string> fallback;
  // New games come before those already shown, so the first one not installed and not listed wins
  // at once. For c, b, a with "b,a," stored and c installed, b is remembered and returned after
  // the loop.
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::string& id = ids[i];
    if (installed(id)) {
      eng::LogDebug("packageID[{}] = {} has been already installed", i, id);
      continue;
    }
    if (!PromoIdListed(opened, id)) {
      eng::LogDebug("packageID[{}] = {} hasn't been shown before\nshow promo for {}", i, id, id);
      // OpenedPromoIDs is not written here; Show does that when the dialog really opens.
      resetTimer();
      return id;
    }
    eng::LogDebug("packageID[{}] = {} has been shown before", i, id);
    if (!fallback) fallback = id;
  }
  if (!fallback) return std::nullopt;
  eng::LogDebug("show promo for delayedID = {}", *fallback);
  resetTimer();
  return fallback;
}

void CrossPromoManager::DeclareFields(eng::FieldList<CrossPromoManager>& f) {
  f.Add("promoImage", &CrossPromoManager::promoImage)
      .Add("promoName", &CrossPromoManager::promoName)
      .Add("promoGraphics", &CrossPromoManager::promoGraphics);
}

void CrossPromoManager::DeclareOperations(eng::OperationList<CrossPromoManager>& op) {
  op.Add("PressCloseButton", &CrossPromoManager::PressCloseButton)
      .Add("PressPromoButton", &CrossPromoManager::PressPromoButton);
}

void CrossPromoManager::Describe(nlohmann::json& entry) const {
  entry["currentPromoID"] = currentPromoID_;
  entry["isMainMenu"] = isMainMenu_;
}

void CrossPromoManager::Start() { StartRoutine(ShowAfterSettle()); }

eng::Routine CrossPromoManager::ShowAfterSettle() {
  // The scene's other components settle first (the launch screen's timer, the map's buttons).
  co_await eng::WaitFixedUpdate();
  co_await eng::WaitFixedUpdate();
  // Must be set before GetPackageID, which passes it on to ChoosePromo.
  isMainMenu_ = world()->scenes().activeSceneName() == "MainMenu";
  // Tested before GetPackageID so that a start given to the panel neither uses up a promotion nor
  // changes the stored count.
  if (!isMainMenu_ && MoreGamesPanelShows()) {
    // One promotion a start: the panel's continue button starts the story.
    eng::LogDebug("CrossPromoManager on '{}': the more-games panel shows this start; no promotion",
                  gameObject()->Path());
    // No dialog will be closed on this path, so the launch screen has to be released here.
    LetLaunchScreenGoOn();
    gameObject()->SetActive(false);
    co_return;
  }
  if (!GetPackageID()) {
    if (!isMainMenu_) LetLaunchScreenGoOn();
    gameObject()->SetActive(false);
    co_return;
  }
  Show();
}

// Leaves currentPromoID_ empty when nothing is chosen. Without a controller the session count is
// 0. Each call runs the schedule in ChoosePromo and can change its stored values.
bool CrossPromoManager::GetPackageID() {
  const PromoRemoteValues values = PromoRemoteValues::Current();
  if (!values.problems.empty()) eng::LogDebug("CrossPromoManager on '{}': {}", gameObject()->Path(), values.problems);
  AppController* app = AppController::Instance();
  std::optional<std::string> id = ChoosePromo(values, app ? app->SessionCount() : 0, isMainMenu_,
                                              std::chrono::system_clock::now(), IsAppInstalled);
  currentPromoID_ = id.value_or("");
  return id.has_value();
}

// Needs the id that GetPackageID has just chosen.
void CrossPromoManager::Show() {
  shown_ = true;
  const std::string opened = pref::OpenedPromoIDs.Get();
  // The closing comma lets the next id be appended directly: "a," becomes "a,b,". A game shown
  // again is not added twice, so the list keeps the order of first showings.
  if (!PromoIdListed(opened, currentPromoID_)) pref::OpenedPromoIDs.Set(opened + currentPromoID_ + ",");
  const GalleryGames games = GalleryGames::FromSettings(eng::Settings::Current());
  // One index picks both picture and name, so promoGraphics has to follow the order of the
  // gallery's entry table.
  const int entry = games.EntryOf(currentPromoID_);
  if (eng::GameObject* image = promoImage.get()) {
    if (auto* picture = image->GetComponent<eng::UiImage>(); picture && entry >= 0 &&
                                                           entry < static_cast<int>(promoGraphics.size()))
      picture->SetPicture(promoGraphics[entry]);
    // The dialog body is reached through the picture, so it is switched on only when promoImage is
    // set.
    if (eng::GameObject* body = image->parent()) body->SetActive(true);
  } else {
    eng::LogDebug("CrossPromoManager on '{}': promoImage is not set; the dialog shows no picture", gameObject()->Path());
  }
  if (eng::GameObject* name = promoName.get())
    if (auto* text = name->GetComponent<eng::Text>()) text->SetText(GalleryGameName(games.NameKeyOf(entry)));
  if (auto* fade = gameObject()->GetComponent<PanelFadeAnimationScript>()) {
    fade->SetEnabled(true);
    fade->openPanel = true;
  }
}

void CrossPromoManager::PressCloseButton() {
  if (closing_) return;  // a second tap while it fades adds nothing
  // Never cleared again: a component closes its dialog once.
  closing_ = true;
  if (auto* fade = gameObject()->GetComponent<PanelFadeAnimationScript>()) fade->hidePanel = true;
  // Runs beside the fade and switches the object off after kCloseTime, whether or not a fade
  // script is present.
  StartRoutine(CloseRoutine());
  // The launch screen is released as the fade begins, not when it ends. In other scenes this is
  // skipped.
  if (world()->scenes().activeSceneIndex() == 0) LetLaunchScreenGoOn();
}

// False from the moment closing starts, so the back key no longer finds this dialog while it
// fades.
bool CrossPromoManager::IsOpenForBack() const {
  return shown_ && !closing_ && gameObject()->activeInHierarchy();
}

void CrossPromoManager::PressPromoButton() {
  // Keeps a second tap during the fade from opening the store page again.
  if (closing_) return;
  const std::string link = PromoStoreLink(currentPromoID_);
  eng::LogDebug("Open rate url: {}", link);
  // With no link nothing is opened, but the dialog still closes.
  if (!link.empty()) eng::Services::device().OpenLink(link);
  PressCloseButton();
}

eng::Routine CrossPromoManager::CloseRoutine() {
  co_await eng::WaitSeconds(kCloseTime);
  gameObject()->SetActive(false);
}

// Releases both the skip button's screen and the held story. Where a scene has neither, the loops
// find nothing and the call has no effect.
void CrossPromoManager::LetLaunchScreenGoOn() {
  for (PremenuManager* screen : world()->FindObjectsOfType<PremenuManager>()) screen->SetReadyToSkip(true);
  for (LoadSceneAnimationController* story : world()->FindObjectsOfType<LoadSceneAnimationController>())
    story->ReleaseHeldStory();
}

bool CrossPromoManager::MoreGamesPanelShows() const {
  // The panel must be active in the hierarchy: one that is switched on under an inactive parent
  // does not count.
  for (LoadSceneAnimationController* story : world()->FindObjectsOfType<LoadSceneAnimationController>())
    if (story->crossPromoPanel && story->crossPromoPanel->activeInHierarchy()) return true;
  return false;
}

}  // namespace game
