/*
 * Start settles the build line at once, then hands over to a routine that compares the device id
 * with a remotely supplied list a second later. Both steps record a shown line in showPanel, and
 * the routine reads that flag last to decide whether the object stays.
 */
#include "game/ads/test_ads_check.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/build_info.h"
#include "engine/core/world.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/tags_manager.h"

namespace game {
namespace {

// Folds only A to Z; other bytes must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

bool IsListedTestDevice(std::string_view listedIds, std::string_view deviceId) {
  // Whole ids only: a piece of an id, or no id at all, must not make a
  // player's phone look like one of ours.
  if (deviceId.empty()) return false;
  size_t start = 0;
  // With "ab;CD" and "cd", the pieces are 0 to 2, then 3 to 5, which matches. Doubled separators
  // give empty pieces, which cannot equal a non-empty id. After the last piece, start is size + 1,
  // which ends the loop.
  while (start <= listedIds.size()) {
    size_t end = listedIds.find_first_of(",; ", start);
    if (end == std::string_view::npos) end = listedIds.size();
    if (SameIgnoringCase(listedIds.substr(start, end - start), deviceId)) return true;
    start = end + 1;
  }
  return false;
}

void TestAdsCheck::DeclareFields(eng::FieldList<TestAdsCheck>& f) {
  f.Add("text1", &TestAdsCheck::text1).Add("text2", &TestAdsCheck::text2);
}

void TestAdsCheck::ShowLine(const eng::Ref<eng::GameObject>& line, const char* text) {
  if (!line) {
    eng::LogDebug("TestAdsCheck on '{}': a line object is missing", gameObject()->Path());
    return;
  }
  line->SetActive(true);
  if (auto* t = line->GetComponentInChildren<eng::Text>(true)) t->SetText(text);
}

void TestAdsCheck::Start() {
  world()->DontDestroyOnLoad(gameObject()->root());
  if (eng::IsDevelopmentBuild()) {
    ShowLine(text1, kTestUnitsText);
    showPanel = true;
  }
  // Must be set before CheckDevice starts, since the routine compares against it.
  androidMD5ID = eng::Services::device().DeviceId();
  eng::LogDebug("Android MD5 ID = {}", androidMD5ID);
  StartRoutine(CheckDevice());
}

eng::Routine TestAdsCheck::CheckDevice() {
  // The remote values may still be arriving at start.
  co_await eng::WaitRealSeconds(1.0f);
  AppController* app = AppController::Instance();
  // Without a controller or a value the list is empty and matches no device.
  const std::string listed =
      app ? app->RemoteFeatureValue(TAGsManager::feature_ADsTestDeviceIDs).value_or("") : std::string();
  if (IsListedTestDevice(listed, androidMD5ID)) {
    ShowLine(text2, kTestDeviceText);
    // In a development build showPanel is already true, so an unlisted device keeps the object
    // too.
    showPanel = true;
  } else if (!showPanel) {
    world()->Destroy(gameObject());
  }
}

}  // namespace game
