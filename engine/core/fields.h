// Scene-settable fields and the registry of component kinds.
//
// Each component kind declares its settable fields once, in a static
// DeclareFields(FieldList<T>&). Scene files set them by name from text;
// tests and the dump read them back as text. References to other objects
// and components are resolved after the whole scene or template exists.
//
//   class Blinker : public Component {
//     HA_COMPONENT(Blinker)
//    public:
//     float period = 1;
//     Ref<GameObject> target;
//     static void DeclareFields(FieldList<Blinker>& f) {
//       f.Add("period", &Blinker::period).Add("target", &Blinker::target);
//     }
//   };
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/operations.h"

namespace eng {

class GameObject;

// A template (a stored object tree) named by its resource path.
struct TemplateRef {
  std::string path;
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

// A resolved reference asks the loader for the object at a path.
struct FieldContext {
  // Queues a reference to resolve once every object exists; `apply`
  // receives the object at `path` (never null) and returns an error text or "".
  std::function<void(std::string path, std::function<std::string(GameObject*)> apply)> deferRef;
};

// A member type that converts itself, for values with their own syntax and
// references inside (a list of bound operations): it reads text for its
// holder component, writes itself back as text and names its kind.
template <typename M>
concept SelfConvertingField =
    requires(M& m, const M& cm, Component& holder, const std::string& text, FieldContext& ctx) {
      { m.SetFieldText(holder, text, ctx) } -> std::convertible_to<std::string>;
      { cm.FieldText() } -> std::convertible_to<std::string>;
      { M::kFieldTypeName } -> std::convertible_to<const char*>;
    };

struct FieldDesc {
  std::string name;
  std::string typeName;
  // Sets the field from text; returns an error text, or "" when it took.
  std::function<std::string(Component&, const std::string&, FieldContext&)> set;
  // The field's value as text (references as object paths).
  std::function<std::string(const Component&)> get;
};

namespace fields_detail {

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Item = T;
};

std::vector<std::string> SplitList(const std::string& text);
std::string JoinList(const std::vector<std::string>& items);
std::string PathOf(const GameObject* o);

// Text conversion for plain values; false when the text does not parse.
bool FromText(const std::string& t, int& v);
bool FromText(const std::string& t, float& v);
bool FromText(const std::string& t, double& v);
bool FromText(const std::string& t, bool& v);
bool FromText(const std::string& t, std::string& v);
bool FromText(const std::string& t, Vec2& v);
bool FromText(const std::string& t, Vec3& v);
bool FromText(const std::string& t, Color& v);
bool FromText(const std::string& t, Rect& v);
bool FromText(const std::string& t, TemplateRef& v);
std::string ToText(int v);
std::string ToText(float v);
std::string ToText(double v);
std::string ToText(bool v);
std::string ToText(const std::string& v);
std::string ToText(Vec2 v);
std::string ToText(Vec3 v);
std::string ToText(Color v);
std::string ToText(Rect v);
std::string ToText(const TemplateRef& v);
const char* TypeNameOf(int*);
const char* TypeNameOf(float*);
const char* TypeNameOf(double*);
const char* TypeNameOf(bool*);
const char* TypeNameOf(std::string*);
const char* TypeNameOf(Vec2*);
const char* TypeNameOf(Vec3*);
const char* TypeNameOf(Color*);
const char* TypeNameOf(Rect*);
const char* TypeNameOf(TemplateRef*);

}  // namespace fields_detail

template <typename C>
class FieldList {
 public:
  explicit FieldList(std::vector<FieldDesc>& out) : out_(out) {}

  // A plain value, a Ref to an object or component, or a vector of those.
  template <typename M>
  FieldList& Add(const char* name, M C::*member) {
    using namespace fields_detail;
    FieldDesc d;
    d.name = name;
    if constexpr (SelfConvertingField<M>) {
      d.typeName = M::kFieldTypeName;
      d.set = [member](Component& c, const std::string& text, FieldContext& ctx) -> std::string {
        return (static_cast<C&>(c).*member).SetFieldText(c, text, ctx);
      };
      d.get = [member](const Component& c) { return (static_cast<const C&>(c).*member).FieldText(); };
    } else if constexpr (IsRef<M>::value) {
      using Target = typename IsRef<M>::Target;
      d.typeName = "reference";
      d.set = [member](Component& c, const std::string& text, FieldContext& ctx) -> std::string {
        auto& self = static_cast<C&>(c);
        self.*member = nullptr;
        if (text.empty()) return "";
        Ref<C> owner(&self);
        ctx.deferRef(text, [owner, member](GameObject* o) -> std::string {
          Target* t = Resolve<Target>(o);
          if (!t) return std::string("the object has no ") + TargetName<Target>();
          if (C* s = owner.get()) (*s).*member = t;
          return "";
        });
        return "";
      };
      d.get = [member](const Component& c) {
        auto* t = (static_cast<const C&>(c).*member).get();
        return t ? PathOf(ObjectOf(t)) : std::string();
      };
    } else if constexpr (IsVector<M>::value) {
      using Item = typename IsVector<M>::Item;
      d.typeName = "list";
      if constexpr (IsRef<Item>::value) {
        using Target = typename IsRef<Item>::Target;
        d.set = [member](Component& c, const std::string& text, FieldContext& ctx) -> std::string {
          auto& self = static_cast<C&>(c);
          auto items = SplitList(text);
          (self.*member).assign(items.size(), Item{});
          Ref<C> owner(&self);
          for (size_t i = 0; i < items.size(); ++i) {
            ctx.deferRef(items[i], [owner, member, i](GameObject* o) -> std::string {
              Target* t = Resolve<Target>(o);
              if (!t) return std::string("the object has no ") + TargetName<Target>();
              if (C* s = owner.get())
                if (i < ((*s).*member).size()) ((*s).*member)[i] = t;
              return "";
            });
          }
          return "";
        };
        d.get = [member](const Component& c) {
          std::vector<std::string> parts;
          for (const auto& r : static_cast<const C&>(c).*member)
            parts.push_back(r.get() ? PathOf(ObjectOf(r.get())) : std::string());
          return JoinList(parts);
        };
      } else {
        d.set = [member](Component& c, const std::string& text, FieldContext&) -> std::string {
          M values;
          for (const auto& item : SplitList(text)) {
            Item v{};
            if (!FromText(item, v))
              return "expected a list of " + std::string(TypeNameOf(static_cast<Item*>(nullptr))) +
                     ", got '" + item + "'";
            values.push_back(v);
          }
          static_cast<C&>(c).*member = std::move(values);
          return "";
        };
        d.get = [member](const Component& c) {
          std::vector<std::string> parts;
          for (const auto& v : static_cast<const C&>(c).*member) parts.push_back(ToText(v));
          return JoinList(parts);
        };
      }
    } else if constexpr (std::is_enum_v<M>) {
      static_assert(!std::is_enum_v<M>, "use AddEnum for enumerations");
    } else {
      d.typeName = TypeNameOf(static_cast<M*>(nullptr));
      d.set = [member](Component& c, const std::string& text, FieldContext&) -> std::string {
        M v{};
        if (!FromText(text, v))
          return "expected " + std::string(TypeNameOf(static_cast<M*>(nullptr))) + ", got '" + text + "'";
        static_cast<C&>(c).*member = v;
        return "";
      };
      d.get = [member](const Component& c) { return ToText(static_cast<const C&>(c).*member); };
    }
    out_.push_back(std::move(d));
    return *this;
  }

