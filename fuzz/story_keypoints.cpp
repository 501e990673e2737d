// Story scripts' keypoints, frames files and animated picture files: the
// input is one file, read by all three readers. Every object's keypoints
// then play on a story element that is tapped every frame, which must end
// within a few frames a keypoint (a story element never holds the player),
// and on a looping animated picture for a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/services/xml.h"
#include "engine/ui/image.h"
#include "fuzz/fuzz_support.h"
#include "game/story/animated_item_controller.h"
#include "game/story/keypoints.h"
#include "game/story/loadscreen_image_and_text_manager.h"

namespace {

constexpr size_t kMaxObjects = 4;
constexpr double kFrame = 1.0 / 30;
constexpr int kAnimatedFrames = 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::AsText(data, size));
  for (int index = -1; index < 3; ++index) (void)game::ReadAnimatedPictureFile(text, "anim", index);
  (void)game::ReadFramesFile(text, "Images/A");

  eng::XmlDocument doc = eng::XmlDocument::Parse(text, "script");
  std::vector<eng::XmlElement> objects = doc.ElementsByTagName("object");
  for (size_t i = 0; i < objects.size() && i < kMaxObjects; ++i) {
    const game::KeypointList story = game::ReadStoryKeypoints(objects[i]);
    eng::Time::Reset();
    eng::World world;
    eng::GameObject* element = world.CreateObject("Element");
    element->AddComponent<eng::UiImage>();
    auto* player = element->AddComponent<game::LoadscreenImageAndTextManager>();
    player->isImage = true;
    player->keypointsList = story;
    player->Initialize();
    player->StartAnimation();
    const int bound = 2 * static_cast<int>(story.size()) + 4;
    for (int f = 0; f < bound && !player->isEnded; ++f) {
      player->NextKeypoint();
      world.Tick(kFrame);
    }
    if (!player->isEnded) __builtin_trap();  // tapped every frame, it must have ended

    eng::GameObject* picture = world.CreateObject("Picture");
    picture->AddComponent<eng::UiImage>();
    auto* animated = picture->AddComponent<game::AnimatedItemController>();
    animated->SetKeypoints(game::ReadAnimatedKeypoints(objects[i]));
    for (int f = 0; f < kAnimatedFrames; ++f) world.Tick(kFrame);
  }
  return 0;
}
