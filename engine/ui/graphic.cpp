/*
 * Canvas lookup goes through the owning object, so a detached graphic gets null.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace eng {

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

void Graphic::Draw(DrawContext&) {}

}  // namespace eng