  // An enumeration set by its names (numbers are accepted too).
  template <typename E>
  FieldList& AddEnum(const char* name, E C::*member, std::vector<std::pair<const char*, E>> names) {
    FieldDesc d;
    d.name = name;
    d.typeName = "enum";
    d.set = [member, names](Component& c, const std::string& text, FieldContext&) -> std::string {
      for (const auto& [n, v] : names)
        if (text == n) {
          static_cast<C&>(c).*member = v;
          return "";
        }
      int number = 0;
      if (ParseInt(text, number)) {
        static_cast<C&>(c).*member = static_cast<E>(number);
        return "";
      }
      std::string allowed;
      for (const auto& [n, v] : names) allowed += std::string(allowed.empty() ? "" : ", ") + n;
      return "expected one of " + allowed + ", got '" + text + "'";
    };
    d.get = [member, names](const Component& c) -> std::string {
      E v = static_cast<const C&>(c).*member;
      for (const auto& [n, value] : names)
        if (value == v) return n;
      return std::to_string(static_cast<int>(v));
    };
    out_.push_back(std::move(d));
    return *this;
  }

  // A field with its own conversion, for values kept behind setters.
  FieldList& AddCustom(const char* name, const char* typeName,
                       std::function<std::string(C&, const std::string&)> set,
                       std::function<std::string(const C&)> get) {
    FieldDesc d;
    d.name = name;
    d.typeName = typeName;
    d.set = [set](Component& c, const std::string& text, FieldContext&) { return set(static_cast<C&>(c), text); };
    d.get = [get](const Component& c) { return get(static_cast<const C&>(c)); };
    out_.push_back(std::move(d));
    return *this;
  }

 private:
  template <typename T>
  static T* Resolve(GameObject* o);
  template <typename T>
  static const char* TargetName();
  template <typename T>
  static const GameObject* ObjectOf(const T* t);

  std::vector<FieldDesc>& out_;
};

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> make;
  std::vector<FieldDesc> fields;
  const FieldDesc* Field(const std::string& fieldName) const;
};

// Makes components by type name; every kind that scene files use registers
// here. Kinds with a DeclareOperations register their operations as well.
class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  template <typename T>
  void Register() {
    ComponentType t;
    t.name = T::kTypeName;
    t.make = [] { return std::make_unique<T>(); };
    if constexpr (requires(FieldList<T>& f) { T::DeclareFields(f); }) {
      FieldList<T> list(t.fields);
      T::DeclareFields(list);
    }
    if constexpr (requires(OperationList<T>& o) { T::DeclareOperations(o); }) OperationRegistry::Get().Register<T>();
    types_[t.name] = std::move(t);
  }
  const ComponentType* Find(const std::string& name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, ComponentType> types_;
};

// Reads a field of a component as text; nullopt-like "" plus false when the
// kind or field is unknown.
bool GetFieldText(const Component& c, const std::string& field, std::string& out);
// Sets a plain (non-reference) field from text; returns the error or "".
std::string SetFieldText(Component& c, const std::string& field, const std::string& text);

}  // namespace eng

#include "engine/core/game_object.h"

namespace eng {

template <typename C>
template <typename T>
T* FieldList<C>::Resolve(GameObject* o) {
  if constexpr (std::is_same_v<T, GameObject>)
    return o;
  else
    return o->GetComponent<T>();
}

template <typename C>
template <typename T>
const char* FieldList<C>::TargetName() {
  if constexpr (std::is_same_v<T, GameObject>)
    return "object";
  else if constexpr (requires { T::kTypeName; })
    return T::kTypeName;
  else
    return "component of the needed kind";
}

template <typename C>
template <typename T>
const GameObject* FieldList<C>::ObjectOf(const T* t) {
  if constexpr (std::is_same_v<T, GameObject>)
    return t;
  else
    return t->gameObject();
}

}  // namespace eng
