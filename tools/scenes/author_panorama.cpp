/*
 * Completes a scene that scrolls as a panorama by repeating its one background tile across the
 * picture and writing the lists of objects that its scroll components handle. The order matters:
 * the tiles are laid first, so that the copies exist when the paths of the wrapping objects are
 * collected. A tile fault ends the step at once, while faults of the parallax layers are gathered
 * so that each gets its line. The scene tree is edited in place, also when the result is false.
 */
#include "tools/scenes/author_panorama.h"

#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "game/story/panorama_scrolling_manager.h"
#include "tools/scenes/skeleton_xml.h"

namespace tools {

namespace {

// The path the scene loader resolves to `object`: its names from the root,
// a repeated name among siblings counted as name[k].
std::string ReferencePath(pugi::xml_node object) {
  std::string path;
  for (pugi::xml_node n = object; n && std::string_view(n.name()) == "object"; n = n.parent()) {
    // The index is the number of earlier siblings of the same name: the first "Tree" stays "Tree",
    // the third becomes "Tree[2]". A path is therefore valid only while no sibling of that name is
    // inserted before the object.
    std::string part = n.attribute("name").as_string();
    int before = 0;
    for (pugi::xml_node s = n.previous_sibling("object"); s; s = s.previous_sibling("object"))
      before += part == s.attribute("name").as_string();
    if (before > 0) part += fmt::format("[{}]", before);
    path = path.empty() ? part : part + "/" + path;
  }
  return path;
}

// Removing first leaves the field on the component exactly once, whether or not the skeleton
// already had it.
void Set(pugi::xml_node component, const char* field, const std::string& value) {
  component.remove_attribute(field);
  component.append_attribute(field).set_value(value.c_str());
}

// A panel the skeleton names itself is kept, unlike the size and the list, which are overwritten.
void SetPanel(pugi::xml_node component, pugi::xml_node panel) {
  if (!component.attribute("scrollPanel")) Set(component, "scrollPanel", ReferencePath(panel));
}

std::string Join(const std::vector<std::string>& paths) {
  std::string out;
  for (const std::string& p : paths) out += (out.empty() ? "" : "; ") + p;
  return out;
}

// Copies the single tile of the panel's "Background" across the picture;
// false (logged) when the picture is no whole number of tiles or too narrow.
bool LayTiles(pugi::xml_node panel, const std::string& skeleton, const std::string& level, eng::Vec2 picture) {
  // If the layer is missing, the node is null and has no children, so the message below reports 0
  // tiles.
  pugi::xml_node background = panel.find_child_by_attribute("object", "name", "Background");
  std::vector<pugi::xml_node> tiles;
  for (pugi::xml_node t : background.children("object")) tiles.push_back(t);
  if (!background || tiles.size() != 1) {
    eng::LogError("ha_author_scene: {}: panorama '{}': its layer \"Background\" must hold exactly one tile of the "
                  "painted background (it holds {}); the step lays the copies",
                  skeleton, ReferencePath(panel), tiles.size());
    return false;
  }
  pugi::xml_node tile = tiles.front();
  const std::vector<float> size = author::Numbers(tile, "size", {0, 0});
  const std::vector<float> pos = author::Numbers(tile, "pos", {0, 0});
  const float width = size[0];
  const float count = width > 0 ? picture.x / width : 0;
  // The tolerance is a thousandth of a tile, for float rounding. A level 6144 wide with tiles of
  // 2048 gives 3 and passes; 6000 gives about 2.93 and fails. A width of zero is refused before
  // its count matters.
  if (!(width > 0) || std::abs(count - std::round(count)) > 1e-3f) {
    eng::LogError("ha_author_scene: {}: panorama tile '{}': the level is {} wide, which is no whole number of tiles "
                  "{} wide; the picture must repeat exactly at its edges",
                  level, ReferencePath(tile), picture.x, width);
    return false;
  }
  // Rounded, because the count may lie just under a whole number.
  if (std::lround(count) < kFewestPanoramaTiles) {
    eng::LogError("ha_author_scene: {}: panorama tile '{}': the level is {} wide, {} tiles of {}; a panorama needs "
                  "at least {} tiles, or the screen's edge shows a hole before the next copy comes round",
                  level, ReferencePath(tile), picture.x, std::lround(count), width, kFewestPanoramaTiles);
    return false;
  }
  // The tile itself is number 0, so copies start at 1. With x 1024, width 2048 and 3 tiles, the
  // copies stand at 3072 and 5120. They keep the tile's name, and ReferencePath tells them apart
  // by index.
  for (long k = 1; k < std::lround(count); ++k) {
    pugi::xml_node copy = background.append_copy(tile);
    Set(copy, "pos", fmt::format("{} {}", pos[0] + width * static_cast<float>(k), pos[1]));
  }
  return true;
}

// The parallax layer's objects must pass above or below every item.
bool CheckParallaxRows(pugi::xml_node layer, const std::string& skeleton,
                       const std::vector<std::pair<float, float>>& itemRows) {
  bool ok = true;
  for (pugi::xml_node o : layer.children("object")) {
    const std::vector<float> pos = author::Numbers(o, "pos", {0, 0});
    const std::vector<float> size = author::Numbers(o, "size", {0, 0});
    const std::vector<float> pivot = author::Numbers(o, "pivot", {0.5f, 0.5f});
    // Positions count upward and rows downward, hence the minus; the pivot is measured from the
    // object's lower edge. With y -200, height 100 and pivot 0.5, the object spans rows 150 to
    // 250.
    const float top = -pos[1] - (1 - pivot[1]) * size[1], bottom = top + size[1];
    for (const auto& [itemTop, itemBottom] : itemRows)
      if (top < itemBottom && bottom > itemTop) {
        // Ranges that merely touch do not count as overlapping: an object ending at row 250 may
        // meet an item starting there. Each object is reported once, for the first item it
        // crosses.
        eng::LogError("ha_author_scene: {}: parallax object '{}' spans rows {} to {}, which an item spans too ({} to "
                      "{}); a layer that moves past the items would cover them: keep it above or below every item",
                      skeleton, ReferencePath(o), top, bottom, itemTop, itemBottom);
        ok = false;
        break;
      }
  }
  return ok;
}

}  // namespace

bool AuthorPanorama(pugi::xml_node scene, const std::string& skeleton, const std::string& level, eng::Vec2 picture,
                    const std::vector<std::pair<float, float>>& itemRows) {
  std::vector<pugi::xml_node> views;
  // The callback answers false even on a match and collects the nodes, so that a second view is
  // noticed.
  author::FindNode(scene, [&](pugi::xml_node n) {
    if (std::string_view(n.name()) == "component" &&
        std::string_view(n.attribute("type").as_string()) == game::PanoramaScrollingManager::kTypeName)
      views.push_back(n);
    return false;
  });
  // Without a view nothing is changed, and parallax layers are not looked at either.
  if (views.empty()) return true;
  if (views.size() > 1) {
    eng::LogError("ha_author_scene: {}: {} panorama views ('{}' and '{}'); a scene has one", skeleton, views.size(),
                  ReferencePath(views[0].parent()), ReferencePath(views[1].parent()));
    return false;
  }
  pugi::xml_node view = views.front();
  pugi::xml_node panel = view.parent();
  // Must precede the collection of paths below, or the copies would be missing from the view's
  // list.
  if (!LayTiles(panel, skeleton, level, picture)) return false;
  const std::string sizeBG = fmt::format("{} {}", picture.x, picture.y);

  // Every object of every layer wraps; the layers themselves span the panel.
  std::vector<std::string> wrapping;
  // Takes the panel's grandchildren only: 3 tiles in one layer and 10 objects in another make 13
  // entries, and nothing nested deeper is listed.
  for (pugi::xml_node layer : panel.children("object"))
    for (pugi::xml_node o : layer.children("object")) wrapping.push_back(ReferencePath(o));
  SetPanel(view, panel);
  Set(view, "sizeBG", sizeBG);
  Set(view, "buttonsArray", Join(wrapping));

  bool ok = true;
  std::vector<pugi::xml_node> layers;
  author::FindNode(scene, [&](pugi::xml_node n) {
    if (std::string_view(n.name()) == "component" &&
        std::string_view(n.attribute("type").as_string()) == game::ParallaxScrollviewManager::kTypeName)
      layers.push_back(n);
    return false;
  });
  // These layers are searched for in the whole scene, and each lists the direct children of the
  // object that carries it.
  for (pugi::xml_node layer : layers) {
    pugi::xml_node layerPanel = layer.parent();
    std::vector<std::string> objects;
    for (pugi::xml_node o : layerPanel.children("object")) objects.push_back(ReferencePath(o));
    SetPanel(layer, layerPanel);
    Set(layer, "sizeBG", sizeBG);
    Set(layer, "buttonsArray", Join(objects));
    // The check stands before `&& ok` so that it still runs, and logs, after an earlier layer has
    // failed.
    ok = CheckParallaxRows(layerPanel, skeleton, itemRows) && ok;
  }
  return ok;
}

}  // namespace tools
