// The application: options, services, the platform and the frame loop.
//
// One Application runs the game in a window or headless. It reads the build
// settings; opens the preference store, analytics, the device and the remote
// values service (from the settings' "remoteConfig"); starts the platform backend;
// makes the world, feeds it input each frame and draws it. Once a newly
// loaded scene has run its first frame (and so drawn and taken the pictures
// it shows from the cache) it lets the resource cache drop whatever nobody
// holds any more: the scene before it is gone by then, the survivors of
// loads keep theirs, and a picture both scenes show stays loaded. Headless runs
// step a fixed frame time and play a script (see docs/headless-runner.md),
// so a run with the same seed and script is the same run.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/app/options.h"
#include "engine/app/script.h"
#include "engine/base/math.h"
#include "engine/platform/input_event.h"

namespace eng {

class World;
class Connection;
class Platform;
class HeadlessPlatform;
class Resources;
class PreferenceStore;
class DataFolder;
class Analytics;
class Ads;
class DesktopDevice;
class AudioDevice;
class Settings;
class RemoteConfig;
class TableLocalisation;
class Monkey;
class MonkeyLog;

class Application {
 public:
  explicit Application(Options options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Chooses what opens after start-up: by default the scene named by
  // --scene, else build index 0. The game may replace it; false stops the
  // start with exit code 2.
  std::function<bool(Application&)> openFirstScene;
  // The build settings file read at start; empty: Settings::DefaultPath().
  std::filesystem::path settingsFile;
  // Frames draw the interface; benchmarks switch it off to time a frame's
  // updates, layout and input alone.
  bool drawFrames = true;
  // What the game itself demands of every dump the monkey checks (an object
  // it keeps at the root, say): a description of the fault, or empty.
  std::function<std::string(const nlohmann::json& dump)> checkDump;

  // Runs until quit; returns the process exit code.
  int Run();
  // Start-up only: services, platform, world and the first scene; false
  // (with an error line) when the game cannot start, also when the first
  // scene's file cannot be read. Run() calls it.
  bool Start();
  // Stops the world, saves the store and closes the platform; Run() calls it.
  void Shutdown();

  // Asks the loop to stop after this frame.
  void Quit() { quit_ = true; }

  World& world() { return *world_; }
  Platform& platform() { return *platform_; }
  Resources& resources() { return *resources_; }
  PreferenceStore& prefs() { return *prefs_; }
  const Options& options() const { return options_; }
  // Loads a scene by name or build index text; false with an error line when
  // unknown or when its file cannot be read (the scene before stays).
  bool OpenScene(const std::string& nameOrIndex);

  // Headless: runs one script command (frames, input, screenshots, dumps).
  // Returns false once the script asked to quit.
  bool RunCommand(const ScriptCommand& command);
  // One frame of `dt` seconds with the given input events.
  void Frame(double dt, const std::vector<InputEvent>& injected = {});

 private:
  void Feed(const InputEvent& e);
  void Draw();
  int RunWindow();
  int RunHeadless();
  bool WriteOutput(const std::string& file, const std::string& text, const char* what);
  // False (with one error line) when a headless run's script cannot be played.
  bool CheckScript();
  // Locks the data folder and opens the store and analytics in it; false
  // (with one error line) when another game holds it or it is no folder.
  bool OpenDataFolder();
  // The folder given by --data-dir, else the default one.
  std::filesystem::path DataDir() const;
  void RunMonkey(const ScriptCommand& command);
  std::vector<Rect> TapTargets() const;
  std::string DumpFault() const;

  Options options_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<RemoteConfig> remoteConfig_;
  std::unique_ptr<Ads> ads_;
  std::unique_ptr<DataFolder> dataFolder_;  // held for the application's life; outlives the store
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<DesktopDevice> device_;
  std::unique_ptr<Platform> platform_;
  HeadlessPlatform* headless_ = nullptr;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<TableLocalisation> localisation_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Connection> sceneLoaded_;  // the world's scene-loaded notice
  int framesToRelease_ = 0;  // frames until the cache sweep after a load; 0 = none due
  bool quit_ = false;
  int failures_ = 0;  // script commands that found a fault (the exit code is then 1)
  std::unique_ptr<Monkey> monkey_;  // made by the first `monkey`; later ones go on with its events
  std::unique_ptr<MonkeyLog> monkeyLog_;
  bool started_ = false;
  double frameDt_ = 1.0 / 60;
  Vec2 pointer_;  // last pointer position, screen pixels (y up)
};

}  // namespace eng
