/*
 * Turns scene and template XML into live object trees. Text comes from a replaceable source, is
 * parsed into a ParsedScene that keeps its own text for line lookup, and is walked by a Builder
 * that makes objects, components and field values. Each file expanded gets its own Builder, while
 * one Expansion shared by the whole load holds the object count, the templates in progress and the
 * error tally. References are collected while the tree grows and resolved once it is complete.
 * Only then do the trees join the world, and activation comes last.
 */
#include "engine/core/scene_file.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "engine/base/line_index.h"
#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace eng {


// The loader sets up objects before they join the world, without callbacks.
struct BuildAccess {
  static void SetActiveSelf(GameObject& o, bool active) { o.activeSelf_ = active; }
  static void SetEnabled(Component& c, bool enabled) { c.enabled_ = enabled; }
  static void Attach(GameObject& parent, std::unique_ptr<GameObject> child) {
    parent.AttachChild(std::move(child), -1);
  }
};

namespace {

SceneSource& Source() {
  // The directories are tried in order, so a file that opens under the first hides one of the same
  // path under the second. A path found in neither gives nullopt, which callers must tell apart
  // from an empty file.
  static SceneSource source = [](const std::string& path) -> std::optional<std::string> {
    for (const char* root : {HA_ASSET_DIR, HA_GENERATED_ASSET_DIR}) {
      std::ifstream in(std::string(root) + "/" + path + ".xml", std::ios::binary);
      if (!in) continue;
      std::stringstream ss;
      ss << in.rdbuf();
      return ss.str();
    }
    return std::nullopt;
  };
  return source;
}

// Goes up by one with each SetSceneSource call, so text remembered under an older number may no
// longer match what the source gives.
uint64_t& SourceVersion() {
  static uint64_t version = 1;
  return version;
}

// The field a value was read for. Messages name it as "file:line: object
// 'x' component 'Y' field 'z'", but only a faulty value is ever put into
// words, so the line is looked up then and not for every value read.
struct FieldSite {
  ptrdiff_t offset;        // of the <component> element in the file's text
  std::string objectPath;  // as it was while the file was read
  const char* type;        // the component's and the field's names, held by the parsed file
  const char* field;
};

// What one load (a scene, or one template copy made by code) has expanded
// so far, across the files its templates pull in: the objects made, the
// templates being expanded (the innermost last) and the error lines written
// per file. The top-level call owns it; every builder of the load shares it.
struct Expansion {
  int objects = 0;
  bool capped = false;
  // Used as a stack and never empty while building: BuildScene and Instantiate put the file they
  // start from at the bottom, so a template that leads back to it counts as a cycle.
  std::vector<std::string> templates;
  std::set<std::string> cyclesReported;  // "a -> b -> a"
  std::map<std::string, int> errors;     // by file

  // Writes `line` about `file` unless the file has had its share of lines.
  void Error(const std::string& file, const std::string& line) {
    // The count goes up even when the line is held back, because the destructor works out the
    // "more errors" figure from it.
    if (++errors[file] <= kMaxErrorLinesPerFile) LogError("{}", line);
  }
  // The count of what each file had beyond its share.
  ~Expansion() {
    // Runs when the load's top-level function returns, since the Expansion is a local there; the
    // summary therefore follows the other lines of the load.
    for (const auto& [file, count] : errors)
      if (count > kMaxErrorLinesPerFile)
        LogError("{}: ... and {} more errors", file, count - kMaxErrorLinesPerFile);
  }
};

// A reference field whose target may not have been built yet. `apply` writes the found object into
// the field and returns an error text, empty on success.
struct PendingRef {
  Ref<GameObject> holder;
  std::string path;
  std::function<std::string(GameObject*)> apply;
  FieldSite site;
};

// Builds one document's trees; references resolve against its roots.
class Builder {
 public:
  // Keeps references to all three arguments, so the parsed file and the Expansion must outlive the
  // builder.
  Builder(const ParsedScene& parsed, World& world, Expansion& expansion)
      : parsed_(parsed), world_(world), x_(expansion) {}

