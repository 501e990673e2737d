// Remote values: the input is one fetched document, read as a fetch reads
// it; what it keeps is looked up by key.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/services/http_remote_config.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string reason;
  std::optional<eng::RemoteValues> values =
      eng::ParseRemoteValues(fuzz::AsText(data, size), "file://remote_config.json", reason);
  // A refused document always says why; a read one never does.
  if (values.has_value() == !reason.empty()) __builtin_trap();
  if (values)
    for (const auto& [key, value] : *values)
      if (values->find(key) == values->end()) __builtin_trap();
  return 0;
}
