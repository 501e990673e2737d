/*
 * Turns a click on the background into a click on the nearest waited item. OnBackgroundTap
 * converts the pointer into local units, derives the reach from the screen density and hands both
 * to ProcessForFindScene. That measures the candidates' rectangles, keeps the closest one and, if
 * it is within reach and its mask finds it opaque, invokes its button. Points and rectangles on
 * this path are measured from a lower-left corner, while the engine's transforms work from pivots,
 * so each conversion has to add or remove the pivot offset.
 */
#include "game/scenes/find/back_catcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/core/lumo_utils.h"
#include "game/scenes/find/alpha_tap_mask.h"
#include "game/scenes/find/tap_judge.h"

namespace game {
namespace {

// Densities the catcher trusts; an unknown one counts as a common phone's.
constexpr float kUnknownDpi = 240, kMinDpi = 40, kMaxDpi = 640;
// How far beside an item a tap still counts, in centimetres.
constexpr float kCatchCentimetres = 0.3f;

void AppendLive(ItemList& out, const ItemList& items) {
  // Empty references are dropped, so a list holding nothing else leaves `out` empty and Candidates
  // can still fall back to the button.
  for (const eng::Ref<eng::GameObject>& item : items)
    if (item) out.push_back(item);
}

// Where the primary pointer is: the event system's record of it (a finger
// on a phone), else the mouse.
eng::Vec2 PointerPosition() {
  if (const eng::EventSystem* events = eng::EventSystem::current())
    if (const eng::PointerEventData* pointer = events->GetPointer(events->primaryPointerId()))
      return pointer->position;
  return eng::Input::mousePosition();
}

}  // namespace

void BackCatcher::DeclareOperations(eng::OperationList<BackCatcher>& op) {
  op.Add("OnBackgroundTap", &BackCatcher::OnBackgroundTap);
}

void BackCatcher::Awake() { FindCamera(); }

void BackCatcher::FindCamera() {
  const char* cameraName = nullptr;
  if (gameObject()->CompareTag("LeftBackground")) cameraName = "CameraLeft";
  else if (gameObject()->CompareTag("RightBackground")) cameraName = "CameraRight";
  // An object with neither tag keeps the activeCamera it has, which is null unless someone set it.
  if (!cameraName) return;
  const eng::GameObject* o = world()->Find(cameraName);
  activeCamera = o ? o->GetComponent<eng::Camera>() : nullptr;
}

float BackCatcher::ClampDpi(float dpi) {
  // Zero has to be caught before the clamp, which would turn it into 40 and cut the reach to a
  // sixth of what 240 gives.
  if (dpi == 0) return kUnknownDpi;
  return std::clamp(dpi, kMinDpi, kMaxDpi);
}

float BackCatcher::CriticalDistance(float localPer100Pixels, float dpi) {
  // Local units per pixel, times pixels per centimetre, times the reach. With 50 local units per
  // 100 pixels at 254 dpi: 0.5 x 100 x 0.3 = 15 units.
  return localPer100Pixels / 100 * dpi / 2.54f * kCatchCentimetres;
}

eng::Rect BackCatcher::RectInParent(const eng::GameObject& item) {
  const eng::RectTransform& rt = item.rect();
  const eng::Vec2 size = rt.size();
  eng::Vec2 parentOrigin{0, 0};  // the parent's pivot, seen from its lower-left corner
  if (const eng::RectTransform* parent = rt.parent()) parentOrigin = eng::Vec2::Scale(parent->pivot(), parent->size());
  const eng::Vec3 at = rt.localPosition();
  // The local position runs from the parent's pivot to the item's pivot, so the first offset is
  // added and the second taken off. A 100 x 40 item at (-200, 50) in a 1000 x 600 parent, both
  // with centred pivots, starts at (-200 + 500 - 50, 50 + 300 - 20) = (250, 330).
  return {at.x + parentOrigin.x - rt.pivot().x * size.x, at.y + parentOrigin.y - rt.pivot().y * size.y, size.x,
          size.y};
}

float BackCatcher::Measure(const eng::Rect& r, eng::Vec2 tap) {
  auto gap = [](float v, float lo, float hi) { return v < lo ? lo - v : v > hi ? v - hi : 0.0f; };
  const float gx = gap(tap.x, r.x, r.x + r.width);
  const float gy = gap(tap.y, r.y, r.y + r.height);
  const float squared = gx * gx + gy * gy;
  // Gaps of 3 and 4 give 5, a single gap of 0.5 gives 0.25. The two scales meet at 1 and both rise
  // with distance, so comparing items still finds the nearest.
  return squared > 1 ? std::sqrt(squared) : squared;
}

eng::Vec2 BackCatcher::ToLocal(eng::Vec2 screen) const {
  const eng::RectTransform& rt = rect();
  eng::Vec2 local{0, 0};
  eng::RectUtil::ScreenPointToLocalPointInRectangle(rt, screen, activeCamera.get(), local);
  // The engine's point is relative to the pivot; adding the pivot's offset moves the origin to the
  // lower-left corner, as RectInParent does for items.
  return local + eng::Vec2::Scale(rt.pivot(), rt.size());
}

void BackCatcher::OnBackgroundTap() {
  // A picture tagged for a camera made after the catcher finds it now.
  if (!activeCamera) FindCamera();
  const eng::Vec2 tap = ToLocal(PointerPosition());
  // Two screen points 100 pixels apart on one row show the canvas scale; their shared position
  // cancels out in the distance.
  const float per100 = eng::Vec2::Distance(ToLocal({100, 200}), ToLocal({200, 200}));
  const float critical = CriticalDistance(per100, ClampDpi(eng::Screen::dpi()));
  if (InFindScene()) ProcessForFindScene(tap, critical);
}

bool BackCatcher::InFindScene() const {
  const eng::GameObject* known = gameController_.get();
  // The remembered object spares a search by name on each tap, but counts only while it is active
  // and still carries the name.
  if (known && known->activeInHierarchy() && known->name() == "GameController") return true;
  gameController_ = world()->Find("GameController");
  return static_cast<bool>(gameController_);
}

ItemList BackCatcher::Candidates() const {
  ItemList out;
  // The sources are added in a fixed order, which matters because ProcessForFindScene gives a tie
  // to the earlier candidate.
  if (const HiddenItemsSceneApi* scene = HiddenItemsSceneApi::Running()) AppendLive(out, scene->WaitedItems());
  const eng::World* w = world();
  const PairSceneItemsApi* pair = PairSceneItemsApi::Running();
  const DifferenceSceneItemsApi* difference = DifferenceSceneItemsApi::Running();
  if (pair) AppendLive(out, pair->PairActiveItems());
  if (difference) {
    const ItemList* left = difference->SelectedElementsLeft();
    const ItemList* right = difference->SelectedElementsRight();
    // Both lists must exist before either is used; the tag then limits this catcher to the items
    // of its own picture.
    if (left && right) {
      if (gameObject()->CompareTag("LeftBackground")) AppendLive(out, *left);
      if (gameObject()->CompareTag("RightBackground")) AppendLive(out, *right);
    }
  }
  if (out.empty()) {
    // A scene without hidden items may still have one big button to hit.
    eng::GameObject* button = w->Find("Button");
    const auto* b = button ? button->GetComponent<eng::Button>() : nullptr;
    if (button && button->activeInHierarchy() && b && b->IsInteractable()) out.push_back(button);
  }
  return out;
}

void BackCatcher::ProcessForFindScene(eng::Vec2 tapLocalPosition, float criticalDistance) {
  eng::GameObject* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const eng::Ref<eng::GameObject>& candidate : Candidates()) {
    eng::GameObject* item = candidate.get();
    if (!item) continue;
    const float measure = Measure(RectInParent(*item), tapLocalPosition);
    // The strict comparison keeps the first of equals, for instance when the tap lies inside two
    // overlapping rectangles and both measure 0.
    if (!nearest || measure < best) {
      nearest = item;
      best = measure;
    }
  }
  if (!nearest) {
    LumoUtils::LumoDebugWarning("CATCHER : no items to check");
    return;
  }
  // A distance equal to the limit is already a miss. Only the nearest item is tried: if it proves
  // transparent, the tap does not pass on to the second nearest.
  if (best < criticalDistance) {
    LumoUtils::LumoDebugWarning(
        fmt::format("CATCHER : selected item {} dst={} critical={}", nearest->name(), best, criticalDistance));
    if (CheckPointForAlphaTapMask(nearest, tapLocalPosition)) {
      // Told first: the pick may take the item away.
      if (TapJudge* judge = TapJudge::Instance()) judge->NoteCatch(nearest);
      if (eng::Button* button = nearest->GetComponent<eng::Button>()) button->onClick.Invoke();
    } else {
      LumoUtils::LumoDebugWarning(
          "We checked nearest to tap point in texture and nearest point to it, and they are all transparent");
    }
    return;
  }
  LumoUtils::LumoDebugWarning(
      fmt::format("CATCHER : nearest item {} dst={} critical={}", nearest->name(), best, criticalDistance));
}

bool BackCatcher::CheckPointForAlphaTapMask(eng::GameObject* target, eng::Vec2 point) {
  if (!target) return false;
  const eng::Rect r = RectInParent(*target);
  // Clamping moves the tap to the closest point of the rectangle, then the corner is taken off, so
  // the mask gets a point inside. For x from 250 to 350, a tap at 360 becomes 350 - 250 = 100.
  const eng::Vec2 inside{std::clamp(point.x, r.x, r.x + r.width) - r.x,
                         std::clamp(point.y, r.y, r.y + r.height) - r.y};
  auto* mask = target->GetComponent<AlphaTapMask>();
  // Without an enabled mask the answer is no, so a candidate, the fallback button included, can be
  // caught only while it has one.
  if (!mask || !mask->enabled()) return false;
  return mask->IsRaycastLocationValid(inside, activeCamera.get(), true);
}

}  // namespace game
