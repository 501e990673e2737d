/*
 * Runs a button's click: a left click that passes the active and interactable checks invokes the
 * scene's bindings, then the listeners added in code.
 */
#include "engine/ui/button.h"

#include <nlohmann/json.hpp>

#include "engine/ui/canvas_group.h"

namespace eng {

void ClickEvent::AddListener(std::function<void()> listener) {
  listeners_.push_back({nullptr, false, std::move(listener)});
}

void ClickEvent::AddListener(Component& owner, std::function<void()> listener) {
  // The owned flag is what lets Invoke tell a listener that never had an owner from one whose
  // owner is gone, since both hold a null owner.
  listeners_.push_back({&owner, true, std::move(listener)});
}

void ClickEvent::Invoke() const {
  // Copies: a listener may destroy the button, and with it this event.
  OperationCalls bindings = bindings_;
  // Listeners added or removed during the call take effect from the next Invoke.
  std::vector<Listener> listeners = listeners_;
  bindings.Invoke();
  for (const auto& l : listeners)
    if (!l.owned || l.owner) l.fn();
}

void Button::DeclareFields(FieldList<Button>& f) {
  f.Add("interactable", &Button::interactable).Add("onClick", &Button::onClick);
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::EffectiveInteractable(gameObject()); }

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::Describe(nlohmann::json& entry) const { entry["interactable"] = IsInteractable(); }

}  // namespace eng
