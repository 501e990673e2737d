#include "game/scenes/find/alpha_tap_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/world.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/resources/resources.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/scenes/find/level_controller.h"

namespace game {
namespace {

// The density used when neither the screen metrics nor the device know one.
constexpr float kFallbackDpi = 240;

// One axis of the nine-slice mapping: `p` in a rectangle `size` long, onto a
// sprite starting at `start` and `length` texture pixels long whose borders
// are `first` and `last` pixels.
float MapSlicedAxis(float p, float size, float start, float length, float first, float last) {
  if (p < first) return start + p;
  if (p > size - last) return start + length - (size - p);
  const float middle = size - first - last;
  // Borders that fill the whole rectangle leave no middle to scale.
  if (middle <= 0) return start + first;
  return first + start + (p - first) / middle * (length - first - last);
}

// The smallest alpha byte above `threshold` (0..1); 256 when none is.
int FirstByteAbove(float threshold) {
  int b = 0;
  while (b < 256 && !(static_cast<float>(b) / 255.0f > threshold)) ++b;
  return b;
}

// The screen metrics of the application controller's object. They live as
// long as the application, so the last one found is kept; a scene walk
// happens only while there is none (tests, tools).
const GUIParameters* Metrics(const eng::World* world) {
  static eng::Ref<GUIParameters> known;
  const GUIParameters* metrics = known.get();
  if (metrics && metrics->gameObject()->activeInHierarchy()) return metrics;
  known = world ? world->FindObjectOfType<GUIParameters>() : nullptr;
  return known.get();
}

}  // namespace

void AlphaTapMask::DeclareFields(eng::FieldList<AlphaTapMask>& f) {
  f.Add("AlphaThreshhold", &AlphaTapMask::AlphaThreshhold);
}

void AlphaTapMask::Start() {
  _image = gameObject()->GetComponent<eng::UiImage>();
  // Asked before the image draws for the first time, the copy is decoded
  // once and the image's texture is made from it.
  eng::Resources* res = eng::Resources::Current();
  if (_image && res && !_image->pictureName().empty()) {
    _pixelsName = _image->pictureName();
    _pixels = res->LoadPixels(_pixelsName);
  }
}

const eng::Image* AlphaTapMask::PixelsOf(const eng::Sprite& sprite) {
  const eng::Texture* texture = sprite.texture.get();
  if (!texture) return nullptr;
  if (texture->Readable()) return &texture->pixels();
  if (sprite.name.empty()) return nullptr;
  if (!_pixels || _pixelsName != sprite.name) {
    _pixelsName = sprite.name;
    eng::Resources* res = eng::Resources::Current();
    _pixels = res ? res->LoadPixels(sprite.name) : nullptr;
  }
  // A copy of another size would map taps to the wrong pixels.
  if (!_pixels || _pixels->size() != texture->size()) return nullptr;
  return _pixels.get();
}

eng::UiImage* AlphaTapMask::Image() {
  // Asked before the scene started (an item made in code): look it up now.
  if (!_image) _image = gameObject()->GetComponent<eng::UiImage>();
  return _image.get();
}

bool AlphaTapMask::IsRaycastLocationValid(eng::Vec2 sp, const eng::Camera* eventCamera) {
  return IsRaycastLocationValid(sp, eventCamera, false);
}

bool AlphaTapMask::IsRaycastLocationValid(eng::Vec2 sp, const eng::Camera* eventCamera,
                                          bool isCalledFormBackCatherScript) {
  if (AlphaThreshhold == 0) return true;
  eng::UiImage* image = Image();
  _sprite = image ? image->sprite() : nullptr;
  // Nothing drawn, nothing to hit; the image has already warned about a
  // missing picture.
  if (!_sprite) return false;

  const eng::RectTransform& rt = rect();
  const eng::Rect r = rt.rect();
  eng::Vec2 p = sp;
  if (!isCalledFormBackCatherScript) {
    eng::Vec2 local;
    if (!eng::RectUtil::ScreenPointToLocalPointInRectangle(rt, sp, eventCamera, local)) return false;
    p = local + eng::Vec2::Scale(rt.pivot(), r.size());
  }

  const eng::Texture* texture = _sprite->texture.get();
  const eng::Image* pixels = PixelsOf(*_sprite);
  if (!pixels) {
    const std::string& name = !_sprite->name.empty() ? _sprite->name : image->pictureName();
    eng::LogError("{} is not readable with exeption: {}",
                  name.empty() ? gameObject()->Path() : name,
                  texture ? "the texture keeps no pixels and the cache has no copy"
                          : "the picture has no texture");
    // Off at once, so the raycaster stops asking before the end of the frame.
    SetEnabled(false);
    world()->Destroy(this);
    return false;
  }

  const bool sliced = image->type == eng::ImageType::Sliced && !_sprite->border.IsZero();
  const TexturePixel at = MapToTexture(*_sprite, sliced, p, r.width, r.height);
  const float radius = Radius();
  Size = {radius, radius};
  const int R = static_cast<int>(radius);
  return AnyAlphaAbove(*pixels, at.x - R, at.y - R, at.x + R, at.y + R, AlphaThreshhold);
}

TexturePixel AlphaTapMask::MapToTexture(const eng::Sprite& sprite, bool sliced, eng::Vec2 p, float w, float h) {
  const eng::Rect& sr = sprite.rect;
  float x, y;
  if (sliced) {
    const eng::SpriteBorder& b = sprite.border;
    x = MapSlicedAxis(p.x, w, sr.x, sr.width, b.left, b.right);
    y = MapSlicedAxis(p.y, h, sr.y, sr.height, b.bottom, b.top);
  } else {
    x = w > 0 ? sr.x + sr.width * p.x / w : sr.x;
    y = h > 0 ? sr.y + sr.height * p.y / h : sr.y;
  }
  return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

bool AlphaTapMask::AnyAlphaAbove(const eng::Image& pixels, int x0, int y0, int x1, int y1, float threshold) {
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(x1, pixels.width - 1);
  y1 = std::min(y1, pixels.height - 1);
  if (x0 > x1 || y0 > y1) return false;
  const int minAlpha = FirstByteAbove(threshold);
  if (minAlpha > 255) return false;
  // A tap on a transparent margin reads the whole square, up to 129 x 129
  // pixels: compare the alpha bytes of each row in place.
  const auto limit = static_cast<uint8_t>(minAlpha);
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* a = pixels.rgba.data() + pixels.OffsetOf(x0, y) + 3;
    const uint8_t* end = a + 4 * (x1 - x0 + 1);
    for (; a != end; a += 4)
      if (*a >= limit) return true;
  }
  return false;
}

float AlphaTapMask::Radius() const {
  if (PuzzleSceneApi::Running()) return 1;
  float dpi = 0;
  if (const GUIParameters* metrics = Metrics(world())) dpi = metrics->DPI();
  if (!(dpi > 0)) dpi = eng::Services::device().Dpi();
  if (!(dpi > 0)) dpi = kFallbackDpi;
  return dpi / (5 * Zoom());
}

float AlphaTapMask::Zoom() const {
  eng::GameObject* panel = levelPanel_.get();
  if (!panel || !panel->activeInHierarchy() || panel->name() != "LevelPanel") {
    panel = world() ? world()->Find("LevelPanel") : nullptr;
    levelPanel_ = panel;
  }
  // A fitted picture is drawn at its fit's scale before the canvas zooms
  // it: the square must cover as much of the screen as on a picture at its
  // painted size.
  const LevelController* fit = panel ? panel->GetComponent<LevelController>() : nullptr;
  const float fitted = fit && fit->cummulativeZoom > 0 ? fit->cummulativeZoom : 1;
  for (const eng::GameObject* o = panel; o; o = o->parent())
    if (const auto* scaler = o->GetComponent<eng::CanvasScaler>())
      // A scaler set to nothing counts as unzoomed.
      return (scaler->scaleFactor > 0 ? scaler->scaleFactor : 1) * fitted;
  return fitted;  // a scene without the picture's canvas
}

}  // namespace game
