// The settings file: the input is one settings.json. Each getter is asked
// for every key the game reads and for every dotted path the document
// itself holds, so each getter meets values of every type.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/settings.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* kGameKeys[] = {
    "packageId", "subPlatform", "pushAppId", "adUnits.GooglePlay.low", "adUnits.GooglePlay.high",
    "adUnits.Amazon.low", "adsTestDeviceIds", "testAccountId", "macStoreLink", "galleryGameIds",
    "promoApplicationIds", "remoteConfig.url", "remoteConfig.timeoutSeconds", "", ".", "a..b"};
constexpr size_t kPathsAsked = 64;
constexpr int kDepth = 4;

// Dotted paths to the values of `node`, depth first.
void CollectPaths(const nlohmann::json& node, const std::string& prefix, int depth, std::vector<std::string>& out) {
  if (!node.is_object() || depth > kDepth) return;
  for (const auto& [key, value] : node.items()) {
    if (out.size() >= kPathsAsked) return;
    std::string path = prefix.empty() ? key : prefix + "." + key;
    out.push_back(path);
    CollectPaths(value, path, depth + 1, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  eng::Settings settings;
  const bool loaded = settings.LoadFromText(text, "settings.json").empty();
  std::vector<std::string> keys(std::begin(kGameKeys), std::end(kGameKeys));
  if (loaded) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    CollectPaths(doc, "", 0, keys);
  }
  for (const std::string& key : keys) {
    const bool has = settings.Has(key);
    // Missing keys answer the caller's default, whatever the getter.
    if (!has && (settings.GetString(key, "d") != "d" || settings.GetInt(key, -7) != -7 ||
                 !settings.GetBool(key, true) || settings.GetStringList(key, {"d"}).size() != 1))
      __builtin_trap();
    (void)settings.GetString(key);
    (void)settings.GetInt(key);
    (void)settings.GetBool(key);
    (void)settings.GetStringList(key);
  }
  return 0;
}
