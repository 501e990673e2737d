// What the authoring steps read of skeletons and level descriptions:
// files, elements found by a test or by a path of object names, and the
// numbers of an attribute.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/log.h"

namespace author {

// The whole file, or nullopt when it cannot be read.
inline std::optional<std::string> ReadFile(const std::filesystem::path& path) {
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

// The first <component> of `type` at or below `scene`.
inline pugi::xml_node ComponentOfType(pugi::xml_node scene, std::string_view type) {
  return FindNode(scene, [type](pugi::xml_node n) {
    return std::string_view(n.name()) == "component" && type == n.attribute("type").as_string();
  });
}

// The first <object> named `name` at or below `scene`.
inline pugi::xml_node ObjectNamed(pugi::xml_node scene, std::string_view name) {
  return FindNode(scene, [name](pugi::xml_node n) {
    return std::string_view(n.name()) == "object" && name == n.attribute("name").as_string();
  });
}

// The slash-separated names of `object` and the objects above it.
inline std::string PathOf(pugi::xml_node object) {
  std::string path;
  for (pugi::xml_node n = object; n && std::string_view(n.name()) == "object"; n = n.parent())
    path = std::string(n.attribute("name").as_string()) + (path.empty() ? "" : "/") + path;
  return path;
}

// The <object> element at a slash-separated path of names from the roots.
inline pugi::xml_node ObjectAtPath(pugi::xml_node scene, const std::string& path) {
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
inline std::vector<float> Numbers(pugi::xml_node node, const char* attribute, std::vector<float> fallback) {
  const pugi::xml_attribute a = node.attribute(attribute);
  if (!a) return fallback;
  std::vector<float> out;
  std::istringstream in(a.as_string());
  for (float v; in >> v;) out.push_back(v);
  return out.size() == fallback.size() ? out : fallback;
}

// Whether the skeleton Art/Scenes/<scene>.xml under `assets` carries a
// component of `authoringType`, the mark of the step that authors it.
inline bool SkeletonHolds(const std::string& assets, const std::string& scene, std::string_view authoringType) {
  const std::optional<std::string> text = ReadFile(std::filesystem::path(assets) / "Art" / "Scenes" / (scene + ".xml"));
  pugi::xml_document doc;
  return text && doc.load_buffer(text->data(), text->size()) && ComponentOfType(doc.child("scene"), authoringType);
}

// Reads the skeleton Art/Scenes/<scene>.xml under `assets` into `doc`, its
// comments kept; false, with one error line naming it, when it cannot be read.
inline bool LoadSkeleton(const std::string& assets, const std::string& scene, pugi::xml_document& doc) {
  const std::optional<std::string> text = ReadFile(std::filesystem::path(assets) / "Art" / "Scenes" / (scene + ".xml"));
  if (text && doc.load_buffer(text->data(), text->size(), pugi::parse_default | pugi::parse_comments)) return true;
  eng::LogError("ha_author_scene: Art/Scenes/{}.xml cannot be read", scene);
  return false;
}

}  // namespace author
