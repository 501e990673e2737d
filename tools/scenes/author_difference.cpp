// Difference scenes from a level description of twins.
//
// A designer writes each difference as data: the look of the left picture
// (<image> and <rect>, as a find item) and what the right picture does
// with it (<right>), under a kind that says which change it is. The step
// checks that the change is the one the kind names, that every look is
// large enough for a finger on a phone, stays clear of the button panel and
// of the other differences, and that the three prepared sets name
// differences of the description, enough for a play. Then it writes both
// objects of every pair into the skeleton's two layers, the scenery shared
// by both pictures into theirs, and fills the controller's lists.
//
// The right object is written with the left one's look and its change as
// data (PickDifferenceItem's changed fields), which it takes only once its
// pair is asked for: a pair not asked for is no difference at all.
#include "tools/scenes/author_difference.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/resources/resources.h"
#include "engine/gfx/sprite.h"
#include "game/core/progress.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The smallest side of a difference's look, picture pixels: at the
// phone's smallest zoom (the 2560 x 1440 picture at half size) it is 48
// screen pixels, and at twice that zoom a finger's 7.6 mm at 320 dpi.
constexpr float kSmallestSide = 96;

// The kinds of difference, and what the right picture does.
const std::set<std::string>& Kinds() {
  // CheckKind has a branch of its own for "missing", "added" and "moved" and sends the rest on to
  // the picture comparison. A kind added here without a test there would be held to the rule that
  // the picture must change and the place must not.
  static const std::set<std::string> kinds = {"missing", "added", "colour", "flipped", "moved", "another"};
  return kinds;
}

// How one thing is shown in one picture, in the description's terms. AppendObject and
// AppendDifference turn y and the angle round when they write it, so everything before them works
// with y down and clockwise turns.
struct Look {
  std::string picture;  // resource path; "" shows nothing
  eng::Vec2 at;         // top-left corner, picture pixels from the top-left, y down
  eng::Vec2 size;       // layout units, one picture pixel each
  float angle = 0;      // degrees clockwise about the top-left corner
};

// The name does three jobs: it is the object's name in both layers, the last part of its path in
// the controller's lists, and the word by which a <set> picks it. That is why ReadPair insists
// that it is there and is unique.
struct Pair {
  std::string name, kind;
  // Kept because CheckFair runs after the reading, when the pair's xml node is no longer at hand
  // for LineOf.
  int line = 0;
  Look left, right;
};

struct Scenery {
  std::string name;
  Look look;
};

// The codepoint and recipe of each picture of a picture list.
struct ListRow {
  std::string codepoint, recipe;
};

// Rows are split at plain commas, with no quoting, and keyed by the first cell: "cat,1f431,big"
// gives out["cat"] = {"1f431", "big"}. A file that cannot be opened gives an empty map, and a
// later row of the same name replaces the earlier one.
std::map<std::string, ListRow> ReadList(const fs::path& list) {
  std::map<std::string, ListRow> out;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    // rfind from position 0 can match only at the start of the line, so this skips the heading row
    // and not a row that has "name," further along.
    if (line.empty() || line[0] == '#' || line.rfind("name,", 0) == 0) continue;
    std::vector<std::string> cells;
    std::stringstream parts(line);
    for (std::string cell; std::getline(parts, cell, ',');) cells.push_back(cell);
    // The recipe may be left out and is then empty; a row without a codepoint is dropped, and Row
    // then finds nothing for that picture.
    if (cells.size() >= 2) out[cells[0]] = {cells[1], cells.size() >= 3 ? cells[2] : ""};
  }
  return out;
}

// "cat.png" becomes "cat". The length test leaves a path that is nothing but ".png" as it is, so
// the result is not cut down to an empty path, which would mean "shows nothing".
std::string WithoutPng(std::string path) {
  if (path.size() > 4 && path.ends_with(".png")) path.resize(path.size() - 4);
  return path;
}

