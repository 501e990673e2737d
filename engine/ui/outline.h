// Outline: an effect a Text on the same object picks up, drawing its glyphs
// over a border of `effectColor`.
//
// The border is `effectDistance` layout units wide on every side (it scales
// with the canvas like the text does); the text renderer bakes it into the
// text's texture, so an outline costs no extra draw.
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
