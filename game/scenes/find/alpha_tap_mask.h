// Forgiving taps on hidden items: a tap inside an item's rectangle hits it
// only when the item's picture is opaque near the tapped point.
//
// Hidden items are small and their rectangles are mostly empty margin, so
// the rectangle alone would take taps meant for the picture around it; a
// single pixel test would be too strict for a finger. The mask tests a
// square of texture pixels around the point instead: half its side is
// DPI / (5 x zoom) pixels, so it covers about the same patch of glass on
// every device and shrinks as the player zooms in. Puzzle scenes, whose
// tiles are large, test a 3 x 3 square.
//
// The mask is a RaycastFilter beside the item's image, so the engine's tap
// handling asks it for every tap inside the rectangle. The tap catcher
// (back_catcher.h) asks it too, with a point already inside the rectangle.
// Textures keep no CPU copy of their pixels, so the mask asks the resource
// cache for one (Resources::LoadPixels) when it starts and holds it while it
// lives: only pictures with a mask pay for a second copy. An item whose
// pixels cannot be had (no cache, a picture made in code on a texture that
// kept none) cannot be tested: its mask writes one error line and removes
// itself, and the item takes taps by rectangle.
#pragma once

#include <memory>
#include <string>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "game/core/interfaces.h"

namespace eng {
class Camera;
struct Image;
class UiImage;
struct Sprite;
}  // namespace eng

namespace game {

// A texture pixel, (0, 0) at the lower-left of the texture.
struct TexturePixel {
  int x = 0, y = 0;
  bool operator==(const TexturePixel&) const = default;
};

class AlphaTapMask : public eng::Component, public eng::RaycastFilter {
  HA_COMPONENT(AlphaTapMask)
 public:
  // A pixel counts as opaque when its alpha (0..1) is above this; 0 turns
  // the test off (every point of the rectangle hits).
  float AlphaThreshhold = 0.18f;
  // Half the side of the last tested square, in texture pixels (r, r).
  eng::Vec2 Size{0, 0};

  // Scene field: "AlphaThreshhold".
  static void DeclareFields(eng::FieldList<AlphaTapMask>& f);

  // The engine's question for a tap inside the item's rectangle: `sp` in
  // screen pixels (y up), seen through `eventCamera` (nullptr: overlay).
  bool IsRaycastLocationValid(eng::Vec2 sp, const eng::Camera* eventCamera) override;
  // With `isCalledFormBackCatherScript` set, `sp` is a point inside the
  // rectangle in local units from its lower-left corner.
  bool IsRaycastLocationValid(eng::Vec2 sp, const eng::Camera* eventCamera, bool isCalledFormBackCatherScript);

  // The texture pixel that point `p` (local units from the lower-left of a
  // w x h rectangle) shows: the sprite's rectangle stretched over it, or,
  // when `sliced` and the sprite has borders, the borders one to one and
  // the middle stretched.
  static TexturePixel MapToTexture(const eng::Sprite& sprite, bool sliced, eng::Vec2 p, float w, float h);
  // Whether a pixel of `pixels` (a texture's, lower-left origin) in
  // x0..x1, y0..y1 (inclusive, clamped to the picture) has an alpha above
  // `threshold`. False for an empty square or picture.
  static bool AnyAlphaAbove(const eng::Image& pixels, int x0, int y0, int x1, int y1, float threshold);
  // Half the side of the tested square in texture pixels: 1 in a puzzle
  // scene, else DPI / (5 x the zoom of "LevelPanel", its fit included).
  float Radius() const;

 protected:
  void Start() override;

 private:
  eng::UiImage* Image();
  // The pixels of `sprite`'s texture: its own when it kept them, else the
  // cache's copy, held from then on; null when neither can be had.
  const eng::Image* PixelsOf(const eng::Sprite& sprite);
  // The zoom of the picture: the scale factor of the canvas scaler on
  // "LevelPanel" or its parents (1 without one) times the scale of the
  // panel's fit (LevelController), if it has one.
  float Zoom() const;

  eng::Ref<eng::UiImage> _image;          // the item's image, found at Start
  std::shared_ptr<eng::Sprite> _sprite;  // its picture at the last test
  std::shared_ptr<const eng::Image> _pixels;  // the cache's copy of a picture's pixels
  std::string _pixelsName;                    // the picture they are of
  mutable eng::Ref<eng::GameObject> levelPanel_;  // the last "LevelPanel" found
};

}  // namespace game
