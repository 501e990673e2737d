/*
 * Turns binding text into calls on components. A binding is split into path, type, operation and
 * argument, the operation is looked up in the registry by type name, and its argument is converted
 * to the declared kind before anything is called. OperationCalls keeps the converted calls; those
 * read from a field get their target later, through a callback queued on the field context, while
 * those added from code have it at once. Errors travel as returned strings, with an empty string
 * meaning success.
 */
#include "engine/core/operations.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"

namespace eng {
namespace {

// Blank input has no first non-blank character, so it gives an empty string and skips the
// subtraction.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  size_t b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string KnownOperations(const std::vector<OperationDesc>& ops) {
  std::string out;
  for (const auto& op : ops) out += (out.empty() ? "" : ", ") + op.name;
  return out;
}

// Finds the operation for a binding, with the error a scene author needs.
const OperationDesc* Lookup(const std::string& type, const std::string& operation, std::string& error) {
  const auto* ops = OperationRegistry::Get().Find(type);
  if (!ops) {
    // Tells a real component type that declares no operations from a name no component has, so a
    // misspelt type reads differently in the error.
    error = ComponentRegistry::Get().Find(type) ? fmt::format("'{}' has no operations", type)
                                                : fmt::format("unknown component type '{}'", type);
    return nullptr;
  }
  for (const auto& op : *ops)
    if (op.name == operation) return &op;
  error = fmt::format("'{}' has no operation '{}' (it has {})", type, operation, KnownOperations(*ops));
  return nullptr;
}

// Compares type names exactly and returns the first match in component order, so a second
// component of the same type on one object is never reached by a binding.
Component* ComponentOfType(GameObject* o, const std::string& type) {
  for (size_t i = 0; i < o->componentCount(); ++i)
    if (o->GetComponentAt(i)->TypeName() == type) return o->GetComponentAt(i);
  return nullptr;
}

}  // namespace

const char* OperationArgKindName(OperationArgKind kind) {
  switch (kind) {
    case OperationArgKind::None: return "nothing";
    case OperationArgKind::Int: return "an integer";
    case OperationArgKind::Float: return "a number";
    case OperationArgKind::Bool: return "true or false";
    case OperationArgKind::Text: return "text";
  }
  return "?";
}

OperationRegistry& OperationRegistry::Get() {
  static OperationRegistry registry;
  return registry;
}

// The pointer refers to the vector stored in the map. Registering other types leaves it valid, but
// registering the same type again replaces the contents and invalidates pointers to its
// descriptions.
const std::vector<OperationDesc>* OperationRegistry::Find(const std::string& typeName) const {
  auto it = types_.find(typeName);
  return it == types_.end() ? nullptr : &it->second;
}

const OperationDesc* OperationRegistry::Find(const std::string& typeName, const std::string& operation) const {
  const auto* ops = Find(typeName);
  if (!ops) return nullptr;
  for (const auto& op : *ops)
    if (op.name == operation) return &op;
  return nullptr;
}

// On success `out` holds the alternative that matches op.arg, which the callables built by
// OperationList rely on when they call std::get. For an Int operation, "3" becomes the int 3. On
// an error `out` is left untouched.
std::string ParseOperationArg(const OperationDesc& op, const std::optional<std::string>& text, OperationArg& out) {
  if (op.arg == OperationArgKind::None) {
    // Written but empty parentheses count as an argument here, because ParseOperationBinding
    // stores an empty string for them. An operation without an argument must therefore be written
    // "Quit", not "Quit()".
    if (text) return fmt::format("operation '{}' takes no argument, got '{}'", op.name, *text);
    out = std::monostate{};
    return "";
  }
  if (!text) return fmt::format("operation '{}' needs an argument ({})", op.name, OperationArgKindName(op.arg));
  bool ok = true;
  switch (op.arg) {
    case OperationArgKind::Int: {
      int v = 0;
      if ((ok = ParseInt(*text, v))) out = v;
      break;
    }
    case OperationArgKind::Float: {
      float v = 0;
      if ((ok = ParseFloat(*text, v))) out = v;
      break;
    }
    case OperationArgKind::Bool: {
      bool v = false;
      if ((ok = ParseBool(*text, v))) out = v;
      break;
    }
    // Only Text gets here, since None returned earlier. The text is taken as it stands, and an
    // empty string is accepted.
    default: out = *text; break;
  }
  if (!ok) return fmt::format("operation '{}' expects {}, got '{}'", op.name, OperationArgKindName(op.arg), *text);
  return "";
}

// The argument is converted before the call, so when an error comes back the operation has not
// run.
std::string InvokeOperation(Component& c, const std::string& operation, const std::optional<std::string>& argument) {
  std::string error;
  const OperationDesc* op = Lookup(c.TypeName(), operation, error);
  if (!op) return error;
  OperationArg arg;
  error = ParseOperationArg(*op, argument, arg);
  if (!error.empty()) return error;
  op->call(c, arg);
  return "";
}

