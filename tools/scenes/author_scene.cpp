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
// the silhouette of every object name exist. The description's decoys (the
// clutter that never vanishes) go under the skeleton's decoyCanvas the same
// way. Then it measures the picture a player will meet and fails on what
// would make a play unfair, unfinishable or no search at all: an item or
// decoy under the button panel on some screen, an item too small for a
// finger at the first zoom, an item mostly hidden by what is drawn over it
// (decoys, foreground and later items), two items of a find scene showing
// one picture, a play's fixed list that does not hold what a play asks
// for, a decoy showing an item's emoji, or too few decoys, or decoys bare
// in a region or heaped in one, for the targets to hide among once the
// other items have vanished. Each fault is one line naming the
// description's file and line, the item and its picture, and what to
// change. The rest of the skeleton is copied as it stands: the tool never
// loads it, so no component of the scene runs here.
//
//   ha_author_scene --assets DIR --generated DIR --scene NAME --out FILE
//
// Exit 0 when the scene was written; 1 when anything wrote a warning or an
// error line (nothing is written then); 2 for bad arguments.
#include <algorithm>
#include <cassert>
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
#include "engine/gfx/image.h"
#include "engine/resources/resources.h"
#include "engine/services/device.h"
#include "engine/services/xml.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "game/core/location_catalogue.h"
#include "game/register.h"
#include "game/scenes/find/generation_items.h"
#include "game/story/animated_item_controller.h"
#include "game/story/keypoints.h"
#include "tools/scenes/author_difference.h"
#include "tools/scenes/author_panorama.h"
#include "tools/scenes/author_pairs.h"
#include "tools/scenes/author_place.h"
#include "tools/scenes/author_puzzle.h"
#include "tools/scenes/author_repository.h"
#include "tools/scenes/skeleton_xml.h"

namespace {

namespace fs = std::filesystem;

using author::FindNode;
using author::Numbers;
using author::ObjectAtPath;
using author::ReadFile;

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

// The screen profiles a scene must play on: the named ones, a tall phone
// and a small old tablet (the panel's rows and the first zoom differ on each).
constexpr const char* kScreens[] = {"phone", "tablet", "desktop", "2400x1080@400", "1024x768@132"};

// The picture's first zoom on a screen: scaled to cover it.
float FirstZoom(const eng::DeviceProfile& screen, eng::Vec2 picture) {
  return std::max(static_cast<float>(screen.width) / picture.x, static_cast<float>(screen.height) / picture.y);
}

// The lowest picture row (pixels from the top) that the button panel never
// hides on a screen. The picture (picture.x by picture.y pixels) fills the
// screen at its smallest zoom; scrolled to its bottom edge there, the panel
// hides the most of it it ever can: its height on that screen over the zoom.
float ClearRow(const char* screenName, const eng::CanvasScaler& scaler, float panelTop, eng::Vec2 picture) {
  eng::DeviceProfile screen;
  eng::ParseDeviceProfile(screenName, screen);
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  return picture.y - panelTop * scaler.ScaleFor(w, h, screen.dpi) / FirstZoom(screen, picture);
}

// The picture rows from the top that the panel never hides on any screen,
// measured with the skeleton's own panel scaler in a bare world; nullopt
// after a logged fault.
std::optional<float> PlayableRows(pugi::xml_node scene, const fs::path& skeleton, eng::Vec2 picture) {
  const std::optional<PanelArea> area = FindPanel(scene, skeleton);
  if (!area) return std::nullopt;
  if (!area->scaler) return picture.y;
  pugi::xml_document bare;
  pugi::xml_node measure = bare.append_child("scene").append_child("object");
  measure.append_attribute("name").set_value("PanelScaler");
  measure.append_child("component").append_attribute("type").set_value("Canvas");
  measure.append_copy(area->scaler);
  std::ostringstream text;
  bare.save(text);
  eng::SetSceneSource([t = text.str()](const std::string&) -> std::optional<std::string> { return t; });
  eng::World world;
  world.scenes().SetBuildList({{"Measure", "scenes/__measure"}});
  world.scenes().LoadSceneNow(0);
  const eng::GameObject* object = world.Find("PanelScaler");
  const auto* scaler = object ? object->GetComponent<eng::CanvasScaler>() : nullptr;
  if (!scaler) return picture.y;
  float rows = picture.y;
  for (const char* screen : kScreens) rows = std::min(rows, ClearRow(screen, *scaler, area->top, picture));
  return rows;
}

// A rectangle of the picture hung from its top-left corner (pivot 0 1) and
// turned about it, as items, decoys and foreground shapes are placed.
struct PlacedBox {
  std::string name;
  eng::Vec2 at;    // the top-left corner from the picture's top-left, y up
  eng::Vec2 size;  // layout units, one picture pixel each
  float rotation = 0;  // degrees anticlockwise, as the transform holds it

