// Small screen-space tests and resizing operations that several scenes
// share: whether a tap lies in the play area or on an item the scene waits
// for, the preview-hint counter's label, picture names, and placing panel
// artwork from its design coordinates.
//
// The scene controllers and the player are reached through the two small
// interfaces below, by component lookup. A component joins in by deriving
// from the interface as well as from eng::Component; while none does, the
// calls stay in place and answer as if nothing were there.
#pragma once

#include <string>

#include "engine/base/math.h"
#include "game/core/interfaces.h"

namespace eng {
class GameObject;
class UiImage;
}  // namespace eng

namespace game {

class GUIParameters;

class GUIHelper {
 public:
  GUIHelper() = delete;

  // Whether `screenPoint` (pixels, y up) lies strictly inside the play area
  // of the main camera's viewport: 0.02 < x < 0.98 and 0.15 < y < 0.98. False
  // (one warning) when there is no main camera.
  static bool IsPlayArea(eng::Vec2 screenPoint);
  // Whether the primary pointer is over a user-interface element and one of
  // the elements under it is an item the running scene waits for. The point
  // is not used: the event system's last raycast under the primary pointer
  // decides. False without an event system.
  static bool IsActiveItem(eng::Vec2 screenPoint);

  // Width / height of the image's picture in pixels; 1 (one warning) when
  // there is no image or picture.
  static float GetImageAspectRatio(const eng::UiImage* image);
  // Sizes `object` to ASPECT x its picture and places it at `nativeCoords`,
  // given from the top-left corner of artwork `nativeSize` big (y down),
  // keeping its world depth. Nothing when the object is missing.
  static void ResizeComponent(eng::GameObject* object, eng::Vec2 nativeCoords, eng::Vec2 nativeSize,
                              const GUIParameters* metrics);
  // The same, but the object keeps its distance from the right screen edge.
  static void ResizeComponentOpposite(eng::GameObject* object, eng::Vec2 nativeCoords, eng::Vec2 nativeSize,
                                      const GUIParameters* metrics);
  // Multiplies the object's size by `factor`, first setting it to its
  // picture's native size when `useNativeSize` and it has an image.
  static void ResizeComponentByAspect(eng::GameObject* object, float factor, bool useNativeSize);
  // Sets the object's size to `size` x `factor`.
  static void ResizeComponentByAspect(eng::GameObject* object, eng::Vec2 size, float factor);
  // Sets the object's local position to `coords` x `factor`, depth 0.
  static void RecalculateLocalCoords(eng::GameObject* object, eng::Vec2 coords, float factor);

  // The preview-hint counter's label for `count`, or for the player's stock
  // when `count` is -1: "+" from 100, "-" at 0 or below, else the number.
  // Without a player the stock counts as 0.
  static std::string GetScopeString(int count);
  // The player's preview-hint stock; 0 without a player.
  static int PreviewHintStock();
  // The name of the picture the object's image shows, with every "_copy"
  // removed: "Images/Items/cup_copy" gives "cup". A picture's name is the
  // last name of its resource path, as the progress store and the gallery
  // remember it. "" without an image or picture.
  static std::string GetSpriteName(const eng::GameObject* object);
};

}  // namespace game
