// Animation files: the input is one file ("anims/f"), named by the animator
// of a small rig, Root > Item (a picture, the animator) > Glow (a picture)
// with a canvas group on Root, so tracks can move, fade, tint and switch
// off real objects. The default clip plays, then every clip by name and
// from half way, then every trigger, each for a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/memory_assets.h"

namespace {

// Enough to see clips that follow one another, loops and steps.
constexpr size_t kMaxClipsPlayed = 8;
constexpr int kFramesEach = 6;
constexpr double kFrame = 0.1;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::RegisterEngineComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::AsText(data, size));
  eng::Time::Reset();
  eng::testing::MemoryAssets assets;
  assets.files["anims/f"] = text;
  eng::World world;
  eng::GameObject* root = world.CreateObject("Root");
  root->AddComponent<eng::CanvasGroup>();
  eng::GameObject* item = world.CreateObject("Item", root);
  item->AddComponent<eng::UiImage>();
  eng::GameObject* glow = world.CreateObject("Glow", item);
  glow->AddComponent<eng::UiImage>();
  auto* animator = item->AddComponent<eng::Animator>();
  animator->controller = "anims/f";
  auto run = [&] {
    for (int i = 0; i < kFramesEach; ++i) world.Tick(kFrame);
  };
  run();  // starts the animator: the default clip

  const eng::AnimationController* parsed = animator->controllerData();
  if (!parsed) return 0;
  for (size_t c = 0; c < parsed->clips.size() && c < kMaxClipsPlayed; ++c) {
    // Objects a clip switched off stay off; switch the rig back on.
    item->SetActive(true);
    glow->SetActive(true);
    animator->Play(parsed->clips[c].name);
    run();
    animator->Play(parsed->clips[c].name, 0.5f);
    run();
  }
  size_t fired = 0;
  for (const auto& [trigger, clip] : parsed->triggers) {
    if (fired++ == kMaxClipsPlayed) break;
    item->SetActive(true);
    animator->SetTrigger(trigger);
    run();
  }
  animator->Stop();
  return 0;
}
