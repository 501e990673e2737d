/*
 * Start tries to connect to the judge, and Update retries each frame until a connection holds.
 * Each miss then restarts one cycle on the graphic: stop the old fade, move, make opaque, enable,
 * fade to zero, disable. Taps of other kinds, and misses while the component is inactive, change
 * nothing.
 */
#include "game/scenes/find/miss_mark.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_tweens.h"
#include "game/scenes/find/tap_judge.h"

namespace game {

eng::Graphic* MissMark::Mark() const { return gameObject()->GetComponent<eng::Graphic>(); }

bool MissMark::Showing() const {
  const eng::Graphic* mark = Mark();
  return mark && mark->enabled() && mark->color.a > 0;
}

void MissMark::Start() {
  if (eng::Graphic* mark = Mark()) {
    mark->raycastTarget = false;  // the mark must never take the next tap
    mark->SetEnabled(false);
  } else {
    eng::LogWarning("MissMark on {}: no graphic to show where a tap missed", gameObject()->Path());
  }
  Connect();
}

void MissMark::Update() {
  // The find controller adds the judge in its own start, which may come
  // after this one.
  if (!listening_.connected()) Connect();
}

void MissMark::OnDestroy() {
  listening_.Disconnect();
  eng::KillTweensOf(gameObject());
}

void MissMark::Connect() {
  if (TapJudge* judge = TapJudge::Instance())
    listening_ = judge->Listen([this](const TapOutcome& tap) { OnTap(tap); });
}

void MissMark::OnTap(const TapOutcome& tap) {
  eng::Graphic* mark = Mark();
  if (tap.kind != TapKind::Miss || !mark || !isActiveAndEnabled()) return;
  // Must come before the colour is reset: a fade still running from an earlier miss would go on
  // lowering the new mark's alpha and then disable it early.
  eng::KillTweensOf(gameObject());
  rect().SetPosition(eng::RectUtil::ScreenToWorld(tap.position, nullptr));
  mark->color = mark->color.WithAlpha(1);
  mark->SetEnabled(true);
  eng::FadeTo(mark, 0, kFade).OnComplete([this] {
    // The graphic is looked up again because it may be gone by the time the fade ends.
    if (eng::Graphic* m = Mark()) m->SetEnabled(false);
  });
}

}  // namespace game