  // A point of the box (0..size.x across, 0..-size.y down) in picture space.
  eng::Vec2 Point(eng::Vec2 local) const {
    const float turn = rotation * 3.14159265f / 180, s = std::sin(turn), c = std::cos(turn);
    return {at.x + local.x * c - local.y * s, at.y + local.x * s + local.y * c};
  }
  eng::Vec2 Centre() const { return Point({size.x / 2, -size.y / 2}); }
  // The box's lowest point, picture pixels from the top (y down).
  float Bottom() const {
    float lowest = at.y;
    for (const eng::Vec2 corner : {eng::Vec2{size.x, 0}, eng::Vec2{0, -size.y}, eng::Vec2{size.x, -size.y}})
      lowest = std::min(lowest, Point(corner).y);
    return -lowest;
  }
  // Where a picture point falls in the box, as shares of its width and
  // height from its top-left corner (0..1 across, 0..1 down); nullopt outside.
  std::optional<eng::Vec2> Local(eng::Vec2 p) const {
    const float turn = rotation * 3.14159265f / 180, s = std::sin(turn), c = std::cos(turn);
    const eng::Vec2 d{p.x - at.x, p.y - at.y};
    const float x = d.x * c + d.y * s, y = -d.x * s + d.y * c;  // back into the box's own axes
    if (x < 0 || x > size.x || y > 0 || y < -size.y || size.x <= 0 || size.y <= 0) return std::nullopt;
    return eng::Vec2{x / size.x, -y / size.y};
  }
  std::string picture;  // the resource path of what it shows; "" for none
  // "file:line: item 'name' (picture)" for an item or decoy of the level
  // description, the skeleton's object name for a foreground shape.
  std::string where;
  int line = 0;  // its line in the level description; 0 when not known
};

// A picture's opacity, rasterised once on a small square grid: what an
// item's shape is and what of it a shape drawn over it hides.
class Opacity {
 public:
  explicit Opacity(eng::Resources& resources) : resources_(resources) {}
  // Whether the picture is opaque (alpha at least half) at (u, v), shares
  // of its width and height from its top-left corner. A picture that cannot
  // be read counts as opaque all over (its absence is reported elsewhere).
  bool At(const std::string& picture, eng::Vec2 uv) {
    auto [it, added] = cache_.try_emplace(picture);
    if (added) {
      const std::optional<std::string> file = resources_.FindFile(picture, {".svg", ".png"});
      std::optional<eng::Image> image;
      if (file && file->ends_with(".svg")) image = eng::DecodeSvgFile(*file, kSide, kSide);
      else if (file) image = eng::DecodeImageFile(*file);
      if (image) it->second = std::move(*image);
    }
    const eng::Image& image = it->second;
    if (image.width <= 0 || image.height <= 0) return true;
    const int x = std::clamp(static_cast<int>(uv.x * image.width), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(uv.y * image.height), 0, image.height - 1);
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] >= 128;
  }

 private:
  static constexpr int kSide = 48;
  eng::Resources& resources_;
  std::map<std::string, eng::Image> cache_;
};

// The line of each <item> (or <decoy>) of a level description that makes
// an object, in the order the reader makes them: one that comes before any
// picture was named makes none.
std::vector<int> EntryLines(const std::string& text, const std::string& file, const char* tag) {
  std::vector<int> lines;
  const eng::XmlDocument doc = eng::XmlDocument::Parse(text, file);
  bool pictured = false;
  for (const eng::XmlElement& entry : doc.ElementsByTagName(tag)) {
    for (const eng::XmlElement& child : entry.Children())
      if (child.Name() == "image" && child.Attribute("path")) pictured = true;
    if (pictured) lines.push_back(entry.Line());
  }
  return lines;
}

// The line of each place of a pair level's <pair>s, in the order they
// become items: a pair's item is best named by its own <rect>.
std::vector<int> PairPlaceLines(const std::string& text, const std::string& file) {
  std::vector<int> lines;
  const eng::XmlDocument doc = eng::XmlDocument::Parse(text, file);
  for (const eng::XmlElement& pair : doc.ElementsByTagName("pair"))
    for (const eng::XmlElement& place : pair.Children())
      if (place.Name() == "rect") lines.push_back(place.Line());
  return lines;
}

// The boxes of the objects made from a level description (`kind` "item" or
// "decoy"), each naming its file and line for the error lines; `lines` from
// EntryLines (when it does not match the objects, the lines say the file only).
std::vector<PlacedBox> BoxesOf(const std::vector<eng::Ref<eng::GameObject>>& objects, const char* kind,
                               const std::string& file, const std::vector<int>& lines) {
  std::vector<PlacedBox> boxes;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]) continue;
    const eng::GameObject& object = *objects[i];
    const eng::RectTransform& rt = object.rect();
    const auto* image = object.GetComponent<eng::UiImage>();
    PlacedBox box{object.name(), rt.anchoredPosition(), rt.sizeDelta(), rt.localRotation(),
                  image ? image->pictureName() : std::string()};
    if (lines.size() == objects.size()) box.line = lines[i];
    const std::string at = box.line > 0 ? fmt::format("{}:{}", file, box.line) : file;
    box.where = fmt::format("{}: {} '{}' ({})", at, kind, box.name, box.picture);
    boxes.push_back(std::move(box));
  }
  return boxes;
}

// Writes one error line for each box (an item or a decoy) that reaches into
// the panel's area on some screen profile, naming every such screen.
void CheckPanelClearance(const std::vector<PlacedBox>& boxes, const eng::CanvasScaler& scaler, float panelTop,
                         eng::Vec2 picture) {
  for (const PlacedBox& box : boxes) {
    const float bottom = box.Bottom();
    std::string screens;
    float highest = picture.y;
    for (const char* name : kScreens) {
      const float clear = ClearRow(name, scaler, panelTop, picture);
      if (bottom <= clear + 0.5f) continue;
      screens += (screens.empty() ? "" : ", ") + std::string(name);
      highest = std::min(highest, clear);
    }
    if (!screens.empty())
      eng::LogError("ha_author_scene: {} at x {} y {} reaches down to y {:.0f}, under the button panel on the "
                    "screens {} (which hide the picture from y {:.0f} down); move it or make it smaller so that its "
                    "lowest point stays above y {:.0f}",
                    box.where, box.at.x, -box.at.y, bottom, screens, highest, std::floor(highest));
  }
}

// An item must stay findable: the shapes drawn over it (decoys, foreground
// and the items after it on the canvas, which draw later) may hide at most
// this share of the item's own shape.
constexpr float kMostOfAnItemHidden = 0.5f;

