/*
 * Fills the component registry with the engine's kinds: some directly, the drawing and the
 * animation kinds through their own functions. A new kind has to join one of these three lists
 * before scene files can name it.
 */
#include "engine/ui/register.h"

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/fields.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/register_anim.h"
#include "engine/ui/register_draw.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"

namespace eng {

void RegisterEngineComponents() {
  ComponentRegistry& r = ComponentRegistry::Get();
  r.Register<AudioSource>();
  r.Register<Camera>();
  r.Register<Canvas>();
  r.Register<EventSystem>();
  r.Register<CanvasGroup>();
  r.Register<Button>();
  r.Register<Scrollbar>();
  r.Register<ScrollRect>();
  RegisterDrawComponents();
  RegisterAnimationComponents();
}

}  // namespace eng
