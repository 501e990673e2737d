/*
 * Runs the game from start-up to shutdown, in a window or headless. Run calls Start, which sets up
 * services, platform, resources and world so that each finds what it needs, then enters RunWindow
 * or RunHeadless and ends in Shutdown. Both loops go through Frame: it polls the platform for
 * events, Feed passes them on, and the world's tick updates and draws. Script commands become
 * frames with injected events, and the monkey sends its own commands down the same path. Services,
 * settings and resources are published through global pointers, which have to be cleared before
 * the objects owned here go away.
 */
#include "engine/app/application.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/app/dump.h"
#include "engine/app/monkey.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/screen.h"
#include "engine/core/signal.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "engine/resources/resources.h"
#include "engine/services/analytics.h"
#include "engine/services/data_folder.h"
#include "engine/services/device.h"
#include "engine/services/http_remote_config.h"
#include "engine/services/local_ads.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "engine/services/table_localisation.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {
namespace {

// The build list: assets/scenes/build.xml, one <scene name=".." path=".."/> per build index.
std::vector<SceneEntry> ReadBuildList(Resources& res) {
  auto text = res.LoadText("scenes/build");
  if (!text) {
    LogError("scenes/build.xml: the scene list is missing; nothing can load");
    // An empty list does not end the start here: OpenScene then finds no name or index in it,
    // while a name with a '/' is still tried as a file.
    return {};
  }
  return ParseBuildList(*text, "scenes/build.xml");
}

constexpr int kDefaultRemoteTimeoutSeconds = 10;

// glibc keeps the heap a scene's pictures leave behind for later use, so the
// resident memory would stay at the old scene's size; after the cache sweep
// it is handed back. Other C libraries return large blocks on their own.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// The remote values service the settings name; nullptr (the built-in values
// only) when they name none.
std::unique_ptr<RemoteConfig> MakeRemoteConfig(const Settings& settings) {
  std::string url = settings.GetString("remoteConfig.url");
  if (url.empty()) {
    LogInfo("settings: no remoteConfig.url; the game uses its built-in values");
    return nullptr;
  }
  int timeout = settings.GetInt("remoteConfig.timeoutSeconds", kDefaultRemoteTimeoutSeconds);
  // Zero and negative values are replaced rather than passed on, so the options below always carry
  // a positive timeout.
  if (timeout <= 0) {
    LogWarning("settings: remoteConfig.timeoutSeconds {} is not positive; using {}", timeout,
               kDefaultRemoteTimeoutSeconds);
    timeout = kDefaultRemoteTimeoutSeconds;
  }
  HttpRemoteConfigOptions options;
  options.url = url;
  options.timeout = std::chrono::seconds(timeout);
  options.baseDir = HA_ASSET_DIR;
  return std::make_unique<HttpRemoteConfig>(options);
}

}  // namespace

Application::Application(Options options) : options_(std::move(options)) {
  // The fixed step of headless runs: 50 fps gives 0.02 seconds. A window run measures real time
  // instead and does not use it.
  frameDt_ = 1.0 / options_.fps;
}

Application::~Application() {
  // Does nothing if Run has already shut down, since started_ is false by then.
  Shutdown();
  // A start that failed half way never reached Shutdown's reset: leave no
  // service pointing into this application.
  if (remoteConfig_ && &Services::remoteConfig() == remoteConfig_.get()) Services::SetRemoteConfig(nullptr);
  // The address is compared so that a service some other owner has installed since is left in
  // place. After a Shutdown that did its work ads_ is null and the test stops at its first half.
  if (ads_ && &Services::ads() == ads_.get()) Services::SetAds(nullptr);
  if (settings_ && &Settings::Current() == settings_.get()) Settings::SetCurrent(nullptr);
}

