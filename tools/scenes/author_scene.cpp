// The level authoring step: turns a scene skeleton and a level description
// into the finished scene file.
//
// The skeleton (assets/Art/Scenes/<scene>.xml) is an ordinary scene file
// with everything but the hidden items. One of its objects carries a
// GenerationItems component that says how the items are made: the item
// template (tmp), the object they go under (canvas) and the description's
// name (nameXML, read from Art/Levels/<nameXML>.xml). The tool makes the
// items exactly as the game's GenerationItems does, in a bare world whose
// objects down to the canvas bear the skeleton's names (so the references
// written are the ones the finished scene resolves), shows each picture's
// glow ("<picture>_glow") on the item's child "copyImage" when the template
// has one, writes them into the
// skeleton under the canvas with the engine's scene writer, fills the find
// controller's lists (allActiveItems and the fixed lists of plays 1 to 3),
// drops the authoring component, and checks that every item's picture and
// the silhouette of every object name exist. The rest of the skeleton is
// copied as it stands: the tool never loads it, so no component of the
// scene runs here.
//
//   ha_author_scene --assets DIR --generated DIR --scene NAME --out FILE
//
// Exit 0 when the scene was written; 1 when anything wrote a warning or an
// error line (nothing is written then); 2 for bad arguments.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_writer.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "game/register.h"
#include "game/scenes/find/generation_items.h"

namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The first element at or below `node` that matches.
template <typename Pred>
pugi::xml_node FindNode(pugi::xml_node node, Pred pred) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (pred(child)) return child;
    if (pugi::xml_node found = FindNode(child, pred)) return found;
  }
  return {};
}

// The <object> element at a slash-separated path of names from the roots.
pugi::xml_node ObjectAtPath(pugi::xml_node scene, const std::string& path) {
  pugi::xml_node cur = scene;
  std::stringstream parts(path);
  for (std::string part; std::getline(parts, part, '/');) {
    if (part.empty()) continue;
    pugi::xml_node next;
    for (pugi::xml_node child : cur.children("object"))
      if (part == child.attribute("name").as_string()) {
        next = child;
        break;
      }
    if (!next) return {};
    cur = next;
  }
  return cur == scene ? pugi::xml_node() : cur;
}

std::string JoinPaths(const std::vector<eng::Ref<eng::GameObject>>& items) {
  std::string out;
  for (const auto& item : items) {
    if (!item) continue;
    if (!out.empty()) out += "; ";
    out += item->ReferencePath();
  }
  return out;
}

struct Options {
  std::string assets, generated, scene, out;
};

std::optional<Options> ReadOptions(int argc, char** argv) {
  Options o;
  std::map<std::string, std::string*> flags = {
      {"--assets", &o.assets}, {"--generated", &o.generated}, {"--scene", &o.scene}, {"--out", &o.out}};
  for (int i = 1; i < argc; ++i) {
    auto it = flags.find(argv[i]);
    if (it == flags.end() || i + 1 >= argc) return std::nullopt;
    *it->second = argv[++i];
  }
  for (const auto& [flag, value] : flags)
    if (value->empty()) return std::nullopt;
  return o;
}

