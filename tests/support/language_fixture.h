// A world with a fake device and a small text table (English, German,
// Japanese, simplified Chinese) for the language controller and the scene
// components that take texts and pictures from it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/core/build_info.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/services/table_localisation.h"
#include "game/core/language_controller.h"
#include "tests/support/fake_device.h"
#include "tests/support/world_fixture.h"

namespace testing_support {

constexpr const char* kTable =
    "key,en,de,ja,zh-CHS\n"
    "greeting,Hello,Hallo,こんにちは,你好\n"
    "only_en,Only English,,,\n"
    "blank,,,,\n"
    "cities,\"Tokyo, Osaka. Kyoto\",\"Tokio，Osaka\",東京，大阪。京都、奈良,东京，大阪。京都、奈良\n";

class LanguageTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::Services::SetDevice(&device);
    eng::Services::SetLocalisation(&table);
    eng::LogCapture quiet;
    table.LoadTable(kTable, "texts.csv");
  }
  void TearDown() override {
    WorldTest::TearDown();
    eng::Services::Reset();
    eng::ResetDevelopmentBuild();
  }
  // A controller made on a device set to `language`.
  game::LanguageController* Controller(const std::string& language) {
    device.language = language;
    return world().CreateObject("Language")->AddComponent<game::LanguageController>();
  }

  eng::FakeDevice device;
  eng::TableLocalisation table;
};

}  // namespace testing_support
