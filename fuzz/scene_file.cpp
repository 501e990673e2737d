// Scene and template files: one input is a scene ("scenes/t") and up to
// three templates ("templates/t1" .. "templates/t3"), split by "----"
// lines. The scene is loaded as the game loads one, every template is
// instantiated once, and the world runs two frames, so the set-up of every
// engine component and of a component with every kind of field sees what
// the file gave it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/fields.h"
#include "engine/core/scene_file.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/register.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/memory_assets.h"

namespace {

enum class Mode { Calm, Busy };

// One field of each kind a scene file can set.
class Fields : public eng::Component {
  HA_COMPONENT(Fields)
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  eng::Vec2 offset;
  eng::Vec3 place;
  eng::Color tint;
  Mode mode = Mode::Calm;
  std::vector<std::string> words;
  std::vector<int> numbers;
  std::vector<float> weights;
  eng::Ref<eng::GameObject> target;
  eng::Ref<Fields> peer;
  std::vector<eng::Ref<eng::GameObject>> items;
  eng::TemplateRef dialog;

  static void DeclareFields(eng::FieldList<Fields>& f) {
    f.Add("count", &Fields::count)
        .Add("speed", &Fields::speed)
        .Add("flag", &Fields::flag)
        .Add("label", &Fields::label)
        .Add("offset", &Fields::offset)
        .Add("place", &Fields::place)
        .Add("tint", &Fields::tint)
        .AddEnum("mode", &Fields::mode, {{"calm", Mode::Calm}, {"busy", Mode::Busy}})
        .Add("words", &Fields::words)
        .Add("numbers", &Fields::numbers)
        .Add("weights", &Fields::weights)
        .Add("target", &Fields::target)
        .Add("peer", &Fields::peer)
        .Add("items", &Fields::items)
        .Add("dialog", &Fields::dialog);
  }
};

constexpr size_t kMaxFiles = 4;
constexpr const char* kTemplatePrefix = "templates/t";
// Objects an input may make. Larger inputs are legal but only slow the
// fuzzer down.
constexpr long kMaxObjects = 4000;
// As deep as the loader lets templates include templates.
constexpr int kTemplateNesting = 17;

// Objects that loading `file` makes, counting what each <use> copies.
//
// Known fault, being fixed elsewhere: a template that uses itself twice is
// copied 2^17 times before the loader's nesting limit stops it, so such
// inputs are counted here, as the loader would build them, and skipped.
long ObjectsMade(const std::vector<pugi::xml_document>& docs, size_t file, int depth,
                 std::map<std::pair<size_t, int>, long>& memo) {
  if (auto it = memo.find({file, depth}); it != memo.end()) return it->second;
  memo[{file, depth}] = 0;
  long total = 0;
  std::vector<pugi::xml_node> open = {docs[file].document_element()};
  while (!open.empty() && total <= kMaxObjects) {
    pugi::xml_node node = open.back();
    open.pop_back();
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      ++total;
      open.push_back(child);
      if (std::string_view(child.name()) != "use" || depth >= kTemplateNesting) continue;
      std::string_view path = child.attribute("template").as_string();
      std::string_view prefix = kTemplatePrefix;
      if (path.size() != prefix.size() + 1 || path.substr(0, prefix.size()) != prefix) continue;
      size_t used = static_cast<size_t>(path.back() - '0');
      if (used >= 1 && used < docs.size()) total += ObjectsMade(docs, used, depth + 1, memo);
    }
  }
  memo[{file, depth}] = total;
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::RegisterEngineComponents();
  eng::ComponentRegistry::Get().Register<Fields>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> files = fuzz::SplitFiles(fuzz::AsText(data, size), kMaxFiles);
  std::vector<pugi::xml_document> docs(files.size());
  for (size_t i = 0; i < files.size(); ++i) docs[i].load_buffer(files[i].data(), files[i].size());
  std::map<std::pair<size_t, int>, long> memo;
  long objects = 0;
  for (size_t i = 0; i < files.size(); ++i) objects += ObjectsMade(docs, i, 0, memo);
  if (objects > kMaxObjects) return -1;  // not kept in the corpus

  eng::Time::Reset();
  eng::testing::MemoryAssets assets;
  for (size_t i = 1; i < files.size(); ++i) assets.files[kTemplatePrefix + std::to_string(i)] = files[i];
  {
    eng::World world;
    assets.LoadScene(world, files[0]);
    for (size_t i = 1; i < files.size(); ++i) eng::Instantiate(eng::TemplateRef{kTemplatePrefix + std::to_string(i)});
    world.Tick(1.0 / 60);
    world.Tick(1.0 / 60);
  }
  return 0;
}
