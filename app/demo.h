// The demo scene's own behaviour: a routine that swings the compass and a
// button operation that counts taps into the counter text.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/operations.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
}

namespace demo {

class DemoController : public eng::Component {
  HA_COMPONENT(DemoController)
 public:
  eng::Ref<eng::Text> counter;
  eng::Ref<eng::GameObject> mover;
  float radius = 120;    // layout units
  float period = 4;      // seconds per turn

  static void DeclareFields(eng::FieldList<DemoController>& f);
  static void DeclareOperations(eng::OperationList<DemoController>& op);

  // Bound to the demo button.
  void CountTap();
  int taps() const { return taps_; }

 protected:
  void Start() override;

 private:
  eng::Routine Swing();
  int taps_ = 0;
};

// Registers the demo's components and operations.
void RegisterDemoComponents();

}  // namespace demo
