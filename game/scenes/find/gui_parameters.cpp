/*
 * Measures the screen in pixels and inches, sorts it as tablet or phone by its diagonal, and
 * derives text sizes, the zoom limit, the panel height and the artwork scale from that. Awake
 * measures once; Update compares the device's figures with the stored ones and measures again only
 * after a change. The window functions work through one shared window object and do nothing while
 * none is set.
 */
#include "game/scenes/find/gui_parameters.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/services/device.h"
#include "engine/services/services.h"

namespace game {
namespace {

// Shared by all instances and not owned here: whoever sets it must keep it alive until it is
// replaced or set to null.
WindowModeApi* gWindow = nullptr;

// The smallest window the game keeps.
constexpr int kMinWindowWidth = 640;
constexpr int kMinWindowHeight = 480;

// Used when the device reports no usable density.
constexpr float kFallbackDpi = 96;

std::string OwnerName(const eng::Component& c) {
  return c.gameObject() ? c.gameObject()->Path() : std::string("(no object)");
}

}  // namespace

void TextParameters::initForPhones() {
  DefaultFont = "Fonts/NotoSans-Regular";
  DefaultTextColor = eng::Color{1, 1, 224.0f / 255.0f, 1};
  ScopeSize = 20;
  WordsTextSize = 32;  // 2.5 mm on a 320 dpi phone, the smallest a player reads at arm's length
  TaskPanelTextSize = 20;
  DownMessageTextSize = 30;
  HintTimerSize = 24;
  HolderScoreSize = 18;
  HolderMultiSize = 16;
  DialogOkTextSize = 18;
  DialogCancelTextSize = 18;
  DialogStr1Size = 18;
  DialogStr2Size = 18;
  FirstScreenTextSize = 16;
}

// Starts from the phone values, so a size not overridden below is the same on both kinds of
// device.
void TextParameters::initForTablets() {
  initForPhones();
  WordsTextSize = 20;
  DialogOkTextSize = 20;
  DialogCancelTextSize = 20;
}

// A change to these values after Awake takes effect only at the next measurement, since Update
// watches just the screen size and density.
void GUIParameters::DeclareFields(eng::FieldList<GUIParameters>& f) {
  f.Add("GuiNativeSize", &GUIParameters::GuiNativeSize)
      .Add("TabletGUIHeight", &GUIParameters::TabletGUIHeight)
      .Add("PhoneGUIHeight", &GUIParameters::PhoneGUIHeight)
      .Add("PhoneLevelInitScale", &GUIParameters::PhoneLevelInitScale);
}

void GUIParameters::SetWindow(WindowModeApi* window) { gWindow = window; }
WindowModeApi* GUIParameters::window() { return gWindow; }

void GUIParameters::Awake() {
  isFirstCheck_ = true;
  isFullScreenAdjusted_ = false;
  InitGUIParameters();
}

// Measuring comes first, so a resize made by Recheck is picked up by a later Update.
void GUIParameters::Update() {
  MeasureAgainIfChanged();
  Recheck();
}

bool GUIParameters::MeasureAgainIfChanged() {
  const eng::Device& device = eng::Services::device();
  // The same fallback as in InitGUIParameters: a device reporting 0 then compares as 96 with the
  // stored 96, instead of being measured, with a warning, on every Update.
  const float dpi = device.Dpi() > 0 ? device.Dpi() : kFallbackDpi;
  if (static_cast<float>(device.ScreenWidth()) == screenWidth_ &&
      static_cast<float>(device.ScreenHeight()) == screenHeight_ && dpi == dpi_)
    return false;
  InitGUIParameters();
  return true;
}

void GUIParameters::InitGUIParameters() {
  // On Android the density came from the display metrics through the
  // platform bridge, as the mean of the horizontal and vertical densities.
  // Here the device service answers: on the desktop that is the --device
  // profile's density or the display's own, one value for both axes.
  const eng::Device& device = eng::Services::device();
  dpi_ = device.Dpi();
  // Written as a negation so that a NaN density also takes the fallback.
  if (!(dpi_ > 0)) {
    eng::LogWarning("GUIParameters on '{}': the device reports a density of {} dpi; measuring with {}",
                    OwnerName(*this), dpi_, kFallbackDpi);
    dpi_ = kFallbackDpi;
  }
  screenWidth_ = static_cast<float>(device.ScreenWidth());
  screenHeight_ = static_cast<float>(device.ScreenHeight());
  widthInches_ = screenWidth_ / dpi_;
  heightInches_ = screenHeight_ / dpi_;
  // For example, 1920 x 1080 at 320 dpi is 6 x 3.375 inches, a diagonal of about 6.9.
  diagonalInches_ = std::sqrt(widthInches_ * widthInches_ + heightInches_ * heightInches_);

  // Both start again from their defaults, so nothing stays behind when the device class changes;
  // values set on them at run time are lost too.
  Timings = ::game::Timings{};
  TextParams = TextParameters{};
  isTablet_ = diagonalInches_ >= TABLET_MIN_DIAGONAL;
  if (isTablet_) {
    stringsCount_ = 2;
    MaxZoom = 2;
    TextParams.initForTablets();
  } else {
    stringsCount_ = 1;
    MaxZoom = 3;
    TextParams.initForPhones();
  }
  // The height goes first because AspectFor divides the stored mainPanelHeight_.
  mainPanelHeight_ = PanelHeightFor();
  aspect_ = AspectFor();
  eng::LogDebug("LUMO GUIParameters : InitGUIParameters \n{}", ToString());
}

float GUIParameters::PanelHeightFor() const {
  // Multiply first, then divide, so whole-pixel results stay whole.
  if (isTablet_) return screenHeight_ * TabletGUIHeight / TABLET_DESIGNED_HEIGHT;
  return screenHeight_ * PhoneGUIHeight / PHONE_DESIGNED_HEIGHT;
}

// Screen pixels per unit of artwork height: a panel 200 pixels high for artwork 100 high gives 2.
float GUIParameters::AspectFor() const {
  // Without the artwork's height the factor would be infinite; sizing the
  // artwork one pixel per design unit keeps the panel visible.
  if (!(GuiNativeSize.y > 0)) {
    eng::LogWarning("GUIParameters on '{}': GuiNativeSize {} {} has no height; ASPECT is 1", OwnerName(*this),
                    GuiNativeSize.x, GuiNativeSize.y);
    return 1;
  }
  return mainPanelHeight_ / GuiNativeSize.y;
}

void GUIParameters::CalculateMainPanelHeight() { mainPanelHeight_ = PanelHeightFor(); }

// Uses the stored panel height, so after a change to it call CalculateMainPanelHeight first.
void GUIParameters::CalculateASPECT() { aspect_ = AspectFor(); }

void GUIParameters::Recheck() {
  WindowModeApi* w = gWindow;
  if (!w || w->IsFullScreen()) return;
  const eng::PixelSize size = w->WindowSize();
  // Only the short side grows: 500 x 700 becomes 640 x 700.
  if (size.width < kMinWindowWidth || size.height < kMinWindowHeight)
    w->SetResolution(std::max(size.width, kMinWindowWidth), std::max(size.height, kMinWindowHeight), false);
}

void GUIParameters::AdjustFullScreenMode() {
  WindowModeApi* w = gWindow;
  if (!w) return;
  const std::vector<eng::PixelSize> modes = w->Resolutions();
  if (modes.empty()) return;
  const eng::PixelSize largest = modes.back();
  // The first call after Awake switches even when the window already has this size; later calls
  // then return here.
  if (w->WindowSize() == largest && !isFirstCheck_) return;
  isFullScreenAdjusted_ = true;
  eng::LogDebug("KESTRIM: AdjustFullScreenMode {} : {}", largest.width, largest.height);
  w->SetResolution(largest.width, largest.height, true);
  isFirstCheck_ = false;
}

void GUIParameters::AdjustWindowedMode() {
  WindowModeApi* w = gWindow;
  if (!w) return;
  const eng::PixelSize mode = w->CurrentResolution();
  eng::PixelSize size{480, 640};
  // The first match wins: 1920 x 1080 misses the 1100 height and gets 1080 x 800, as does 1440 x
  // 1200, which is too narrow.
  if (mode.height >= 1100 && mode.width >= 1500)
    size = {1350, 1000};
  else if (mode.height >= 900)
    size = {1080, 800};
  else if (mode.height >= 800)
    size = {1024, 768};
  w->SetResolution(size.width, size.height, false);
}

std::string GUIParameters::ToString() const {
  return fmt::format(
      "GUIParameters:\nDPI: {}\nW+H: ({}:{})\nW {} inches\nH {} inches\nDiagonal {} inches\nIsTablet: {}\n"
      "MainPanelHeight: {}\nASPECT: {}\n",
      dpi_, screenWidth_, screenHeight_, widthInches_, heightInches_, diagonalInches_, isTablet_, mainPanelHeight_,
      aspect_);
}

// The density written is the one in use, so 96 when the fallback applied.
void GUIParameters::Describe(nlohmann::json& entry) const {
  entry["mainPanelHeight"] = mainPanelHeight_;
  entry["aspect"] = aspect_;
  entry["isTablet"] = isTablet_;
  entry["dpi"] = dpi_;
}

}  // namespace game