// Writes one error line for each item whose shape the shapes drawn over it
// hide more than kMostOfAnItemHidden of: `over` (decoys and foreground) and
// every later item. Both are measured by their pictures' opacity on a grid
// of points of the item's rectangle, so the clear corners of a fir's box
// hide nothing. An item that vanishes in some play still counts: in the
// plays that keep both, it would hide the other.
void CheckItemsStayInView(const std::vector<PlacedBox>& items, const std::vector<PlacedBox>& over,
                          Opacity& opacity) {
  constexpr int kSteps = 24;
  for (size_t k = 0; k < items.size(); ++k) {
    const PlacedBox& item = items[k];
    std::vector<std::pair<const PlacedBox*, std::string>> shapes;
    for (const PlacedBox& shape : over) shapes.push_back({&shape, shape.name});
    for (size_t later = k + 1; later < items.size(); ++later)
      shapes.push_back({&items[later], items[later].line > 0
                                           ? fmt::format("item '{}' of line {}", items[later].name, items[later].line)
                                           : fmt::format("item '{}'", items[later].name)});
    int shown = 0, hidden = 0;
    std::set<std::string> by;
    for (int i = 0; i < kSteps; ++i)
      for (int j = 0; j < kSteps; ++j) {
        const eng::Vec2 uv{(i + 0.5f) / kSteps, (j + 0.5f) / kSteps};
        if (!item.picture.empty() && !opacity.At(item.picture, uv)) continue;  // not part of the item's shape
        ++shown;
        const eng::Vec2 p = item.Point({uv.x * item.size.x, -uv.y * item.size.y});
        bool covered = false;
        for (const auto& [shape, label] : shapes) {
          const std::optional<eng::Vec2> at = shape->Local(p);
          if (at && (shape->picture.empty() || opacity.At(shape->picture, *at))) {
            covered = true;
            by.insert(label);
          }
        }
        hidden += covered;
      }
    const float share = shown > 0 ? static_cast<float>(hidden) / shown : 0;
    if (share > kMostOfAnItemHidden) {
      std::string names;
      for (const std::string& n : by) names += (names.empty() ? "" : ", ") + n;
      eng::LogError("ha_author_scene: {} at x {} y {} is {:.0f}% hidden by {}; at most {:.0f}% of an item may lie "
                    "under what is drawn over it: move it or what covers it",
                    item.where, item.at.x, -item.at.y, share * 100, names, kMostOfAnItemHidden * 100);
    }
  }
}

// The smallest thing a finger can take: an item's smaller side spans at
// least this on every screen at the picture's first zoom. 2.5 mm is enough
// because a tap is forgiving: the item's tap mask (alpha_tap_mask.h) looks
// for the picture in a square about 5 mm each way from where the finger
// lands, so a finger landing anywhere on a thing this size takes it; and
// zoomed in to one painted pixel per screen pixel a 64-unit item spans a
// fingertip's 5 mm on the phone.
constexpr float kSmallestTapMm = 2.5f;

// The layout units an item's smaller side needs on `screen`: kSmallestTapMm
// in whole screen pixels, over the first zoom.
float SmallestSideOn(const eng::DeviceProfile& screen, eng::Vec2 picture) {
  const float pixels = std::ceil(kSmallestTapMm / 25.4f * static_cast<float>(screen.dpi) - 1e-3f);
  return pixels / FirstZoom(screen, picture);
}

// Writes one error line for each item too small for a finger on some
// screen profile, naming the screen that asks the most (the phone, for the
// locations' 2560x1440 pictures: 32 pixels at zoom 0.5, 64 units).
void CheckFingerSize(const std::vector<PlacedBox>& items, eng::Vec2 picture) {
  float need = 0;
  const char* binding = kScreens[0];
  eng::DeviceProfile bindingScreen;
  for (const char* name : kScreens) {
    eng::DeviceProfile screen;
    eng::ParseDeviceProfile(name, screen);
    if (const float side = SmallestSideOn(screen, picture); side > need)
      need = side, binding = name, bindingScreen = screen;
  }
  for (const PlacedBox& item : items) {
    const float side = std::min(item.size.x, item.size.y);
    if (side + 0.01f >= need) continue;
    eng::LogError("ha_author_scene: {} at x {} y {} is {:.4g} x {:.4g}: too small for a finger; its smaller side must be at "
                  "least {:.0f} units ({} mm on the {} screen at its first zoom, {:.2f}, at {} dpi); make it larger",
                  item.where, item.at.x, -item.at.y, item.size.x, item.size.y, std::ceil(need - 0.01f), kSmallestTapMm, binding,
                  FirstZoom(bindingScreen, picture), bindingScreen.dpi);
  }
}

// Writes one error line for each item of a find scene that shows a picture
// an item before it shows. The progress store counts the distinct pictures
// found against the items of the scene, so a shared picture would keep "all
// found" out of reach; like items (one object name, one task) show
// feather, feather_2, feather_3. A pair scene shows each picture at two
// places by design and is not asked.
void CheckPicturesDistinct(const std::vector<PlacedBox>& items) {
  std::map<std::string, const PlacedBox*> first;
  for (const PlacedBox& item : items) {
    if (item.picture.empty()) continue;
    const auto [it, added] = first.try_emplace(item.picture, &item);
    if (added) continue;
    const PlacedBox& earlier = *it->second;
    eng::LogError("ha_author_scene: {} shows the same picture as item '{}'{}: every item needs a picture of its own, "
                  "or the game could never count them all found; give it another picture ({}_2, ...), keeping the "
                  "name '{}' to make them one task",
                  item.where, earlier.name, earlier.line > 0 ? fmt::format(" of line {}", earlier.line) : "",
                  fs::path(item.picture).filename().string(), item.name);
  }
}

// What the first three plays ask for. Each takes its fixed list whole, and
// a later play chooses `asked` at random the way the catalogue counts: items
// in a find scene (like items are one task on the panel but each is found,
// and the random choice counts each), pictures in a pair scene (a pair's two
// places are one; a picture at four places is two pairs). So each fixed list
// must hold exactly what a play asks for, no entry twice, and the level at
// least that many; `asked` is nullopt for a scene the catalogue does not
// know, whose lists then only have to be sound.
struct FixedList {
  int play;
  const std::vector<eng::Ref<eng::GameObject>>* entries;
};

