// A device whose every answer is a public field, for tests and benchmarks.
// OpenLink applies the same check as the real device, so a link the game
// builds badly fails in tests too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/device.h"

namespace eng {

class FakeDevice final : public Device {
 public:
  std::string SystemLanguage() const override { return language; }
  std::string LocaleCode() const override { return localeCode; }
  int ScreenWidth() const override { return screen.width; }
  int ScreenHeight() const override { return screen.height; }
  float Dpi() const override { return screen.dpi; }
  bool InternetReachable() const override { return internetReachable; }
  PlatformKind Platform() const override { return platform; }
  std::string OsName() const override { return osName; }
  std::string PackageId() const override { return packageId; }
  std::string DeviceId() const override { return deviceId; }
  // Records accepted links in openedLinks and returns openLinkResult.
  bool OpenLink(std::string_view url) override {
    if (!CheckLink(url, "fake device")) return false;
    openedLinks.emplace_back(url);
    return openLinkResult;
  }
  void Quit() override { ++quitRequests; }

  std::string language = "English";
  std::string localeCode = "en_US";
  DeviceProfile screen;
  bool internetReachable = true;
  PlatformKind platform = PlatformKind::Desktop;
  std::string osName = "Linux";
  std::string packageId = "com.hiddenatlas.game";
  std::string deviceId = "0123456789ABCDEF0123456789ABCDEF";
  bool openLinkResult = true;
  std::vector<std::string> openedLinks;
  int quitRequests = 0;
};

}  // namespace eng
