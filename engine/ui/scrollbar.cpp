/*
 * Stores a clamped scroll value; loading it from a scene sets it silently, while SetValue tells
 * listeners.
 */
#include "engine/ui/scrollbar.h"

namespace eng {

void Scrollbar::DeclareFields(FieldList<Scrollbar>& f) {
  f.AddCustom(
      "value", "a number",
      [](Scrollbar& s, const std::string& text) -> std::string {
        float v;
        if (!ParseFloat(text, v)) return "expected a number, got '" + text + "'";
        s.SetValueWithoutNotify(v);
        return "";
      },
      [](const Scrollbar& s) { return FormatFloat(s.value()); });
}

void Scrollbar::SetValue(float value) {
  float v = Clamp01(value);
  // Compared after clamping, so setting 1.5 on a bar at 1 emits nothing.
  if (v == value_) return;
  value_ = v;
  onValueChanged.Emit(v);
}

}  // namespace eng
