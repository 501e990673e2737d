/*
 * Turns a pair level into a plain item level in two passes over one parsed tree. The first pass
 * holds every element against the table in Format and counts the faults in a Reader; the second
 * runs only when that count is zero, and replaces each pair by one item for each of its places.
 * Line numbers in messages come from node offsets into the original text, so all reporting is done
 * before the tree is edited.
 */
#include "tools/scenes/author_pairs.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/base/log.h"

namespace authoring {
namespace {

// What a pair level may hold: each element's attributes and children.
struct Shape {
  std::set<std::string_view> attributes;
  std::set<std::string_view> children;
};

// The table is built on the first call and shared afterwards; its views point at string literals,
// so they stay valid. An empty set means that nothing is allowed there. Each name in a children
// set must also be a key, because CheckShape looks up the children it accepts.
const std::map<std::string_view, Shape>& Format() {
  static const std::map<std::string_view, Shape> format = {
      {"level", {{"name", "width", "height"}, {"pair", "decoy", "decoration"}}},
      {"pair", {{"name", "lists"}, {"image", "rect"}}},
      {"decoy", {{"name"}, {"image", "rect"}}},
      {"decoration", {{"name"}, {"image", "rect", "animation"}}},
      {"image", {{"path"}, {}}},
      {"rect", {{"x", "y", "width", "height", "scale", "angle"}, {}}},
      {"animation", {{"path", "object", "looped"}, {}}},
  };
  return format;
}

// Counts faults instead of stopping at the first, so one run tells the designer about all of them.
class Reader {
 public:
  // Both strings are kept by reference and must outlive the reader.
  Reader(const std::string& text, const std::string& file) : text_(text), file_(file) {}

  // "file:line" of a node.
  std::string Where(pugi::xml_node node) const {
    const auto offset = static_cast<size_t>(std::max<ptrdiff_t>(0, node.offset_debug()));
    const auto line = 1 + std::count(text_.begin(), text_.begin() + std::min(offset, text_.size()), '\n');
    return fmt::format("{}:{}", file_, line);
  }
  // "pair 'walrus'", "decoy 3": the entry a line names.
  static std::string Entry(pugi::xml_node node, int number) {
    // A missing name reads as an empty string, so both cases fall back to the number.
    const char* name = node.attribute("name").as_string();
    return *name ? fmt::format("{} '{}'", node.name(), name) : fmt::format("{} {}", node.name(), number);
  }
  void Fault(pugi::xml_node node, const std::string& entry, const std::string& what) {
    eng::LogError("ha_author_scene: {}: {}: {}", Where(node), entry, what);
    ++faults_;
  }
  // Every element and attribute below `node` must be the format's; with
  // `deep` false only its own attributes (its children are entries of their own).
  void CheckShape(pugi::xml_node node, const std::string& entry, bool deep = true) {
    // The result is used without a test, so `node` must have a name that Format knows. ExpandPairs
    // skips unknown entries before calling, and the recursion enters only children the parent's
    // shape allows.
    const auto shape = Format().find(node.name());
    for (pugi::xml_attribute a : node.attributes())
      if (!shape->second.attributes.contains(a.name()))
        Fault(node, entry, fmt::format("<{}> has no field '{}'; it takes {}", node.name(), a.name(),
                                       Join(shape->second.attributes)));
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (!shape->second.children.contains(child.name())) {
        Fault(child, entry, fmt::format("<{}> cannot hold <{}>; it holds {}", node.name(), child.name(),
                                        shape->second.children.empty() ? std::string("nothing")
                                                                       : Join(shape->second.children)));
        // An element that is not allowed gets one line and is not entered, as it may have no shape
        // to check against.
        continue;
      }
      if (deep) CheckShape(child, entry);
    }
  }
  int faults() const { return faults_; }

 private:
  static std::string Join(const std::set<std::string_view>& names) {
    std::string out;
    for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
  }
  const std::string& text_;
  const std::string& file_;
  int faults_ = 0;
};

}  // namespace

std::optional<std::string> ExpandPairs(const std::string& text, const std::string& file) {
  pugi::xml_document doc;
  // The extra flags keep comments and whitespace-only text, which the default parse drops; without
  // them the line breaks between entries would be lost on saving.
  if (const pugi::xml_parse_result parsed = doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_comments | pugi::parse_ws_pcdata);
      !parsed) {
    eng::LogError("ha_author_scene: {} cannot be read: {} (offset {})", file, parsed.description(), parsed.offset);
    return std::nullopt;
  }
  pugi::xml_node level = doc.child("level");
  Reader reader(text, file);
  if (!level) {
    eng::LogError("ha_author_scene: {}: a level description is one <level> element", file);
    return std::nullopt;
  }
  // Shallow, because the loop below checks each entry under its own name rather than as "the
  // level".
  reader.CheckShape(level, "the level", false);
  std::map<std::string, int> numbers;  // entries of each kind so far, for the lines
  for (pugi::xml_node entry : level.children()) {
    if (entry.type() != pugi::node_element) continue;
    // Named entries advance the count too, so an unnamed decoy after two named ones is "decoy 3".
    const std::string name = reader.Entry(entry, ++numbers[entry.name()]);
    if (!Format().contains(entry.name())) continue;  // reported above
    reader.CheckShape(entry, name);
    if (std::string_view(entry.name()) != "pair") continue;
    const auto images = std::distance(entry.children("image").begin(), entry.children("image").end());
    const auto places = std::distance(entry.children("rect").begin(), entry.children("rect").end());
    if (images != 1)
      reader.Fault(entry, name, fmt::format("a pair shows one picture (one <image>), not {}", images));
    // The first test is needed for zero places, since 0 is even; 1 and 3 fail, 2 and 4 pass.
    if (places < 2 || places % 2 != 0)
      reader.Fault(entry, name,
                   fmt::format("a pair needs an even number of places (2, or 4 for two pairs), not {}: an item "
                               "without its twin could never be found",
                               places));
  }
  if (reader.faults() > 0) return std::nullopt;

  // Each pair's places as items, where the pair stood and on its first
  // line: the line breaks it held follow them, so every later entry keeps
  // its line and the reader's lines name the file as the designer wrote it.
  std::vector<pugi::xml_node> pairs(level.children("pair").begin(), level.children("pair").end());
  // The handles were gathered beforehand because the loop removes pairs from the level, which
  // would break a walk over its live children.
  for (pugi::xml_node pair : pairs) {
    size_t breaks = 0;
    // With the picture, two places and the closing tag each on a line of their own, the pair holds
    // 4 breaks.
    for (pugi::xml_node n : pair.children())
      if (n.type() == pugi::node_pcdata) breaks += std::count(n.value(), n.value() + std::strlen(n.value()), '\n');
    // Inserting right before the pair puts each item after the previous one, so the items keep the
    // order of the places.
    for (pugi::xml_node place : pair.children("rect")) {
      pugi::xml_node item = level.insert_child_before("item", pair);
      for (const char* field : {"name", "lists"})
        if (pugi::xml_attribute a = pair.attribute(field)) item.append_attribute(field).set_value(a.value());
      // A deep copy for each item, since the pair that holds the original is removed below.
      item.append_copy(pair.child("image"));
      item.append_copy(place);
    }
    // The pair marks the insertion point, so this must come before its removal.
    level.insert_child_before(pugi::node_pcdata, pair).set_value(std::string(breaks, '\n').c_str());
    level.remove_child(pair);
  }
  std::ostringstream out;
  // Raw output adds no indentation or breaks of its own, which would shift the lines kept above.
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace authoring
