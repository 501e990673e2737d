// Scenes and the scene list.
//
// Scenes are numbered by their place in the build list. Loading one replaces
// the active scene: its objects are destroyed, except those marked to
// survive loads, which live in the world's persistent scene. A direct load
// happens at the end of the frame that asks for it; a background load
// spreads reading and building over the following frames and reports done.
// The loaded notice fires after the new scene's objects have run their
// set-up, also for the first scene.
#pragma once

#include <memory>
#include <string>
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
  float progress() const { return progress_; }
  // While false the load stops just before replacing the scene.
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  bool done_ = false;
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

  // Loads at the end of this frame. An unknown index or name writes a
  // debug line and changes nothing.
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& name);
  // Loads over the next frames; the operation reports done once the new
  // scene is active.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Replaces the scene now; for start-up and tools, not from inside a frame.
  bool LoadSceneNow(int buildIndex);
  // Opens a scene file that is not in the build list (a demo, a test
  // scene) now; it gets build index -1 and the file's last path part as name.
  bool LoadSceneFileNow(const std::string& path);

  Scene* activeScene() const { return active_.get(); }
  int activeSceneIndex() const { return active_ ? active_->buildIndex() : -1; }
  std::string activeSceneName() const { return active_ ? active_->name() : std::string(); }
  bool loading() const { return pendingDirect_ >= 0 || !async_.empty(); }

  // Fires with the scene that has just loaded.
  Signal<Scene&> sceneLoaded;

  // Called by the World at the end of each frame.
  void ProcessEndOfFrame();

 private:
  friend class World;
  void Activate(int buildIndex, std::unique_ptr<ParsedScene> parsed);
  void Activate(std::string name, int buildIndex, std::unique_ptr<ParsedScene> parsed);

  World* world_;
  std::vector<SceneEntry> list_;
  std::unique_ptr<Scene> active_;  // an empty unnamed scene (index -1) until the first load
  int pendingDirect_ = -1;
  std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace eng
