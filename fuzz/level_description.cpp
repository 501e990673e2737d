// Level descriptions: the input is one description ("Art/Levels/f"), made
// into items as the authoring step makes them: the shipped item template
// copied under a canvas, placed, sized, named and put on the plays' lists.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/register.h"
#include "fuzz/fuzz_support.h"
#include "game/register.h"
#include "game/scenes/find/generation_items.h"
#include "tests/support/memory_assets.h"

namespace {

// The template every item of a find scene is copied from.
std::string& ItemTemplate() {
  static std::string text;
  return text;
}

constexpr const char* kScene = R"(<scene>
  <object name="Canvas" size="2560 1440"/>
  <object name="Author">
    <component type="GenerationItems" tmp="templates/find_item" canvas="Canvas" nameXML="f"/>
  </object>
</scene>)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::RegisterEngineComponents();
  game::RegisterGameComponents();
  std::ifstream in(std::string(HA_ASSET_DIR) + "/templates/find_item.xml", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  ItemTemplate() = text.str();
  if (ItemTemplate().empty()) __builtin_trap();  // the harness itself is broken
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Time::Reset();
  eng::testing::MemoryAssets assets;
  assets.files["templates/find_item"] = ItemTemplate();
  assets.files["Art/Levels/f"] = std::string(fuzz::AsText(data, size));
  eng::World world;
  assets.LoadScene(world, kScene);
  eng::GameObject* author = world.Find("Author");
  auto* gen = author ? author->GetComponent<game::GenerationItems>() : nullptr;
  if (!gen) __builtin_trap();
  gen->GenItms();
  world.Tick(1.0 / 60);
  return 0;
}
