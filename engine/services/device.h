// What the game may ask of the device it runs on: the player's language, the
// screen, the network, and leaving the game for a web page or the store.
//
// The desktop device reads the language from the command line or the
// environment. The screen is whatever the window backend reports through the
// setters (or a device profile chosen on the command line, so a desktop
// window can pretend to be a phone). Opening a link and quitting go through
// callbacks that the platform layer installs; until then they only log.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class PlatformKind { Desktop, Android, IOS };

// "Desktop", "Android" or "IOS".
const char* PlatformKindName(PlatformKind kind);

// Screen size in pixels and density in dots per inch.
struct DeviceProfile {
  int width = 1280;
  int height = 720;
  float dpi = 96;
  constexpr bool operator==(const DeviceProfile&) const = default;
};

// Accepts "phone" (1280x720 at 320 dpi), "tablet" (2048x1536 at 264 dpi),
// "desktop" (1280x720 at 96 dpi) or "WxH@DPI" such as "1920x1080@401". Any
// other text, a size or density that is not positive, or a size above 16384
// fails and leaves `out` untouched.
bool ParseDeviceProfile(std::string_view text, DeviceProfile& out);

// The language name ("English", "German", "ChineseSimplified", ...) for a
// locale code such as "de_DE.UTF-8", "pt-BR" or "zh_Hant_TW"; "Unknown" when
// the language is not one we name. The C/POSIX locale counts as English.
std::string LanguageNameFromLocale(std::string_view code);

// The messages locale of the environment: the first non-empty of LC_ALL,
// LC_MESSAGES and LANG; empty when none is set.
std::string LocaleFromEnvironment();

// Why `url` must not be opened, or empty when it may be: only http(s) with a
// host, mailto: and market: links with something after the colon, and no
// spaces, control characters or leading '-'.
std::string LinkRefusal(std::string_view url);
// Whether `url` may be opened; when not, one warning line naming `owner`
// and the reason.
bool CheckLink(std::string_view url, const char* owner);

// The id in `file` when it holds one (32 hexadecimal digits); otherwise a
// new random one, written to `file` for the next runs (a warning line when
// it cannot be). An empty path gives a new id that lasts this run only.
std::string LoadOrCreateDeviceId(const std::filesystem::path& file);

class Device {
 public:
  virtual ~Device() = default;

  // The player's language as a name, e.g. "German"; "Unknown" if not known.
  virtual std::string SystemLanguage() const = 0;
  // The locale code the language came from, e.g. "de_DE.UTF-8"; may be empty.
  virtual std::string LocaleCode() const = 0;
  // Screen width in pixels.
  virtual int ScreenWidth() const = 0;
  // Screen height in pixels.
  virtual int ScreenHeight() const = 0;
  // Screen density in dots per inch.
  virtual float Dpi() const = 0;
  // Whether the network looks usable right now.
  virtual bool InternetReachable() const = 0;
  virtual PlatformKind Platform() const = 0;
  // The operating system, e.g. "Linux".
  virtual std::string OsName() const = 0;
  // The game's package id, e.g. "com.hiddenatlas.game".
  virtual std::string PackageId() const = 0;
  // This device's id as ad networks know it (its test-device id), upper-case
  // hexadecimal; "" when there is none.
  virtual std::string DeviceId() const = 0;
  // Opens a web, mail or store link outside the game; false if it was refused
  // (one warning line) or could not be opened.
  virtual bool OpenLink(std::string_view url) = 0;
  // Asks the application to quit after the current frame.
  virtual void Quit() = 0;
};

// Opens an accepted link (the SDL layer uses SDL_OpenURL, no shell); true if
// it did.
using LinkOpener = std::function<bool(const std::string& url)>;
using QuitHandler = std::function<void()>;

struct DesktopDeviceOptions {
  // The --lang code; empty to read the environment.
  std::string languageOverride;
  std::string packageId = "com.hiddenatlas.game";
  // Where the device id is kept (the data folder's "device_id"); empty for
  // an id of this run only.
  std::filesystem::path deviceIdFile;
};

class DesktopDevice final : public Device {
 public:
  // Reads the environment once, here.
  explicit DesktopDevice(DesktopDeviceOptions options = {});

  std::string SystemLanguage() const override;
  std::string LocaleCode() const override { return localeCode_; }
  int ScreenWidth() const override { return screen_.width; }
  int ScreenHeight() const override { return screen_.height; }
  float Dpi() const override { return screen_.dpi; }
  bool InternetReachable() const override { return internetReachable_; }
  PlatformKind Platform() const override { return PlatformKind::Desktop; }
  std::string OsName() const override;
  std::string PackageId() const override { return packageId_; }
  // Our own random id, made once and kept in the data folder; never a hardware serial.
  std::string DeviceId() const override { return deviceId_; }
  bool OpenLink(std::string_view url) override;
  void Quit() override;

  // Called by the window backend when the drawable size changes (pixels);
  // sizes that are not positive are ignored with a warning.
  void SetScreenSize(int width, int height);
  // Called by the window backend; a density that is not positive is ignored.
  void SetDpi(float dpi);
  void ApplyProfile(const DeviceProfile& profile);
  // Replaces the link opener; nullptr restores the default, which only logs
  // "would open <url>" and reports success.
  void SetLinkOpener(LinkOpener opener);
  // Replaces the quit handler; nullptr restores the default, which only logs.
  void SetQuitHandler(QuitHandler handler);
  // There is no reachability probe on desktop: the value is whatever was set
  // here, true by default.
  void SetInternetReachable(bool reachable) { internetReachable_ = reachable; }

 private:
  std::string localeCode_;
  std::string packageId_;
  std::string deviceId_;
  DeviceProfile screen_;
  bool internetReachable_ = true;
  LinkOpener opener_;
  QuitHandler quit_;
};

// The stand-in Services answers with until the application installs the
// real device: a desktop with the default profile whose player speaks
// English. Links are checked like the real device's and otherwise dropped;
// quitting is ignored.
class NullDevice final : public Device {
 public:
  std::string SystemLanguage() const override { return "English"; }
  std::string LocaleCode() const override { return "en_US"; }
  int ScreenWidth() const override { return DeviceProfile{}.width; }
  int ScreenHeight() const override { return DeviceProfile{}.height; }
  float Dpi() const override { return DeviceProfile{}.dpi; }
  bool InternetReachable() const override { return true; }
  PlatformKind Platform() const override { return PlatformKind::Desktop; }
  std::string OsName() const override { return "Linux"; }
  std::string PackageId() const override { return DesktopDeviceOptions{}.packageId; }
  std::string DeviceId() const override { return {}; }
  bool OpenLink(std::string_view url) override { return CheckLink(url, "device"); }
  void Quit() override {}
};

}  // namespace eng
