#include "game/core/app_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "engine/services/settings.h"


#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/prefs.h"
#include "engine/services/push.h"
#include "engine/services/services.h"
#include "engine/ui/event_system.h"
#include "engine/ui/outline.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "game/core/location_catalogue.h"
#include "game/core/sub_platform.h"
#include "game/core/tags_manager.h"
#include "game/ui/rate_panel_manager.h"

namespace game {
namespace {

constexpr const char* kFinalStoryMusic = "Sounds/finalscript";

std::string ClipName(eng::AudioSource* source) { return source ? source->clipName() : std::string(); }

std::shared_ptr<eng::SoundClip> LoadSound(const std::string& path) {
  eng::Resources* res = eng::Resources::Current();
  return res ? res->LoadSound(path) : nullptr;
}

// The music of the location at `index`, from the map file: "Sounds/" + its
// sound attribute without ".mp3". Nothing when the index holds no location
// or the map gives it no sound.
std::optional<std::string> LocationMusic(BuildIndex index) {
  const Location* location = LocationCatalogue::Current().At(index);
  if (!location || location->sound.empty()) return std::nullopt;
  std::string name = location->sound;
  for (size_t at = name.find(".mp3"); at != std::string::npos; at = name.find(".mp3", at)) name.erase(at, 4);
  return "Sounds/" + name;
}

}  // namespace

void AppController::DeclareFields(eng::FieldList<AppController>& f) {
  f.Add("ForceFirstLaunch", &AppController::ForceFirstLaunch)
      .AddEnum("subPlatform", &AppController::subPlatform,
               {{"GooglePlay", AndroidSubPlatform::GooglePlay},
                {"Amazon", AndroidSubPlatform::Amazon},
                {"AmazonUnderground", AndroidSubPlatform::AmazonUnderground},
                {"SamsungGalaxyApps", AndroidSubPlatform::SamsungGalaxyApps}})
      .Add("OpenAllLevels", &AppController::OpenAllLevels)
      .Add("RateDialogTemplate", &AppController::RateDialogTemplate)
      .Add("DialogTemplate", &AppController::DialogTemplate)
      .Add("hintBonusPanelTemplate", &AppController::hintBonusPanelTemplate);
}

void AppController::DeclareOperations(eng::OperationList<AppController>& op) {
  op.Add("MoveToLevel", &AppController::MoveToLevelWithoutAds)
      .Add("MoveToLevelWithAds", &AppController::MoveToLevelWithAds)
      .Add("CountTrickPress", &AppController::CountTrickPress)
      .Add("helperCallbackLoadLevel", &AppController::helperCallbackLoadLevel)
      .Add("cleanUps", &AppController::cleanUps)
      .Add("DebugChecks", &AppController::DebugChecks)
      .Add("TryRecolorTextMessage", &AppController::TryRecolorTextMessage)
      .Add("FixZooming", &AppController::FixZooming)
      .Add("TryToReZoom", &AppController::TryToReZoom);
}

// ------------------------------------------------------------------ life

void AppController::Awake() {
  // The launch scene opened again (a story screen opened with no move to
  // finish goes back to it) brings a second controller: the one that has
  // run since the start stays, and this copy goes with its object before it
  // counts a session or answers a move. Switched off first, the object's
  // later components (the language controller, the audio manager, the
  // music sources) never wake to take over from the running ones.
  if (AppController* running = Instance(); running && running != this) {
    duplicate_ = true;
    eng::LogDebug("LUMO AppController : a controller runs already; the launch scene's copy is destroyed");
    gameObject()->root()->SetActive(false);
    world()->Destroy(gameObject()->root());
    return;
  }
  if (ForceFirstLaunch) {
    eng::LogDebug("LUMO AppController : ForceFirstLaunch - userPrefs DeleteAll");
    eng::Services::prefs().DeleteAll();
    eng::Services::prefs().Save();
  }
  PublishInstance(this);
  // The launch scene holds this controller and the music sources, which
  // survive every load: loading it again would make a second controller,
  // count a second session and play a second tune. Whatever asks for it
  // gets the map, where the player was headed anyway; the map's tune is
  // the one the launch started, so it plays on alone.
  world()->scenes().RedirectLoads(SceneListLayout::kLaunch.value, SceneListLayout::kMainMenu.value);
  // The store flavour is a build setting; the scene's value serves builds
  // (and tests) without one.
  if (eng::Settings::Current().Has("subPlatform")) subPlatform = CurrentSubPlatform();
  FindOnObject<ScreenMetricsApi>(guiParams_);
  TAGsManager();
  AudioManager();
  ADsManager();
  SetSessionCount(SessionCount() + 1);
  // The scenes finished for the rate prompt count from each start.
  SetPlayedLevelsRateCount(0);
  // The notice also comes for the launch scene itself.
  Listen(world()->scenes().sceneLoaded, [this](eng::Scene& scene) { OnSceneWasLoaded(scene); });
  Listen(world()->scenes().sceneLoadFailed, [this](int index) { OnSceneLoadFailed(index); });
  eng::LogDebug("LUMO AppController : Awake end");
}

void AppController::Start() {
  if (duplicate_) return;
  eng::LogDebug("LUMO AppController : Start");
  world()->DontDestroyOnLoad(gameObject()->root());
  // Notifications that arrive in the foreground show as ordinary ones; the
  // desktop service has nothing to configure for that.
  eng::Ref<AppController> self(this);
  eng::Services::push().Init(pushAppIdSource ? pushAppIdSource() : eng::Settings::Current().GetString("pushAppId"),
                             [self](const eng::PushNotification& notification) {
                               if (AppController* c = self.get()) c->HandleNotificationOpened(notification);
                             });
}

void AppController::Update() {
  if (!duplicate_) checkAndroidButtonsPress();
}

void AppController::OnDestroy() {
  WithdrawInstance(this);
  world()->scenes().RedirectLoads(SceneListLayout::kLaunch.value, -1);
}

// -------------------------------------------------------------- managers

template <typename Api>
Api* AppController::FindOnObject(eng::Ref<eng::Component>& cache) {
  if (auto* known = dynamic_cast<Api*>(cache.get())) return known;
  cache = nullptr;
  if (!gameObject()) return nullptr;
  for (size_t i = 0; i < gameObject()->componentCount(); ++i) {
    eng::Component* c = gameObject()->GetComponentAt(i);
    if (auto* api = dynamic_cast<Api*>(c)) {
      cache = c;
      return api;
    }
  }
  return nullptr;
}

ScreenMetricsApi* AppController::GUIParams() {
  ScreenMetricsApi* metrics = FindOnObject<ScreenMetricsApi>(guiParams_);
  if (metrics) metrics->Recheck();
  return metrics;
}

AdsManagerApi* AppController::ADsManager() { return FindOnObject<AdsManagerApi>(adsManager_); }

MusicManagerApi* AppController::AudioManager() { return FindOnObject<MusicManagerApi>(audioManager_); }

game::TAGsManager* AppController::TAGsManager() {
  if (auto* known = dynamic_cast<game::TAGsManager*>(tagsManager_.get())) return known;
  game::TAGsManager* tags = gameObject() ? gameObject()->GetComponent<game::TAGsManager>() : nullptr;
  tagsManager_ = tags;
  return tags;
}

std::optional<std::string> AppController::RemoteValue(const std::string& key) {
  if (remoteValueForTests) return remoteValueForTests(key);
  if (game::TAGsManager* tags = TAGsManager()) return tags->getTAGsValue(key);
  return std::nullopt;
}

// ----------------------------------------------------------------- moves

void AppController::MoveToLevel(int levelNum, bool tryToShowAds) {
  if (loadSceneInProgress) return;
  eng::SceneManager& scenes = world()->scenes();
  const int count = scenes.sceneCountInBuildSettings();
  if (levelNum < 1 || levelNum > count) {
    // A button bound to a wrong index must not store it as progress.
    eng::LogError("LUMO AppController : MoveToLevel {} is outside the scene list (1 to {}); the move is ignored",
                  levelNum, count);
    return;
  }
  loadSceneInProgress = true;
  const int leaving = scenes.activeSceneIndex();

  ChooseMusic(levelNum, leaving, count);
  SetScenesPlayedFromLastAD(ScenesPlayedFromLastAD() + 1);
  levelToLoad = levelNum;

  // The bonus dialogs name the scene being left by its level number; a
  // missing remote value matches nothing.
  const std::string leavingLevel = std::to_string(LevelNumberOf(BuildIndex(leaving)).value);
  const bool dialogsOffered =
      subPlatform == AndroidSubPlatform::GooglePlay || subPlatform == AndroidSubPlatform::SamsungGalaxyApps;
  auto leavingMatches = [&](const char* key) {
    std::optional<std::string> value = RemoteValue(key);
    return value && *value == leavingLevel;
  };

  if (dialogsOffered && leavingMatches(game::TAGsManager::feature_ScenesWithHintDialog) &&
      !pref::isInstantHintBonusShown.Present()) {
    if (levelNum == 1 || lumoPlayer().FeatureFastHint() || world()->Find("InstantHintBonusDialog")) {
      StartLoad(levelNum);
      return;
    }
    if (ShowBonusDialog("InstantHintBonusDialog", "OpenInstantHintBonusDialog", pref::isInstantHintBonusShown,
                        leaving))
      return;
  } else if (dialogsOffered && leavingMatches(game::TAGsManager::feature_ScenesWithPhotoHintDialog) &&
             !pref::isPhotoHintBonusShown.Present()) {
    if (levelNum == 1 || world()->Find("PhotoHintBonusDialog")) {
      StartLoad(levelNum);
      return;
    }
    if (ShowBonusDialog("PhotoHintBonusDialog", "OpenPhotoHintBonusDialog", pref::isPhotoHintBonusShown, leaving))
      return;
  } else if (dialogsOffered && BuildIndex(leaving) == SceneListLayout(count).StoryScreen() &&
             !pref::isLastDialogShown.Present()) {
    eng::LogDebug("Want to show last dialog");
    if (world()->Find("LastDialog")) {
      eng::LogDebug("... but cant");
      StartLoad(levelNum);
      return;
    }
    eng::LogDebug("... and try it");
    if (ShowBonusDialog("LastDialog", "OpenLastDialog", pref::isLastDialogShown, leaving)) return;
  }
  ProceedWithMove(levelNum, tryToShowAds);
}

void AppController::ChooseMusic(int levelNum, int leaving, int count) {
  MusicManagerApi* music = AudioManager();
  if (!music) return;
  eng::AudioSource* background = music->BackgroundSource();
  eng::AudioSource* menu = music->MenuSource();
  const BuildIndex target(levelNum);
  if (target != SceneListLayout::kMainMenu || BuildIndex(leaving) == SceneListLayout::kLaunch) {
    if (target < SceneListLayout(count).StoryScreen()) {
      std::optional<std::string> path = LocationMusic(target);
      if (!path) return;
      pref::BackgroundSourceClip.Set(*path);
      if (background) background->SetClip(LoadSound(*path));
      // The same tune as the menu's plays on without a fade.
      if (ClipName(background) != ClipName(menu)) {
        eng::LogDebug("load music form {}", *path);
        music->fadeOut(menu, 1, 0);
        music->fadeIn(background, 2, 0);
      }
    } else {
      if (background) background->SetClip(LoadSound(kFinalStoryMusic));
      music->fadeIn(background, 1, 0);
    }
  } else if (background && background->clip() && ClipName(background) != ClipName(menu)) {
    music->fadeOut(background, 1, 0);
    music->fadeIn(menu, 2, 0);
  }
}

bool AppController::ShowBonusDialog(const std::string& name, const char* event, const IntPref& shownKey,
                                    int leaving) {
  // Without its template or canvas the dialog cannot appear; giving the
  // move up anyway would leave the player's tap without any answer.
  if (!hintBonusPanelTemplate) {
    eng::LogWarning("LUMO AppController : cannot show {} (hintBonusPanelTemplate is not set); the move goes on", name);
    return false;
  }
  if (!CreateBonusDialog(hintBonusPanelTemplate, name, event, shownKey, leaving)) return false;
  // The move is given up; the dialog's own buttons start the next one.
  loadSceneInProgress = false;
  return true;
}

eng::GameObject* AppController::CreateBonusDialog(const eng::TemplateRef& templ, const std::string& name,
                                                  const char* event, const IntPref& shownKey, int level) {
  eng::GameObject* canvas = world()->Find("DialogCanvas");
  if (!templ || !canvas) {
    eng::LogWarning("LUMO AppController : cannot show {} ({})", name,
                    !templ ? "no template is set" : "the scene has no DialogCanvas");
    return nullptr;
  }
  eng::GameObject* dialog = eng::Instantiate(templ, canvas);  // a missing file logs its line
  if (!dialog) return nullptr;
  dialog->SetName(name);
  dialog->rect().SetOffsetMin({0, 0});
  dialog->rect().SetOffsetMax({0, 0});
  dialog->rect().SetLocalScale({1, 1, 1});
  shownKey.Set(1);
  eng::Services::analytics().LogEvent(
      event, {{eng::kParameterLevelName, world()->scenes().activeSceneName()}, {eng::kParameterLevel, level}});
  return dialog;
}

void AppController::ProceedWithMove(int levelNum, bool tryToShowAds) {
  if (!tryToShowAds) {
    StartLoad(levelNum);
    return;
  }
  if (AdsManagerApi* ads = ADsManager()) {
    ads->LumoShowInterstitial();  // calls helperCallbackLoadLevel when done
    return;
  }
  // Nobody would ever call back: load at once so that the move cannot hang.
  eng::LogDebug("LUMO AppController : no ads manager, loading {} at once", levelNum);
  StartLoad(levelNum);
}

void AppController::StartLoad(int levelNum) {
  if (IsRoutineRunning(loadRoutine_)) {
    eng::LogDebug("LUMO AppController : a load is under way, {} is not loaded again", levelNum);
    return;
  }
  // A load from the ads manager's late callback is a move too: no other
  // move may start while it runs.
  loadSceneInProgress = true;
  loadRoutine_ = StartRoutine(SafeApplicationLoadLevel(levelNum));
  if (!loadRoutine_) loadSceneInProgress = false;  // the routine could not start (inactive object)
}

void AppController::helperCallbackLoadLevel() {
  eng::LogDebug("LUMO AppController : helperCallbackLoadLevel {}", levelToLoad);
  StartLoad(levelToLoad);
}

eng::Routine AppController::SafeApplicationLoadLevel(int levelNum) {
  if (auto* panel = world()->FindObjectOfType<HintPanelApi>())
    if (eng::GameObject* indicator = panel->activityIndicator()) indicator->SetActive(true);
  co_await eng::WaitSeconds(0.1f);
  eng::LogWarning("LUMO AppController : SafeApplicationLoadLevel {}", levelNum);

  eng::SceneManager& scenes = world()->scenes();
  const int count = scenes.sceneCountInBuildSettings();
  std::shared_ptr<eng::AsyncOperation> load;
  if (levelNum == 1) {
    load = scenes.LoadSceneAsync(1);
  } else if (levelNum != LastPlayedGameLevel() && levelNum == count) {
    eng::LogDebug("This was last playable level");
    load = scenes.LoadSceneAsync("MainMenu");
  } else if (levelNum != LastPlayedGameLevel()) {
    // The story screen plays this location's story, then opens levelToLoad.
    SetLastPlayedLevel(levelNum);
    load = scenes.LoadSceneAsync("LoadScreen");
  } else {
    load = scenes.LoadSceneAsync(levelNum);  // a replay skips the story
  }
  while (!load->isDone()) co_await eng::NextFrame();
  loadSceneInProgress = false;
}

// ----------------------------------------------------------- after loads

void AppController::OnSceneWasLoaded(eng::Scene& scene) {
  const int index = scene.buildIndex();
  const std::string& name = scene.name();
  const int count = world()->scenes().sceneCountInBuildSettings();
  const SceneListLayout layout(count);
  const bool location = layout.HoldsLocation(BuildIndex(index));
  eng::LogDebug("LUMO AppController : OnLevelWasLoaded - {}", index);

  eng::Services::analytics().LogStandardEvent(
      eng::StandardEvent::LevelStart, {{eng::kParameterLevel, index}, {"PassCount", pref::FindGame(index).Get()}});

  if (eng::GameObject* events = world()->Find("EventSystem"))
    if (auto* system = events->GetComponent<eng::EventSystem>()) system->pixelDragThreshold = 20;

  trickCounter = 0;
  if (index != 0) {
    OpenAllLevels = ShouldOpenAllLevels();
    eng::LogDebug("LUMO AppController : OnLevelWasLoaded | OpenAllLevels == {}", OpenAllLevels);
  }

  if (name == "MainMenu") {
    // A stored value no play can write (a damaged or edited store): the
    // buttons still follow the rule, so the first location always opens.
    if (const int maxPlayed = MaxPlayedLevel(); maxPlayed < 1 || maxPlayed > count - 1)
      eng::LogDebug("LUMO AppController : MaxPlayedLevel {} is outside 1..{}; {}", maxPlayed, count - 1,
                    maxPlayed < 1 ? "only the first location is open" : "every location is open");
    // The map opens scrolled to the location played last.
    if (eng::GameObject* view = world()->Find("SelectLevelScrollView"))
      if (auto* scroll = view->GetComponent<eng::ScrollRect>())
        if (eng::Scrollbar* bar = scroll->horizontalScrollbar.get()) {
          const float span = static_cast<float>(layout.LocationPlaces() - 1);
          const float place = static_cast<float>(SceneListLayout::PlaceOf(BuildIndex(LastPlayedGameLevel())));
          bar->SetValue(span > 0 ? eng::Clamp01(place / span) : 0.0f);
        }
  } else if (location) {
    SetFoundStandItem(0);
    SetLastPlayedLevel(index);
    SetLastPlayedGameLevel(index);
    SetMaxPlayedLevel(index);  // only ever goes up
  }

  if (name == "northAmerica") {
    if (!pref::ZoomInfoWasShown.Present()) {
      // Taps while the zoom tip shows are not wrong taps.
      for (TapCountingApi* counting : world()->FindObjectsOfType<TapCountingApi>())
        counting->SetIgnoreClickCounting(true);
      pref::ZoomInfoWasShown.Set(1);
    } else if (eng::GameObject* tip = world()->Find("ZoomInfoPanel")) {
      tip->SetActive(false);
    }
  }

  AdsManagerApi* ads = ADsManager();
  if (location && ads) {
    ads->RequestInterstitialHighAd();
    ads->RequestRewardedVideo();
  } else if (ads && index != 0) {
    eng::LogDebug("LUMO AppController : no ADs need to load");
  }

  TryRecolorTextMessage();
  FixZooming();
  ScreenMetricsApi* metrics = GUIParams();
  if (!metrics || !metrics->IsTablet()) TryToReZoom();

  cleanUps();
}

void AppController::OnSceneLoadFailed(int index) {
  eng::SceneManager& scenes = world()->scenes();
  const int count = scenes.sceneCountInBuildSettings();
  const std::string name = index >= 0 && index < count ? scenes.buildList()[index].name : std::string("?");
  // Whatever move asked for the scene is over.
  StopRoutine(loadRoutine_);
  loadSceneInProgress = false;
  const int map = SceneListLayout::kMainMenu.value;
  if (index == map) {
    eng::LogError("LUMO AppController : '{}' cannot be opened; the game stays on '{}'", name,
                  scenes.activeSceneName());
    return;
  }
  eng::LogError("LUMO AppController : '{}' cannot be opened; back to the map", name);
  notice_ = fmt::format("{} could not be opened. Please choose another location.",
                        SceneListLayout(count).HoldsLocation(BuildIndex(index))
                            ? GetLevelNameByIndex(LevelNumberOf(BuildIndex(index)).value)
                            : name);
  // The map's tune comes back as on any move to the map.
  ChooseMusic(map, scenes.activeSceneIndex(), count);
  levelToLoad = map;
  StartLoad(map);
}

// ------------------------------------------------------------- the rest

bool AppController::ShouldOpenAllLevels() {
  if (OpenAllLevels) return true;
  std::optional<std::string> remote = RemoteValue(game::TAGsManager::openAllScenes);
  return remote && *remote == "YES";
}

void AppController::CountTrickPress() {
  ++trickCounter;
  if (trickCounter > 4) {
    eng::LogWarning("All levels are opened now");
    OpenAllLevels = true;
  }
}

std::string AppController::GetLevelNameByIndex(int index) {
  const LocationCatalogue& catalogue = LocationCatalogue::Current();
  if (const Location* location = catalogue.At(LevelNumber(index))) return location->name;
  return catalogue.empty() ? std::string() : catalogue.locations().front().name;
}

void AppController::FixZooming() {
  eng::GameObject* canvas = world()->Find("LevelCanvas");
  eng::ScrollRect* scroll = canvas ? canvas->GetComponentInChildren<eng::ScrollRect>(true) : nullptr;
  if (!scroll) return;
  scroll->movementType = eng::MovementType::Clamped;
  scroll->inertia = true;
  scroll->decelerationRate = 0.02f;
}

void AppController::TryRecolorTextMessage() {
  const eng::GameObject* screen = world()->Find("FirstScreen");
  const eng::GameObject* down = screen ? screen->Find("Down") : nullptr;
  eng::Text* text = down ? down->GetComponentInChildren<eng::Text>() : nullptr;
  if (!text) return;
  if (ScreenMetricsApi* metrics = GUIParams())
    if (std::optional<eng::Color> color = metrics->DefaultTextColor()) text->color = *color;
  text->bestFit = true;
  text->minSize = 10;
  text->maxSize = 40;
  text->verticalOverflow = eng::VerticalOverflow::Truncate;
  auto* outline = text->gameObject()->GetComponent<eng::Outline>();
  if (!outline) outline = text->gameObject()->AddComponent<eng::Outline>();
  outline->effectColor = eng::Color{0, 0, 0, 0.5f};
  outline->effectDistance = 1;
}

void AppController::TryToReZoom() {
  eng::GameObject* canvas = world()->Find("LevelCanvas");
  PictureZoomApi* zoom = canvas ? canvas->GetComponent<PictureZoomApi>() : nullptr;
  if (!zoom) return;
  // Without the screen metrics the phones' initial zoom keeps its default.
  ScreenMetricsApi* metrics = GUIParams();
  zoom->SetScaleFactor(metrics ? metrics->PhoneInitialZoom() : ScreenMetricsApi::kDefaultPhoneInitialZoom);
}

bool AppController::ShowHintForLevel(const std::string& levelName) {
  return std::find(HideHintList.begin(), HideHintList.end(), levelName) == HideHintList.end();
}

void AppController::IgnoreClicking(bool value) {
  eng::World* world = eng::World::Current();
  if (!world) return;
  for (TapCountingApi* counting : world->FindObjectsOfType<TapCountingApi>(true)) {
    eng::LogDebug("Ignore Clicking {}: {}", counting->CountingName(), value);
    counting->SetIgnoreClickCounting(value);
  }
}

bool AppController::DisplayDialog(const std::string& title, const std::string& info) {
  eng::GameObject* canvas = world()->Find("DialogCanvas");
  const char* fault = !DialogTemplate ? "DialogTemplate is not set"
                      : !canvas       ? "the scene has no DialogCanvas"
                      : title.empty() && info.empty() ? "both keys are empty"
                                                      : nullptr;
  if (fault) {
    eng::LogWarning("LUMO AppController : DisplayDialog('{}', '{}') shows nothing: {}", title, info, fault);
    return false;
  }
  // A message while one shows replaces it: two dialogs stacked would need
  // two OKs, and the later message answers what the player did last.
  for (size_t i = 0; i < canvas->childCount(); ++i) {
    eng::GameObject* child = canvas->GetChild(i);
    auto* open = child->name() == "Dialog" && !child->destroyPending() ? child->GetComponent<MessageDialogApi>()
                                                                      : nullptr;
    if (!open) continue;
    open->SetDialog(title, info);
    open->Reopen();
    return true;
  }
  eng::GameObject* dialog = eng::Instantiate(DialogTemplate, canvas);  // a missing file logs its line
  if (!dialog) return false;
  dialog->SetName("Dialog");
  dialog->rect().SetLocalPosition({0, 0, 0});
  dialog->rect().SetOffsetMin({0, 0});
  dialog->rect().SetOffsetMax({0, 0});
  dialog->rect().SetLocalScale({1, 1, 1});
  auto* message = dialog->GetComponent<MessageDialogApi>();
  if (!message) {
    eng::LogWarning("LUMO AppController : DisplayDialog: the template '{}' has no message dialog component",
                    DialogTemplate.path);
    world()->Destroy(dialog);
    return false;
  }
  message->SetDialog(title, info);
  return true;
}

int AppController::RateThreshold() {
  constexpr int kFallback = 3;
  const std::string value = RemoteValue(game::TAGsManager::feature_ScenesBetweenRateDialog).value_or("");
  int parsed = 0;
  const char* end = value.data() + value.size();
  const auto [at, error] = std::from_chars(value.data(), end, parsed);
  // Zero or less would open the prompt after every scene, at once again
  // after the reset: it is treated as a value that did not come.
  if (value.empty() || error != std::errc() || at != end || parsed < 1) {
    eng::LogDebug("LUMO AppController : CheckRateDialog | feature_ScenesBetweenRateDialog is empty ('{}'); {} is used",
                  value, kFallback);
    return kFallback;
  }
  return parsed;
}

std::string AppController::RateLink() {
  std::string link = RemoteValue(game::TAGsManager::feature_RateURL).value_or("");
  if (link.empty()) link = StoreAppLink(subPlatform, eng::Services::device().PackageId());
  return link;
}

void AppController::CheckRateDialog() {
  eng::LogDebug("LUMO AppController : CheckRateDialog");
  if (PlayerRatedGame() == 0 && PlayedLevelsRateCount() >= RateThreshold()) OpenRatePrompt();
  eng::LogDebug("LUMO AppController : CheckRateDialog - return");
}

void AppController::OpenRatePrompt() {
  eng::GameObject* canvas = world()->Find("DialogCanvas");
  if (!canvas || !RateDialogTemplate) {
    eng::LogDebug("LUMO AppController : CheckRateDialog - no {} here; the prompt waits for the next finished scene",
                  !canvas ? "DialogCanvas" : "RateDialogTemplate");
    return;
  }
  eng::LogDebug("LUMO AppController : CheckRateDialog - Open");
  eng::GameObject* dialog = canvas->Find("RateDialog");
  if (!dialog) {
    dialog = eng::Instantiate(RateDialogTemplate, canvas);  // a missing file logs its line
    if (!dialog) return;
    dialog->SetName("RateDialog");
    dialog->rect().SetAnchorMin({0, 0});
    dialog->rect().SetAnchorMax({1, 1});
    dialog->rect().SetPivot({0.5f, 0.5f});
    dialog->rect().SetOffsetMin({0, 0});
    dialog->rect().SetOffsetMax({0, 0});
  }
  auto* prompt = dialog->GetComponent<RatePanelManager>();
  if (!prompt) {
    eng::LogWarning("LUMO AppController : CheckRateDialog: the template '{}' has no rate panel component",
                    RateDialogTemplate.path);
    world()->Destroy(dialog);
    return;
  }
  SetPlayedLevelsRateCount(0);
  prompt->OpenRateDialog();
}

void AppController::cleanUps() {
  SetScoreValue(0);
  SetScoreMultiplierValue(1);
}

void AppController::HandleNotificationOpened(const eng::PushNotification&) {}

}  // namespace game