// The description's reader: every fault writes one line naming the file
// and the line of the entry, and marks the read as failed.
class Reader {
 public:
  // The text must be the very one the nodes were parsed from, since LineOf counts in it with the
  // parser's offsets.
  Reader(std::string file, std::string text) : file_(std::move(file)), text_(std::move(text)) {}

  int LineOf(pugi::xml_node n) const {
    const ptrdiff_t offset = n.offset_debug();
    if (offset < 0) return 0;
    return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + std::min<ptrdiff_t>(offset, text_.size()), '\n'));
  }
  template <typename... Args>
  void Fault(pugi::xml_node n, fmt::format_string<Args...> format, Args&&... args) {
    // The message is formatted first and passed on as an argument, so braces in a name or path
    // from the description are not taken for placeholders.
    eng::LogError("ha_author_scene: {}:{}: {}", file_, LineOf(n), fmt::format(format, std::forward<Args>(args)...));
    // Nothing stops here: the reading goes on so that one run reports as many faults as it can,
    // and Read hands the flag to its caller at the end.
    ok_ = false;
  }
  // Faults every attribute of `n` not in `known`.
  void OnlyAttributes(pugi::xml_node n, std::initializer_list<std::string_view> known) {
    for (pugi::xml_attribute a : n.attributes())
      if (std::find(known.begin(), known.end(), a.name()) == known.end())
        Fault(n, "<{}> has no field \"{}\"", n.name(), a.name());
  }
  void OnlyChildren(pugi::xml_node n, std::initializer_list<std::string_view> known) {
    for (pugi::xml_node c : n.children()) {
      // Text and comments are passed over. ReadSet counts on this: it allows no child elements,
      // yet its names are the text inside <set>.
      if (c.type() != pugi::node_element) continue;
      if (std::find(known.begin(), known.end(), c.name()) == known.end())
        Fault(c, "<{}> has no entry <{}>", n.name(), c.name());
    }
  }
  // A number attribute; `fallback` when absent, a fault when unreadable.
  float Number(pugi::xml_node n, const char* name, float fallback) {
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    std::istringstream in(a.as_string());
    float v = 0;
    // The number must use up the whole attribute. For "12px" the stream reads 12 but stops before
    // "px", so eof is not reached and the value is a fault.
    if (!(in >> v) || !in.eof() || !std::isfinite(v)) {
      Fault(n, "<{} {}=\"{}\"> is no number", n.name(), name, a.as_string());
      // The fallback only lets the caller carry on; the fault has already made the read fail.
      return fallback;
    }
    return v;
  }
  bool ok() const { return ok_; }
  const std::string& file() const { return file_; }

 private:
  std::string file_, text_;
  bool ok_ = true;
};

// The sides of a look's box as the picture shows it, turn included:
// left, top, right, bottom in picture pixels (y down).
struct Bounds {
  float left, top, right, bottom;
};

// Turns the other three corners about the top-left one and takes the outermost values. A look at
// (100, 100) of 200 x 100 turned by 90 degrees has its corners at (100, 300), (0, 100) and (0,
// 300), so its bounds are left 0, top 100, right 100, bottom 300: the box reaches left of the
// look's own x.
Bounds BoundsOf(const Look& l) {
  const float turn = l.angle * 3.14159265f / 180, s = std::sin(turn), c = std::cos(turn);
  // The top-left corner is the centre of the turn and stays put, so it can start the box without
  // being turned.
  Bounds b{l.at.x, l.at.y, l.at.x, l.at.y};
  for (const eng::Vec2 p : {eng::Vec2{l.size.x, 0}, eng::Vec2{0, l.size.y}, l.size}) {
    const float x = l.at.x + p.x * c - p.y * s, y = l.at.y + p.x * s + p.y * c;  // clockwise, y down
    b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
  }
  return b;
}

// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x 100
// and one starting at x 100 are apart. For turned looks it is the upright boxes that are compared,
// which may meet where the pictures themselves do not.
bool Overlap(const Bounds& a, const Bounds& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Holds one level description while it is read and checked. Read comes first and fills the pairs,
// scenery and sets; CheckFair and the accessors work on what it left. The options and the reader
// are held by reference and must outlive the object.
class Author {
 public:
  Author(const DifferenceAuthoring& o, std::string nameXML, Reader& reader)
      : o_(o), nameXML_(std::move(nameXML)), reader_(reader),
        list_(ReadList(fs::path(o.assets) / "picture-lists" / "levels" / (nameXML_ + ".csv"))) {
    resources_.SetRoots({o.assets, o.generated});
  }

  // A look from <image> and <rect> (or a <right>'s attributes over `base`).
  Look ReadLook(pugi::xml_node entry, pugi::xml_node image, pugi::xml_node rect, const Look* base) {
    // Without `base` the look starts empty and must state its place and size; with one, whatever
    // the entry leaves out keeps the base's value.
    Look look = base ? *base : Look{};
    if (image) {
      reader_.OnlyAttributes(image, {"path"});
      look.picture = image.attribute("path") ? Picture(entry, image.attribute("path").as_string()) : "";
    }
    if (!rect) return look;
    // A <right> may also carry "path", which ReadPair has already taken before it calls here.
    reader_.OnlyAttributes(rect, base ? std::initializer_list<std::string_view>{"path", "x", "y", "width", "height", "angle"}
                                      : std::initializer_list<std::string_view>{"x", "y", "width", "height", "angle"});
    if (!base && (!rect.attribute("x") || !rect.attribute("y")))
      reader_.Fault(rect, "<rect> needs x and y (the top-left corner, picture pixels)");
    // The look's present values are the fallbacks, so a <right> with only x="500" moves sideways
    // and keeps the left picture's y and angle.
    look.at = {reader_.Number(rect, "x", look.at.x), reader_.Number(rect, "y", look.at.y)};
    look.angle = reader_.Number(rect, "angle", look.angle);
    // Here 0 stands for "not given" rather than falling back to the base's size, because one side
    // alone makes the other follow from the picture's proportions. With neither side given, a
    // base's size stays.
    const float w = reader_.Number(rect, "width", 0), h = reader_.Number(rect, "height", 0);
    if (w > 0 || h > 0) {
      // For a right picture that shows nothing the left one's proportions are used. A picture of
      // 400 x 200 with width 100 gets height 100 * 200 / 400 = 50; with height 100 alone it gets
      // width 200. Where no picture is shown at all, NaturalSize's 1 x 1 makes a square.
      const eng::Vec2 natural = NaturalSize(entry, look.picture.empty() && base ? base->picture : look.picture);
      look.size = {w > 0 ? w : h * natural.x / natural.y, h > 0 ? h : w * natural.y / natural.x};
    } else if (!base) {
      reader_.Fault(rect, "<rect> needs a width or a height");
    }
    return look;
  }

  // Reads the whole description even after a fault and answers whether there was none. On false
  // the lists may be incomplete, and the caller must not write them.
  bool Read(pugi::xml_node level) {
    reader_.OnlyAttributes(level, {"name", "width", "height"});
    reader_.OnlyChildren(level, {"difference", "scenery", "set"});
    picture_ = {reader_.Number(level, "width", 0), reader_.Number(level, "height", 0)};
    if (picture_.x <= 0 || picture_.y <= 0) reader_.Fault(level, "<level> needs the picture's width and height");
    for (pugi::xml_node d : level.children("difference")) ReadPair(d);
    for (pugi::xml_node s : level.children("scenery")) {
      reader_.OnlyAttributes(s, {"name"});
      reader_.OnlyChildren(s, {"image", "rect"});
      Scenery scenery;
      scenery.look = ReadLook(s, s.child("image"), s.child("rect"), nullptr);
      if (scenery.look.picture.empty()) reader_.Fault(s, "<scenery> needs <image path>");
      // Without a name the picture's file name serves: "Images/park/tree" gives "tree". The
      // temporary string behind c_str() lives until the end of this statement, by which time the
      // name has been copied.
      scenery.name = s.attribute("name").as_string(fs::path(scenery.look.picture).filename().string().c_str());
      scenery_.push_back(scenery);
    }
    // The sets come after all differences, wherever they stand in the description, because ReadSet
    // looks its names up in the finished pairs.
    for (pugi::xml_node s : level.children("set")) ReadSet(s);
    // A set whose names were all turned down is empty as well and gets this fault on top of its
    // own.
    for (int play = 1; play <= 3; ++play)
      if (sets_[play - 1].empty()) reader_.Fault(level, "no <set play=\"{}\">: every play of the first three needs its set", play);
    return reader_.ok();
  }

  // Returns early where there is too little to compare; such an entry does not enter the pairs, so
  // a set naming it is faulted too. An entry that merely breaks a rule is still kept, which spares
  // the sets that follow-on fault.
  void ReadPair(pugi::xml_node d) {
    reader_.OnlyAttributes(d, {"name", "kind"});
    reader_.OnlyChildren(d, {"image", "rect", "right"});
    Pair pair;
    pair.line = reader_.LineOf(d);
    pair.kind = d.attribute("kind").as_string();
    if (!Kinds().contains(pair.kind)) {
      reader_.Fault(d, "<difference kind=\"{}\"> is no kind (missing, added, colour, flipped, moved, another)", pair.kind);
      return;
    }
    pair.left = ReadLook(d, d.child("image"), d.child("rect"), nullptr);
    const pugi::xml_node right = d.child("right");
    if (!right) {
      reader_.Fault(d, "<difference> needs <right>: what the right picture shows instead");
      return;
    }
    pair.right = pair.left;
    // The picture must be in place before ReadLook runs, as a width or height alone is completed
    // from this picture's proportions. An absent path keeps the left picture, while path="" clears
    // it.
    if (right.attribute("path")) pair.right.picture = Picture(d, right.attribute("path").as_string());
    pair.right = ReadLook(d, {}, right, &pair.right);
    // An added difference has no left picture, so its name comes from the right one.
    pair.name = d.attribute("name").as_string(
        fs::path(pair.left.picture.empty() ? pair.right.picture : pair.left.picture).filename().string().c_str());
    if (pair.name.empty()) {
      reader_.Fault(d, "<difference> needs a name when neither picture shows anything");
      return;
    }
    // Two objects of one name in a layer would have the same path, and a set could not tell them
    // apart.
    for (const Pair& other : pairs_)
      if (other.name == pair.name) reader_.Fault(d, "difference '{}' is named twice (line {} first)", pair.name, other.line);
    CheckKind(d, pair);
    pairs_.push_back(pair);
  }

  // The change must be the one the kind names, and the only one.
  void CheckKind(pugi::xml_node d, const Pair& p) {
    // Comparing floats exactly works because the right look began as a copy of the left: what
    // <right> does not mention is the same value. A <right> that repeats only the width has its
    // height worked out anew, and a new picture of other proportions then counts as a change of
    // size.
    const bool samePicture = p.left.picture == p.right.picture;
    const bool samePlace = p.left.at.x == p.right.at.x && p.left.at.y == p.right.at.y && p.left.size.x == p.right.size.x &&
                           p.left.size.y == p.right.size.y && p.left.angle == p.right.angle;
    // Null when the picture list has no row for the picture. The emoji comparison below needs both
    // rows and is passed over without them.
    const ListRow* l = Row(p.left.picture);
    const ListRow* r = Row(p.right.picture);
    const std::string& k = p.kind;
    auto fault = [&](const char* what) { reader_.Fault(d, "difference '{}' of kind {}: {}", p.name, k, what); };
    if (k == "missing") {
      if (p.left.picture.empty() || !p.right.picture.empty()) fault("the left picture shows it and <right path=\"\"> shows nothing");
    } else if (k == "added") {
      if (!p.left.picture.empty() || p.right.picture.empty()) fault("the left picture shows nothing (no <image>) and <right path> shows it");
    } else if (k == "moved") {
      if (!samePicture || p.left.picture.empty()) fault("both pictures show the same picture");
      const Bounds a = BoundsOf(p.left), b = BoundsOf(p.right);
      if (Overlap(a, b)) fault("the right picture's place must be clear of the left one's, or the move hardly shows");
      // Leaves before the last test, since a change of place is just what this kind is for.
      return;
    } else if (p.left.picture.empty() || p.right.picture.empty() || samePicture) {
      fault("<right path> names another picture than <image path>");
    } else if (l && r) {
      // The codepoint says which emoji a picture shows, so two picture files with the same one
      // count as the same thing.
      const bool sameEmoji = l->codepoint == r->codepoint;
      const bool flipped = (" " + l->recipe + " ").find(" flip ") != (" " + r->recipe + " ").find(" flip ");
      if (k == "another" && sameEmoji) fault("<right path> must show another thing, not the same emoji");
      if (k == "colour" && (!sameEmoji || flipped)) fault("<right path> must be the same emoji in another colour, not flipped");
      if (k == "flipped" && (!sameEmoji || !flipped)) fault("<right path> must be the same emoji mirrored (the recipe's flip)");
    }
    // Reached by every kind but "moved". It holds for "missing" and "added" too: the side that
    // shows nothing must keep the same place and size.
    if (!samePlace) fault("only a moved difference changes its place or size");
  }

  void ReadSet(pugi::xml_node s) {
    reader_.OnlyAttributes(s, {"play"});
    reader_.OnlyChildren(s, {});
    // A missing or unreadable play gives 0, which the range test turns down.
    const int play = static_cast<int>(reader_.Number(s, "play", 0));
    if (play < 1 || play > 3) {
      reader_.Fault(s, "<set play> is 1, 2 or 3 (the first, second and every later play)");
      return;
    }
    std::vector<std::string>& set = sets_[play - 1];
    if (!set.empty()) reader_.Fault(s, "<set play=\"{}\"> is given twice", play);
    // Names are parted by white space, line ends included, so a difference with a space in its
    // name cannot be listed in a set.
    std::stringstream names(s.child_value());
    for (std::string name; names >> name;) {
      const bool known = std::any_of(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.name == name; });
      if (!known)
        reader_.Fault(s, "<set play=\"{}\"> names '{}', which is no difference of both pictures", play, name);
      else if (std::find(set.begin(), set.end(), name) != set.end())
        reader_.Fault(s, "<set play=\"{}\"> names '{}' twice", play, name);
      else
        set.push_back(name);
    }
    // Only accepted names count: with 5 asked, a set of five words of which one is repeated holds
    // 4 and is faulted. An `asked` of 0 or less turns this test off.
    if (o_.asked > 0 && static_cast<int>(set.size()) < o_.asked)
      reader_.Fault(s, "<set play=\"{}\"> holds {} differences; a play asks for {}", play, set.size(), o_.asked);
  }

  // Fair at phone size: large enough, above the panel, inside the picture,
  // and apart from the other differences.
  void CheckFair() {
    // Without a playableRows function the whole picture height is playable. If the function gives
    // no answer, none of the checks below is made. What they find is logged without marking the
    // reader as failed, so the caller goes on to write the scene.
    const std::optional<float> playable = o_.playableRows ? o_.playableRows(picture_) : std::optional<float>(picture_.y);
    if (!playable) return;
    std::vector<std::pair<std::string, Bounds>> placed;
    for (const Pair& p : pairs_) {
      for (const Look* look : {&p.left, &p.right}) {
        const char* side = look == &p.left ? "left" : "right";
        const Bounds b = BoundsOf(*look);
        // Measures the look's own sides, not its box, so turning a narrow look does not make it
        // pass.
        if (std::min(look->size.x, look->size.y) < kSmallestSide)
          eng::LogError("ha_author_scene: {}:{}: difference '{}' is {:.0f}x{:.0f} in the {} picture; a finger needs at "
                        "least {:.0f} pixels a side",
                        reader_.file(), p.line, p.name, look->size.x, look->size.y, side, kSmallestSide);
        // Half a pixel of slack lets through the rounding of a turned look: with 1200 playable
        // rows a bottom of 1200.4 passes and 1201 does not.
        if (b.bottom > *playable + 0.5f)
          eng::LogError("ha_author_scene: {}:{}: difference '{}' reaches down to y {:.0f} in the {} picture, under the "
                        "button panel; keep its lowest point above y {:.0f}",
                        reader_.file(), p.line, p.name, b.bottom, side, std::floor(*playable));
        if (b.left < 0 || b.top < 0 || b.right > picture_.x || b.bottom > picture_.y)
          eng::LogError("ha_author_scene: {}:{}: difference '{}' leaves the {}x{} picture in the {} picture",
                        reader_.file(), p.line, p.name, picture_.x, picture_.y, side);
        // The pair's own places are added only after both its looks are checked, so it is never
        // held against itself. A clash is reported at the later of the two pairs, and as the
        // earlier one is listed with both its places, up to four times.
        for (const auto& [other, ob] : placed)
          if (Overlap(b, ob))
            eng::LogError("ha_author_scene: {}:{}: difference '{}' overlaps '{}' in the {} picture; a tap must tell "
                          "them apart",
                          reader_.file(), p.line, p.name, other, side);
      }
      // Both places of a pair count against the later pairs, in either
      // picture: a moved one stands at both in one of them.
      placed.push_back({p.name, BoundsOf(p.left)});
      placed.push_back({p.name, BoundsOf(p.right)});
    }
  }

  const std::vector<Pair>& pairs() const { return pairs_; }
  const std::vector<Scenery>& scenery() const { return scenery_; }
  // `play` must be 1, 2 or 3; it is not checked here.
  const std::vector<std::string>& set(int play) const { return sets_[play - 1]; }

 private:
  // With the level "park", "cat.png" becomes "Images/park/cat". The name is returned even when no
  // such file is found, so that reading can go on after the fault. An empty path stays empty,
  // meaning that nothing is shown.
  std::string Picture(pugi::xml_node entry, const std::string& path) {
    if (path.empty()) return "";
    const std::string picture = "Images/" + nameXML_ + "/" + WithoutPng(path);
    if (!resources_.FindFile(picture, {".svg", ".png"})) reader_.Fault(entry, "{} is missing (no picture {})", path, picture);
    return picture;
  }
  // Both sides of the result are above zero in every case, which ReadLook needs because it divides
  // by them.
  eng::Vec2 NaturalSize(pugi::xml_node entry, const std::string& picture) {
    if (picture.empty()) return {1, 1};  // nothing shown: a square place
    const std::shared_ptr<eng::Sprite> sprite = resources_.LoadSprite(picture);
    if (!sprite || sprite->size().x <= 0 || sprite->size().y <= 0) {
      reader_.Fault(entry, "the picture {} cannot be read", picture);
      return {1, 1};
    }
    return sprite->size();
  }
  // The list is keyed by bare file names, so "Images/park/cat" is looked up as "cat". The pointer
  // stays good for the object's life, as the list is not changed after construction.
  const ListRow* Row(const std::string& picture) const {
    const auto it = list_.find(fs::path(picture).filename().string());
    return it == list_.end() ? nullptr : &it->second;
  }

  const DifferenceAuthoring& o_;
  // Must stay declared before list_: members are set up in the order of their declaration, and the
  // list's file name is built from this one.
  std::string nameXML_;
  Reader& reader_;
  std::map<std::string, ListRow> list_;
  eng::Resources resources_;
  eng::Vec2 picture_;
  std::vector<Pair> pairs_;
  std::vector<Scenery> scenery_;
  std::vector<std::string> sets_[3];
};