// The cheap checks of script and device name come first, so a mistyped option fails before the
// data folder is locked or a window opens. After that the order follows need: settings feed the
// device and the services, the platform supplies the renderer for the resources, and the resources
// supply the texts and the scene list. A false return leaves the part already built in place for
// Shutdown to take down.
bool Application::Start() {
  Random::Seed(options_.seed);
  Time::Reset();
  started_ = true;  // from here on Shutdown undoes whatever was set up
  if (!CheckScript()) return false;

  DeviceProfile profile;  // desktop unless asked
  bool touch = false;
  if (!options_.device.empty()) {
    if (!ParseDeviceProfile(options_.device, profile)) {
      LogError("--device '{}' is not phone, tablet, desktop or WxH@DPI", options_.device);
      return false;
    }
    // Whatever is named other than "desktop" counts as a touch device, a plain WxH@DPI screen
    // included; it then runs without a mouse.
    touch = options_.device != "desktop";
  }

  // A settings file that cannot be used is one error line; the game then
  // runs on the built-in values.
  settings_ = std::make_unique<Settings>();
  settings_->Load(settingsFile.empty() ? Settings::DefaultPath() : settingsFile);
  Settings::SetCurrent(settings_.get());

  // Comes before the device is made, because the device's id file lies in the folder locked here.
  if (!OpenDataFolder()) return false;
  if (!options_.lang.empty() && LanguageNameFromLocale(options_.lang) == "Unknown")
    LogWarning("--lang '{}' is not a language code the game knows; it shows its texts in English",
               options_.lang);
  DesktopDeviceOptions devOpts;
  devOpts.languageOverride = options_.lang;
  // The device's own default is passed as the fallback, so settings without a packageId leave it
  // unchanged.
  devOpts.packageId = settings_->GetString("packageId", devOpts.packageId);
  devOpts.deviceIdFile = DataDir() / "device_id";
  device_ = std::make_unique<DesktopDevice>(devOpts);
  device_->ApplyProfile(profile);
  // Quit only sets a flag, so a quit asked for in the middle of a frame lets that frame finish.
  device_->SetQuitHandler([this] { Quit(); });
  Services::SetPrefs(prefs_.get());
  if (analytics_) Services::SetAnalytics(analytics_.get());  // else the in-memory sink
  Services::SetDevice(device_.get());
  remoteConfig_ = MakeRemoteConfig(*settings_);
  Services::SetRemoteConfig(remoteConfig_.get());
  // Our own ad network where the build turns it on; else the null service.
  if (settings_->GetBool("localAds.enabled")) {
    ads_ = std::make_unique<LocalAds>(LocalAdsConfig::FromSettings(*settings_));
    Services::SetAds(ads_.get());
  }

  PlatformConfig config;
  config.width = profile.width;
  config.height = profile.height;
  config.dpi = options_.device.empty() ? 0 : profile.dpi;  // 0: the display's own density
  config.hasMouse = !touch;
  config.followWindow = options_.device.empty() || options_.device == "desktop";
  if (options_.headless) {
    auto h = std::make_unique<HeadlessPlatform>();
    // A second, non-owning pointer to the object platform_ owns. It stays null in a window run,
    // and Frame and RunCommand test it to tell the two apart.
    headless_ = h.get();
    platform_ = std::move(h);
  } else {
    platform_ = CreateSdlPlatform();
  }
  if (!platform_->Init(config)) return false;
  // The size is read back from the platform instead of taken from the profile, so Screen and the
  // device report what was really opened.
  PixelSize size = platform_->ScreenSize();
  Screen::Set(size.width, size.height, platform_->Dpi());
  device_->SetScreenSize(size.width, size.height);
  device_->SetDpi(platform_->Dpi());
  device_->SetLinkOpener([this](const std::string& url) { return platform_->OpenUrl(url); });

  resources_ = std::make_unique<Resources>();
  resources_->SetRenderer(&platform_->renderer());
  Resources::SetCurrent(resources_.get());
  // The function reads resources_ through this application, so Shutdown has to remove it before
  // the resources go.
  SetSceneSource([this](const std::string& path) { return resources_->LoadText(path); });
  localisation_ = std::make_unique<TableLocalisation>(*resources_);
  Services::SetLocalisation(localisation_.get());
  audio_ = std::make_unique<AudioDevice>();
  audio_->Open();  // without a sound card the game runs silent
  AudioDevice::SetCurrent(audio_.get());

  Input::Reset();
  Input::SetMousePresent(!touch);
  world_ = std::make_unique<World>();
  EventSystem::Install(*world_);
  world_->AddSystem(Phase::Late, [] { Tweens().Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
  // Drawing is a system of the world, which is why Frame has no draw call: the tick does it.
  world_->AddSystem(Phase::Draw, [this] { Draw(); });
  // Has to be set before the first scene opens, as OpenScene looks names and indices up in it.
  world_->scenes().SetBuildList(ReadBuildList(*resources_));
  // The sweep waits for the frame after the load, so that the new scene has
  // drawn once: a picture it shares with the old one is still cached then.
  sceneLoaded_ = std::make_unique<Connection>(
      world_->scenes().sceneLoaded.Connect([this](Scene&) { framesToRelease_ = 2; }));

  // A first scene that cannot be opened leaves nothing to play: the start
  // fails (exit code 2) rather than show an empty screen for ever.
  const bool opened = openFirstScene ? openFirstScene(*this) : OpenScene(options_.scene.empty() ? "0" : options_.scene);
  // A name the list does not hold has had its one line; a listed scene
  // whose file failed has had the file's reason, and this says what it means.
  auto listed = [&] {
    const std::string& wanted = options_.scene;
    // No --scene means index 0, which counts as listed, so a failed default start also gets the
    // closing line. A path with a '/' does not, because OpenScene has already reported it.
    if (wanted.empty()) return true;
    return wanted.find('/') == std::string::npos && world_->scenes().ListedIndexOf(wanted) >= 0;
  };
  if (!opened && listed()) LogError("the first scene cannot be opened; the game stops");
  return opened;
}

bool Application::CheckScript() {
  const std::string& script = options_.script;
  // With no script there is nothing to test, and "-" is standard input, which cannot be checked
  // without reading from it.
  if (script.empty() || script == "-") return true;
  if (!options_.headless) {
    LogWarning("--script '{}' is played only with --headless; the window ignores it", script);
    return true;
  }
  // With an error code status() does not throw for a path that cannot be looked up; it becomes one
  // of the problems below.
  std::error_code ec;
  auto status = std::filesystem::status(script, ec);
  // The folder test stands before the open test because on some systems a folder can be opened as
  // a stream, and the error would then be missed.
  const char* problem = !std::filesystem::exists(status)       ? "there is no such file"
                        : std::filesystem::is_directory(status) ? "it is a folder, not a file"
                        : !std::ifstream(script)                ? "it cannot be read"
                                                                : nullptr;
  if (problem) LogError("cannot play the script '{}': {}", script, problem);
  return problem == nullptr;
}

std::filesystem::path Application::DataDir() const {
  return options_.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options_.dataDir);
}

// The folder is locked before anything in it is opened, and stays locked
// until this application goes: a second game on it would save over ours.
bool Application::OpenDataFolder() {
  // The store and analytics close before the lock on their folder is given up. The old folder must
  // also go before the new one is made: make_unique builds the new object first, so a second Start
  // would otherwise meet the lock it still holds itself.
  prefs_.reset();
  analytics_.reset();
  dataFolder_.reset();
  std::filesystem::path dir = DataDir();
  dataFolder_ = std::make_unique<DataFolder>(dir);
  switch (dataFolder_->state()) {
    case DataFolder::State::InUse:
      LogError("the game is already running with the data folder {} ({}); close that one first", dir.string(),
               dataFolder_->reason());
      return false;
    case DataFolder::State::NotAFolder:
      LogError("the data folder {} {}; name a folder with --data-dir", dir.string(), dataFolder_->reason());
      return false;
    case DataFolder::State::ReadOnly:
      // The player still plays, and sees the progress the folder holds.
      LogWarning("the data folder {} {}; the game plays but keeps no progress this session", dir.string(),
                 dataFolder_->reason());
      // analytics_ stays null in this case, and Start then leaves the in-memory sink in place.
      prefs_ = std::make_unique<SqlitePreferenceStore>(dir / "prefs.sqlite", SqlitePreferenceStore::Access::ReadOnly);
      break;
    case DataFolder::State::Locked:
      prefs_ = OpenPreferenceStore(dir);
      analytics_ = OpenAnalytics(dir);
      break;
  }
  // Only the read-only and locked cases get this far, and both have assigned prefs_. Saving at
  // once means the wipe does not wait for Shutdown.
  if (options_.fresh) {
    prefs_->DeleteAll();
    prefs_->Save();
  }
  return true;
}

// A '/' decides the route: "scenes/demo" is loaded as a file, while "3" or a plain name is looked
// up in the build list.
bool Application::OpenScene(const std::string& nameOrIndex) {
  SceneManager& scenes = world_->scenes();
  if (nameOrIndex.find('/') != std::string::npos) {
    // A scene file outside the list, named by its path ("scenes/demo").
    if (scenes.LoadSceneFileNow(nameOrIndex)) return true;
    LogError("no scene file '{}'", nameOrIndex);
    return false;
  }
  const int index = scenes.ListedIndexOf(nameOrIndex);
  if (index < 0) {
    LogError("no scene '{}' in the scene list ({} scenes)", nameOrIndex, scenes.sceneCountInBuildSettings());
    return false;
  }
  return scenes.LoadSceneNow(index);
}

// Takes things down from user to used: first the world, then what its objects draw on, then the
// platform. Afterwards world() and resources() have nothing to return, so they may be called only
// between a successful Start and this. The store, the device and the data folder with its lock
// stay until the application is destroyed.
void Application::Shutdown() {
  // Makes a second call harmless: Run calls this, and then the destructor does.
  if (!started_) return;
  started_ = false;
  // Quit handlers run while store, services and resources still exist, and the save comes after
  // them so that values they set are kept. The null tests serve a start that failed before these
  // were made.
  if (world_) world_->SendQuit();
  if (prefs_) prefs_->Save();
  // The connection belongs to a signal of the world's scenes, so it is released before the world.
  sceneLoaded_.reset();
  framesToRelease_ = 0;
  world_.reset();
  // The tweens live in a shared list outside the world; left there, they would be stepped again
  // after a later start.
  Tweens().Clear();
  SetSceneSource(nullptr);
  Services::SetLocalisation(nullptr);
  localisation_.reset();
  // The shared text renderer holds the cache; a later start must not find it.
  Text::ResetSharedRenderer();
  Resources::SetCurrent(nullptr);
  resources_.reset();
  AudioDevice::SetCurrent(nullptr);
  audio_.reset();
  // Comes after the resources, which were given a pointer to this platform's renderer.
  if (platform_) platform_->Shutdown();
  // Clears the registered pointers before the two services below are destroyed, so nobody can
  // reach them while they go.
  Services::Reset();
  remoteConfig_.reset();  // cancels a fetch in flight and joins its thread
  ads_.reset();           // drops the events still due and joins their threads
  Settings::SetCurrent(nullptr);
}

void Application::Feed(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::MouseDown:
    case InputEventType::MouseUp:
      // Remembered for the script's wheel command, which names no position of its own. Touches
      // leave it alone.
      pointer_ = e.position;
      Input::MouseButton(static_cast<int>(e.button), e.type == InputEventType::MouseDown, e.position);
      break;
    case InputEventType::MouseMove:
      pointer_ = e.position;
      Input::MouseMove(e.position);
      break;
    case InputEventType::MouseWheel: Input::Wheel(e.wheelDy, e.wheelDx); break;
    case InputEventType::TouchDown: Input::Touch(static_cast<int>(e.fingerId), TouchAction::Down, e.position); break;
    case InputEventType::TouchMove: Input::Touch(static_cast<int>(e.fingerId), TouchAction::Move, e.position); break;
    case InputEventType::TouchUp: Input::Touch(static_cast<int>(e.fingerId), TouchAction::Up, e.position); break;
    case InputEventType::KeyDown:
      // Repeats from a key held down are dropped, so holding it counts as one press.
      if (!e.repeat) Input::KeyEvent(e.key, true);
      break;
    case InputEventType::KeyUp: Input::KeyEvent(e.key, false); break;
    case InputEventType::FocusLost: world_->SendFocus(false); break;
    case InputEventType::FocusGained: world_->SendFocus(true); break;
    case InputEventType::Quit: Quit(); break;
    // The event serves only as a signal; the new size is asked of the platform.
    case InputEventType::WindowResized: {
      PixelSize s = platform_->ScreenSize();
      Screen::Set(s.width, s.height, platform_->Dpi());
      device_->SetScreenSize(s.width, s.height);
      break;
    }
  }
}