  // Returns a finished tree that is not yet in the world, or nullptr when this branch is skipped;
  // the caller then carries on with its siblings. References below the node are only queued, so
  // ResolveAgainst must follow once the outermost tree is complete.
  std::unique_ptr<GameObject> BuildObject(const pugi::xml_node& node, int depth) {
    if (x_.objects >= kMaxSceneObjects) {
      // Breadth has no other bound: templates that each use the next twice
      // double with every level.
      if (!x_.capped)
        LogError("{}: the load makes more than {} objects; the rest is skipped", Where(node), kMaxSceneObjects);
      // Set for the whole load, so the line appears once although every later object ends here
      // too. It goes straight to the log and does not use up the file's share of error lines.
      x_.capped = true;
      return nullptr;
    }
    // Depth keeps counting through templates. The outermost object has depth 0, so 64 further
    // levels fit below it.
    if (depth > 64) {
      Error(node, "objects nest deeper than 64 levels; the rest is skipped");
      return nullptr;
    }
    std::unique_ptr<GameObject> obj;
    std::string name = node.attribute("name").as_string();
    if (std::string_view(node.name()) == "use") {
      // The copy's root takes the place of the <use>, so depth is passed on unchanged. The object
      // count is not raised here either, because the inner build has already counted that root.
      obj = BuildTemplate(node, depth);
      if (!obj) return nullptr;
      // Without a name the copy keeps the one from its template. The renaming comes after the
      // template's own references were resolved, so paths inside the template use the name written
      // there.
      if (!name.empty()) obj->SetName(name);
    } else {
      if (name.empty()) {
        Error(node, "an object has no name; it is called 'Object'");
        name = "Object";
      }
      obj = std::make_unique<GameObject>(name, &world_);
      ++x_.objects;
    }
    // For a <use> this runs on a finished copy: its attributes override those of the template's
    // root, and its child elements are added to what the template made.
    ApplyObjectAttributes(*obj, node);
    for (pugi::xml_node child : node.children()) {
      std::string_view kind = child.name();
      // Text and comments between elements are passed over without an error line.
      if (child.type() != pugi::node_element) continue;
      if (kind == "component") {
        BuildComponent(*obj, child);
      } else if (kind == "object" || kind == "use") {
        // The child's whole subtree is built before it gets its parent, which is why relative
        // paths such as "../x" cannot be followed until later.
        if (auto c = BuildObject(child, depth + 1)) AttachDetached(*obj, std::move(c));
      } else {
        Error(child, "unknown element <" + std::string(kind) + "> is skipped");
      }
    }
    return obj;
  }

  // References resolve against these roots first, then the live world.
  void ResolveAgainst(const std::vector<GameObject*>& roots) {
    // Expects every object of the document to be attached already. A failed lookup or a refused
    // target costs one error line and leaves the other references unaffected.
    for (auto& p : pending_) {
      GameObject* holder = p.holder.get();
      // The holder is watched through a Ref, so if it has gone the entry is dropped without a line
      // and `apply` is not called.
      if (!holder) continue;
      GameObject* target = Lookup(holder, p.path, roots);
      if (!target) {
        Report(fmt::format("{}: no object at '{}'; the reference stays empty", Where(p.site), p.path));
        continue;
      }
      std::string err = p.apply(target);
      if (!err.empty()) Report(fmt::format("{}: '{}': {}; the reference stays empty", Where(p.site), p.path, err));
    }
    pending_.clear();
  }

  // Writes "file:line: message" for a fault at `node`.
  void Error(const pugi::xml_node& node, const std::string& message) {
    Report(fmt::format("{}: {}", Where(node), message));
  }

