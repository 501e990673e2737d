// Screen metrics: how big the screen is, whether the device counts as a
// tablet, and the sizes every scene derives from that.
//
// The game runs on phones and tablets of any size and density. The
// application controller's object carries one GUIParameters; it measures
// the screen once, when it is created, and the rest of the game
// reads the values from it instead of measuring again: the height of the
// in-scene button panel, the factor from the panel artwork's design units to
// pixels (ASPECT), the rows of the task word panel, the zoom limit of scenes
// and the text sizes. A change of orientation, window size or density
// measures again (MeasureAgainIfChanged, every frame and whenever a panel
// resizer asks), so panels laid out after it fit the new screen; Recheck()
// keeps a desktop window from shrinking below 640 x 480.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/gfx/image.h"
#include "game/core/interfaces.h"

namespace game {

// Font sizes (points) and the default font and colour of the game's texts.
// Phones and tablets differ only in WordsTextSize and the two dialog button
// sizes.
struct TextParameters {
  std::string DefaultFont;  // packaged font resource path
  eng::Color DefaultTextColor{0, 0, 0, 0};
  int ScopeSize = 0;            // the preview-hint counter
  int WordsTextSize = 0;        // task words on the word panel
  int TaskPanelTextSize = 0;    // other text of the task panel
  int DownMessageTextSize = 0;
  int HintTimerSize = 0;        // the hint button's recharge timer
  int HolderScoreSize = 0;
  int HolderMultiSize = 0;
  int DialogOkTextSize = 0;
  int DialogCancelTextSize = 0;
  int DialogStr1Size = 0;
  int DialogStr2Size = 0;
  int FirstScreenTextSize = 0;

  // Fill every field with the phone values.
  void initForPhones();
  // Fill every field with the tablet values.
  void initForTablets();
};

// Fixed speeds of menus and puzzle tiles.
struct Timings {
  float MenuSpeed = 2000;
  // Degrees added to a turning puzzle tile's rotation at each step.
  float PuzzleRotationAngleSpeed = 6;
};

// The window the game runs in, on platforms that have one. The window-size
// guard and the two window-mode operations act through it; without one
// (phones, headless runs, until a platform window implements this) the game
// counts as running full screen and those operations do nothing.
class WindowModeApi {
 public:
  virtual ~WindowModeApi() = default;
  virtual bool IsFullScreen() const = 0;
  // The window's size in pixels.
  virtual eng::PixelSize WindowSize() const = 0;
  // The display's current mode, in pixels.
  virtual eng::PixelSize CurrentResolution() const = 0;
  // The display's full-screen modes, smallest first.
  virtual std::vector<eng::PixelSize> Resolutions() const = 0;
  // Switches to `width` x `height` pixels, full screen or in a window.
  virtual void SetResolution(int width, int height, bool fullScreen) = 0;
};

class GUIParameters : public eng::Component, public ScreenMetricsApi {
  HA_COMPONENT(GUIParameters)
 public:
  // Screen diagonal in inches from which the device is a tablet (inclusive).
  static constexpr float TABLET_MIN_DIAGONAL = 5.5f;
  // Screen heights in pixels for which the two panel heights were drawn.
  static constexpr float TABLET_DESIGNED_HEIGHT = 768;
  static constexpr float PHONE_DESIGNED_HEIGHT = 320;

  // Zoom limits of scenes; MaxZoom becomes 2 on tablets and 3 on phones at set-up.
  static inline float MinZoom = 1;
  static inline float MaxZoom = 2;

  // ---- set in the scene
  // Size of the button panel's artwork in its own design units.
  eng::Vec2 GuiNativeSize{0, 0};
  // Panel height in pixels at TABLET_DESIGNED_HEIGHT and PHONE_DESIGNED_HEIGHT.
  float TabletGUIHeight = 143;
  float PhoneGUIHeight = 67;
  // Initial zoom of a scene's picture on phones.
  float PhoneLevelInitScale = kDefaultPhoneInitialZoom;

  // ---- held records
  TextParameters TextParams;
  ::game::Timings Timings;

  static void DeclareFields(eng::FieldList<GUIParameters>& f);

  // The window the guard acts on; nullptr (the default) for none. Not owned.
  static void SetWindow(WindowModeApi* window);
  static WindowModeApi* window();

  // ---- measured at set-up
  // Density in dots per inch, the same on both axes.
  float DPI() const { return dpi_; }
  // Screen size in pixels.
  float ScreenWidth() const { return screenWidth_; }
  float ScreenHeight() const { return screenHeight_; }
  float ScreenWidthInInchs() const { return widthInches_; }
  float ScreenHeightInInchs() const { return heightInches_; }
  float ScreenDiagonalInInchs() const { return diagonalInches_; }
  bool IsTablet() const override { return isTablet_; }
  // PhoneLevelInitScale.
  float PhoneInitialZoom() const override { return PhoneLevelInitScale; }
  std::optional<eng::Color> DefaultTextColor() const override { return TextParams.DefaultTextColor; }
  // Task rows the word panel allows: 2 on tablets, 1 on phones.
  unsigned int StringsCount() const { return stringsCount_; }
  // Height of the in-scene button panel in pixels.
  float MainPanelHeight() const { return mainPanelHeight_; }
  // Pixels per design unit of the panel artwork.
  float ASPECT() const { return aspect_; }

  // Measures the screen and derives every value; runs when the component is created.
  void InitGUIParameters();
  // Measures again when the device's screen size or density differs from
  // the last measure; true if it did.
  bool MeasureAgainIfChanged();
  // The window-size guard: a window (not full screen) narrower than 640 or
  // lower than 480 pixels grows to at least that. Runs every frame; asks the
  // window each time, so a switch between window and full screen counts.
  void Recheck() override;
  // Recompute MainPanelHeight and ASPECT from the measured values.
  void CalculateMainPanelHeight();
  void CalculateASPECT();
  // Switches to the display's largest full-screen mode (once, unless the
  // screen differs from it).
  void AdjustFullScreenMode();
  // Chooses a window size that fits the display's current mode.
  void AdjustWindowedMode();
  // Whether AdjustFullScreenMode has switched the screen since creation.
  bool isFullScreenAdjusted() const { return isFullScreenAdjusted_; }

  // A multi-line description for the debug log.
  std::string ToString() const;
  // The dump shows the derived values: "mainPanelHeight", "aspect", "isTablet", "dpi".
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // The panel height for the measured screen with the scene's heights.
  float PanelHeightFor() const;
  float AspectFor() const;

  bool isFirstCheck_ = true;
  bool isFullScreenAdjusted_ = false;
  float dpi_ = 0;
  float screenWidth_ = 0, screenHeight_ = 0;
  float widthInches_ = 0, heightInches_ = 0, diagonalInches_ = 0;
  bool isTablet_ = false;
  unsigned int stringsCount_ = 1;
  float mainPanelHeight_ = 0;
  float aspect_ = 0;
};

}  // namespace game