// The finished scene's text; nullopt after a fault that stops it (logged).
std::optional<std::string> Author(const Options& o) {
  const fs::path skeletonFile = fs::path(o.assets) / "Art" / "Scenes" / (o.scene + ".xml");
  const std::optional<std::string> skeletonText = ReadFile(skeletonFile);
  if (!skeletonText) {
    eng::LogError("ha_author_scene: no skeleton {}", skeletonFile.string());
    return std::nullopt;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(skeletonText->data(), skeletonText->size(), pugi::parse_default | pugi::parse_comments);
  if (!parsed) {
    eng::LogError("ha_author_scene: {} cannot be read: {} (offset {})", skeletonFile.string(), parsed.description(),
                  parsed.offset);
    return std::nullopt;
  }
  pugi::xml_node scene = doc.child("scene");
  pugi::xml_node author = FindNode(scene, [](pugi::xml_node n) {
    return std::string_view(n.name()) == "component" && std::string_view(n.attribute("type").as_string()) ==
                                                            game::GenerationItems::kTypeName;
  });
  if (!author) {
    eng::LogError("ha_author_scene: {} has no GenerationItems component to say how its items are made",
                  skeletonFile.string());
    return std::nullopt;
  }
  const std::string canvasPath = author.attribute("canvas").as_string();
  pugi::xml_node canvasNode = ObjectAtPath(scene, canvasPath);
  if (!canvasNode) {
    eng::LogError("ha_author_scene: {}: GenerationItems canvas '{}' is no object of the skeleton",
                  skeletonFile.string(), canvasPath);
    return std::nullopt;
  }
  if (canvasNode.child("object") || canvasNode.child("use")) {
    // The references written count the items from the canvas's first child.
    eng::LogError("ha_author_scene: {}: the canvas '{}' must be empty in the skeleton; the items go there",
                  skeletonFile.string(), canvasPath);
    return std::nullopt;
  }
  pugi::xml_node controller = FindNode(scene, [](pugi::xml_node n) {
    return std::string_view(n.name()) == "component" &&
           std::string_view(n.attribute("type").as_string()) == "GameLogicFind";
  });
  if (!controller) {
    eng::LogError("ha_author_scene: {} has no GameLogicFind to list the items in", skeletonFile.string());
    return std::nullopt;
  }

  // A bare scene with the skeleton's names down to the canvas, and the
  // authoring component as the skeleton sets it.
  pugi::xml_document bareDoc;
  pugi::xml_node bareParent = bareDoc.append_child("scene");
  std::stringstream parts(canvasPath);
  for (std::string part; std::getline(parts, part, '/');) {
    if (part.empty()) continue;
    bareParent = bareParent.append_child("object");
    bareParent.append_attribute("name").set_value(part.c_str());
  }
  pugi::xml_node authorCopy = bareDoc.child("scene").append_child("object");
  authorCopy.append_attribute("name").set_value("Author");
  authorCopy.append_copy(author);
  std::ostringstream bareText;
  bareDoc.save(bareText);
  const std::string bare = bareText.str();

  const std::string assets = o.assets, generated = o.generated;
  eng::SetSceneSource([assets, generated, bare](const std::string& path) -> std::optional<std::string> {
    if (path == "scenes/__authoring") return bare;
    for (const std::string& root : {assets, generated})
      if (auto text = ReadFile(fs::path(root) / (path + ".xml"))) return text;
    return std::nullopt;
  });
  eng::Resources resources;
  resources.SetRoots({assets, generated});
  eng::Resources::SetCurrent(&resources);

  eng::World world;
  world.scenes().SetBuildList({{"Authoring", "scenes/__authoring"}});
  world.scenes().LoadSceneNow(0);
  eng::GameObject* authorObject = world.Find("Author");
  game::GenerationItems* gen = authorObject ? authorObject->GetComponent<game::GenerationItems>() : nullptr;
  eng::GameObject* canvas = world.FindIncludingInactive(canvasPath);
  if (!gen || !canvas) return std::nullopt;
  gen->GenItms();
  if (gen->items.empty()) {
    eng::LogError("ha_author_scene: Art/Levels/{}.xml made no items", gen->nameXML);
    return std::nullopt;
  }

  // Every picture shown, its glow on the item's copyImage, and every
  // silhouette the task panel will ask for.
  std::set<std::string> names;
  for (const auto& item : gen->items) {
    names.insert(item->name());
    auto* image = item->GetComponent<eng::UiImage>();
    if (!image) continue;
    const std::string picture = image->pictureName();
    if (!resources.FindFile(picture, {".svg", ".png"}))
      eng::LogError("ha_author_scene: item '{}' shows {}, which is missing", item->name(), picture);
    eng::GameObject* copy = item->Find("copyImage");
    if (eng::UiImage* glow = copy ? copy->GetComponent<eng::UiImage>() : nullptr) {
      glow->SetPicture(picture + "_glow");
      if (!resources.FindFile(picture + "_glow", {".svg", ".png"}))
        eng::LogError("ha_author_scene: item '{}' glows with {}_glow, which is missing", item->name(), picture);
    }
  }
  for (const std::string& name : names) {
    const std::string contour = "Images/" + gen->nameXML + "/" + name + "_contour";
    if (!resources.FindFile(contour, {".svg", ".png"}))
      eng::LogError("ha_author_scene: the silhouette {} of '{}' is missing", contour, name);
  }

  // The items under the canvas, and the controller's lists.
  const int depth = [&] {
    int d = 0;
    for (pugi::xml_node n = canvasNode; n && n != scene; n = n.parent()) ++d;
    return d;
  }();
  std::string itemsXml = "<items>\n";
  for (const auto& item : gen->items) itemsXml += eng::WriteObjectXml(*item, 2 * depth + 2);
  itemsXml += "</items>";
  pugi::xml_document fragment;
  if (!fragment.load_string(itemsXml.c_str())) {
    eng::LogError("ha_author_scene: the items written do not read back as XML");
    return std::nullopt;
  }
  canvasNode.append_child(pugi::node_comment)
      .set_value(fmt::format(" {} items made from Art/Levels/{}.xml ", gen->items.size(), gen->nameXML).c_str());
  for (pugi::xml_node item : fragment.child("items").children()) canvasNode.append_copy(item);
  auto set = [&](const char* field, const std::vector<eng::Ref<eng::GameObject>>& list) {
    controller.remove_attribute(field);
    controller.append_attribute(field).set_value(JoinPaths(list).c_str());
  };
  set("allActiveItems", gen->items);
  set("firstElements", gen->firstElements);
  set("secondElements", gen->secondElements);
  set("thirdElements", gen->thirdElements);
  author.parent().remove_child(author);

  doc.prepend_child(pugi::node_comment)
      .set_value(fmt::format(" Made by ha_author_scene from Art/Scenes/{0}.xml and Art/Levels/{1}.xml; edit those "
                             "and rebuild, not this file. ",
                             o.scene, gen->nameXML)
                     .c_str());
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

// Writes `text` to `path` unless it holds it already, so the build does not
// redo what depends on the scene.
void WriteIfChanged(const fs::path& path, const std::string& text) {
  if (ReadFile(path) == text) return;
  fs::create_directories(path.parent_path());
  const fs::path temporary = path.string() + ".tmp";
  std::ofstream(temporary, std::ios::binary) << text;
  fs::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ReadOptions(argc, argv);
  if (!options) {
    std::cerr << "usage: ha_author_scene --assets DIR --generated DIR --scene NAME --out FILE\n";
    return 2;
  }
  eng::RegisterEngineComponents();
  game::RegisterGameComponents();
  int faults = 0;
  eng::SetLogSink([&faults](eng::LogLevel level, std::string_view line) {
    if (level >= eng::LogLevel::Warning) {
      ++faults;
      std::cerr << line << "\n";
    }
  });
  const std::optional<std::string> text = Author(*options);
  eng::SetLogSink(nullptr);
  if (!text || faults > 0) {
    std::cerr << "ha_author_scene: " << options->scene << " not written (" << faults << " faults)\n";
    return 1;
  }
  WriteIfChanged(options->out, *text);
  return 0;
}