// Follows a path such as "Canvas/Left" through nested objects, taking the first child of each
// name. Empty parts are skipped, so a slash too many does no harm.
pugi::xml_node ObjectAt(pugi::xml_node scene, const std::string& path) {
  pugi::xml_node cur = scene;
  std::stringstream parts(path);
  for (std::string part; std::getline(parts, part, '/');) {
    if (part.empty()) continue;
    cur = cur.find_child_by_attribute("object", "name", part.c_str());
    if (!cur) return {};
  }
  // An empty path never leaves the scene node and gives a null node, so a layer field that was not
  // filled in is reported like a wrong one.
  return cur == scene ? pugi::xml_node() : cur;
}

std::string Vec(eng::Vec2 v) { return fmt::format("{} {}", v.x, v.y); }

// An object hung from the picture's top-left corner, as items are.
pugi::xml_node AppendObject(pugi::xml_node layer, const std::string& name, const Look& look) {
  pugi::xml_node o = layer.append_child("object");
  o.append_attribute("name").set_value(name.c_str());
  o.append_attribute("anchors").set_value("0 1 0 1");
  o.append_attribute("pivot").set_value("0 1");
  // The scene's y runs up from the anchor and the description's runs down, so y changes its sign,
  // and the angle below with it: a look at (300, 200) turned by 15 gets pos "300 -200" and
  // rotation "-15".
  o.append_attribute("pos").set_value(Vec({look.at.x, -look.at.y}).c_str());
  o.append_attribute("size").set_value(Vec(look.size).c_str());
  if (look.angle != 0) o.append_attribute("rotation").set_value(fmt::format("{}", -look.angle).c_str());
  // The Image has to stay the first component: the scenery loop in AuthorDifference finds it by
  // taking the first one.
  pugi::xml_node image = o.append_child("component");
  image.append_attribute("type").set_value("Image");
  // With nothing to show, the object is still written, only without a picture. An added difference
  // thus has its object in the left layer too.
  if (!look.picture.empty()) image.append_attribute("picture").set_value(look.picture.c_str());
  return o;
}

