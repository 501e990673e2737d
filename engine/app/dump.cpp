#include "engine/app/dump.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/services/json_text.h"
#include "engine/services/prefs.h"
#include "engine/ui/canvas.h"

namespace eng {
namespace {

const Camera* CameraFor(const GameObject& o) {
  // The root canvas decides how the object reaches the screen; objects
  // outside canvases are seen through the main camera.
  const Canvas* root = nullptr;
  // Climbs to the top without stopping at the first canvas, so the outermost one wins when
  // canvases are nested.
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  if (root) return root->eventCamera();
  return Camera::main();
}

float Round2(float v) { return std::round(v * 100.0f) / 100.0f; }

}  // namespace

nlohmann::json DumpWorld(const World& world, const PreferenceStore* prefs) {
  using nlohmann::json;
  json out;
  World& w = const_cast<World&>(world);
  out["scene"] = {{"index", w.scenes().activeSceneIndex()}, {"name", w.scenes().activeSceneName()}};
  out["time"] = Time::time();
  out["frame"] = Time::frameCount();
  // 0 while the game stands still (the application in the background).
  out["timeScale"] = Time::timeScale();
  out["targetFrameRate"] = Time::targetFrameRate();
  out["fixedDeltaTime"] = Time::fixedDeltaTime();
  out["screen"] = {{"width", Screen::width()}, {"height", Screen::height()}};
  json objects = json::array();
  const float screenH = static_cast<float>(Screen::height());
  world.ForEachObject([&](GameObject& o) {
    json e;
    e["path"] = o.Path();
    e["active"] = o.activeInHierarchy();
    if (o.tag() != "Untagged") e["tag"] = o.tag();
    Rect r = RectUtil::ScreenRect(o.rect(), CameraFor(o));
    e["rect"] = {Round2(r.x), Round2(screenH - (r.y + r.height)), Round2(r.width), Round2(r.height)};
    // Turns only where there are any, so a script can read a board of
    // turned tiles without every other object carrying a zero.
    if (const float z = Round2(o.rect().eulerAnglesZ()); z != 0 && z != 360) e["rotation"] = z;
    if (const float tilt = Round2(o.rect().localTilt()); tilt != 0) e["tilt"] = tilt;
    json types = json::array();
    for (size_t i = 0; i < o.componentCount(); ++i) {
      Component* c = o.GetComponentAt(i);
      types.push_back(c->TypeName());
      c->Describe(e);
    }
    e["components"] = std::move(types);
    objects.push_back(std::move(e));
  });
  out["objects"] = std::move(objects);
  json p = json::object();
  if (prefs)
    for (const auto& entry : prefs->All())  // clang 14 cannot capture a structured binding
      std::visit([&](const auto& v) { p[entry.first] = v; }, entry.second);
  out["prefs"] = std::move(p);
  return out;
}

std::string DumpWorldText(const World& world, const PreferenceStore* prefs, int indent) {
  return JsonText(DumpWorld(world, prefs), indent);
}

}  // namespace eng
