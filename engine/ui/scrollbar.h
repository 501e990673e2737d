// Scrollbars, as far as scrolling views need them: a value from 0 to 1
// that a scroll view keeps in step with its position, both ways. Drawing
// and dragging a handle belong to the graphics built on top.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/signal.h"

namespace eng {

class Scrollbar : public Component {
  HA_COMPONENT(Scrollbar)
 public:
  static void DeclareFields(FieldList<Scrollbar>& f);

  float value() const { return value_; }
  // Sets the value (clamped to 0..1) and tells the listeners when it changed.
  void SetValue(float value);
  // Sets the value without telling anyone (for the view that drives it).
  void SetValueWithoutNotify(float value) { value_ = Clamp01(value); }

  // Fires with the new value.
  Signal<float> onValueChanged;

 private:
  float value_ = 0;
};

}  // namespace eng
