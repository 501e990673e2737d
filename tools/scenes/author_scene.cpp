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
#include <algorithm>
#include <cmath>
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
#include "engine/services/device.h"
#include "engine/ui/canvas_scaler.h"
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

// The numbers of an attribute like pos="10 -20"; `fallback` where missing.
std::vector<float> Numbers(pugi::xml_node node, const char* attribute, std::vector<float> fallback) {
  const pugi::xml_attribute a = node.attribute(attribute);
  if (!a) return fallback;
  std::vector<float> out;
  std::istringstream in(a.as_string());
  for (float v; in >> v;) out.push_back(v);
  return out.size() == fallback.size() ? out : fallback;
}

// The button panel: opaque along the bottom of its canvas, it takes every
// tap on its area, so an item there can be seen nowhere and tapped never.
// "GuiPanel" names it; its canvas's scaler says how large it is on a screen.
struct PanelArea {
  pugi::xml_node panel, scaler;
  float top = 0;  // the panel's top edge above the canvas's bottom, canvas units
};

std::optional<PanelArea> FindPanel(pugi::xml_node scene, const fs::path& skeleton) {
  PanelArea area;
  area.panel = FindNode(scene, [](pugi::xml_node n) {
    return std::string_view(n.name()) == "object" && std::string_view(n.attribute("name").as_string()) == "GuiPanel";
  });
  if (!area.panel) return area;  // a scene without the panel has nothing to keep clear
  for (pugi::xml_node n = area.panel.parent(); n && n != scene && !area.scaler; n = n.parent())
    area.scaler = n.find_child_by_attribute("component", "type", "CanvasScaler");
  const std::vector<float> anchors = Numbers(area.panel, "anchors", {0.5f, 0.5f, 0.5f, 0.5f});
  if (!area.scaler || anchors[1] != 0 || anchors[3] != 0) {
    eng::LogError("ha_author_scene: {}: GuiPanel must lie along the bottom (anchors y 0) of a canvas with a CanvasScaler, "
                  "so the items can be kept out of its area",
                  skeleton.string());
    return std::nullopt;
  }
  const float pivotY = Numbers(area.panel, "pivot", {0.5f, 0.5f})[1];
  area.top = Numbers(area.panel, "pos", {0, 0})[1] + (1 - pivotY) * Numbers(area.panel, "size", {100, 100})[1];
  return area;
}

// Writes one error line for each item that reaches into the panel's area on
// a screen profile. The picture (picture x pictureH pixels) fills the screen
// at its smallest zoom; scrolled to its bottom edge there, the panel hides
// the most of it it ever can: its height on that screen over the zoom.
void CheckPanelClearance(const std::vector<eng::Ref<eng::GameObject>>& items, const eng::CanvasScaler& scaler,
                         float panelTop, eng::Vec2 picture, const std::string& level) {
  for (const char* name : {"phone", "tablet", "desktop"}) {
    eng::DeviceProfile screen;
    eng::ParseDeviceProfile(name, screen);
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    const float zoom = std::max(w / picture.x, h / picture.y);
    const float hidden = panelTop * scaler.ScaleFor(w, h, screen.dpi) / zoom;
    const float clear = picture.y - hidden;  // the lowest picture row the panel never hides
    for (const auto& item : items) {
      // The item's lowest corner: its rectangle hangs from its top-left
      // corner (pivot 0 1), turned about it.
      const eng::RectTransform& rt = item->rect();
      const eng::Vec2 size = rt.sizeDelta(), at = rt.anchoredPosition();
      const float turn = rt.localRotation() * 3.14159265f / 180, s = std::sin(turn), c = std::cos(turn);
      float lowest = 0;
      for (const eng::Vec2 corner : {eng::Vec2{size.x, 0}, eng::Vec2{0, -size.y}, eng::Vec2{size.x, -size.y}})
        lowest = std::min(lowest, corner.x * s + corner.y * c);
      const float bottom = -(at.y + lowest);  // picture pixels from the top, y down
      if (bottom > clear + 0.5f)
        eng::LogError("ha_author_scene: {}: item '{}' at x {} y {} reaches down to y {:.0f}, under the button panel on "
                      "the {} screen, which hides the picture from y {:.0f} down; keep its lowest point above y {:.0f}",
                      level, item->name(), at.x, -at.y, bottom, name, clear, std::floor(clear));
    }
  }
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
  // The panel's scaler, as the skeleton sets it, measures the panel on each
  // screen; a canvas beside it keeps the scaler from complaining.
  const std::optional<PanelArea> panelArea = FindPanel(scene, skeletonFile);
  if (!panelArea) return std::nullopt;
  if (panelArea->scaler) {
    pugi::xml_node measure = bareDoc.child("scene").append_child("object");
    measure.append_attribute("name").set_value("PanelScaler");
    measure.append_child("component").append_attribute("type").set_value("Canvas");
    measure.append_copy(panelArea->scaler);
  }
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

  if (panelArea->scaler) {
    // The picture's size comes from the description's <level width height>.
    const std::string level = "Art/Levels/" + gen->nameXML + ".xml";
    pugi::xml_document description;
    const std::optional<std::string> descriptionText = ReadFile(fs::path(o.assets) / level);
    const pugi::xml_node levelNode =
        descriptionText && description.load_string(descriptionText->c_str()) ? description.child("level") : pugi::xml_node();
    const eng::Vec2 picture{levelNode.attribute("width").as_float(), levelNode.attribute("height").as_float()};
    eng::GameObject* measure = world.Find("PanelScaler");
    const auto* scaler = measure ? measure->GetComponent<eng::CanvasScaler>() : nullptr;
    if (picture.x <= 0 || picture.y <= 0)
      eng::LogError("ha_author_scene: {}: <level> needs the picture's width and height to keep items clear of the "
                    "button panel", level);
    else if (scaler)
      CheckPanelClearance(gen->items, *scaler, panelArea->top, picture, level);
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
