// Outline: an effect the Text or Image on the same object picks up, drawing
// it over a border of `effectColor`.
//
// The border is `effectDistance` layout units wide (it scales with the
// canvas like the element does). A text renderer bakes it into the text's
// texture, so a text outline costs no extra draw. An image draws its
// picture's shape in effectColor (its alpha times the image's) four times
// under the picture, moved the distance along each diagonal, as one extra
// draw; the colour may change every frame at no texture cost.
#pragma once

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace eng {

class Outline : public Component {
  HA_COMPONENT(Outline)
 public:
  Color effectColor{0, 0, 0, 0.5f};
  float effectDistance = 1;  // layout units; 0 or less draws no outline

  static void DeclareFields(FieldList<Outline>& f) {
    f.Add("effectColor", &Outline::effectColor).Add("effectDistance", &Outline::effectDistance);
  }
};

}  // namespace eng