void CheckFixedLists(const std::vector<FixedList>& lists, const std::vector<eng::Ref<eng::GameObject>>& items,
                     const std::vector<PlacedBox>& boxes, bool pairScene, std::optional<int> asked,
                     const std::string& scene, const std::string& level) {
  const char* unit = pairScene ? "pairs" : "items";
  auto indexOf = [&](const eng::GameObject* o) -> std::optional<size_t> {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].get() == o && i < boxes.size()) return i;
    return std::nullopt;
  };
  const int levelHolds = static_cast<int>(pairScene ? items.size() / 2 : items.size());
  if (asked && *asked > levelHolds)
    eng::LogError("ha_author_scene: {}: a play of {} asks for {} {} (ItemsToFind in game/core/location_catalogue.cpp) "
                  "but the level holds {}: add {} {}, or ask for fewer",
                  level, scene, *asked, unit, levelHolds, *asked - levelHolds, unit);
  for (const FixedList& list : lists) {
    std::set<const eng::GameObject*> seen;
    size_t held = 0;
    for (const auto& entry : *list.entries) {
      const std::optional<size_t> at = indexOf(entry.get());
      if (!at) {
        eng::LogError("ha_author_scene: {}: play {}'s fixed list names an object that is no item of the level", level,
                      list.play);
        continue;
      }
      if (!seen.insert(entry.get()).second) {
        eng::LogError("ha_author_scene: {} is on play {}'s fixed list twice: name each play once in its lists",
                      boxes[*at].where, list.play);
        continue;
      }
      ++held;
      const int count = static_cast<int>(pairScene ? held / 2 : held);
      if (asked && count == *asked + 1 && (!pairScene || held % 2 == 0))
        eng::LogError("ha_author_scene: {} makes {} {} on play {}'s fixed list, but a play of {} asks for "
                      "{} (ItemsToFind in game/core/location_catalogue.cpp): take play {} out of its lists, or of "
                      "another's, so that the list holds exactly {}",
                      boxes[*at].where, count, unit, list.play, scene, *asked, list.play, *asked);
    }
    const int count = static_cast<int>(pairScene ? held / 2 : held);
    if (asked && count < *asked)
      eng::LogError("ha_author_scene: {}: play {}'s fixed list holds {} {}, but a play of {} asks for {} (ItemsToFind "
                    "in game/core/location_catalogue.cpp): put {} more on it with lists=\"{}\"",
                    level, list.play, count, unit, scene, *asked, *asked - count, list.play);
  }
}

// How busy the picture must stay once the items not chosen for a play have
// vanished. What stays visible is every decoy and the items the play asks
// for: together at least kVisiblePerAsked times the items asked for. The
// playable area (the picture above the rows the panel can hide) is cut into
// kGridColumns x kGridRows cells; each cell holds at least kDecoysPerCell
// decoys (by their centres), so no region is bare of places to hide, and at
// most kMostOverMean times the mean, so none is a heap.
constexpr int kVisiblePerAsked = 10;
constexpr int kGridColumns = 8, kGridRows = 4;
constexpr int kDecoysPerCell = 2;
constexpr float kMostOverMean = 3;

// Writes one error line for each way the decoys fall short of the rule
// above; `playable` is the number of picture rows from the top the panel
// never hides.
void CheckDensity(const std::vector<PlacedBox>& decoys, int asked, eng::Vec2 picture, float playable,
                  const std::string& level) {
  const int visible = static_cast<int>(decoys.size()) + asked;
  if (visible < kVisiblePerAsked * asked)
    eng::LogError("ha_author_scene: {}: after the vanishing a play keeps {} items among {} decoys, {} objects in "
                  "view; it needs at least {} ({} times the items asked for): add {} decoys",
                  level, asked, decoys.size(), visible, kVisiblePerAsked * asked, kVisiblePerAsked,
                  kVisiblePerAsked * asked - visible);
  int counts[kGridRows][kGridColumns] = {};
  const float cellW = picture.x / kGridColumns, cellH = playable / kGridRows;
  for (const PlacedBox& decoy : decoys) {
    const eng::Vec2 c = decoy.Centre();
    const int column = static_cast<int>(std::floor(c.x / cellW)), row = static_cast<int>(std::floor(-c.y / cellH));
    if (column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows) ++counts[row][column];
  }
  const float most = kMostOverMean * static_cast<float>(decoys.size()) / (kGridColumns * kGridRows);
  for (int row = 0; row < kGridRows; ++row)
    for (int column = 0; column < kGridColumns; ++column) {
      const int n = counts[row][column];
      const auto x0 = std::lround(column * cellW), x1 = std::lround((column + 1) * cellW);
      const auto y0 = std::lround(row * cellH), y1 = std::lround((row + 1) * cellH);
      if (n < kDecoysPerCell)
        eng::LogError("ha_author_scene: {}: the picture's cell x {}-{} y {}-{} holds {} decoys, fewer than {}: "
                      "nothing hides the targets there once the other items have vanished; add decoys there",
                      level, x0, x1, y0, y1, n, kDecoysPerCell);
      else if (static_cast<float>(n) > most)
        eng::LogError("ha_author_scene: {}: the picture's cell x {}-{} y {}-{} holds {} decoys, more than {} times "
                      "the mean of a cell ({:.0f}): spread them over the picture",
                      level, x0, x1, y0, y1, n, kMostOverMean, most);
    }
}

// The codepoint of each picture of a picture list ("name,codepoint[,recipe]"
// rows); empty when there is no list.
std::map<std::string, std::string> Codepoints(const fs::path& list) {
  std::map<std::string, std::string> out;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const size_t end = line.find(',', comma + 1);
    out[line.substr(0, comma)] = line.substr(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
  }
  return out;
}

