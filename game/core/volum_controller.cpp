/*
 * Turns the drag of a knob between two end objects into a sound or music volume. Start measures
 * the distance and places the knob from the stored volume. Entering the knob raises a static flag,
 * and while it is up and a button or touch is held, Update moves the knob, stores the volume in
 * the application controller and has the audio manager apply it. Leaving the knob does not lower
 * the flag; Update does, once the held pointer is above or below the knob.
 */
#include "game/core/volum_controller.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/core/app_controller.h"

namespace game {

void VolumController::DeclareFields(eng::FieldList<VolumController>& f) {
  f.Add("startPoint", &VolumController::startPoint).Add("finishPoint", &VolumController::finishPoint);
}

void VolumController::DeclareOperations(eng::OperationList<VolumController>& op) {
  op.Add("SoundEnter", &VolumController::SoundEnter)
      .Add("MusicEnter", &VolumController::MusicEnter)
      .Add("SoundExit", &VolumController::SoundExit)
      .Add("MusicExit", &VolumController::MusicExit);
}

bool VolumController::OnSoundSlider() const { return gameObject()->name() == "SoundSlider"; }
bool VolumController::OnMusicSlider() const { return gameObject()->name() == "MusicSlider"; }

void VolumController::SoundEnter() {
  eng::LogDebug("Enter Sound");
  soundpointer = true;
  musicpointer = false;
}

void VolumController::MusicEnter() {
  eng::LogDebug("Enter Music");
  musicpointer = true;
  soundpointer = false;
}

void VolumController::SoundExit() { eng::LogDebug("Exit Sound"); }
void VolumController::MusicExit() { eng::LogDebug("Exit Music"); }

void VolumController::OnPointerEnter(eng::PointerEventData&) {
  if (OnSoundSlider())
    SoundEnter();
  else if (OnMusicSlider())
    MusicEnter();
}

void VolumController::OnPointerExit(eng::PointerEventData&) {
  if (OnSoundSlider())
    SoundExit();
  else if (OnMusicSlider())
    MusicExit();
}

// With dist 200, an offset of 10 gives 0.05 and snaps to 0, 100 gives 0.5, and 192 gives 0.96 and
// snaps to 1. A finish point left of the start works too, since offset and dist are then both
// negative.
float VolumController::VolumeForOffset(float offset) const {
  // Ends that coincide would otherwise mean a division by zero.
  if (std::fabs(dist) < 1e-6f) return 0;
  const float v = offset / dist;
  if (v < kSnapSilent) return 0;
  if (v > kSnapFull) return 1;
  return v;
}

const eng::Camera* VolumController::EventCamera() const {
  // The outermost canvas decides how the screen maps onto the knob.
  eng::Canvas* root = nullptr;
  // Each canvas found on the way up replaces the one before, so the last one kept is the
  // outermost.
  for (eng::GameObject* o = gameObject(); o; o = o->parent())
    if (auto* canvas = o->GetComponent<eng::Canvas>()) root = canvas;
  return root ? root->eventCamera() : nullptr;
}

void VolumController::Start() {
  if (!startPoint || !finishPoint) {
    eng::LogWarning("LUMO VolumController : {} lacks its {}; the slider does nothing", gameObject()->Path(),
                    startPoint ? "finishPoint" : "startPoint");
    return;
  }
  const float start = startPoint->rect().position().x;
  dist = finishPoint->rect().position().x - start;
  if (std::fabs(dist) < 1e-6f)
    eng::LogWarning("LUMO VolumController : the ends of {} coincide; its volume reads as 0", gameObject()->Path());
  // Stays 0 without an application controller, which puts the knob on the start point.
  float volume = 0;
  if (AppController* controller = AppController::Instance())
    volume = OnSoundSlider() ? controller->SoundVolume() : controller->MusicVolume();
  const eng::Vec3 knob = rect().position();
  rect().SetPosition({start + OffsetForVolume(volume), knob.y, knob.z});
  startSlider = rect().position();
}

void VolumController::Update() {
  const bool sound = OnSoundSlider();
  if (!sound && !OnMusicSlider()) return;
  // A reference, so that lowering it below changes the flag shared by the sliders.
  bool& pointerOn = sound ? soundpointer : musicpointer;
  if (!pointerOn) return;

  std::optional<eng::Vec2> pointer;
  // The mouse button goes first; the first touch counts only when the button is up.
  if (eng::Input::GetMouseButton(eng::kMouseLeft))
    pointer = eng::Input::mousePosition();
  else if (eng::Input::touchCount() > 0)
    pointer = eng::Input::GetTouch(0).position;
  // Nothing is held: the knob and the flag stay as they are.
  if (!pointer) return;

  const eng::Camera* camera = EventCamera();
  eng::Vec2 local;
  if (!eng::RectUtil::ScreenPointToLocalPointInRectangle(rect(), *pointer, camera, local)) return;
  const eng::Rect knob = rect().rect();
  if (local.y < knob.y || local.y > knob.y + knob.height) {
    eng::LogDebug("{}", sound ? "Exit Sound" : "Exit Music");
    // Ends the drag: the knob follows again only after the pointer has entered a slider of this
    // kind once more.
    pointerOn = false;
    return;
  }
  if (!startPoint || !finishPoint) return;
  const float x = eng::RectUtil::ScreenToWorld(*pointer, camera).x;
  const float start = startPoint->rect().position().x;
  const float finish = finishPoint->rect().position().x;
  // A pointer beyond an end is ignored, not clamped: with ends at 100 and 300, one at 305 leaves
  // the knob and volume where they were. The min and max allow either end to be the left one.
  if (x < std::min(start, finish) || x > std::max(start, finish)) return;

  const eng::Vec3 at = rect().position();
  // The knob stays exactly under the pointer even where the volume snaps.
  rect().SetPosition({x, at.y, at.z});
  const float volume = VolumeForOffset(x - start);
  AppController* controller = AppController::Instance();
  if (!controller) return;
  if (sound)
    controller->SetSoundVolume(volume);
  else
    controller->SetMusicVolume(volume);
  if (MusicManagerApi* audio = controller->AudioManager()) audio->UpdateVolumes();
}

}  // namespace game
