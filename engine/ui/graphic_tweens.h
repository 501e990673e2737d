// Tweens of UI elements: fades and colour changes of a graphic.
//
// They live beside the elements so the tween layer stays below the UI. Like
// the object tweens, each animates through a checked reference and is tagged
// with the graphic's id, so KillTweensOf(its object) stops them too.
#pragma once

#include "engine/base/math.h"
#include "engine/tween/tween.h"

namespace eng {

class Graphic;

// Alpha of a graphic's colour.
Tween FadeTo(Graphic* graphic, float alpha, float seconds);
Tween ColorTo(Graphic* graphic, Color to, float seconds);

}  // namespace eng