// The objects of the skeleton drawn over the items: every object with an
// image in the canvas's later siblings and their children (the foreground
// shapes), each anchored and pivoted at its layer's top-left corner.
std::vector<PlacedBox> ShapesOverItems(pugi::xml_node canvasNode, const fs::path& skeleton) {
  std::vector<PlacedBox> shapes;
  auto add = [&](pugi::xml_node n) {
    if (!n.find_child_by_attribute("component", "type", "Image")) return;
    const std::vector<float> anchors = Numbers(n, "anchors", {0.5f, 0.5f, 0.5f, 0.5f});
    const std::vector<float> pivot = Numbers(n, "pivot", {0.5f, 0.5f});
    if (anchors != std::vector<float>{0, 1, 0, 1} || pivot != std::vector<float>{0, 1}) {
      eng::LogError("ha_author_scene: {}: '{}' is drawn over the items but not anchored and pivoted at the top-left "
                    "corner (anchors=\"0 1 0 1\" pivot=\"0 1\"), so what it hides cannot be measured",
                    skeleton.string(), n.attribute("name").as_string());
      return;
    }
    const std::vector<float> pos = Numbers(n, "pos", {0, 0}), size = Numbers(n, "size", {100, 100});
    shapes.push_back({n.attribute("name").as_string(), {pos[0], pos[1]}, {size[0], size[1]},
                      n.attribute("rotation").as_float(),
                      n.find_child_by_attribute("component", "type", "Image").attribute("picture").as_string()});
  };
  for (pugi::xml_node layer = canvasNode.next_sibling("object"); layer; layer = layer.next_sibling("object")) {
    add(layer);
    for (pugi::xml_node child : layer.children("object")) add(child);
  }
  return shapes;
}

// A decoration of the level description: a picture that moves by itself
// (an AnimatedItemController playing an animated picture file), never asked
// for and never taking a tap. It goes into the layer "Decorations", which
// must come before the items' canvas so that it draws behind every item;
// and its whole path must keep clear of the items, so that it never even
// seems to point at one or to cover one.
//
//   <decoration name="leaf"><image path="leaves.png"/><rect x="420" y="60" width="48"/>
//     <animation path="Images/northAmerica/decorations.xml" object="0" looped="true"/></decoration>
//
// The picture is centred on the animation's positions (its pivot is its
// centre, so a turn spins it about itself); its rect gives its size and
// where it stands before the animation's first keypoint.
struct Decoration {
  std::string name, picture, xmlPath;
  eng::Vec2 at, size;  // the rect's top-left corner (picture pixels, y down) and size
  int objectIndex = 0;
  bool looped = true;
};

// The centres and scales the picture passes through, picture pixels from the
// top-left (y down): every step's end, sampled along the way so that a long
// glide past an item is seen. `start` is the centre before the first keypoint.
std::vector<std::pair<eng::Vec2, float>> DecorationPath(const game::KeypointList& keys, eng::Vec2 start) {
  std::vector<std::pair<eng::Vec2, float>> path = {{start, 1}};
  eng::Vec2 at = start;
  float scale = 1;
  for (size_t i = 0; i < keys.size(); ++i) {
    const game::Keypoint& k = keys[i];
    eng::Vec2 target = at;
    const bool keeps = i == 0 && ((k.hasX && k.hasY && k.pos.x == 0 && k.pos.y == 0) || !k.Moves());
    if (!keeps) {
      if (k.hasX) target.x = (k.isDeltaDistanceX ? at.x : 0) + k.pos.x;
      if (k.hasY) target.y = (k.isDeltaDistanceY ? at.y : 0) + k.pos.y;
    }
    const float toScale = k.scale != -1 ? k.scale : scale;
    if (!k.isFixed) {  // a wait moves only the point the next relative move starts from
      at = target;
      continue;
    }
    constexpr int kSamples = 8;
    for (int s = 1; s <= kSamples; ++s) {
      const float t = static_cast<float>(s) / kSamples;
      path.push_back({{at.x + (target.x - at.x) * t, at.y + (target.y - at.y) * t}, std::max(scale, toScale)});
    }
    at = target;
    scale = toScale;
  }
  return path;
}

// Reads the description's decorations; false (logged) on one that cannot be made.
bool ReadDecorations(pugi::xml_node level, const std::string& scene, const std::string& file, eng::Resources& resources,
                     std::vector<Decoration>& out) {
  bool ok = true;
  for (pugi::xml_node d : level.children("decoration")) {
    Decoration dec;
    const std::string image = d.child("image").attribute("path").as_string();
    const pugi::xml_node rect = d.child("rect"), animation = d.child("animation");
    const std::string path = animation.attribute("path").as_string();
    if (image.empty() || !rect || path.empty()) {
      eng::LogError("ha_author_scene: {}: a decoration needs <image path>, <rect> and <animation path>", file);
      ok = false;
      continue;
    }
    dec.picture = "Images/" + scene + "/" + game::WithoutPictureExtensions(image);
    dec.name = d.attribute("name").as_string(fs::path(dec.picture).filename().string().c_str());
    dec.xmlPath = path.ends_with(".xml") ? path.substr(0, path.size() - 4) : path;
    dec.objectIndex = animation.attribute("object").as_int(0);
    dec.looped = animation.attribute("looped").as_bool(true);
    dec.at = {rect.attribute("x").as_float(), rect.attribute("y").as_float()};
    const std::shared_ptr<eng::Sprite> sprite = resources.LoadSprite(dec.picture);
    if (!sprite) {
      eng::LogError("ha_author_scene: {}: decoration '{}' shows {}, which is missing", file, dec.name, dec.picture);
      ok = false;
      continue;
    }
    const eng::Vec2 natural = sprite->size();
    const float w = rect.attribute("width").as_float(0), h = rect.attribute("height").as_float(0);
    dec.size = {w > 0 ? w : h * natural.x / natural.y, h > 0 ? h : w * natural.y / natural.x};
    if (dec.size.x <= 0 || dec.size.y <= 0) {
      eng::LogError("ha_author_scene: {}: decoration '{}' needs a width or a height", file, dec.name);
      ok = false;
      continue;
    }
    out.push_back(dec);
  }
  return ok;
}