 private:
  // Every fault's line goes here: the load keeps count per file.
  void Report(const std::string& line) { x_.Error(parsed_.source, line); }
  std::string Where(const pugi::xml_node& node) const {
    return fmt::format("{}:{}", parsed_.source, parsed_.LineOf(node.offset_debug()));
  }
  std::string Where(const FieldSite& site) const {
    return fmt::format("{}:{}: object '{}' component '{}' field '{}'", parsed_.source, parsed_.LineOf(site.offset),
                       site.objectPath, site.type, site.field);
  }

  static void AttachDetached(GameObject& parent, std::unique_ptr<GameObject> child);

  std::unique_ptr<GameObject> BuildTemplate(const pugi::xml_node& node, int depth);

  void ApplyObjectAttributes(GameObject& obj, const pugi::xml_node& node) {
    RectTransform& rt = obj.rect();
    for (pugi::xml_attribute a : node.attributes()) {
      std::string key = a.name(), value = a.value();
      bool ok = true;
      Vec2 v2;
      Vec3 v3;
      float f;
      bool b;
      if (key == "name" || key == "template") {
        continue;
      } else if (key == "tag") {
        obj.SetTag(value);
      } else if (key == "active") {
        ok = ParseBool(value, b);
        if (ok) BuildAccess::SetActiveSelf(obj, b);
      } else if (key == "anchorMin") {
        if ((ok = ParseVec2(value, v2))) rt.SetAnchorMin(v2);
      } else if (key == "anchorMax") {
        if ((ok = ParseVec2(value, v2))) rt.SetAnchorMax(v2);
      } else if (key == "anchors") {
        Rect r;
        // Rect only carries the four numbers here: x and y go in as the first corner, width and
        // height as the second, without being added to the first.
        if ((ok = ParseRect(value, r))) rt.SetAnchors({r.x, r.y}, {r.width, r.height});
      } else if (key == "pivot") {
        if ((ok = ParseVec2(value, v2))) rt.SetPivot(v2);
      } else if (key == "pos" || key == "anchoredPosition") {
        if ((ok = ParseVec2(value, v2))) rt.SetAnchoredPosition(v2);
      } else if (key == "size" || key == "sizeDelta") {
        if ((ok = ParseVec2(value, v2))) rt.SetSizeDelta(v2);
      } else if (key == "offsetMin" || key == "offsetMax") {
        continue;  // applied below, after anchors and size
      } else if (key == "z") {
        // Only z changes; x and y are read back and written again as they stand at this point.
        if ((ok = ParseFloat(value, f))) rt.SetLocalPosition({rt.localPosition().xy(), f});
      } else if (key == "rotation") {
        if ((ok = ParseFloat(value, f))) rt.SetLocalRotation(f);
      } else if (key == "tilt") {
        if ((ok = ParseFloat(value, f))) rt.SetLocalTilt(f);
      } else if (key == "scale") {
        // One number scales both axes; two leave z at 1.
        if (ParseFloat(value, f)) {
          rt.SetLocalScale({f, f, 1});
        } else if (ParseVec2(value, v2)) {
          rt.SetLocalScale({v2.x, v2.y, 1});
        } else if ((ok = ParseVec3(value, v3))) {
          // `ok` is set by this last try alone, so text that is neither one number nor a pair is
          // reported only if it is not three numbers either. This relies on ParseFloat refusing
          // text with more than one number; otherwise 2 and 3 would scale both axes by 2.
          rt.SetLocalScale(v3);
        }
      } else {
        Error(node, fmt::format("object '{}': unknown attribute '{}' is ignored", obj.name(), key));
        continue;
      }
      // A value that cannot be read never reaches its setter, so what the object had before,
      // perhaps from its template, stays.
      if (!ok) Error(node, fmt::format("object '{}': attribute '{}': cannot read '{}'", obj.name(), key, value));
    }
    // The fixed order, offsetMin before offsetMax, makes the result independent of the order in
    // which the file lists them.
    for (const char* key : {"offsetMin", "offsetMax"}) {
      pugi::xml_attribute a = node.attribute(key);
      if (!a) continue;
      Vec2 v;
      if (!ParseVec2(a.value(), v)) {
        Error(node, fmt::format("object '{}': attribute '{}': cannot read '{}'", obj.name(), key, a.value()));
        continue;
      }
      if (std::string_view(key) == "offsetMin")
        rt.SetOffsetMin(v);
      else
        rt.SetOffsetMax(v);
    }
  }

