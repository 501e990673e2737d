/*
 * Moves one object round a circle, a step each frame, and counts taps into a text. Start launches
 * the routine only if a mover is set, and the routine ends once that object is gone. Taps are
 * counted apart from it, even with no counter text set.
 */
#include "app/demo.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"

namespace demo {

void DemoController::DeclareFields(eng::FieldList<DemoController>& f) {
  f.Add("counter", &DemoController::counter)
      .Add("mover", &DemoController::mover)
      .Add("radius", &DemoController::radius)
      .Add("period", &DemoController::period);
}

void DemoController::DeclareOperations(eng::OperationList<DemoController>& op) {
  op.Add("CountTap", &DemoController::CountTap);
}

void DemoController::Start() {
  if (mover) StartRoutine(Swing());
}

void DemoController::CountTap() {
  ++taps_;
  if (eng::Text* t = counter.get()) t->SetText("Taps: " + std::to_string(taps_));
}

eng::Routine DemoController::Swing() {
  eng::Ref<eng::GameObject> target = mover;
  eng::Vec2 centre = target->rect().anchoredPosition();
  double start = eng::Time::time();
  while (true) {
    co_await eng::NextFrame();
    if (!target) co_return;  // the picture may be destroyed while we wait
    float a = static_cast<float>((eng::Time::time() - start) / period) * 2 * eng::kPi;
    // Subtracting 1 makes the offset zero at a = 0, so the motion begins without a jump. With
    // radius 120, a quarter turn gives (-120, 120).
    target->rect().SetAnchoredPosition(centre + eng::Vec2(std::cos(a) - 1, std::sin(a)) * radius);
    target->rect().SetLocalRotation(a * eng::kRad2Deg * -0.25f);
  }
}

void RegisterDemoComponents() {
  eng::ComponentRegistry::Get().Register<DemoController>();
}

}  // namespace demo