void Application::Draw() {
  if (!drawFrames) return;
  Renderer& r = platform_->renderer();
  UiRenderer::DrawWorld(r);
}

// The order matters: Input starts its new frame before this frame's events arrive, and all of them
// are in before the tick, so the game sees them in the same frame.
void Application::Frame(double dt, const std::vector<InputEvent>& injected) {
  Input::BeginFrame();
  // Injected events go into the platform's queue and come back through PollEvents, so scripted
  // input takes the same way as real input. In a window run they are ignored.
  if (headless_)
    for (const auto& e : injected) headless_->Inject(e);
  std::vector<InputEvent> events;
  platform_->PollEvents(events);
  for (const auto& e : events) Feed(e);
  world_->Tick(dt);
  // A scene loaded during a tick sets the count to 2; the end of that frame makes it 1 and the end
  // of the next makes it 0 and sweeps. Another load in between sets it back to 2 and so delays the
  // sweep.
  if (framesToRelease_ > 0 && --framesToRelease_ == 0) {
    // Cached texts go first, so that anything only they still held can leave with the resources.
    // Handing memory back comes last, since only freed memory can be returned.
    if (TextRenderer* texts = Text::SharedRenderer()) texts->DropUnused();
    resources_->UnloadUnused();
    ReturnFreedMemory();
  }
}

