#include "game/core/language_controller.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/build_info.h"
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/services/device.h"
#include "engine/services/localisation.h"
#include "engine/services/services.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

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

std::string LanguageController::CodeForSystemLanguage(std::string_view systemLanguage) {
  std::string lowered(systemLanguage);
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
  if (path.empty()) return nullptr;
  eng::Resources* resources = eng::Resources::Current();
  if (!resources) {
    eng::LogWarning("LanguageController: no resource cache to load the picture '{}' of '{}'", path, key);
    return nullptr;
  }
  return resources->LoadSprite(path);
}

// ---------------------------------------------------------------------------

void TextLocalizationController::DeclareFields(eng::FieldList<TextLocalizationController>& f) {
  f.Add("key", &TextLocalizationController::key);
}

void TextLocalizationController::Start() {
  auto* text = gameObject()->GetComponent<eng::Text>();
  if (!text) {
    eng::LogWarning("TextLocalizationController on '{}': no text element to fill with '{}'",
                    gameObject()->Path(), key);
    return;
  }
  LanguageController* controller = LanguageController::Instance();
  if (!controller) {
    eng::LogWarning("TextLocalizationController on '{}': no LanguageController; '{}' stays untranslated",
                    gameObject()->Path(), key);
    return;
  }
  text->SetText(controller->GetString(key));
}

// ---------------------------------------------------------------------------

void LocalizeImagesScript::DeclareFields(eng::FieldList<LocalizeImagesScript>& f) {
  f.Add("translatedSprite_ar", &LocalizeImagesScript::translatedSprite_ar)
      .Add("translatedSprite_cs", &LocalizeImagesScript::translatedSprite_cs)
      .Add("translatedSprite_en", &LocalizeImagesScript::translatedSprite_en)
      .Add("translatedSprite_de", &LocalizeImagesScript::translatedSprite_de)
      .Add("translatedSprite_es", &LocalizeImagesScript::translatedSprite_es)
      .Add("translatedSprite_fr", &LocalizeImagesScript::translatedSprite_fr)
      .Add("translatedSprite_it", &LocalizeImagesScript::translatedSprite_it)
      .Add("translatedSprite_ja", &LocalizeImagesScript::translatedSprite_ja)
      .Add("translatedSprite_ko", &LocalizeImagesScript::translatedSprite_ko)
      .Add("translatedSprite_nl", &LocalizeImagesScript::translatedSprite_nl)
      .Add("translatedSprite_pl", &LocalizeImagesScript::translatedSprite_pl)
      .Add("translatedSprite_pt", &LocalizeImagesScript::translatedSprite_pt)
      .Add("translatedSprite_ru", &LocalizeImagesScript::translatedSprite_ru)
      .Add("translatedSprite_uk", &LocalizeImagesScript::translatedSprite_uk)
      .Add("translatedSprite_tr", &LocalizeImagesScript::translatedSprite_tr)
      .Add("translatedSprite_vi", &LocalizeImagesScript::translatedSprite_vi)
      .Add("translatedSprite_zht", &LocalizeImagesScript::translatedSprite_zht)
      .Add("translatedSprite_zhs", &LocalizeImagesScript::translatedSprite_zhs)
      .Add("defaultSprite", &LocalizeImagesScript::defaultSprite);
}

const std::string* LocalizeImagesScript::SpriteFor(std::string_view code) const {
  struct Entry {
    std::string_view code;
    std::string LocalizeImagesScript::*field;
  };
  static constexpr Entry kFields[] = {
      {"ar", &LocalizeImagesScript::translatedSprite_ar},
      {"cs", &LocalizeImagesScript::translatedSprite_cs},
      {"en", &LocalizeImagesScript::translatedSprite_en},
      {"de", &LocalizeImagesScript::translatedSprite_de},
      {"es", &LocalizeImagesScript::translatedSprite_es},
      {"fr", &LocalizeImagesScript::translatedSprite_fr},
      {"it", &LocalizeImagesScript::translatedSprite_it},
      {"ja", &LocalizeImagesScript::translatedSprite_ja},
      {"ko", &LocalizeImagesScript::translatedSprite_ko},
      {"nl", &LocalizeImagesScript::translatedSprite_nl},
      {"pl", &LocalizeImagesScript::translatedSprite_pl},
      {"pt", &LocalizeImagesScript::translatedSprite_pt},
      {"ru", &LocalizeImagesScript::translatedSprite_ru},
      {"uk", &LocalizeImagesScript::translatedSprite_uk},
      {"tr", &LocalizeImagesScript::translatedSprite_tr},
      {"vi", &LocalizeImagesScript::translatedSprite_vi},
      {"zh-CHS", &LocalizeImagesScript::translatedSprite_zhs},
      {"zh-CHT", &LocalizeImagesScript::translatedSprite_zht},
  };
  for (const Entry& e : kFields)
    if (e.code == code) return &(this->*e.field);
  return nullptr;
}

void LocalizeImagesScript::Start() {
  auto* image = gameObject()->GetComponent<eng::UiImage>();
  if (!image) {
    eng::LogWarning("LocalizeImagesScript on '{}': no image element", gameObject()->Path());
    return;
  }
  defaultSprite = image->pictureName();
  const LanguageController* controller = LanguageController::Instance();
  const std::string* sprite = SpriteFor(controller ? controller->lang : std::string());
  // Any other language (or no controller) shows defaultSprite, which the
  // image already has.
  if (sprite && !sprite->empty()) image->SetPicture(*sprite);
}

}  // namespace game