  void BuildComponent(GameObject& obj, const pugi::xml_node& node) {
    std::string type = node.attribute("type").as_string();
    const ComponentType* kind = ComponentRegistry::Get().Find(type);
    if (!kind) {
      Error(node, fmt::format("object '{}': unknown component type '{}' is skipped", obj.name(), type));
      return;
    }
    std::unique_ptr<Component> made = kind->make();
    Component* c = made.get();
    obj.AddComponent(std::move(made));
    // Points into the parsed document, not into the local `type`, because a queued FieldSite keeps
    // this pointer after the function has returned.
    const char* typeText = node.attribute("type").as_string();
    for (pugi::xml_attribute a : node.attributes()) {
      std::string key = a.name();
      if (key == "type") continue;
      // A lambda, so that the object's path is put together only for a fault or a queued
      // reference, not for every field.
      auto site = [&] { return FieldSite{node.offset_debug(), obj.Path(), typeText, a.name()}; };
      // Handled before the registry is asked, so a registered field called "enabled" would never
      // be reached from a file.
      if (key == "enabled") {
        bool b;
        if (ParseBool(a.value(), b))
          BuildAccess::SetEnabled(*c, b);
        else
          Report(fmt::format("{}: expected true or false, got '{}'", Where(site()), a.value()));
        continue;
      }
      const FieldDesc* f = kind->Field(key);
      if (!f) {
        Report(fmt::format("{}: {} has no such field; it is ignored", Where(site()), type));
        continue;
      }
      FieldContext ctx;
      // Captures locals by reference, so a field's setter may call it only while `set` is running.
      // The site is made on the spot, because the attribute it names is a loop variable.
      ctx.deferRef = [&](std::string path, std::function<std::string(GameObject*)> apply) {
        pending_.push_back({Ref<GameObject>(&obj), std::move(path), std::move(apply), site()});
      };
      std::string err = f->set(*c, a.value(), ctx);
      if (!err.empty()) Report(fmt::format("{}: {}; the default stays", Where(site()), err));
    }
  }

  GameObject* Lookup(GameObject* holder, const std::string& path, const std::vector<GameObject*>& roots) {
    // Relative paths walk from the holder: "../Panel/Icon" goes to its parent, then finds Panel
    // there, then Icon in Panel. A step that fails gives nullptr, with no fallback to the roots or
    // the world.
    if (path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == "." || path == "..") {
      GameObject* cur = holder;
      std::string_view rest = path;
      while (cur && !rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part == ".") continue;
        if (part == "..") {
          cur = cur->parent();
          continue;
        }
        cur = cur->Find(part);
      }
      return cur;
    }
    std::string_view p = path;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    size_t slash = p.find('/');
    std::string_view first = p.substr(0, slash);
    for (GameObject* r : roots) {
      if (r->name() != first) continue;
      if (slash == std::string_view::npos) return r;
      // A root with the right name but without the rest of the path does not end the search, since
      // a later root may share its name.
      if (GameObject* found = r->Find(p.substr(slash + 1))) return found;
    }
    return world_.FindIncludingInactive(path);
  }

  const ParsedScene& parsed_;
  World& world_;
  Expansion& x_;
  std::vector<PendingRef> pending_;
};

void Builder::AttachDetached(GameObject& parent, std::unique_ptr<GameObject> child) {
  BuildAccess::Attach(parent, std::move(child));
}

std::map<std::string, std::unique_ptr<ParsedScene>>& TemplateCache() {
  static std::map<std::string, std::unique_ptr<ParsedScene>> cache;
  return cache;
}