int Application::RunWindow() {
  double last = platform_->RealTimeSeconds();
  while (!quit_) {
    double now = platform_->RealTimeSeconds();
    // The step is the time between two passes of the loop, so it includes the previous pass's
    // present and sleep. The first one is close to zero.
    Frame(now - last);
    last = now;
    platform_->renderer().Present();
    // Read anew on every pass, so the game can change it while running: 30 gives a target of 1/30
    // second, and zero or a negative value falls back to 1/60.
    int fps = Time::targetFrameRate();
    platform_->SleepUntilNextFrame(fps > 0 ? 1.0 / fps : 1.0 / 60);
  }
  return 0;
}

bool Application::WriteOutput(const std::string& file, const std::string& text, const char* what) {
  if (file == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed so that a program reading the other end of a pipe gets the text now and not when the
    // buffer fills.
    std::fflush(stdout);
    return true;
  }
  // The error code only keeps create_directories from throwing. If the folder could not be made,
  // the file does not open and the test after the write reports it.
  std::error_code ec;
  std::filesystem::path p(file);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary);
  out << text << '\n';
  if (!out) {
    LogError("cannot write the {} '{}'", what, file);
    return false;
  }
  return true;
}

// Turns one command into frames of frameDt_ seconds. A command that fails logs its line and the
// script goes on; false comes back only for the quit command or once the game itself has quit.
bool Application::RunCommand(const ScriptCommand& c) {
  // Read for each command, because a screen command may have changed the height.
  const float H = static_cast<float>(Screen::height());
  // On a screen 1920 high, a script's y of 100 becomes 1820.
  auto at = [&](size_t i) { return Vec2(c.numbers[i], H - c.numbers[i + 1]); };  // top-left -> y up
  // Rounds to the nearest frame: at 60 fps 0.5 seconds are 30 frames, and 0.005 seconds are none.
  auto framesFor = [&](float seconds) { return static_cast<int>(std::lround(seconds / frameDt_)); };
  switch (c.kind) {
    case CommandKind::Wait:
      for (int i = 0, n = framesFor(c.numbers[0]); i < n && !quit_; ++i) Frame(frameDt_);
      break;
    case CommandKind::Frames:
      for (int i = 0, n = static_cast<int>(c.numbers[0]); i < n && !quit_; ++i) Frame(frameDt_);
      break;
    case CommandKind::Tap:
      // Press and release fall in separate frames, so the game lives through one frame with the
      // button held. The move goes first so that the pointer is already there when the press
      // arrives.
      Frame(frameDt_, {InputEvent::MouseMove(at(0)), InputEvent::MouseDown(at(0))});
      Frame(frameDt_, {InputEvent::MouseUp(at(0))});
      break;
    case CommandKind::Down: Frame(frameDt_, {InputEvent::MouseMove(at(0)), InputEvent::MouseDown(at(0))}); break;
    case CommandKind::Move: Frame(frameDt_, {InputEvent::MouseMove(at(0))}); break;
    case CommandKind::Up: Frame(frameDt_, {InputEvent::MouseMove(at(0)), InputEvent::MouseUp(at(0))}); break;
    case CommandKind::Drag: {
      Vec2 a = at(0), b = at(2);
      // At least one step, so even a drag of zero seconds reaches its end point. At 60 fps 0.1
      // seconds give 6 moves, 8 frames with press and release; the last move has a fraction of 1
      // and lands on b.
      int n = std::max(1, framesFor(c.numbers[4]));
      Frame(frameDt_, {InputEvent::MouseMove(a), InputEvent::MouseDown(a)});
      for (int i = 1; i <= n; ++i) Frame(frameDt_, {InputEvent::MouseMove(Vec2::Lerp(a, b, float(i) / n))});
      Frame(frameDt_, {InputEvent::MouseUp(b)});
      break;
    }
    case CommandKind::Pinch: {
      // Two fingers (1 and 2; 0 is the mouse's) on a horizontal line through the centre.
      Vec2 centre = at(0);
      float from = c.numbers[2], to = c.numbers[3];
      int n = std::max(1, framesFor(c.numbers[4]));
      // The distance is split evenly about the centre: 200 around x 500 puts the fingers at 400
      // and 600.
      auto ends = [&](float d) { return std::pair(centre - Vec2(d / 2, 0), centre + Vec2(d / 2, 0)); };
      auto [a0, b0] = ends(from);
      Frame(frameDt_, {InputEvent::TouchDown(1, a0), InputEvent::TouchDown(2, b0)});
      for (int i = 1; i <= n; ++i) {
        auto [a, b] = ends(Lerp(from, to, float(i) / n));
        Frame(frameDt_, {InputEvent::TouchMove(1, a), InputEvent::TouchMove(2, b)});
      }
      auto [a1, b1] = ends(to);
      Frame(frameDt_, {InputEvent::TouchUp(1, a1), InputEvent::TouchUp(2, b1)});
      break;
    }
    case CommandKind::Wheel: Frame(frameDt_, {InputEvent::Wheel(pointer_, c.numbers[0])}); break;
    case CommandKind::Key: {
      Key k = KeyFromName(c.text);
      if (k == Key::Unknown) {
        LogError("script line {}: unknown key '{}'", c.line, c.text);
        break;
      }
      Frame(frameDt_, {InputEvent::KeyDown(k)});
      Frame(frameDt_, {InputEvent::KeyUp(k)});
      break;
    }
    case CommandKind::Focus:
      Frame(frameDt_, {InputEvent::Simple(c.text == "lost" ? InputEventType::FocusLost : InputEventType::FocusGained)});
      break;
    case CommandKind::Ad: {
      // The player ends the ad on screen: a script has no ad panel to tap.
      auto* local = dynamic_cast<LocalAds*>(ads_.get());
      const bool ended = !local                  ? false
                         : c.text == "finish" ? local->FinishVideo()
                         : c.text == "skip"   ? local->SkipVideo()
                         : c.text == "close"  ? local->CloseInterstitial()
                                              : false;
      if (!ended) LogError("script line {}: 'ad {}' ended no open ad (expected finish|skip|close)", c.line, c.text);
      Frame(frameDt_, {});
      break;
    }
    case CommandKind::Screen: {
      // As a rotation or a resized window: the screen changes between two frames.
      DeviceProfile screen;
      ParseDeviceProfile(c.text, screen);  // the script reader let only a screen through
      // A window run has no headless_ and so always ends in this error.
      if (!headless_ || !headless_->Resize(screen.width, screen.height, screen.dpi)) {
        LogError("script line {}: the screen cannot become {}", c.line, c.text);
        break;
      }
      const PixelSize size = platform_->ScreenSize();
      Screen::Set(size.width, size.height, platform_->Dpi());
      device_->SetScreenSize(size.width, size.height);
      device_->SetDpi(platform_->Dpi());
      Frame(frameDt_, {});
      break;
    }
    case CommandKind::Screenshot:
      // Runs no frame of its own, so the picture is what the last frame drew.
      if (!platform_->renderer().SavePng(c.text)) LogError("script line {}: cannot write '{}'", c.line, c.text);
      break;
    case CommandKind::Dump: {
      // Standard output gets the compact form, a file gets an indent of 2.
      WriteOutput(c.text, DumpWorldText(*world_, prefs_.get(), c.text == "-" ? -1 : 2), "dump");
      break;
    }
    case CommandKind::Monkey: RunMonkey(c); break;
    // Leaves quit_ alone; RunHeadless stops reading the script when it sees false.
    case CommandKind::Quit: return false;
  }
  return !quit_;
}

