/*
 * Turns component fields into text and back, and looks up component kinds by name. The typed
 * setters and getters built in FieldList call the FromText and ToText overloads here, chosen by
 * the member's type. GetFieldText and SetFieldText go from a component's type name to its
 * registered kind, then to the field descriptor, and run its stored function. A kind must
 * therefore be registered before its fields can be reached by name.
 */
#include "engine/core/fields.h"

#include "engine/core/game_object.h"

namespace eng {
namespace fields_detail {

// Lists are written "a; b; c": scene values never need a semicolon inside
// an item, while names and paths often contain spaces.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  auto trim = [](std::string s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  };
  // Blank text means an empty list, not a list holding one empty item.
  if (trim(text).empty()) return out;
  while (true) {
    size_t semi = text.find(';', start);
    // Empty items are kept so that positions hold: "a; ;b" gives "a", "" and "b", and "a;" gives
    // "a" and "".
    out.push_back(trim(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start)));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return out;
}

std::string JoinList(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += "; ";
    out += items[i];
  }
  return out;
}

std::string PathOf(const GameObject* o) { return o ? o->ReferencePath() : std::string(); }

bool FromText(const std::string& t, int& v) { return ParseInt(t, v); }
bool FromText(const std::string& t, float& v) { return ParseFloat(t, v); }
bool FromText(const std::string& t, double& v) {
  float f;
  // ParseFloat only decides whether the text is a number; stod then reads it again, since going
  // through the float would lose digits.
  if (!ParseFloat(t, f)) return false;
  v = std::stod(t);
  return true;
}
bool FromText(const std::string& t, bool& v) { return ParseBool(t, v); }
bool FromText(const std::string& t, std::string& v) {
  v = t;
  return true;
}
bool FromText(const std::string& t, Vec2& v) { return ParseVec2(t, v); }
bool FromText(const std::string& t, Vec3& v) { return ParseVec3(t, v); }
bool FromText(const std::string& t, Color& v) { return ParseColor(t, v); }
bool FromText(const std::string& t, Rect& v) { return ParseRect(t, v); }
bool FromText(const std::string& t, TemplateRef& v) {
  // Any text is accepted; whether a template exists at that path is not checked here.
  v.path = t;
  return true;
}
std::string ToText(int v) { return std::to_string(v); }
std::string ToText(float v) { return FormatFloat(v); }
std::string ToText(double v) { return FormatFloat(static_cast<float>(v)); }
std::string ToText(bool v) { return v ? "true" : "false"; }
std::string ToText(const std::string& v) { return v; }
std::string ToText(Vec2 v) { return FormatVec2(v); }
std::string ToText(Vec3 v) { return FormatVec3(v); }
std::string ToText(Color v) { return FormatColor(v); }
std::string ToText(Rect v) {
  return FormatFloat(v.x) + " " + FormatFloat(v.y) + " " + FormatFloat(v.width) + " " + FormatFloat(v.height);
}
std::string ToText(const TemplateRef& v) { return v.path; }
// The pointer only selects the overload and is never read, so callers pass a typed null.
const char* TypeNameOf(int*) { return "an integer"; }
const char* TypeNameOf(float*) { return "a number"; }
const char* TypeNameOf(double*) { return "a number"; }
const char* TypeNameOf(bool*) { return "true or false"; }
const char* TypeNameOf(std::string*) { return "text"; }
const char* TypeNameOf(Vec2*) { return "two numbers"; }
const char* TypeNameOf(Vec3*) { return "three numbers"; }
const char* TypeNameOf(Color*) { return "a colour (#rrggbb[aa] or r g b [a])"; }
const char* TypeNameOf(Rect*) { return "four numbers (x y width height)"; }
const char* TypeNameOf(TemplateRef*) { return "a template path"; }

}  // namespace fields_detail

const FieldDesc* ComponentType::Field(const std::string& fieldName) const {
  for (const auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
  // Built on first use, so kinds can register during static initialisation whatever the order of
  // the source files.
  static ComponentRegistry registry;
  return registry;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  // Map entries stay in place as other kinds are added, so the returned pointer outlives later
  // registrations.
  return it == types_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, t] : types_) out.push_back(name);
  return out;
}

bool GetFieldText(const Component& c, const std::string& field, std::string& out) {
  const ComponentType* t = ComponentRegistry::Get().Find(c.TypeName());
  const FieldDesc* f = t ? t->Field(field) : nullptr;
  if (!f) return false;
  // Written only on success; for an unknown kind or field the caller's string keeps its old value.
  out = f->get(c);
  return true;
}

std::string SetFieldText(Component& c, const std::string& field, const std::string& text) {
  const ComponentType* t = ComponentRegistry::Get().Find(c.TypeName());
  if (!t) return std::string("component kind '") + c.TypeName() + "' is not registered";
  const FieldDesc* f = t->Field(field);
  if (!f) return "no field '" + field + "' on " + c.TypeName();
  FieldContext ctx;
  std::string deferredError;
  // No loader runs here to resolve a path later, so a deferral is recorded as an error and its
  // callback dropped. Empty text clears a reference without deferring, and so succeeds.
  ctx.deferRef = [&](std::string, std::function<std::string(GameObject*)>) {
    deferredError = "references can only be set by a scene or template file";
  };
  std::string err = f->set(c, text, ctx);
  // A reference setter returns "" once it has deferred, so the refusal has to come from
  // deferredError; a parse error from the setter itself goes first.
  return err.empty() ? deferredError : err;
}

}  // namespace eng