void AppendDifference(pugi::xml_node layer, const Pair& p, bool right) {
  // Both sides get the left look; `right` decides only the click handler and whether the change is
  // written along.
  pugi::xml_node o = AppendObject(layer, p.name, p.left);
  pugi::xml_node button = o.append_child("component");
  button.append_attribute("type").set_value("Button");
  button.append_attribute("interactable").set_value("false");
  button.append_attribute("onClick").set_value(right ? "PickDifferenceItem.PickDiffRight" : "PickDifferenceItem.PickDiffLeft");
  pugi::xml_node pick = o.append_child("component");
  pick.append_attribute("type").set_value("PickDifferenceItem");
  if (!right) return;
  pick.append_attribute("hasChange").set_value("true");
  // Written even when empty, unlike the picture in AppendObject: for a missing difference the
  // empty value is the change itself. The changed place, size and angle are likewise written in
  // full, also where they equal the left ones.
  pick.append_attribute("changedPicture").set_value(p.right.picture.c_str());
  pick.append_attribute("changedPos").set_value(Vec({p.right.at.x, -p.right.at.y}).c_str());
  pick.append_attribute("changedSize").set_value(Vec(p.right.size).c_str());
  pick.append_attribute("changedAngle").set_value(fmt::format("{}", -p.right.angle).c_str());
}

}  // namespace