std::vector<Rect> Application::TapTargets() const {
  // What the dump shows as tappable: active buttons, the items of a picture.
  std::vector<Rect> out;
  // Only the objects matter here, so the store is left out. The dump's rectangles are measured
  // from the top left, as script positions are, and need no conversion for the monkey's commands.
  nlohmann::json d = DumpWorld(*world_, nullptr);
  for (const auto& o : d["objects"]) {
    // A missing key reads as false, so objects that do not describe themselves as interactable
    // drop out.
    if (!o.value("active", false) || !o.value("interactable", false)) continue;
    const auto& r = o["rect"];
    if (!r.is_array() || r.size() != 4 || !r[0].is_number()) continue;
    out.push_back({r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()});
  }
  return out;
}

// Returns an empty string for a sound dump, otherwise what is wrong with it.
std::string Application::DumpFault() const {
  std::string text;
  try {
    // A dump that throws is itself a fault to report, so the exception becomes text and does not
    // end the run.
    text = DumpWorldText(*world_, prefs_.get());
  } catch (const std::exception& e) {
    return fmt::format("the dump cannot be built: {}", e.what());
  }
  const PixelSize size = platform_->ScreenSize();
  std::string problem = DumpProblem(text, size.width, size.height, world_->scenes().sceneCountInBuildSettings());
  // The game's own check runs only when the general one found nothing, so the first fault is the
  // one reported.
  if (problem.empty() && checkDump) problem = checkDump(nlohmann::json::parse(text));
  return problem;
}

