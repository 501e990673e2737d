/*
 * Adds the kinds that draw, outline, scale or clip the user interface to the component registry,
 * as one step of RegisterEngineComponents.
 */
#include "engine/ui/register_draw.h"

#include "engine/core/fields.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"

namespace eng {

void RegisterDrawComponents() {
  ComponentRegistry& r = ComponentRegistry::Get();
  r.Register<UiImage>();
  r.Register<Text>();
  r.Register<Outline>();
  r.Register<CanvasScaler>();
  r.Register<RectMask>();
}

}  // namespace eng
