/*
 * Keeps the list of loadable scenes and replaces the active scene with another. Direct and
 * background requests only record a checked build index; ProcessEndOfFrame carries them out, so a
 * scene is not torn down while its own objects are still in the middle of a frame. Each successful
 * load ends in the Activate overload that takes a name, which tears down the old roots, builds the
 * new ones and fires sceneLoaded. Parsing comes before teardown, so an unreadable file leaves the
 * active scene standing. Redirects apply when a load is asked for, not when it runs.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"

#include <pugixml.hpp>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"

namespace eng {

// A skipped entry takes no build index, so later scenes move up: if the second of three entries
// has no path, the third gets index 1.
std::vector<SceneEntry> ParseBuildList(const std::string& text, const std::string& sourceName) {
  std::vector<SceneEntry> out;
  pugi::xml_document doc;
  if (!doc.load_string(text.c_str())) {
    LogError("{}: cannot read the scene list", sourceName);
    return out;
  }
  for (pugi::xml_node n : doc.document_element().children("scene")) {
    std::string name = n.attribute("name").as_string();
    std::string path = n.attribute("path").as_string();
    if (name.empty() || path.empty()) {
      LogError("{}: a scene needs a name and a path; entry {} is skipped", sourceName, out.size());
      continue;
    }
    out.push_back({name, path});
  }
  return out;
}

Scene::~Scene() = default;

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == root) {
      auto owned = std::move(*it);
      roots_.erase(it);
      return owned;
    }
  return nullptr;
}
// Defined here, where ParsedScene is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
AsyncOperation::AsyncOperation() = default;
AsyncOperation::~AsyncOperation() = default;

SceneManager::SceneManager(World* world) : world_(world), active_(std::make_unique<Scene>("", -1)) {}
SceneManager::~SceneManager() = default;

// Pending loads hold positions in this list and do not check them again when they run, so replace
// it only while none is pending.
void SceneManager::SetBuildList(std::vector<SceneEntry> scenes) { list_ = std::move(scenes); }

// Digits are tried first, so a scene whose name is a number can only be reached by its index. With
// three scenes "2" gives 2 and "3" gives -1.
int SceneManager::ListedIndexOf(const std::string& nameOrNumber) const {
  int index = -1;
  if (!ParseInt(nameOrNumber, index)) index = BuildIndexOf(nameOrNumber);
  return index >= 0 && index < sceneCountInBuildSettings() ? index : -1;
}

int SceneManager::BuildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i].name == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::RedirectLoads(int buildIndex, int instead) {
  std::erase_if(redirects_, [&](const auto& r) { return r.first == buildIndex; });
  if (instead >= 0) redirects_.emplace_back(buildIndex, instead);
}

// Follows one step only: with 1 sent to 2 and 2 sent to 3, a load of 1 opens 2.
int SceneManager::Redirected(int buildIndex) const {
  for (const auto& [from, to] : redirects_)
    if (from == buildIndex && to != buildIndex) {
      auto name = [&](int i) { return i >= 0 && i < sceneCountInBuildSettings() ? list_[i].name : std::string("?"); };
      LogWarning("LoadScene: build index {} ('{}') loads once; {} ('{}') opens instead", from, name(from), to, name(to));
      return to;
    }
  return buildIndex;
}

void SceneManager::LoadScene(int buildIndex) {
  buildIndex = Redirected(buildIndex);
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    LogError("LoadScene: no scene with build index {} (the list has {})", buildIndex, list_.size());
    return;
  }
  // There is one slot, so the last direct request of a frame wins.
  pendingDirect_ = buildIndex;
}

void SceneManager::LoadScene(const std::string& name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    LogError("LoadScene: no scene named '{}' in the build list", name);
    return;
  }
  LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  buildIndex = Redirected(buildIndex);
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    LogError("LoadSceneAsync: no scene with build index {} (the list has {})", buildIndex, list_.size());
    op->done_ = true;  // nothing will happen; waiters must not hang
    op->progress_ = 1;
    return op;
  }
  op->buildIndex_ = buildIndex;
  async_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  int index = BuildIndexOf(name);
  if (index < 0) LogError("LoadSceneAsync: no scene named '{}' in the build list", name);
  // An unknown name is passed on as the first index past the end, so the other overload returns an
  // operation that is already done.
  return LoadSceneAsync(index < 0 ? sceneCountInBuildSettings() : index);
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  buildIndex = Redirected(buildIndex);
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    LogError("LoadScene: no scene with build index {} (the list has {})", buildIndex, list_.size());
    return false;
  }
  return Activate(buildIndex, ParseSceneFile(list_[buildIndex].path));
}

bool SceneManager::LoadSceneFileNow(const std::string& path) {
  auto parsed = ParseSceneFile(path);
  if (!parsed->ok) return false;
  size_t slash = path.rfind('/');
  Activate(slash == std::string::npos ? path : path.substr(slash + 1), -1, std::move(parsed));
  return true;
}

bool SceneManager::Activate(int buildIndex, std::unique_ptr<ParsedScene> parsed) {
  if (!parsed || !parsed->ok) {
    // Tearing the scene down for an empty one would leave the player
    // before an empty screen; whoever moved the player decides what next.
    LogError("LoadScene: '{}' (build index {}) cannot be read; '{}' stays", list_[buildIndex].name, buildIndex,
             activeSceneName());
    sceneLoadFailed.Emit(buildIndex);
    return false;
  }
  Activate(list_[buildIndex].name, buildIndex, std::move(parsed));
  return true;
}

void SceneManager::Activate(std::string name, int buildIndex, std::unique_ptr<ParsedScene> parsed) {
  // The old scene's objects get their disabled and destroyed callbacks and
  // go; survivors live in the persistent scene.
  if (active_) {
    // Indexed, with the size read anew each time, because the callbacks may change the roots while
    // the loop runs.
    for (size_t i = 0; i < active_->roots_.size(); ++i) world_->TeardownTree(active_->roots_[i].get());
    world_->RunDestroys();
  }
  // The new scene is in place before it is built, so objects that set-up callbacks make without a
  // parent join it and not the old one.
  active_ = std::make_unique<Scene>(std::move(name), buildIndex);
  if (parsed) BuildScene(*parsed, *world_, *active_);
  sceneLoaded.Emit(*active_);
}

void SceneManager::ProcessEndOfFrame() {
  if (pendingDirect_ >= 0) {
    int index = pendingDirect_;
    pendingDirect_ = -1;
    // A direct load supersedes background loads that had not finished
    // (before it runs: a failed notice may ask for a new one).
    for (auto& op : async_) {
      op->done_ = true;
      op->progress_ = 1;
    }
    async_.clear();
    Activate(index, ParseSceneFile(list_[index].path));
    return;
  }
  if (async_.empty()) return;
  // Only the front operation moves, one stage per frame: progress 0.1 at the end of the first, 0.9
  // once parsed in the second, replacement in the third. One held back by allowSceneActivation
  // holds up those behind it.
  auto op = async_.front();
  switch (op->stage_) {
    case 0:  // the frame of the request: nothing yet, the caller goes on
      op->stage_ = 1;
      op->progress_ = 0.1f;
      break;
    case 1:
      op->parsed_ = ParseSceneFile(list_[op->buildIndex_].path);
      op->stage_ = 2;
      op->progress_ = 0.9f;
      break;
    default:
      if (!op->allowSceneActivation) break;
      // Taken off the queue first, since callbacks during activation may queue further loads; the
      // local pointer keeps the operation alive. It reports done only after Activate has returned.
      async_.erase(async_.begin());
      op->failed_ = !Activate(op->buildIndex_, std::move(op->parsed_));
      op->done_ = true;
      op->progress_ = 1;
      break;
  }
}

}  // namespace eng
