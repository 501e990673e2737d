// Canvases: the roots that user-interface elements are laid out and drawn in.
//
// A root canvas drives its own rectangle: it covers the screen, and its
// scale factor turns layout units into pixels. An overlay canvas draws on
// top of everything with world units equal to screen pixels; a camera
// canvas is placed in its camera's view and drawn through it. Canvases
// draw in order of camera depth, then sorting order, overlays last.
#pragma once

#include <vector>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace eng {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  HA_COMPONENT(Canvas)
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  int sortingOrder = 0;

  ~Canvas() override;
  static void DeclareFields(FieldList<Canvas>& f);

  float scaleFactor() const { return scaleFactor_; }
  // Layout units to pixels; the scene's zoom sets it on the picture canvas.
  void SetScaleFactor(float factor);
  bool isRootCanvas() const;
  // The camera taps and drawing go through: nullptr for an overlay canvas.
  const Camera* eventCamera() const;
  // Re-measures the screen and places the root rectangle; cheap when nothing changed.
  void Refresh();

  // Every enabled root canvas in drawing order (back to front).
  static std::vector<Canvas*> RootCanvasesInDrawOrder();
  // A root canvas shows its place in the drawing order: "drawOrder" (0
  // drawn first), so that scripts know what covers what.
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override { Refresh(); }
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { Refresh(); }

 private:
  float scaleFactor_ = 1;
  // Every enabled canvas in the order it was enabled, so drawing and taps
  // need not walk the whole world to find them.
  static inline std::vector<Canvas*> enabled_;
};

}  // namespace eng
