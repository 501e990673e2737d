/*
 * Builds both tweens from getter and setter pairs handed to TweenOf; the fade writes alpha alone,
 * while the colour tween replaces the whole colour, alpha included.
 */
#include "engine/ui/graphic_tweens.h"

#include "engine/tween/object_tweens.h"
#include "engine/ui/graphic.h"

namespace eng {

Tween FadeTo(Graphic* graphic, float alpha, float seconds) {
  return TweenOf(graphic, alpha, seconds, [](Graphic& g) { return g.color.a; },
                 [](Graphic& g, float a) { g.color.a = a; });
}

Tween ColorTo(Graphic* graphic, Color to, float seconds) {
  return TweenOf(graphic, to, seconds, [](Graphic& g) { return g.color; }, [](Graphic& g, Color c) { g.color = c; });
}

}  // namespace eng
