// Scene controllers that other parts ask for on every tap: is a puzzle, a
// find-pair or a difference scene running, and what does it wait for?
//
// A controller takes part by deriving from its interface as well as from
// eng::Component, as with the interfaces of game/core/managers.h. Walking
// the whole scene to find one costs tens of microseconds in a full scene,
// too much for each tap; so every implementer is counted while it exists,
// and Running() looks only at those few.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

// `Api` derives from RunningScene<Api>.
template <typename Api>
class RunningScene {
 public:
  // The first implementer that is a component on an active object, or nullptr.
  static Api* Running() {
    for (RunningScene* live : Live()) {
      const auto* component = dynamic_cast<const eng::Component*>(live);
      const eng::GameObject* object = component ? component->gameObject() : nullptr;
      if (object && object->activeInHierarchy() && !component->destroyPending())
        return dynamic_cast<Api*>(live);
    }
    return nullptr;
  }

 protected:
  RunningScene() { Live().push_back(this); }
  RunningScene(const RunningScene&) : RunningScene() {}
  RunningScene& operator=(const RunningScene&) { return *this; }
  virtual ~RunningScene() { std::erase(Live(), this); }

 private:
  static std::vector<RunningScene*>& Live() {
    static std::vector<RunningScene*> live;
    return live;
  }
};

}  // namespace game