void Application::RunMonkey(const ScriptCommand& c) {
  constexpr int64_t kCheckEvery = 500;
  // Generator and log are kept between commands, so count() runs on while the loop below starts
  // again at 1.
  if (!monkey_) {
    monkey_ = std::make_unique<Monkey>(options_.seed, static_cast<float>(Screen::width()),
                                       static_cast<float>(Screen::height()));
    monkeyLog_ = std::make_unique<MonkeyLog>();
  }
  const std::string where = fmt::format("monkey: seed {}, scene '{}', script line {}", options_.seed,
                                        options_.scene.empty() ? "0" : options_.scene, c.line);
  // Declared after the text it is given, so it is destroyed before it.
  FatalSignalReport report(*monkeyLog_, where);
  const auto events = static_cast<int64_t>(c.numbers[0]);
  for (int64_t i = 1; i <= events && !quit_; ++i) {
    // The targets are passed as a function because finding them dumps the whole world; the
    // generator can ask only when it wants them.
    ScriptCommand e = monkey_->Next([this] { return TapTargets(); });
    e.line = c.line;
    // Logged before it is run, so an event that brings the game down is already among the last
    // ones listed.
    monkeyLog_->Add(monkey_->count(), FormatScriptCommand(e));
    RunCommand(e);
    // Building a dump for every event would be slow. 1200 events are checked after 500, 1000 and
    // 1200.
    if (i % kCheckEvery != 0 && i != events) continue;
    if (std::string fault = DumpFault(); !fault.empty()) {
      LogError("{}: after event {} the dump is not sane: {}; the last events:\n{}", where, monkey_->count(), fault,
               monkeyLog_->Text());
      // Makes the exit code 1. Only this monkey command ends; the script goes on with its next
      // line.
      ++failures_;
      return;
    }
  }
  LogInfo("{}: {} events{}: {}", where, monkey_->count(), quit_ ? " (the game quit)" : "", monkey_->Summary());
}

