// Scenes and the scene list.
//
// Scenes are numbered by their place in the build list. Loading one replaces
// the active scene: its objects are destroyed, except those marked to
// survive loads, which live in the world's persistent scene. A direct load
// happens at the end of the frame that asks for it; a background load
// spreads reading and building over the following frames and reports done.
// The loaded notice fires after the new scene's objects have run their
// set-up, also for the first scene. A scene whose file cannot be read (it
// is missing or is no scene file; its own error line says why) replaces
// nothing: the active scene stays and the failed notice fires instead.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.h"

namespace eng {

class GameObject;
class World;
struct ParsedScene;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  size_t rootCount() const { return roots_.size(); }
  GameObject* GetRoot(size_t i) const { return roots_[i].get(); }
  // Removes `root` from the roots and hands it over; nullptr if it is not one.
  std::unique_ptr<GameObject> TakeRoot(GameObject* root);

 private:
  friend class World;
  friend class GameObject;
  friend class SceneManager;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

struct SceneEntry {
  std::string name;
  std::string path;  // resource path of the scene file, without extension
};

// The entries of a scene list file (scenes/build.xml: one <scene name=".."
// path=".."/> per build index) in build order. Text that does not parse
// gives none and an entry without a name or path is skipped, each with one
// error line naming `sourceName`.
std::vector<SceneEntry> ParseBuildList(const std::string& text, const std::string& sourceName);

// Progress of a background load; keep the shared pointer to watch it.
class AsyncOperation {
 public:
  AsyncOperation();
  ~AsyncOperation();
  bool isDone() const { return done_; }
  // Done without a new scene: its file could not be read.
  bool failed() const { return failed_; }
  float progress() const { return progress_; }
  // While false the load stops just before replacing the scene.
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  bool done_ = false;
  bool failed_ = false;
  float progress_ = 0;
  int stage_ = 0;
  int buildIndex_ = -1;
  std::unique_ptr<ParsedScene> parsed_;
};

class SceneManager {
 public:
  explicit SceneManager(World* world);
  ~SceneManager();

  void SetBuildList(std::vector<SceneEntry> scenes);
  const std::vector<SceneEntry>& buildList() const { return list_; }
  int sceneCountInBuildSettings() const { return static_cast<int>(list_.size()); }
  int BuildIndexOf(const std::string& name) const;
  // The build index `nameOrNumber` names (a scene's name or its index as
  // digits), or -1 when the list holds no such scene.
  int ListedIndexOf(const std::string& nameOrNumber) const;

  // Loads at the end of this frame. An unknown index or name writes a
  // debug line and changes nothing.
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& name);
  // Loads over the next frames; the operation reports done once the new
  // scene is active.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Replaces the scene now; for start-up and tools, not from inside a frame.
  // False when the index is unknown or its file cannot be read (the failed
  // notice fires for the latter).
  bool LoadSceneNow(int buildIndex);
  // From now on a load of `buildIndex`, by any of the calls above, loads
  // `instead`, with one warning line: a scene whose objects survive loads
  // must not be made twice. Set by the owner of those survivors while they
  // live; `instead` -1 lifts it.
  void RedirectLoads(int buildIndex, int instead);
  // Opens a scene file that is not in the build list (a demo, a test
  // scene) now; it gets build index -1 and the file's last path part as name.
  bool LoadSceneFileNow(const std::string& path);

  Scene* activeScene() const { return active_.get(); }
  int activeSceneIndex() const { return active_ ? active_->buildIndex() : -1; }
  std::string activeSceneName() const { return active_ ? active_->name() : std::string(); }
  bool loading() const { return pendingDirect_ >= 0 || !async_.empty(); }

  // Fires with the scene that has just loaded.
  Signal<Scene&> sceneLoaded;
  // Fires with the build index of a scene that could not be loaded because
  // its file cannot be read; the active scene is still the one before.
  Signal<int> sceneLoadFailed;

  // Called by the World at the end of each frame.
  void ProcessEndOfFrame();

 private:
  friend class World;
  // Activates the parsed scene, or, when its file could not be read, fires
  // the failed notice and returns false.
  bool Activate(int buildIndex, std::unique_ptr<ParsedScene> parsed);
  void Activate(std::string name, int buildIndex, std::unique_ptr<ParsedScene> parsed);

  // `buildIndex`, or what RedirectLoads sends its loads to.
  int Redirected(int buildIndex) const;

  World* world_;
  std::vector<SceneEntry> list_;
  std::vector<std::pair<int, int>> redirects_;  // (build index, the one it loads instead)
  std::unique_ptr<Scene> active_;  // an empty unnamed scene (index -1) until the first load
  int pendingDirect_ = -1;
  std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace eng
