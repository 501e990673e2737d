// Panorama and parallax views: a location picture wider than any screen
// that the player drags sideways without end.
//
// The picture is painted periodic in x (its right edge continues into its
// left) and laid out as whole tiles; everything on it (the tiles, items,
// decoys, decorations, shapes in front) is listed in `buttonsArray`. Each
// frame an object whose centre has drifted more than 4000 picture units
// from the view's centre jumps one period (sizeBG.x) to the other side, so
// the player always has picture on both sides of the screen. Taps, the tap
// catcher and hints keep working because objects only change their
// anchored place: their rectangles are always where they are drawn.
//
// PanoramaScrollingManager sits on "LevelPanel" (the scroll view's
// content, or its parent) and also holds the panel's vertical scroll inside
// the picture (±offset) and makes the scroll view run free horizontally.
// ParallaxScrollviewManager is a layer in front (a sibling of the panel, not
// a child of it) that follows the panel at (parallaxValue + 1) × 1.1 times
// its speed; its objects are spread by that speed so the layer still has
// one period of the picture.
//
// Places and sizes are kept in picture units (the painted size) and a
// count of periods each object has jumped, so a new zoom or screen puts
// every object back where it belongs, wrapped as it was.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/core/interfaces.h"

namespace eng {
class CanvasScaler;
class GameObject;
}  // namespace eng

namespace game {

class LevelController;

// The wrap and clamp both views share.
class PanoramaLayer : public eng::Component {
 public:
  // Picture units a centre may drift from the view's centre before it wraps.
  static constexpr float kWrapDistance = 4000;
  // Seconds the re-zoom waits for the screen to settle.
  static constexpr float kReZoomDelay = 0.05f;

  // The dragged panel that holds the objects (the layer's own panel for a
  // parallax layer, placed by it every frame).
  eng::Ref<eng::GameObject> scrollPanel;
  // Every object that wraps; an unset entry is skipped with one warning.
  std::vector<eng::Ref<eng::GameObject>> buttonsArray;
  // The reference point of the view (its world centre); the viewport when unset.
  eng::Ref<eng::GameObject> center;
  // The painted size of one period of the picture, picture units.
  eng::Vec2 sizeBG{2560, 1440};
  // The largest vertical scroll either way, layout units of the panel.
  float offset = 0;

  // The zoom used for places: the background's scale from its painted size.
  float kZoom() const { return kZoom_; }
  // One period in the panel's layout units (sizeBG.x × zoom × speed).
  float Period() const { return sizeBG.x * kZoom_ * Speed(); }
  // How many periods object `i` of buttonsArray has jumped (+ to the right).
  int Wraps(size_t i) const { return i < wraps_.size() ? wraps_[i] : 0; }

  // The horizontal wrap of one object, as a pure rule: given its centre's
  // distance from the view's centre (view − object) and the threshold and
  // period in the same units, how many periods it must move (+ right).
  // Moves at once as far as needed, and never leaves an object that would
  // wrap straight back (the threshold grows to half the period).
  static int WrapSteps(float distance, float threshold, float period);
  // The vertical scroll limit: (height × zoom − height × zoom / scale) / 2.
  static float OffsetFor(float pictureHeight, float zoom, float scaleFactor);

  void Describe(nlohmann::json& entry) const override;

 protected:
  template <class C>
  static void DeclareLayerFields(eng::FieldList<C>& f) {
    using Objects = std::vector<eng::Ref<eng::GameObject>>;
    f.Add("scrollPanel", static_cast<eng::Ref<eng::GameObject> C::*>(&PanoramaLayer::scrollPanel))
        .Add("buttonsArray", static_cast<Objects C::*>(&PanoramaLayer::buttonsArray))
        .Add("center", static_cast<eng::Ref<eng::GameObject> C::*>(&PanoramaLayer::center))
        .Add("sizeBG", static_cast<eng::Vec2 C::*>(&PanoramaLayer::sizeBG))
        .Add("offset", static_cast<float C::*>(&PanoramaLayer::offset));
  }
  virtual float Speed() const { return 1; }

  // Remembers every object's place and size in picture units, and puts
  // them where the current zoom wants them.
  void RememberAuthored();
  // The per-frame steps after the layer's panel is placed.
  void Step();

  eng::CanvasScaler* Scaler();
  LevelController* BackgroundFit() const;

 private:
  eng::Routine ReZoom();
  // Places and sizes every object (and a panel the fit does not size) at
  // the background's zoom, keeping each object's jumps.
  void Apply();
  void Wrap();

  std::vector<eng::Vec2> start_;     // authored places, picture units
  std::vector<eng::Vec2> size_;      // authored sizes, picture units
  std::vector<int> wraps_;           // periods jumped
  eng::Vec2 panelSize_{};            // the panel's authored size when no fit sizes it
  bool panelSized_ = false;
  float kZoom_ = 1;
  float currentZoom_ = 0;            // the fit's kZoom when last applied
  float deviceWidth_ = 0, deviceHeight_ = 0;
  float currentScaleFactor_ = 0;
  eng::Ref<eng::CanvasScaler> scaler_;
  bool reZooming_ = false;
};

class PanoramaScrollingManager : public PanoramaLayer,
                                 public PanoramaScrollApi,
                                 public ZoomFloorSceneApi,
                                 public eng::SingleInstance<PanoramaScrollingManager> {
  HA_COMPONENT(PanoramaScrollingManager)
 public:
  static void DeclareFields(eng::FieldList<PanoramaScrollingManager>& f) { DeclareLayerFields(f); }

  eng::GameObject* ScrollPanel() const override { return scrollPanel.get(); }
  float Offset() const override { return offset; }
  float WrapPeriod() const override { return Period(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

class ParallaxScrollviewManager : public PanoramaLayer {
  HA_COMPONENT(ParallaxScrollviewManager)
 public:
  static void DeclareFields(eng::FieldList<ParallaxScrollviewManager>& f) {
    DeclareLayerFields(f);
    f.Add("parallaxValue", &ParallaxScrollviewManager::parallaxValue);
  }

  // Set in the scene: 0 moves at 1.1 times the panorama.
  float parallaxValue = 0;
  float speed() const { return speed_; }

 protected:
  float Speed() const override { return speed_; }
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float speed_ = 1.1f;
  eng::Ref<eng::GameObject> mainScrollPanel_;  // the panorama's panel, followed each frame
};

}  // namespace game