// Gives the finished scene as text, or nothing after logging why. All tests that can end the step
// come before the first change to `doc`, so a failed call leaves it as it was; a successful one
// has filled the layers and removed `author`.
std::optional<std::string> AuthorDifference(pugi::xml_document& doc, pugi::xml_node author,
                                            const DifferenceAuthoring& o) {
  pugi::xml_node scene = doc.child("scene");
  const std::string skeleton = o.skeleton.string();
  const std::string nameXML = author.attribute("nameXML").as_string(o.scene.c_str());
  pugi::xml_node layers[4];
  // The order matters to the loops further down: 0 and 1 take the differences, 2 and 3 the
  // scenery, the left picture first each time.
  const char* fields[4] = {"left", "right", "leftScenery", "rightScenery"};
  for (int i = 0; i < 4; ++i) {
    const std::string path = author.attribute(fields[i]).as_string();
    layers[i] = ObjectAt(scene, path);
    if (!layers[i]) {
      eng::LogError("ha_author_scene: {}: {} {}=\"{}\" is no object of the skeleton", skeleton, kDifferenceAuthoringType,
                    fields[i], path);
      return std::nullopt;
    }
    if (layers[i].child("object")) {
      eng::LogError("ha_author_scene: {}: the layer '{}' must be empty in the skeleton; the level description's "
                    "objects go there",
                    skeleton, path);
      return std::nullopt;
    }
  }
  // Searches the whole scene and takes the first match, so the controller may sit on any object.
  pugi::xml_node controller = scene.find_node([](pugi::xml_node n) {
    return std::string_view(n.name()) == "component" &&
           std::string_view(n.attribute("type").as_string()) == "GameLogicDifference";
  });
  if (!controller) {
    eng::LogError("ha_author_scene: {} has no GameLogicDifference to list the differences in", skeleton);
    return std::nullopt;
  }

  const std::string file = "Art/Levels/" + nameXML + ".xml";
  // Read as binary so that the text keeps the file's bytes unchanged. An empty file opens without
  // error and is caught by the parse below.
  std::ifstream in(fs::path(o.assets) / file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    eng::LogError("ha_author_scene: no level description {}", file);
    return std::nullopt;
  }
  pugi::xml_document description;
  // One string serves both the parser and the reader, which keeps the offsets and the counted
  // lines in step.
  const std::string body = text.str();
  const pugi::xml_parse_result parsed = description.load_string(body.c_str());
  Reader reader(file, body);
  if (!parsed || !description.child("level")) {
    eng::LogError("ha_author_scene: {} cannot be read: {} (offset {})", file,
                  parsed ? "no <level>" : parsed.description(), parsed.offset);
    return std::nullopt;
  }
  Author step(o, nameXML, reader);
  if (!step.Read(description.child("level"))) return std::nullopt;
  step.CheckFair();

  // The objects, in the same order in both pictures: entry i of one list
  // belongs with entry i of the other.
  auto paths = [](const std::string& layer, const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : "; ") + layer + "/" + n;
    return out;
  };
  std::vector<std::string> all;
  for (int side = 0; side < 2; ++side) {
    layers[side].append_child(pugi::node_comment)
        .set_value(fmt::format(" {} differences made from {} ", step.pairs().size(), file).c_str());
    // Side 1 is the right picture, whose objects carry the change.
    for (const Pair& p : step.pairs()) AppendDifference(layers[side], p, side == 1);
  }
  for (const Pair& p : step.pairs()) all.push_back(p.name);
  for (int side = 2; side < 4; ++side) {
    layers[side].append_child(pugi::node_comment)
        .set_value(fmt::format(" {} scenery objects made from {} ", step.scenery().size(), file).c_str());
    for (const Scenery& s : step.scenery()) {
      pugi::xml_node obj = AppendObject(layers[side], s.name, s.look);
      // Scenery has no component but the Image from AppendObject, so the first one found is the
      // right one to mark.
      obj.child("component").append_attribute("raycastTarget").set_value("false");
    }
  }
  // Copied out as strings, since the node they come from is removed further down.
  const std::string left = author.attribute("left").as_string(), right = author.attribute("right").as_string();
  auto set = [&](const char* field, const std::string& value) {
    // append_attribute would put a second attribute of the same name beside one the skeleton
    // already has, so the old one goes first.
    controller.remove_attribute(field);
    controller.append_attribute(field).set_value(value.c_str());
  };
  set("levelLeft", paths(left, all));
  set("levelRight", paths(right, all));
  set("firstElements", paths(right, step.set(1)));
  set("secondElements", paths(right, step.set(2)));
  set("thirdElements", paths(right, step.set(3)));
  // `author` is not valid after this; anything needed from it has to be read above. Without it the
  // written scene holds only the result, not the instructions for making it.
  author.parent().remove_child(author);

  doc.prepend_child(pugi::node_comment)
      .set_value(fmt::format(" Made by ha_author_scene from Art/Scenes/{0}.xml and {1}; edit those and rebuild, not "
                             "this file. ",
                             o.scene, file)
                     .c_str());
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

}  // namespace tools
