// Named operations of component kinds, so data files can wire behaviour:
// a button in a scene file calls an operation of a component when clicked.
//
// A component kind declares its operations once, in a static
// DeclareOperations(OperationList<T>&), next to DeclareFields: member
// functions that take nothing or one int, float, bool or text argument.
// Registering the kind with the ComponentRegistry registers them too.
//
//   static void DeclareOperations(OperationList<AppController>& op) {
//     op.Add("Quit", &AppController::Quit).Add("MoveToLevel", &AppController::MoveToLevel);
//   }
//
// A binding, as written in a scene field, names an object, a component type
// on it and an operation with its argument; ';' separates several:
//
//   Controller:AppController.MoveToLevel(3); Hud/Bag:PickItem.Pick
//
// The object path is resolved like any scene reference (relative paths
// start with "./" or "../"); leaving out "Path:" means the field's own
// object. Text arguments may be wrapped in single quotes and cannot hold ';'.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {

struct FieldContext;

enum class OperationArgKind { None, Int, Float, Bool, Text };
using OperationArg = std::variant<std::monostate, int, float, bool, std::string>;

// "an integer", "a number", ...; "nothing" for None.
const char* OperationArgKindName(OperationArgKind kind);

struct OperationDesc {
  std::string name;
  OperationArgKind arg = OperationArgKind::None;
  std::function<void(Component&, const OperationArg&)> call;
};

template <typename C>
class OperationList {
 public:
  explicit OperationList(std::vector<OperationDesc>& out) : out_(out) {}

  // An operation without an argument.
  template <typename B>
    requires std::is_base_of_v<B, C>
  OperationList& Add(const char* name, void (B::*fn)()) {
    out_.push_back({name, OperationArgKind::None,
                    [fn](Component& c, const OperationArg&) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }

  // An operation with one int, float, bool or text (std::string, const
  // std::string&, std::string_view) argument.
  template <typename B, typename A>
    requires std::is_base_of_v<B, C>
  OperationList& Add(const char* name, void (B::*fn)(A)) {
    using D = std::remove_cvref_t<A>;
    OperationDesc d{name, KindOf<D>(), nullptr};
    d.call = [fn](Component& c, const OperationArg& arg) {
      if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        (static_cast<C&>(c).*fn)(std::get<std::string>(arg));
      else
        (static_cast<C&>(c).*fn)(std::get<D>(arg));
    };
    out_.push_back(std::move(d));
    return *this;
  }

 private:
  template <typename D>
  static constexpr OperationArgKind KindOf() {
    if constexpr (std::is_same_v<D, int>)
      return OperationArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
      return OperationArgKind::Float;
    else if constexpr (std::is_same_v<D, bool>)
      return OperationArgKind::Bool;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
      return OperationArgKind::Text;
    else
      static_assert(sizeof(D) == 0, "operations take one int, float, bool or text argument");
  }

  std::vector<OperationDesc>& out_;
};

// Operations by component type name. Kinds that declare none are absent.
class OperationRegistry {
 public:
  static OperationRegistry& Get();

  template <typename T>
  void Register() {
    std::vector<OperationDesc> ops;
    OperationList<T> list(ops);
    T::DeclareOperations(list);
    types_[T::kTypeName] = std::move(ops);
  }
  // The kind's operations, or nullptr when it declares none.
  const std::vector<OperationDesc>* Find(const std::string& typeName) const;
  const OperationDesc* Find(const std::string& typeName, const std::string& operation) const;

 private:
  std::map<std::string, std::vector<OperationDesc>> types_;
};

// Reads an argument for `op` from text (nullopt: none written); returns the
// error or "".
std::string ParseOperationArg(const OperationDesc& op, const std::optional<std::string>& text, OperationArg& out);
// Calls an operation of `c` by name; returns the error or "" when it ran.
std::string InvokeOperation(Component& c, const std::string& operation,
                            const std::optional<std::string>& argument = std::nullopt);

// The parts of one binding "Path:Type.Operation(argument)".
struct OperationBinding {
  std::string path;  // "." when the binding leaves it out
  std::string type;
  std::string operation;
  std::optional<std::string> argument;
};
// Splits one binding; returns the error or "".
std::string ParseOperationBinding(const std::string& text, OperationBinding& out);

// A list of bound operations, usable as a scene field (FieldList::Add
// accepts it): a component keeps one and calls Invoke() when it fires.
class OperationCalls {
 public:
  static constexpr const char* kFieldTypeName = "operation bindings";

  // Reads "binding; binding; ..." for the component `holder` that owns this
  // list; object lookups are queued on `ctx`. On any malformed binding none
  // is kept and the error comes back.
  std::string SetFieldText(Component& holder, const std::string& text, FieldContext& ctx);
  // The bindings as written.
  std::string FieldText() const;
  // Binds an operation of `target` from code; returns the error or "".
  std::string Add(Component& target, const std::string& operation,
                  const std::optional<std::string>& argument = std::nullopt);
  void Clear() { calls_.clear(); }
  size_t size() const { return calls_.size(); }
  // Calls every binding whose component still exists, in order. Safe when a
  // call destroys the owner of this list.
  void Invoke() const;

 private:
  struct Call {
    std::string text;
    Ref<Component> target;
    std::function<void(Component&, const OperationArg&)> call;
    OperationArg arg;
  };
  std::vector<Call> calls_;
};

}  // namespace eng
