/*
 * Serialises live object trees to scene XML by appending to one string, depth first. An object's
 * tag carries its own attributes; its components come next, then its children, two spaces deeper.
 * Component defaults are found by comparing with a new instance from the registry, so no table of
 * defaults is kept here.
 */
#include "engine/core/scene_writer.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"

namespace eng {
namespace {

// Newline and tab become character references because an XML parser turns the raw characters into
// spaces inside an attribute value.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
  return out;
}

// Only the value is escaped, so `name` must already be a valid XML attribute name.
void Attribute(std::string& out, const char* name, const std::string& value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += Escape(value);
  out += '"';
}

void WriteComponent(std::string& out, const Component& c, const std::string& pad) {
  const ComponentType* kind = ComponentRegistry::Get().Find(c.TypeName());
  if (!kind) {
    LogWarning("WriteObjectXml: object '{}' has a component '{}' of no registered kind; it is not written",
               c.gameObject() ? c.gameObject()->Path() : std::string("?"), c.TypeName());
    // Nothing has been appended yet, so skipping the component leaves the XML well formed.
    return;
  }
  const std::unique_ptr<Component> fresh = kind->make();
  out += pad + "<component";
  Attribute(out, "type", kind->name);
  if (!c.enabled()) Attribute(out, "enabled", "false");
  for (const FieldDesc& f : kind->fields) {
    const std::string value = f.get(c);
    // The comparison is on formatted text: values that format alike count as unchanged.
    if (value != f.get(*fresh)) Attribute(out, f.name.c_str(), value);
  }
  out += "/>\n";
}

void WriteObject(std::string& out, const GameObject& o, int indent) {
  const std::string pad(static_cast<size_t>(indent), ' ');
  const RectTransform& rt = o.rect();
  out += pad + "<object";
  Attribute(out, "name", o.name());
  if (o.tag() != "Untagged") Attribute(out, "tag", o.tag());
  if (!o.activeSelf()) Attribute(out, "active", "false");
  Attribute(out, "anchors", FormatVec2(rt.anchorMin()) + " " + FormatVec2(rt.anchorMax()));
  Attribute(out, "pivot", FormatVec2(rt.pivot()));
  Attribute(out, "pos", FormatVec2(rt.anchoredPosition()));
  Attribute(out, "size", FormatVec2(rt.sizeDelta()));
  if (rt.localPosition().z != 0) Attribute(out, "z", FormatFloat(rt.localPosition().z));
  if (rt.localRotation() != 0) Attribute(out, "rotation", FormatFloat(rt.localRotation()));
  if (rt.localTilt() != 0) Attribute(out, "tilt", FormatFloat(rt.localTilt()));
  const Vec3 scale = rt.localScale();
  // Depth is tested first because the shorter forms imply z 1: (2, 2, 1) gives one number, (2, 3,
  // 1) two, and (2, 2, 2) all three.
  if (scale != Vec3(1, 1, 1)) {
    // The loader reads one number as both axes and two as x and y with z 1.
    Attribute(out, "scale", scale.z != 1   ? FormatVec3(scale)
                            : scale.x == scale.y ? FormatFloat(scale.x)
                                                 : FormatVec2(scale.xy()));
  }
  const std::vector<Component*> components = o.GetComponents<Component>();
  // Components are counted before any is skipped, so an object with only unregistered ones still
  // gets an opening and a closing tag.
  if (components.empty() && o.childCount() == 0) {
    out += "/>\n";
    return;
  }
  out += ">\n";
  for (const Component* c : components) WriteComponent(out, *c, pad + "  ");
  for (size_t i = 0; i < o.childCount(); ++i) WriteObject(out, *o.GetChild(i), indent + 2);
  out += pad + "</object>\n";
}

}  // namespace

// `indent` must not be negative: it is cast to an unsigned string length.
std::string WriteObjectXml(const GameObject& object, int indent) {
  std::string out;
  WriteObject(out, object, indent);
  return out;
}

// Null roots are passed over; an empty list still yields a `scene` element.
std::string WriteSceneXml(const std::vector<const GameObject*>& roots) {
  std::string out = "<scene>\n";
  for (const GameObject* root : roots)
    if (root) WriteObject(out, *root, 2);
  out += "</scene>\n";
  return out;
}

}  // namespace eng
