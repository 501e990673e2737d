/*
 * Builds a camp scene from a skeleton and a level description holding keys, ingredients, locks and
 * a pot. AuthorPlacement first reads and cross-checks all entries without touching the skeleton,
 * then adds the elements to their home slots and the locks and the pot to the camp. Faults are
 * logged and remembered in one flag, tested once before building and again at the end, because
 * picture and sound files are looked up while building. Components refer to objects by path text,
 * so an object must be in the tree before its path is taken.
 */
#include "tools/scenes/author_place.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/base/log.h"
#include "engine/resources/resources.h"
#include "tools/scenes/skeleton_xml.h"

namespace author {
namespace {

namespace fs = std::filesystem;

// A place or element must be a fingertip on the phone (7 mm at 320 dpi); the
// camp is laid out in 1280 x 720 units, the phone's own pixels.
constexpr float kSmallestPlace = 90;
// The button panel along the bottom, in the same units.
constexpr float kPanelTop = 110;

// Serves both locks and the pot; `open`, `key` and `reveals` are used for locks only. The position
// is the centre, counted from the camp's lower left corner.
struct Place {
  std::string name, picture, open, key, reveals;
  float x = 0, y = 0, size = 0;
};
// A key or an ingredient, told apart by the flag; `home` is the name of the camp slot it starts
// in.
struct Element {
  std::string name, picture, home;
  bool ingredient = false;
};

// A missing attribute, or a null node, gives an empty string, so the callers treat left out and
// empty alike.
std::string Attr(pugi::xml_node n, const char* a) { return n.attribute(a).as_string(); }

// Reads a place; nullopt (one error line) without its marker or too small or under the panel.
std::optional<Place> ReadPlace(pugi::xml_node n, const std::string& file) {
  // The values fill the string members in the order they are declared, so reordering those in
  // Place would silently swap them here.
  Place p{Attr(n, "name"), Attr(n, "picture"), Attr(n, "open"), Attr(n, "key"), Attr(n, "reveals")};
  const std::string entry = fmt::format("<{} name=\"{}\">", n.name(), p.name);
  if (p.name.empty() || p.picture.empty()) {
    eng::LogError("ha_author_scene: {}: {} needs a name and a picture", file, entry);
    return std::nullopt;
  }
  // Presence is tested because a missing coordinate would read as 0, which looks like a real
  // position.
  if (!n.attribute("x") || !n.attribute("y")) {
    eng::LogError("ha_author_scene: {}: {} has no marker: give the place's centre as x and y", file, entry);
    return std::nullopt;
  }
  p.x = n.attribute("x").as_float();
  p.y = n.attribute("y").as_float();
  // A size left out becomes 0 and is refused by the next test.
  p.size = n.attribute("size").as_float(0);
  if (p.size < kSmallestPlace) {
    eng::LogError("ha_author_scene: {}: {} is {} units across, under a fingertip's {}", file, entry, p.size,
                  kSmallestPlace);
    return std::nullopt;
  }
  // The whole square must fit, not just its centre: a place of size 100 may have x from 50 to 1230
  // and y from 160 to 670, both ends included.
  if (p.y - p.size / 2 < kPanelTop || p.x - p.size / 2 < 0 || p.x + p.size / 2 > 1280 || p.y + p.size / 2 > 720) {
    eng::LogError("ha_author_scene: {}: {} reaches off the camp or under the button panel (the bottom {} units)", file,
                  entry, kPanelTop);
    return std::nullopt;
  }
  return p;
}

// An image child filling `parent` less a margin of a tenth.
pugi::xml_node PictureChild(pugi::xml_node parent, const char* name, const std::string& picture, bool active) {
  pugi::xml_node o = parent.append_child("object");
  o.append_attribute("name").set_value(name);
  if (!active) o.append_attribute("active").set_value("false");
  o.append_attribute("anchors").set_value("0.1 0.1 0.9 0.9");
  // With stretched anchors a zero size adds nothing, so the anchors alone decide the child's
  // rectangle and it follows the parent's size.
  o.append_attribute("size").set_value("0 0");
  pugi::xml_node image = o.append_child("component");
  image.append_attribute("type").set_value("Image");
  image.append_attribute("picture").set_value(picture.c_str());
  image.append_attribute("preserveAspect").set_value("true");
  // The picture lets the pointer through to the parent's plate, which has to catch it.
  image.append_attribute("raycastTarget").set_value("false");
  return o;
}

// A place's object in the camp: a plate that catches the pointer.
pugi::xml_node PlaceObject(pugi::xml_node camp, const Place& p) {
  pugi::xml_node o = camp.append_child("object");
  o.append_attribute("name").set_value(p.name.c_str());
  // All anchors at the lower left corner make `pos` equal to the designer's marker, and the
  // centred pivot puts the middle of the place there.
  o.append_attribute("anchors").set_value("0 0 0 0");
  o.append_attribute("pivot").set_value("0.5 0.5");
  o.append_attribute("pos").set_value(fmt::format("{} {}", p.x, p.y).c_str());
  o.append_attribute("size").set_value(fmt::format("{} {}", p.size, p.size).c_str());
  pugi::xml_node plate = o.append_child("component");
  plate.append_attribute("type").set_value("Image");
  // The plate has no picture of its own, so it must be told to draw all the same.
  plate.append_attribute("drawWithoutPicture").set_value("true");
  plate.append_attribute("color").set_value("#fff6dc38");
  return o;
}

pugi::xml_node Component(pugi::xml_node o, const char* type) {
  pugi::xml_node c = o.append_child("component");
  c.append_attribute("type").set_value(type);
  return c;
}

}  // namespace

// Looks for the same component type that AuthorPlacement takes its settings from, so it tells
// which scenes to pass there.
bool HoldsPlacement(const std::string& assets, const std::string& scene) {
  return SkeletonHolds(assets, scene, "PlaceAuthoring");
}

std::optional<std::string> AuthorPlacement(const std::string& assets, const std::string& generated,
                                           const std::string& sceneName) {
  const std::string skeletonName = "Art/Scenes/" + sceneName + ".xml";
  pugi::xml_document doc;
  if (!LoadSkeleton(assets, sceneName, doc)) return std::nullopt;
  pugi::xml_node scene = doc.child("scene");
  pugi::xml_node author = ComponentOfType(scene, "PlaceAuthoring");
  const std::string campPath = Attr(author, "camp");
  // Without the attribute the scene's own name is used. The result selects both the level file and
  // the picture folder: "Camp" leads to Art/Levels/Camp.xml and Images/Camp/.
  const std::string nameXML = author.attribute("nameXML").as_string(sceneName.c_str());
  pugi::xml_node camp = ObjectAtPath(scene, campPath);
  if (!camp) {
    eng::LogError("ha_author_scene: {}: PlaceAuthoring camp '{}' is no object of the skeleton", skeletonName, campPath);
    return std::nullopt;
  }

  const std::string levelName = "Art/Levels/" + nameXML + ".xml";
  const std::optional<std::string> levelText = ReadFile(fs::path(assets) / levelName);
  pugi::xml_document level;
  // The tests run left to right, so the text is used only if the file was read. An unreadable
  // file, broken XML and a missing <level> all end in the same message.
  if (!levelText || !level.load_buffer(levelText->data(), levelText->size()) || !level.child("level")) {
    eng::LogError("ha_author_scene: no level description {}", levelName);
    return std::nullopt;
  }
  pugi::xml_node root = level.child("level");

  eng::Resources resources;
  resources.SetRoots({assets, generated});
  bool fine = true;
  // Returns the path, without an extension, even if no file is found: building then continues and
  // the other missing pictures are reported in the same run. The cleared flag stops the result at
  // the end.
  auto picturePath = [&](const std::string& picture, const std::string& entry) {
    const std::string path = "Images/" + nameXML + "/" + picture;
    if (!resources.FindFile(path, {".png", ".svg"})) {
      eng::LogError("ha_author_scene: {}: {} shows {}, which is missing", levelName, entry, path);
      fine = false;
    }
    return path;
  };

  // The elements, each in a home slot of the skeleton's own.
  std::vector<Element> elements;
  // Maps each taken home to its slot, which both detects a second element in one slot and supplies
  // the parent when the objects are built.
  std::map<std::string, pugi::xml_node> homes;
  // Keys and ingredients share this one set, because `elementPath` later finds an element by its
  // name alone.
  std::set<std::string> names;
  for (pugi::xml_node n : root.children()) {
    const std::string kind = n.name();
    // Locks and the pot are read separately below; elements of other names are passed over without
    // a message.
    if (kind != "key" && kind != "ingredient") continue;
    Element e{Attr(n, "name"), Attr(n, "picture"), Attr(n, "home"), kind == "ingredient"};
    const std::string entry = fmt::format("<{} name=\"{}\">", kind, e.name);
    pugi::xml_node slot = e.home.empty() ? pugi::xml_node() : ObjectNamed(camp, e.home);
    // Each entry gets at most one message, for the first test it fails. The name is recorded by
    // the last test, so an entry refused earlier does not claim its name.
    if (e.name.empty() || e.picture.empty()) {
      eng::LogError("ha_author_scene: {}: {} needs a name and a picture", levelName, entry);
      fine = false;
    } else if (!slot) {
      eng::LogError("ha_author_scene: {}: {} has no home: name one of the camp's slots in home=\"...\"", levelName,
                    entry);
      fine = false;
    } else if (homes.contains(e.home)) {
      eng::LogError("ha_author_scene: {}: {} shares its home {} with another element", levelName, entry, e.home);
      fine = false;
    } else if (!names.insert(e.name).second) {
      eng::LogError("ha_author_scene: {}: {} is named twice", levelName, entry);
      fine = false;
    } else {
      homes[e.home] = slot;
      elements.push_back(e);
    }
  }
  // Counts accepted ingredients only, so one refused above can also lead to the pot's message
  // about too few.
  const int ingredients = static_cast<int>(std::count_if(elements.begin(), elements.end(), [](const Element& e) {
    return e.ingredient;
  }));

  // Empty both when the pot is absent and when it is refused. ReadPlace logs the second case, the
  // line below the first, and either one ends the step before building.
  pugi::xml_node potNode = root.child("pot");
  std::optional<Place> pot = potNode ? ReadPlace(potNode, levelName) : std::nullopt;
  if (!potNode) eng::LogError("ha_author_scene: {} has no <pot>, the place the ingredients go", levelName);
  // Without a count the pot asks for every ingredient. It may ask for fewer: of 4 in the level, a
  // count of 3 passes, while 5 and 0 are refused. A level without ingredients fails too, as the
  // default is then 0.
  const int count = potNode.attribute("count").as_int(ingredients);
  if (pot && (count > ingredients || count < 1)) {
    eng::LogError("ha_author_scene: {}: <pot name=\"{}\"> asks for {} ingredients and the level holds {}", levelName,
                  pot->name, count, ingredients);
    fine = false;
  }
  std::vector<Place> locks;
  for (pugi::xml_node n : root.children("lock")) {
    std::optional<Place> lock = ReadPlace(n, levelName);
    if (!lock) {
      fine = false;
      continue;
    }
    const std::string entry = fmt::format("<lock name=\"{}\">", lock->name);
    // The kind must match as well, so a lock cannot wait for an ingredient or reveal a key.
    auto named = [&](const std::string& name, bool ingredient) {
      return std::any_of(elements.begin(), elements.end(),
                         [&](const Element& e) { return e.name == name && e.ingredient == ingredient; });
    };
    // A key is compulsory: a lock without one looks for an empty name, which no accepted element
    // has.
    if (!named(lock->key, false)) {
      eng::LogError("ha_author_scene: {}: {} waits for the key \"{}\", which the level has not", levelName, entry,
                    lock->key);
      fine = false;
    }
    if (!lock->reveals.empty() && !named(lock->reveals, true)) {
      eng::LogError("ha_author_scene: {}: {} reveals \"{}\", no ingredient of the level", levelName, entry,
                    lock->reveals);
      fine = false;
    }
    locks.push_back(*lock);
  }
  // The last exit before the skeleton is changed. From here on every name a lock uses is known to
  // exist, so the lookups below need no tests; only missing files can still fail.
  if (!pot || !fine) return std::nullopt;

  // The elements in their homes; an ingredient a lock hides starts hidden.
  std::map<std::string, std::string> elementPath;
  // The elements are built before the locks, because a lock's list needs the path of the
  // ingredient it reveals.
  for (const Element& e : elements) {
    const std::string entry = fmt::format("<{} name=\"{}\">", e.ingredient ? "ingredient" : "key", e.name);
    pugi::xml_node slot = homes[e.home];
    pugi::xml_node o = slot.append_child("object");
    o.append_attribute("name").set_value(e.name.c_str());
    // An empty `reveals` matches nothing, since names are never empty here, and keys stay visible
    // because a lock may reveal only ingredients.
    const bool hidden = std::any_of(locks.begin(), locks.end(), [&](const Place& l) { return l.reveals == e.name; });
    if (hidden) o.append_attribute("active").set_value("false");
    o.append_attribute("anchors").set_value("0.1 0.1 0.9 0.9");
    o.append_attribute("pivot").set_value("0.5 0.5");
    o.append_attribute("size").set_value("0 0");
    pugi::xml_node image = Component(o, "Image");
    image.append_attribute("picture").set_value(picturePath(e.picture, entry).c_str());
    image.append_attribute("preserveAspect").set_value("true");
    Component(o, "CanvasGroup");
    pugi::xml_node keys = Component(o, "TransformKeys");
    // The element records the path of its home slot, not its own; its own is stored in
    // `elementPath` below.
    keys.append_attribute("ui").set_value(PathOf(slot).c_str());
    keys.append_attribute("ingredient").set_value(e.ingredient ? "true" : "false");
    elementPath[e.name] = PathOf(o);
  }

  for (const Place& l : locks) {
    const std::string entry = fmt::format("<lock name=\"{}\">", l.name);
    pugi::xml_node o = PlaceObject(camp, l);
    PictureChild(o, "Shut", picturePath(l.picture, entry), true);
    // A lock without an `open` picture shows the shut one in both states. This child starts
    // inactive and "Shut" active.
    PictureChild(o, "Open", picturePath(l.open.empty() ? l.picture : l.open, entry), false);
    pugi::xml_node c = Component(o, "PlaceKeysController");
    c.append_attribute("waitID").set_value(l.key.c_str());
    // A list separated by semicolons: the open picture first, then the revealed ingredient if
    // there is one, as in "Camp/Chest/Open;Camp/Slot/Herb".
    std::string unlocks = PathOf(o) + "/Open";
    if (!l.reveals.empty()) unlocks += ";" + elementPath[l.reveals];
    c.append_attribute("unlocks").set_value(unlocks.c_str());
    c.append_attribute("locked").set_value((PathOf(o) + "/Shut").c_str());
  }

  // The pot, its pairs of small fires (one pair an ingredient, left and
  // right of it) and the big fire of the win.
  const std::string potEntry = fmt::format("<pot name=\"{}\">", pot->name);
  pugi::xml_node p = PlaceObject(camp, *pot);
  PictureChild(p, "Picture", picturePath(pot->picture, potEntry), true);
  // The level may name its own fire picture; otherwise "fire" from the same picture folder serves.
  // Small and big fires share it.
  const std::string fire = picturePath(Attr(potNode, "fire").empty() ? "fire" : Attr(potNode, "fire"), potEntry);
  std::string smallFires;
  for (int i = 0; i < 2 * count; ++i) {
    pugi::xml_node f = PictureChild(p, fmt::format("Small{}", i + 1).c_str(), fire, false);
    // Even numbers go left and odd ones right, and each pair moves up a row, returning to the
    // lowest after three. For i = 5 the fire is on the right in the third row, at x 0.72 and y
    // 0.29.
    const float x = i % 2 ? 0.72f : 0.0f, y = 0.05f + 0.12f * static_cast<float>(i / 2 % 3);
    // Replaces the anchors that PictureChild has set; at 0.28 wide, a right-hand fire ends exactly
    // at the pot's edge.
    f.attribute("anchors").set_value(fmt::format("{} {} {} {}", x, y, x + 0.28f, y + 0.28f).c_str());
    // The two fires of a pair stand next to each other in the list, left before right.
    smallFires += (smallFires.empty() ? "" : ";") + PathOf(f);
  }
  pugi::xml_node big = PictureChild(p, "Big", fire, false);
  // Anchors below 0 and above 1 let the big fire reach beyond the pot's square.
  big.attribute("anchors").set_value("-0.1 0.35 1.1 1.4");
  // The sound is looked up by the path as written, not inside the level's picture folder.
  if (const std::string sound = Attr(potNode, "sound"); !sound.empty()) {
    // The pot's own sound, played when the last ingredient arrives.
    if (!resources.FindFile(sound, {".wav", ".ogg"})) {
      eng::LogError("ha_author_scene: {}: {} plays {}, which is missing", levelName, potEntry, sound);
      fine = false;
    }
    Component(p, "AudioSource").append_attribute("clip").set_value(sound.c_str());
  }
  pugi::xml_node c = Component(p, "PlaceIngridientsController");
  c.append_attribute("itemsCount").set_value(count);
  // Copied from the authoring component, so this must happen before that component is removed; a
  // field it lacks becomes an empty attribute.
  for (const char* field : {"endScreen", "textPanel", "time"})
    c.append_attribute(field).set_value(Attr(author, field).c_str());
  c.append_attribute("smallFire").set_value(smallFires.c_str());
  c.append_attribute("bigFire").set_value(PathOf(big).c_str());
  // Catches pictures and sounds found missing during building; the half-made tree is simply
  // dropped.
  if (!fine) return std::nullopt;

  // The component has served its purpose as input, and the finished scene does not carry it.
  author.parent().remove_child(author);
  doc.prepend_child(pugi::node_comment)
      .set_value(fmt::format(" Made by ha_author_scene from Art/Scenes/{0}.xml and Art/Levels/{1}.xml; edit those "
                             "and rebuild, not this file. ",
                             sceneName, nameXML)
                     .c_str());
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

}  // namespace author
