// The repository of carried items: a row of locked slots on the panel
// "RepositoryPanel". A found item with a repository id fills the next slot:
// the slot's lock fades away and the slot's carried item shows the id's
// picture. Once every listed item of the scene is found the carried items
// can be dragged to the target (TransNeedEl, KeyElController).
//
// The catcher owns the slots and which of them are filled; the carried
// items ask it whether dragging is allowed, where their slot is, and tell
// it which item is on the move. It also runs a clock on "holder/Score" in
// scenes that have one (and are no puzzle).
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace eng {
class Text;
}  // namespace eng

namespace game {

class TransNeedEl;

// Whether carried items may follow the pointer now: in a find scene once
// all its listed items are found; without one, when no puzzle runs or the
// puzzle is solved.
bool CarryingAllowed();

class RepositoryCatcher : public eng::Component, public RepositoryApi, public RepositorySlotsApi {
  HA_COMPONENT(RepositoryCatcher)
 public:
  // Scene fields "repoSlots", "repoItems", "locks", "slots".
  static void DeclareFields(eng::FieldList<RepositoryCatcher>& f);
  // "ReleaseMovingObj".
  static void DeclareOperations(eng::OperationList<RepositoryCatcher>& op);

  ItemList repoSlots;  // the slots, in order
  ItemList repoItems;  // one carried item (TransNeedEl, image) per slot, inactive while empty
  ItemList locks;      // the lock over each slot
  ItemList slots;      // not empty: the scene ends when the target is served, not by itself

  eng::Ref<eng::GameObject> movingObj;  // the carried item being dragged, transient
  int index = 0;                        // the next slot to fill
  float sec = 0;
  int min = 0;
  eng::Ref<eng::Text> time;  // the clock's display, "holder/Score"
  bool endGame = false;      // no clock runs

  // Seconds a lock takes to fade out when its slot fills.
  static constexpr float kLockFadeSeconds = 0.35f;

  // Fills the next slot with the item `repoID` (picture
  // "Images/Repository/<repoID>"). With every slot full, one debug line.
  void AddItemToRepository(const std::string& repoID) override;
  // The number of slots that keep the scene from ending by itself.
  int SlotCount() const override { return static_cast<int>(slots.size()); }
  // Slot `i`, or nullptr.
  eng::GameObject* Slot(int i) const;
  // The carried item with repository id `repoID` in a filled slot, or nullptr.
  TransNeedEl* Carried(const std::string& repoID) const;
  // `item` is pressed and on the move (nullptr: none is).
  void SetMoving(eng::GameObject* item) { movingObj = item; }
  // Ends the drag of the moving item, if any, as if it had been released
  // at the mouse pointer, or at `pointer` (screen pixels).
  void ReleaseMovingObj();
  void ReleaseMovingObjAt(eng::Vec2 pointer);

  // The minutes and seconds as the clock shows them, "mm:ss".
  static std::string ClockText(int minutes, float seconds);

  // "filled", "slots": per slot its item's id ("" while empty) and whether
  // it is still locked.
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Start() override;
  void Update() override;

 private:
  eng::Routine RemoveLock(eng::Ref<eng::GameObject> lock);
};

}  // namespace game
