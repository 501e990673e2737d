// Buttons: call something when clicked.
//
// A button fires onClick on a left click (down and up on it, no drag)
// while it is interactable and every canvas group above it lets it be.
// It has no looks of its own; graphics on the same object draw it and
// take the taps. Scene files wire the click to operations of components
// (see engine/core/operations.h):
//
//   <component type="Button" onClick="Controller:AppController.MoveToLevel(3); ../Hint:Hint.Show"/>
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/operations.h"
#include "engine/ui/event_handlers.h"

namespace eng {

// What a click calls: the bindings from the scene file first, then the
// listeners added in code, each in the order added.
class ClickEvent {
 public:
  static constexpr const char* kFieldTypeName = OperationCalls::kFieldTypeName;

  void AddListener(std::function<void()> listener);
  // A listener that is skipped once `owner` is destroyed.
  void AddListener(Component& owner, std::function<void()> listener);
  // Drops the listeners added in code; the scene's bindings stay.
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  OperationCalls& bindings() { return bindings_; }
  const OperationCalls& bindings() const { return bindings_; }
  // Calls everything now. Safe when a listener destroys the button.
  void Invoke() const;

  // As a scene field the value is the list of bindings.
  std::string SetFieldText(Component& holder, const std::string& text, FieldContext& ctx) {
    return bindings_.SetFieldText(holder, text, ctx);
  }
  std::string FieldText() const { return bindings_.FieldText(); }

 private:
  struct Listener {
    Ref<Component> owner;
    bool owned = false;
    std::function<void()> fn;
  };
  OperationCalls bindings_;
  std::vector<Listener> listeners_;
};

class Button : public Component, public PointerClickHandler {
  HA_COMPONENT(Button)
 public:
  bool interactable = true;
  ClickEvent onClick;

  static void DeclareFields(FieldList<Button>& f);

  // interactable, and allowed by the canvas groups above.
  bool IsInteractable() const;
  void OnPointerClick(PointerEventData& data) override;
  void Describe(nlohmann::json& entry) const override;
};

}  // namespace eng
