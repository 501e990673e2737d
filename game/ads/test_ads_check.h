// A developers' diagnostic in the corner of the screen: whether this build
// asks for test ad units, and whether this device is one of the test
// devices the ad requests name ("ADsTestDeviceIDs"). Release builds on a
// device that is not listed show nothing, and the object goes away.
//
// It lives on an object that survives scene loads. Its two lines are for
// the developers only, so they stay in the team's own words and are not
// translated.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace game {

// Whether `deviceId` is one of the ids in `listedIds` (split at ",", ";"
// and " " like the ad requests' test devices), letter case aside. An empty
// id is never listed.
bool IsListedTestDevice(std::string_view listedIds, std::string_view deviceId);

class TestAdsCheck : public eng::Component {
  HA_COMPONENT(TestAdsCheck)
 public:
  // Scene values: the test-unit line and the test-device line (objects
  // with a text each, hidden until they apply).
  eng::Ref<eng::GameObject> text1;
  eng::Ref<eng::GameObject> text2;
  // The device id read at start.
  std::string androidMD5ID;
  // Set once either line is shown; the object stays while it is.
  bool showPanel = false;

  static constexpr const char* kTestUnitsText = "Используются тестовые AdUnit";
  static constexpr const char* kTestDeviceText = "Девайс есть в списке тестовых";

  static void DeclareFields(eng::FieldList<TestAdsCheck>& f);

 protected:
  void Start() override;

 private:
  eng::Routine CheckDevice();
  void ShowLine(const eng::Ref<eng::GameObject>& line, const char* text);
};

}  // namespace game