// Failed files are cached too, so a missing template is read and logged once until the cache is
// cleared. The pointer stays valid while other templates are added, but not after
// ClearTemplateCache.
const ParsedScene* LoadTemplate(const std::string& path) {
  auto& cache = TemplateCache();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second.get();
  auto parsed = ParseSceneFile(path);
  const ParsedScene* raw = parsed.get();
  cache[path] = std::move(parsed);
  return raw;
}

// Only the first <object> or <use> counts; further ones in the file are ignored. An empty node,
// which tests false, means there is none.
pugi::xml_node TemplateRoot(const ParsedScene& p) {
  pugi::xml_node top = p.doc.document_element();
  for (pugi::xml_node n : top.children())
    if (n.type() == pugi::node_element && (std::string_view(n.name()) == "object" || std::string_view(n.name()) == "use"))
      return n;
  return {};
}

std::unique_ptr<GameObject> Builder::BuildTemplate(const pugi::xml_node& node, int depth) {
  std::string path = node.attribute("template").as_string();
  if (path.empty()) {
    Error(node, "<use> needs a template attribute");
    return nullptr;
  }
  // A template that uses itself would expand for ever; one line names the
  // cycle (at the <use> that closes it first), however often the load
  // passes it.
  if (auto on = std::find(x_.templates.begin(), x_.templates.end(), path); on != x_.templates.end()) {
    // Starts at the earlier use of the path, not at the bottom of the stack: with menu, panel,
    // button in progress and panel asked for again, the text is "panel -> button -> panel".
    std::string cycle;
    for (auto it = on; it != x_.templates.end(); ++it) cycle += *it + " -> ";
    cycle += path;
    if (x_.cyclesReported.insert(cycle).second)
      Error(node, fmt::format("template cycle {}: a template may not use itself; the copy is skipped", cycle));
    return nullptr;
  }
  // The bottom entry is the file the load began with, so a size of 17 means 16 templates are
  // already open inside it.
  if (x_.templates.size() > 16) {
    Error(node, fmt::format("templates nest deeper than 16 levels; '{}' is skipped", path));
    return nullptr;
  }
  const ParsedScene* t = LoadTemplate(path);
  pugi::xml_node root = t && t->ok ? TemplateRoot(*t) : pugi::xml_node();
  if (!root) {
    Error(node, fmt::format("template '{}' is missing or has no object", path));
    return nullptr;
  }
  // The path is listed only while its copy is being built, so using the same template twice side
  // by side is not a cycle. Each push needs its pop before returning.
  x_.templates.push_back(path);
  Builder inner(*t, world_, x_);
  auto obj = inner.BuildObject(root, depth);
  // Done before the copy gets a parent, so "../" cannot climb out of the template; other paths try
  // the copy first and then the live world.
  if (obj) inner.ResolveAgainst({obj.get()});
  x_.templates.pop_back();
  return obj;
}

}  // namespace

void SetSceneSource(SceneSource source) {
  // Initialised on the first call, before the source is replaced, so it holds the built-in reader.
  // Passing an empty source later brings that reader back.
  static const SceneSource defaultSource = Source();
  Source() = source ? std::move(source) : defaultSource;
  ++SourceVersion();
  ClearTemplateCache();
}

std::optional<std::string> ReadAssetText(const std::string& path) { return Source()(path); }

uint64_t AssetSourceVersion() { return SourceVersion(); }

int ParsedScene::LineOf(std::ptrdiff_t offset) const {
  // The line index is made on the first request, so a file without faults never pays for it.
  // `text` must not change afterwards.
  if (!lines_) lines_.emplace(text);
  return lines_->LineOf(offset);
}