// Without a script one frame is run, which is enough to show that the game starts.
int Application::RunHeadless() {
  if (options_.script.empty()) {
    Frame(frameDt_);
    return 0;
  }
  int errors = 0;
  auto play = [&](std::istream& in) {
    std::string line;
    int n = 0;
    for (LineRead r; (r = ReadScriptLine(in, line)) != LineRead::End;) {
      ++n;
      if (r == LineRead::TooLong) {
        LogError("script: {}", TooLongLineError(n));
        ++errors;
        // An overlong line ends the script, whereas a line that does not parse is counted and
        // reading goes on.
        return;
      }
      std::string err;
      auto cmd = ParseScriptLine(line, n, err);
      if (!err.empty()) {
        LogError("script: {}", err);
        ++errors;
      }
      // A line may yield neither a command nor an error; it is then passed over.
      if (cmd && !RunCommand(*cmd)) return;
    }
  };
  if (options_.script == "-") {
    // Commands arrive as an outside program sends them.
    play(std::cin);
  } else {
    std::ifstream in(options_.script, std::ios::binary);
    // CheckScript has tried the file before, but it may have gone since; the code is the same 2 as
    // for a failed start.
    if (!in) {
      LogError("cannot read the script '{}'", options_.script);
      return 2;
    }
    play(in);
  }
  // 1 if a line could not be read or parsed or the monkey found a fault, else 0.
  return errors || failures_ ? 1 : 0;
}

// Shutdown also follows a failed Start, because that may have stopped with the folder locked or
// the platform open.
int Application::Run() {
  if (!Start()) {
    Shutdown();
    return 2;
  }
  int code = options_.headless ? RunHeadless() : RunWindow();
  Shutdown();
  return code;
}

}  // namespace eng