// Writes one error line for each decoration whose path comes near an item:
// the square its turning picture can sweep (its diagonal across, grown by
// its scale) must stay off every item's bounding box at every sampled point.
void CheckDecorationsClearItems(const std::vector<Decoration>& decorations, const std::vector<PlacedBox>& items,
                                eng::Resources& resources, const std::string& level) {
  for (const Decoration& dec : decorations) {
    const std::optional<std::string> text = resources.LoadText(dec.xmlPath);
    if (!text) {
      eng::LogError("ha_author_scene: {}: decoration '{}' plays {}, which is missing", level, dec.name, dec.xmlPath);
      continue;
    }
    const game::KeypointList keys = game::ReadAnimatedPictureFile(*text, dec.xmlPath, dec.objectIndex);
    if (keys.size() < 2) {
      eng::LogError("ha_author_scene: {}: decoration '{}' has no motion in object {} of {}", level, dec.name,
                    dec.objectIndex, dec.xmlPath);
      continue;
    }
    const float half = std::hypot(dec.size.x, dec.size.y) / 2;
    const eng::Vec2 start{dec.at.x + dec.size.x / 2, dec.at.y + dec.size.y / 2};
    for (const PlacedBox& item : items) {
      float left = item.at.x, right = item.at.x, top = -item.at.y, bottom = -item.at.y;
      for (const eng::Vec2 corner : {eng::Vec2{item.size.x, 0}, eng::Vec2{0, -item.size.y}, eng::Vec2{item.size.x, -item.size.y}}) {
        const eng::Vec2 p = item.Point(corner);
        left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, -p.y), bottom = std::max(bottom, -p.y);
      }
      for (const auto& [centre, scale] : DecorationPath(keys, start)) {
        const float r = half * scale;
        if (centre.x + r > left && centre.x - r < right && centre.y + r > top && centre.y - r < bottom) {
          eng::LogError("ha_author_scene: {}: decoration '{}' passes over item '{}' at x {} y {} (its centre at x "
                        "{:.0f} y {:.0f}); keep its whole path clear of the items",
                        level, dec.name, item.name, item.at.x, -item.at.y, centre.x, centre.y);
          break;
        }
      }
    }
  }
}

