/*
 * Answers whether a tap counts, fits panel artwork to the screen, and turns counts and picture
 * paths into short texts. It holds no state: the camera, event system, world and player are looked
 * up on each call, and a missing one gives a fallback answer instead of an error. The two
 * artwork-placing calls differ only in the screen edge they measure from and share Place, which
 * reads the screen metrics, so those must have been measured before. GetSpriteName gives the
 * cleaned picture name by which other code compares items.
 */
#include "game/scenes/find/gui_helper.h"

#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/scenes/find/gui_parameters.h"

namespace game {
namespace {

// The play area in viewport fractions; the bounds themselves are outside.
constexpr float kPlayLeft = 0.02f, kPlayRight = 0.98f, kPlayBottom = 0.15f, kPlayTop = 0.98f;

// The picture's own size in pixels (the whole texture of a picture file),
// or false with one warning naming `what` and the object.
bool PictureSize(const eng::GameObject* object, const char* what, eng::Vec2& size) {
  // The picture is reached through the object's image, and either may be missing. On failure
  // `size` is left untouched, so a caller must test the result before using it.
  const eng::UiImage* image = object->GetComponent<eng::UiImage>();
  const eng::Sprite* sprite = image ? image->sprite().get() : nullptr;
  if (!sprite) {
    eng::LogWarning("GUIHelper.{}: '{}' has {}; it keeps its size and place", what, object->Path(),
                    image ? "no picture" : "no image");
    return false;
  }
  size = sprite->size();
  return true;
}

// Shared by the two ResizeComponent forms: the size, and the vertical
// place measured from the artwork's top edge.
void Place(eng::GameObject* object, eng::Vec2 nativeCoords, eng::Vec2 nativeSize, const GUIParameters* metrics,
           bool fromRight, const char* what) {
  if (!object) return;
  // A missing object is passed over in silence, but missing metrics are logged. All checks come
  // before the first change, so an object is either sized and placed or left wholly as it was.
  if (!metrics) {
    eng::LogWarning("GUIHelper.{}: no screen metrics for '{}'; it keeps its size and place", what, object->Path());
    return;
  }
  eng::Vec2 picture;
  if (!PictureSize(object, what, picture)) return;
  const float aspect = metrics->ASPECT();
  eng::RectTransform& rt = object->rect();
  rt.SetSize(picture * aspect);
  // From the right, the gap between the point and the artwork's right edge is scaled and taken off
  // the screen width. With a screen 1000 wide, artwork 400 wide, x 350 and aspect 2, that is 1000
  // - 50 * 2 = 900; from the left it is 700.
  const float x = fromRight ? metrics->ScreenWidth() - (nativeSize.x - nativeCoords.x) * aspect
                            : nativeCoords.x * aspect;
  // Turns y down into y up: what remains is the gap between the picture's lower edge and the
  // artwork's bottom. Artwork 100 high, y 10 and a picture 30 high leave 60, which aspect 2 makes
  // 120.
  const float y = aspect * (nativeSize.y - nativeCoords.y - picture.y);
  // Depth adds up along the hierarchy, so keeping the local depth keeps the world depth.
  rt.SetLocalPosition({x, y, rt.localPosition().z});
}

// A path without a slash is returned whole; one that ends in a slash gives an empty name.
std::string LastPathName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool GUIHelper::IsPlayArea(eng::Vec2 screenPoint) {
  const eng::Camera* camera = eng::Camera::main();
  if (!camera) {
    eng::LogWarning("GUIHelper.IsPlayArea: no main camera; the tap at {} {} counts as outside the play area",
                    screenPoint.x, screenPoint.y);
    return false;
  }
  const eng::Vec2 v = camera->ScreenToViewportPoint(screenPoint);
  return v.y > kPlayBottom && v.y < kPlayTop && v.x > kPlayLeft && v.x < kPlayRight;
}

bool GUIHelper::IsActiveItem(eng::Vec2 /*screenPoint*/) {
  const eng::EventSystem* events = eng::EventSystem::current();
  // When the pointer is over no interface element, the answer is no before the world is searched
  // for scenes.
  if (!events || !events->IsPointerOverGameObject()) return false;
  const eng::World* world = events->world();
  if (!world) return false;
  // Copied: the list is only valid until the next call of the event system.
  const std::vector<eng::GameObject*> under = events->ObjectsUnderPrimaryPointer();
  // Each element under the pointer is put to all the components found here, and the first yes ends
  // the search, so one waited item is enough even when others lie over it.
  const std::vector<WaitedItemsApi*> scenes = world->FindObjectsOfType<WaitedItemsApi>();
  for (const eng::GameObject* element : under)
    for (const WaitedItemsApi* scene : scenes)
      if (scene->IsWaitedItem(element)) {
        eng::LogDebug("we hit active item with name {}", element->name());
        return true;
      }
  return false;
}

float GUIHelper::GetImageAspectRatio(const eng::UiImage* image) {
  const eng::Sprite* sprite = image ? image->sprite().get() : nullptr;
  // The height is tested as well as the picture, because it is the divisor below.
  if (!sprite || sprite->size().y <= 0) {
    eng::LogWarning("GUIHelper.GetImageAspectRatio: {} has no picture; the ratio is 1",
                    image && image->gameObject() ? "'" + image->gameObject()->Path() + "'" : std::string("the image"));
    return 1;
  }
  return sprite->size().x / sprite->size().y;
}

void GUIHelper::ResizeComponent(eng::GameObject* object, eng::Vec2 nativeCoords, eng::Vec2 nativeSize,
                                const GUIParameters* metrics) {
  Place(object, nativeCoords, nativeSize, metrics, false, "ResizeComponent");
}

void GUIHelper::ResizeComponentOpposite(eng::GameObject* object, eng::Vec2 nativeCoords, eng::Vec2 nativeSize,
                                        const GUIParameters* metrics) {
  Place(object, nativeCoords, nativeSize, metrics, true, "ResizeComponentOpposite");
}

void GUIHelper::ResizeComponentByAspect(eng::GameObject* object, float factor, bool useNativeSize) {
  if (!object) return;
  // The native size has to be set before the current size is read, or the factor would apply to
  // the old size. Without it repeated calls build up: 100 wide at factor 1.5 becomes 150, then
  // 225.
  if (useNativeSize)
    if (eng::UiImage* image = object->GetComponent<eng::UiImage>()) image->SetNativeSize();
  eng::RectTransform& rt = object->rect();
  rt.SetSize(rt.size() * factor);
}

void GUIHelper::ResizeComponentByAspect(eng::GameObject* object, eng::Vec2 size, float factor) {
  if (!object) return;
  // The present size plays no part, so calling this again with the same values changes nothing.
  object->rect().SetSize(size * factor);
}

void GUIHelper::RecalculateLocalCoords(eng::GameObject* object, eng::Vec2 coords, float factor) {
  if (!object) return;
  // The depth is overwritten with 0 here, whereas Place keeps it.
  object->rect().SetLocalPosition({coords * factor, 0});
}

int GUIHelper::PreviewHintStock() {
  const PreviewHintStockApi* player = PreviewHintStockApi::Running();
  return player ? player->FeaturePreviewHint() : 0;
}

std::string GUIHelper::GetScopeString(int count) {
  // Only -1 asks for the stock; another negative count goes straight to "-". The stock then passes
  // through the same limits, so 99 shows as "99" and 100 as "+".
  if (count == -1) {
    if (!PreviewHintStockApi::Running())
      eng::LogDebug("GUIHelper.GetScopeString: no player to ask for the preview-hint stock; counting 0");
    count = PreviewHintStock();
  }
  if (count >= 100) return "+";
  if (count <= 0) return "-";
  return std::to_string(count);
}

std::string GUIHelper::GetSpriteName(const eng::GameObject* object) {
  if (!object) return "";
  const eng::UiImage* image = object->GetComponent<eng::UiImage>();
  if (!image) return "";
  // The folders are cut off first, so a "_copy" in a folder name has no effect on the result.
  std::string name = LastPathName(image->pictureName());
  static constexpr std::string_view kCopy = "_copy";
  // One pass, as a plain replace-all: removing an occurrence does not make
  // the text around it count as a new one.
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    // Near the end fewer characters than "_copy" remain; compare then takes the shorter rest,
    // which cannot match, so no length check is needed. A text such as "_co_copypy" comes out as
    // "_copy", since the joined halves are not looked at again.
    if (name.compare(i, kCopy.size(), kCopy) == 0) {
      i += kCopy.size();
    } else {
      out += name[i++];
    }
  }
  return out;
}

}  // namespace game
