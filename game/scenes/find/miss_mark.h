// The sign of a wrong tap: a small mark appears where a tap missed every
// item and fades out, so a single miss is seen even before a burst of them
// blacks the screen out.
//
// The mark is the graphic on the component's own object, a child of an
// overlay canvas (the HUD); the component moves it to the tap. It hears the
// misses of the scene's TapJudge (which the find controller adds when the
// scene starts, so the component connects as soon as the judge exists) and
// reads no input itself. A new miss restarts the mark at the new place.
// Destroying the component ends its connection and its fade.
#pragma once

#include "engine/core/component.h"
#include "engine/core/signal.h"

namespace eng {
class Graphic;
}  // namespace eng

namespace game {

struct TapOutcome;

class MissMark : public eng::Component {
  HA_COMPONENT(MissMark)
 public:
  static constexpr float kFade = 0.6f;  // seconds from a miss until the mark is gone

  // Whether the mark shows now (transient: a miss shows it, its fade ends it).
  bool Showing() const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Connect();
  void OnTap(const TapOutcome& tap);
  eng::Graphic* Mark() const;

  eng::Connection listening_;
};

}  // namespace game
