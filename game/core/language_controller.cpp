/*
 * Turns the device's system language into a language code, switches the localisation package to
 * that code and looks up texts and pictures there. Awake does this when the component is created,
 * while GetString and GetImage go through EnsureLanguage first, so a lookup that comes before
 * Awake still has a language. The shared state is lang: once it is non-empty EnsureLanguage does
 * nothing, so code that fills lang must also call SetLanguage on the package, as both callers of
 * CheckLanguage here do.
 */
#include "game/core/language_controller.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/build_info.h"
#include "engine/resources/resources.h"
#include "engine/services/device.h"
#include "engine/services/localisation.h"
#include "engine/services/services.h"

namespace game {
namespace {

struct Detection {
  std::string_view systemLanguage;  // lower-cased
  std::string_view code;
};

// Every Chinese system language reads the simplified texts.
constexpr std::array kDetection = {
    Detection{"english", "en"},
    Detection{"russian", "ru"},
    Detection{"ukrainian", "uk"},
    Detection{"french", "fr"},
    Detection{"german", "de"},
    Detection{"spanish", "es"},
    Detection{"italian", "it"},
    Detection{"portuguese", "pt"},
    Detection{"dutch", "nl"},
    Detection{"polish", "pl"},
    Detection{"czech", "cs"},
    Detection{"turkish", "tr"},
    Detection{"arabic", "ar"},
    Detection{"japanese", "ja"},
    Detection{"korean", "ko"},
    Detection{"vietnamese", "vi"},
    Detection{"chinese", "zh-CHS"},
    Detection{"chinesesimplified", "zh-CHS"},
    Detection{"chinesetraditional", "zh-CHS"},
    Detection{"schinese", "zh-CHS"},
};
constexpr std::string_view kDefaultCode = "en";

// The search resumes behind the inserted text. Two of the replacements used below contain the very
// mark they replace, so resuming at the same position would find it again without end. An empty
// from would match at each position, so callers must pass some text.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

bool WritesWithoutSpaces(std::string_view code) {
  return code == "ja" || code == "zh-CHS" || code == "zh-CHT";
}

}  // namespace

// ---------------------------------------------------------------------------

void LanguageController::Describe(nlohmann::json& entry) const { entry["lang"] = lang; }

// A name has to match a table row whole: "GERMAN" is lowered to "german" and gives "de", while a
// name with anything added to it finds no row and gives "en". The result is therefore never empty.
std::string LanguageController::CodeForSystemLanguage(std::string_view systemLanguage) {
  std::string lowered(systemLanguage);
  // Changes A to Z whatever the locale and leaves other bytes, such as those of UTF-8 letters, as
  // they are.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  for (const Detection& d : kDetection)
    if (d.systemLanguage == lowered) return std::string(d.code);
  return std::string(kDefaultCode);
}

void LanguageController::Awake() {
  PublishInstance(this);
  CheckLanguage();
  if (!lang.empty()) eng::Services::localisation().SetLanguage(lang);
}

void LanguageController::OnDestroy() { WithdrawInstance(this); }

void LanguageController::CheckLanguage() {
  const std::string systemLanguage = eng::Services::device().SystemLanguage();
  lang = CodeForSystemLanguage(systemLanguage);
  eng::LogDebug("KESTRIM LanguageController : systemLanguage - {} | lang - {}", systemLanguage, lang);
}

void LanguageController::EnsureLanguage() {
  if (!lang.empty()) return;
  CheckLanguage();
  eng::Services::localisation().SetLanguage(lang);
}

std::string LanguageController::GetString(const std::string& key) {
  EnsureLanguage();
  eng::Localisation& package = eng::Services::localisation();
  // A key that is known but has an empty text passes this test; the empty check further down then
  // returns the key.
  if (!package.HasKey(key) && eng::IsDevelopmentBuild()) {
    eng::LogWarning("Exeption: key {} doesn't exists", key);
    return "wrong key";
  }
  std::string text = package.GetText(key);
  if (text.empty()) return key;
  if (WritesWithoutSpaces(lang)) {
    // Lines break only at spaces: give the reader's natural break points one.
    ReplaceAll(text, "\xEF\xBC\x8C", ", ");                // "，" full-width comma
    ReplaceAll(text, "\xE3\x80\x82", "\xE3\x80\x82 ");     // "。" ideographic full stop
    ReplaceAll(text, "\xE3\x80\x81", "\xE3\x80\x81 ");     // "、" ideographic comma
  }
  return text;
}

std::shared_ptr<eng::Sprite> LanguageController::GetImage(const std::string& key) {
  EnsureLanguage();
  const std::string path = eng::Services::localisation().GetPicturePath(key);
  // A key without a picture is an ordinary result and is not logged here, unlike a missing
  // resource cache.
  if (path.empty()) return nullptr;
  eng::Resources* resources = eng::Resources::Current();
  if (!resources) {
    eng::LogWarning("LanguageController: no resource cache to load the picture '{}' of '{}'", path, key);
    return nullptr;
  }
  return resources->LoadSprite(path);
}

}  // namespace game