// Never returns nullptr: a failure is logged and shows as `ok` being false, with the document
// emptied so that no half-read tree can be used.
std::unique_ptr<ParsedScene> ParseSceneText(const std::string& text, const std::string& sourceName) {
  auto p = std::make_unique<ParsedScene>();
  p->source = sourceName;
  p->text = text;
  // load_buffer parses a copy of its own, so `text` stays as written and node offsets can still be
  // turned into line numbers.
  pugi::xml_parse_result r = p->doc.load_buffer(p->text.data(), p->text.size());
  if (!r) {
    LogError("{}:{}: cannot read the file: {}", sourceName, p->LineOf(r.offset), r.description());
    p->doc.reset();
    return p;
  }
  std::string_view top = p->doc.document_element().name();
  if (top != "scene" && top != "template") {
    LogError("{}:1: the top element must be <scene> or <template>, not <{}>", sourceName, top);
    p->doc.reset();
    return p;
  }
  p->ok = true;
  return p;
}

std::unique_ptr<ParsedScene> ParseSceneFile(const std::string& path) {
  std::optional<std::string> text = ReadAssetText(path);
  if (!text) {
    LogError("{}.xml: no such scene or template file", path);
    auto p = std::make_unique<ParsedScene>();
    p->source = path + ".xml";
    return p;
  }
  return ParseSceneText(*text, path + ".xml");
}

void BuildScene(const ParsedScene& parsed, World& world, Scene& scene) {
  if (!parsed.ok) return;
  Expansion expansion;
  // A scene used as a template of its own is a cycle too.
  std::string self = parsed.source;
  // Template attributes carry no extension, so "scenes/menu.xml" has to become "scenes/menu" for
  // the cycle check to match it.
  if (self.ends_with(".xml")) self.resize(self.size() - 4);
  expansion.templates.push_back(self);
  Builder builder(parsed, world, expansion);
  std::vector<std::unique_ptr<GameObject>> built;
  for (pugi::xml_node n : parsed.doc.document_element().children()) {
    if (n.type() != pugi::node_element) continue;
    std::string_view kind = n.name();
    if (kind != "object" && kind != "use") {
      builder.Error(n, fmt::format("unknown element <{}> is skipped", kind));
      continue;
    }
    if (auto obj = builder.BuildObject(n, 0)) built.push_back(std::move(obj));
  }
  // Plain pointers are noted first, because the owning ones in `built` are moved away below while
  // the roots are still needed for activation.
  std::vector<GameObject*> roots;
  for (auto& b : built) roots.push_back(b.get());
  builder.ResolveAgainst(roots);
  // All roots join the scene before the first is activated, so set-up code can already find
  // objects under the later ones, with references filled in.
  for (auto& b : built) world.AdoptRoot(std::move(b), &scene);
  for (GameObject* r : roots)
    if (Ref<GameObject>(r)) world.Activate(r);
}

// Makes one copy of a template under `parent`, or as a root of the active scene when `parent` is
// null. Returns nullptr, after an error line, if the template cannot be used. A current World is
// required.
GameObject* Instantiate(const TemplateRef& templ, GameObject* parent) {
  World* world = World::Current();
  assert(world);
  const ParsedScene* t = LoadTemplate(templ.path);
  pugi::xml_node root = t && t->ok ? TemplateRoot(*t) : pugi::xml_node();
  if (!root) {
    LogError("Instantiate: template '{}' is missing or has no object", templ.path);
    return nullptr;
  }
  Expansion expansion;
  expansion.templates.push_back(templ.path);
  Builder builder(*t, *world, expansion);
  auto obj = builder.BuildObject(root, 0);
  if (!obj) return nullptr;
  // Resolved while the copy is still detached, so its references cannot reach `parent` through
  // "../"; activation then sees them already set.
  builder.ResolveAgainst({obj.get()});
  GameObject* raw = obj.get();
  if (parent)
    BuildAccess::Attach(*parent, std::move(obj));
  else
    world->AdoptRoot(std::move(obj), world->scenes().activeScene());
  world->Activate(raw);
  return raw;
}

// Frees the parsed files that builders and queued references point into, so it must not be called
// while a tree is being built.
void ClearTemplateCache() { TemplateCache().clear(); }

}  // namespace eng