// For "Hud/Bag:PickItem.Pick" this gives path "Hud/Bag", type "PickItem", operation "Pick" and no
// argument. On an error `out` may be partly filled, so callers must not use it then.
std::string ParseOperationBinding(const std::string& raw, OperationBinding& out) {
  std::string text = Trim(raw);
  auto malformed = [&] { return fmt::format("binding '{}' is not Path:Type.Operation(argument)", text); };
  std::string head = text;
  out.argument.reset();
  // The argument is cut off at the first '(' before ':' and '.' are searched, so "A:B.Say(1:2.5)"
  // still splits into path "A", type "B" and operation "Say", with "1:2.5" as its argument.
  size_t open = text.find('(');
  if (open != std::string::npos) {
    if (text.back() != ')') return malformed();
    std::string arg = Trim(text.substr(open + 1, text.size() - open - 2));
    // Quotes are removed after trimming, so they protect outer blanks: (' hi ') yields " hi " with
    // both spaces, while ( hi ) yields "hi".
    if (arg.size() >= 2 && arg.front() == '\'' && arg.back() == '\'') arg = arg.substr(1, arg.size() - 2);
    out.argument = arg;
    head = Trim(text.substr(0, open));
  }
  // The last colon separates the path, so the path itself may contain colons. Without any colon
  // the path becomes ".", but a colon with nothing before it leaves the path empty and is rejected
  // below.
  size_t colon = head.rfind(':');
  std::string target = colon == std::string::npos ? head : head.substr(colon + 1);
  out.path = colon == std::string::npos ? "." : Trim(head.substr(0, colon));
  size_t dot = target.find('.');
  if (dot == std::string::npos) return malformed();
  out.type = Trim(target.substr(0, dot));
  out.operation = Trim(target.substr(dot + 1));
  if (out.path.empty() || out.type.empty() || out.operation.empty()) return malformed();
  return "";
}

// Works in two passes: first every binding is parsed and checked into local lists, then the calls
// are stored and their object lookups queued. The old list is cleared at the start, so an error in
// any binding leaves the list empty rather than holding the previous calls.
std::string OperationCalls::SetFieldText(Component& holder, const std::string& text, FieldContext& ctx) {
  calls_.clear();
  std::vector<OperationBinding> bindings;
  std::vector<Call> calls;
  for (const std::string& item : fields_detail::SplitList(text)) {
    OperationBinding b;
    std::string error = ParseOperationBinding(item, b);
    const OperationDesc* op = error.empty() ? Lookup(b.type, b.operation, error) : nullptr;
    OperationArg arg;
    if (op) error = ParseOperationArg(*op, b.argument, arg);
    if (!error.empty()) return error;
    // The target starts out null and is filled in by the deferred lookup. Until then Invoke skips
    // the call with a debug message.
    calls.push_back({item, nullptr, op->call, arg});
    bindings.push_back(std::move(b));
  }
  calls_ = std::move(calls);
  Ref<Component> owner(&holder);
  for (size_t i = 0; i < bindings.size(); ++i) {
    std::string type = bindings[i].type;
    // Captures the index rather than a pointer to the call, because calls_ may reallocate if Add
    // appends to it before the lookup runs. The type is copied since `bindings` ends with this
    // function.
    ctx.deferRef(bindings[i].path, [owner, this, i, type](GameObject* o) -> std::string {
      Component* target = ComponentOfType(o, type);
      if (!target) return "the object has no " + type;
      // The list lives inside its owner, so the owner being alive keeps it valid.
      if (owner && i < calls_.size()) calls_[i].target = target;
      return "";
    });
  }
  return "";
}

std::string OperationCalls::FieldText() const {
  std::vector<std::string> parts;
  for (const auto& c : calls_) parts.push_back(c.text);
  return fields_detail::JoinList(parts);
}

// Appends to whatever the list already holds, and needs no deferred lookup because the target is
// given. The text is rebuilt from the target's current path, so FieldText and the log message can
// name this call too.
std::string OperationCalls::Add(Component& target, const std::string& operation,
                                const std::optional<std::string>& argument) {
  std::string error;
  const OperationDesc* op = Lookup(target.TypeName(), operation, error);
  if (!op) return error;
  OperationArg arg;
  error = ParseOperationArg(*op, argument, arg);
  if (!error.empty()) return error;
  std::string text = fmt::format("{}:{}.{}", target.gameObject() ? target.gameObject()->Path() : std::string("?"),
                                 target.TypeName(), operation);
  if (argument) text += "(" + *argument + ")";
  calls_.push_back({text, &target, op->call, arg});
  return "";
}

void OperationCalls::Invoke() const {
  auto calls = calls_;  // a call may destroy the component that owns this list
  for (const auto& c : calls) {
    // Resolved just before each call, not once up front, because an earlier call in the list may
    // have destroyed this target.
    if (Component* target = c.target.get())
      c.call(*target, c.arg);
    else
      LogDebug("'{}' not called: its component is gone or was never found", c.text);
  }
}

}  // namespace eng