// The decorations as scene objects under `layer`: a picture that takes no
// taps and the controller that moves it.
void WriteDecorations(pugi::xml_node layer, const std::vector<Decoration>& decorations, const std::string& nameXML) {
  layer.append_child(pugi::node_comment)
      .set_value(fmt::format(" {} decorations made from Art/Levels/{}.xml ", decorations.size(), nameXML).c_str());
  for (const Decoration& dec : decorations) {
    pugi::xml_node o = layer.append_child("object");
    o.append_attribute("name").set_value(dec.name.c_str());
    o.append_attribute("anchors").set_value("0 1 0 1");
    o.append_attribute("pivot").set_value("0.5 0.5");
    o.append_attribute("pos").set_value(
        fmt::format("{} {}", dec.at.x + dec.size.x / 2, -(dec.at.y + dec.size.y / 2)).c_str());
    o.append_attribute("size").set_value(fmt::format("{} {}", dec.size.x, dec.size.y).c_str());
    pugi::xml_node image = o.append_child("component");
    image.append_attribute("type").set_value("Image");
    image.append_attribute("picture").set_value(dec.picture.c_str());
    image.append_attribute("raycastTarget").set_value("false");
    pugi::xml_node animated = o.append_child("component");
    animated.append_attribute("type").set_value(game::AnimatedItemController::kTypeName);
    animated.append_attribute("xmlPath").set_value(dec.xmlPath.c_str());
    animated.append_attribute("objectIndex").set_value(dec.objectIndex);
    animated.append_attribute("isLooped").set_value(dec.looped ? "true" : "false");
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

// Writes `objects` with the scene writer and appends them under `under`,
// indented for its depth, after a comment that counts them; false (logged)
// when what was written does not read back.
bool Splice(pugi::xml_node scene, pugi::xml_node under, const std::vector<eng::Ref<eng::GameObject>>& objects,
            const char* what, const std::string& nameXML) {
  int depth = 0;
  for (pugi::xml_node n = under; n && n != scene; n = n.parent()) ++depth;
  std::string text = "<objects>\n";
  for (const auto& object : objects) text += eng::WriteObjectXml(*object, 2 * depth + 2);
  text += "</objects>";
  pugi::xml_document fragment;
  if (!fragment.load_string(text.c_str())) {
    eng::LogError("ha_author_scene: the {} written do not read back as XML", what);
    return false;
  }
  under.append_child(pugi::node_comment)
      .set_value(fmt::format(" {} {} made from Art/Levels/{}.xml ", objects.size(), what, nameXML).c_str());
  for (pugi::xml_node object : fragment.child("objects").children()) under.append_copy(object);
  return true;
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
  // A difference scene's twins are made by their own step.
  if (pugi::xml_node difference = FindNode(scene, [](pugi::xml_node n) {
        return std::string_view(n.name()) == "component" &&
               std::string_view(n.attribute("type").as_string()) == tools::kDifferenceAuthoringType;
      }))
    return tools::AuthorDifference(
        doc, difference,
        {o.assets, o.generated, o.scene, skeletonFile,
         [&](eng::Vec2 picture) { return PlayableRows(scene, skeletonFile, picture); },
         game::LocationCatalogue::ItemsToFindIn(o.scene).value_or(0)});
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
  // The decoys' layer, when the skeleton names one: empty too, for the same reason.
  const std::string decoyPath = author.attribute("decoyCanvas").as_string();
  pugi::xml_node decoyNode;
  if (!decoyPath.empty()) {
    decoyNode = ObjectAtPath(scene, decoyPath);
    if (!decoyNode) {
      eng::LogError("ha_author_scene: {}: GenerationItems decoyCanvas '{}' is no object of the skeleton",
                    skeletonFile.string(), decoyPath);
      return std::nullopt;
    }
    if (decoyNode.child("object") || decoyNode.child("use")) {
      eng::LogError("ha_author_scene: {}: the decoy canvas '{}' must be empty in the skeleton; the level "
                    "description's decoys go there",
                    skeletonFile.string(), decoyPath);
      return std::nullopt;
    }
  }
  pugi::xml_node controller = FindNode(scene, [](pugi::xml_node n) {
    const std::string_view type = n.attribute("type").as_string();
    return std::string_view(n.name()) == "component" && (type == "GameLogicFind" || type == "GameLogicFindPair");
  });
  if (!controller) {
    eng::LogError("ha_author_scene: {} has no GameLogicFind or GameLogicFindPair to list the items in",
                  skeletonFile.string());
    return std::nullopt;
  }
  // A pair scene's description lists pairs, which become its items.
  const bool pairScene = std::string_view(controller.attribute("type").as_string()) == "GameLogicFindPair";
  const std::string levelSource = std::string("Art/Levels/") + author.attribute("nameXML").as_string();
  std::optional<std::string> pairItems;
  if (pairScene) {
    const std::optional<std::string> text = ReadFile(fs::path(o.assets) / (levelSource + ".xml"));
    if (!text) {
      eng::LogError("ha_author_scene: no level description {}.xml", levelSource);
      return std::nullopt;
    }
    pairItems = authoring::ExpandPairs(*text, levelSource + ".xml");
    if (!pairItems) return std::nullopt;
  }

  // A bare scene with the skeleton's names down to the canvas, and the
  // authoring component as the skeleton sets it.
  pugi::xml_document bareDoc;
  bareDoc.append_child("scene");
  for (const std::string& path : {canvasPath, decoyPath}) {
    pugi::xml_node bareParent = bareDoc.child("scene");
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) {
      if (part.empty()) continue;
      pugi::xml_node next = bareParent.find_child_by_attribute("object", "name", part.c_str());
      if (!next) {
        next = bareParent.append_child("object");
        next.append_attribute("name").set_value(part.c_str());
      }
      bareParent = next;
    }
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
  eng::SetSceneSource([assets, generated, bare, levelSource, pairItems](const std::string& path) -> std::optional<std::string> {
    if (path == "scenes/__authoring") return bare;
    if (pairItems && path == levelSource) return pairItems;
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
  // Items the player carries after finding them take their repository ids.
  if (!pairScene) {
    const std::string levelFile = levelSource + ".xml";
    const std::optional<std::string> levelText = ReadFile(fs::path(o.assets) / levelFile);
    if (levelText && !authoring::ApplyRepositoryIds(*levelText, levelFile, scene, gen->items,
                                                    [&resources](const std::string& picture) {
                                                      return resources.FindFile(picture, {".svg", ".png"}).has_value();
                                                    }))
      return std::nullopt;
  }

  // The boxes of the items and decoys, each with its line of the
  // description (a pair level's as expanded, which keeps the lines).
  const std::string level = "Art/Levels/" + gen->nameXML + ".xml";
  pugi::xml_document description;
  const std::optional<std::string> descriptionText = ReadFile(fs::path(o.assets) / level);
  const std::string& readText = pairItems ? *pairItems : descriptionText.value_or("");
  const std::vector<PlacedBox> itemBoxes =
      BoxesOf(gen->items, "item", level,
              pairScene ? PairPlaceLines(descriptionText.value_or(""), level) : EntryLines(readText, level, "item"));
  const std::vector<PlacedBox> decoyBoxes = BoxesOf(gen->decoys, "decoy", level, EntryLines(readText, level, "decoy"));

  // Every picture shown, its glow on the item's copyImage, and every
  // silhouette the task panel will ask for.
  std::map<std::string, const PlacedBox*> names;
  assert(itemBoxes.size() == gen->items.size() && "the items were just made, none is gone");
  for (size_t i = 0; i < gen->items.size(); ++i) {
    const auto& item = gen->items[i];
    const PlacedBox& box = itemBoxes[i];
    names.try_emplace(item->name(), &box);
    auto* image = item->GetComponent<eng::UiImage>();
    if (!image) continue;
    const std::string picture = image->pictureName();
    if (!resources.FindFile(picture, {".svg", ".png"}))
      eng::LogError("ha_author_scene: {} shows a picture that is missing: add {} to the scene's picture list or "
                    "name a picture that exists",
                    box.where, picture);
    eng::GameObject* copy = item->Find("copyImage");
    if (eng::UiImage* glow = copy ? copy->GetComponent<eng::UiImage>() : nullptr) {
      glow->SetPicture(picture + "_glow");
      if (!resources.FindFile(picture + "_glow", {".svg", ".png"}))
        eng::LogError("ha_author_scene: {} glows with {}_glow, which is missing: every item picture needs its glow",
                      box.where, picture);
    }
  }
  for (const auto& [name, box] : names) {
    const std::string contour = "Images/" + gen->nameXML + "/" + name + "_contour";
    if (!resources.FindFile(contour, {".svg", ".png"}))
      eng::LogError("ha_author_scene: {}: the silhouette {} that the task panel shows for '{}' is missing: every "
                    "object name needs one",
                    box->where, contour, name);
  }
  // A decoy must never show what an item of the place shows (another hue of
  // the same emoji included), or a player would tap clutter for a target.
  const std::map<std::string, std::string> codepoints =
      Codepoints(fs::path(o.assets) / "picture-lists" / "levels" / (gen->nameXML + ".csv"));
  std::map<std::string, std::string> itemByCodepoint;
  for (const auto& item : gen->items)
    if (const auto* image = item->GetComponent<eng::UiImage>()) {
      const std::string picture = fs::path(image->pictureName()).filename().string();
      if (auto it = codepoints.find(picture); it != codepoints.end()) itemByCodepoint.emplace(it->second, picture);
    }
  for (const PlacedBox& decoy : decoyBoxes) {
    if (decoy.picture.empty()) continue;
    const std::string& picture = decoy.picture;
    if (!resources.FindFile(picture, {".svg", ".png"}))
      eng::LogError("ha_author_scene: {} shows a picture that is missing: add it to the scene's picture list or "
                    "name a picture that exists",
                    decoy.where);
    const auto code = codepoints.find(fs::path(picture).filename().string());
    const auto item = code == codepoints.end() ? itemByCodepoint.end() : itemByCodepoint.find(code->second);
    if (item != itemByCodepoint.end())
      eng::LogError("ha_author_scene: {} shows the same emoji ({}) as the item picture '{}'; a decoy must not look "
                    "like anything the player is asked for",
                    decoy.where, code->second, item->second);
  }

  // The picture's size comes from the description's <level width height>.
  const pugi::xml_node levelNode =
      descriptionText && description.load_string(descriptionText->c_str()) ? description.child("level") : pugi::xml_node();
  const eng::Vec2 picture{levelNode.attribute("width").as_float(), levelNode.attribute("height").as_float()};
  // A play asks for the catalogue's count; a scene it does not know, for
  // as many as its longest fixed list.
  const std::optional<int> known = game::LocationCatalogue::ItemsToFindIn(o.scene);
  CheckFixedLists({{1, &gen->firstElements}, {2, &gen->secondElements}, {3, &gen->thirdElements}}, gen->items,
                  itemBoxes, pairScene, known, o.scene, level);
  if (!pairScene) CheckPicturesDistinct(itemBoxes);
  if (picture.x <= 0 || picture.y <= 0) {
    eng::LogError("ha_author_scene: {}: <level> needs the picture's width and height to keep items clear of the "
                  "button panel and to measure how busy the picture is", level);
  } else {
    float playable = picture.y;
    eng::GameObject* measure = world.Find("PanelScaler");
    if (const auto* scaler = measure ? measure->GetComponent<eng::CanvasScaler>() : nullptr) {
      CheckPanelClearance(itemBoxes, *scaler, panelArea->top, picture);
      CheckPanelClearance(decoyBoxes, *scaler, panelArea->top, picture);
      for (const char* screen : kScreens) playable = std::min(playable, ClearRow(screen, *scaler, panelArea->top, picture));
    }
    CheckFingerSize(itemBoxes, picture);
    // (A pair location's count is of pairs, two items each.)
    const int asked = known ? (pairScene ? 2 : 1) * *known
                            : static_cast<int>(std::max(
                                  {gen->firstElements.size(), gen->secondElements.size(), gen->thirdElements.size()}));
    CheckDensity(decoyBoxes, asked, picture, playable, level);
  }
  std::vector<PlacedBox> over = decoyBoxes;
  for (PlacedBox& shape : ShapesOverItems(canvasNode, skeletonFile)) over.push_back(std::move(shape));
  Opacity opacity(resources);
  CheckItemsStayInView(itemBoxes, over, opacity);

  // The decorations, behind the items and clear of them.
  std::vector<Decoration> decorations;
  pugi::xml_node decorationNode;
  if (levelNode && levelNode.child("decoration")) {
    ReadDecorations(levelNode, gen->nameXML, level, resources, decorations);
    for (pugi::xml_node n = canvasNode.parent().child("object"); n && n != canvasNode; n = n.next_sibling("object"))
      if (std::string_view(n.attribute("name").as_string()) == "Decorations") decorationNode = n;
    if (!decorationNode)
      eng::LogError("ha_author_scene: {}: {} has decorations but no layer \"Decorations\" before the items' canvas '{}', "
                    "where they would draw behind every item",
                    skeletonFile.string(), level, canvasPath);
    else if (decorationNode.child("object"))
      eng::LogError("ha_author_scene: {}: the layer \"Decorations\" must be empty in the skeleton; the level "
                    "description's decorations go there",
                    skeletonFile.string());
    CheckDecorationsClearItems(decorations, itemBoxes, resources, level);
    for (const Decoration& dec : decorations) {
      const auto code = codepoints.find(fs::path(dec.picture).filename().string());
      const auto item = code == codepoints.end() ? itemByCodepoint.end() : itemByCodepoint.find(code->second);
      if (item != itemByCodepoint.end())
        eng::LogError("ha_author_scene: decoration '{}' shows {}, the same emoji ({}) as the item picture '{}'",
                      dec.name, dec.picture, code->second, item->second);
    }
  }

  // The items under the canvas, the decoys under theirs, and the controller's lists.
  if (!Splice(scene, canvasNode, gen->items, "items", gen->nameXML)) return std::nullopt;
  if (decoyNode && !gen->decoys.empty() && !Splice(scene, decoyNode, gen->decoys, "decoys", gen->nameXML))
    return std::nullopt;
  if (decorationNode && !decorations.empty()) WriteDecorations(decorationNode, decorations, gen->nameXML);
  // A panorama's tiles across the picture, and what wraps at its seam.
  std::vector<std::pair<float, float>> itemRows;
  for (const PlacedBox& box : itemBoxes) {
    float top = box.Bottom();
    for (const eng::Vec2 corner : {eng::Vec2{0, 0}, eng::Vec2{box.size.x, 0}, eng::Vec2{0, -box.size.y},
                                   eng::Vec2{box.size.x, -box.size.y}})
      top = std::min(top, -box.Point(corner).y);
    itemRows.emplace_back(top, box.Bottom());
  }
  if (!tools::AuthorPanorama(scene, skeletonFile.string(), level, picture, itemRows)) return std::nullopt;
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
  // A puzzle skeleton asks for a board instead of hidden items, a placement
  // skeleton for places and the things carried to them.
  const std::optional<std::string> text =
      author::HoldsPuzzle(options->assets, options->scene)
          ? author::AuthorPuzzle(options->assets, options->generated, options->scene)
      : author::HoldsPlacement(options->assets, options->scene)
          ? author::AuthorPlacement(options->assets, options->generated, options->scene)
          : Author(*options);
  eng::SetLogSink(nullptr);
  if (!text || faults > 0) {
    std::cerr << "ha_author_scene: " << options->scene << " not written (" << faults << " faults)\n";
    return 1;
  }
  WriteIfChanged(options->out, *text);
  return 0;
}
