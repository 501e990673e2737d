// The components that fit parts of the screen to the device, and fit them
// again whenever the screen changes (a rotation, a desktop window resized):
// the in-scene button panel's set-up, the pop-up menu's place, the
// letterbox bars of the story screens, the score dialog and a score holder.
//
// Most of the HUD follows the screen by its anchors and its canvas scaler;
// these components do what anchors cannot: they re-run the set-ups that
// measured the old screen (the task word panel, the find controllers'
// first call), keep the pop-up menu hanging from the panel's middle, keep
// dialogs inside the screen on very wide or very small windows, and shrink
// the story's bars away when the story ends. Sizes come from the screen
// metrics (GUIParameters) on the application controller's object; without
// them (a scene tried on its own) each falls back on its own rectangles.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
}

namespace game {

class GUIParameters;

// The screen as the resizers compare it: pixels and dots per inch.
struct ScreenShape {
  float width = 0, height = 0, dpi = 0;
  bool operator==(const ScreenShape&) const = default;
  static ScreenShape Current();
};

// Scales `dialog`, stretched over its parent with its dimmed backdrop, so
// that its content `panel` takes at most kMostShare of the parent's width
// and height (never more than its own size); the dialog's rectangle grows
// to match, so the backdrop still covers the parent. The content's own
// scale, which its grow-in animates, is left alone. Returns the scale.
float FitDialogOnScreen(eng::GameObject& dialog, const eng::GameObject& panel);
inline constexpr float kMostShare = 0.96f;

// On the in-scene button panel ("GuiPanel"): when the scene starts, and
// again whenever the screen's size or density changes, sets up the task
// word panel afresh (its size, and the task on it re-placed), gives the
// scene's find controller its first call (a repeated call only re-places
// the task: the controller guards itself) and shows the hint button unless
// the scene is one without hints (AppController::HideHintList).
class GUIPanelResizer : public eng::Component {
  HA_COMPONENT(GUIPanelResizer)
 public:
  // Scene fields "HintButton", "ScopeButton" (may be absent), "TextPanel".
  static void DeclareFields(eng::FieldList<GUIPanelResizer>& f);

  eng::Ref<eng::GameObject> HintButton;
  eng::Ref<eng::GameObject> ScopeButton;
  eng::Ref<eng::GameObject> TextPanel;
  // The screen at the last set-up.
  ScreenShape screen;

  void InitGUIPanelResizer();
  // Runs the set-up again when the screen changed since the last one; true if it did.
  bool Recheck();

 protected:
  void Start() override { InitGUIPanelResizer(); }
  void Update() override { Recheck(); }
};

// On the pop-up menu's holder: hangs the menu from the middle of the
// button panel (the holder's bottom at half the panel's height), and again
// after every screen change. With a background `Panel` whose image has a
// picture, the panel is sized to the metrics' ASPECT times the picture and
// the three buttons placed from their coordinates in that picture; without
// one the buttons keep their anchored layout.
class PopupMenuPanelResizer : public eng::Component {
  HA_COMPONENT(PopupMenuPanelResizer)
 public:
  // Scene fields "initOnStart", "Panel", "MapButton", "TimeJumpButton",
  // "HandButton" and the three "NativeCoords..." of the buttons.
  static void DeclareFields(eng::FieldList<PopupMenuPanelResizer>& f);

  bool initOnStart = false;
  eng::Ref<eng::GameObject> Panel;
  eng::Ref<eng::GameObject> MapButton, TimeJumpButton, HandButton;
  eng::Vec2 NativeCoordsMapButton, NativeCoordsTimeJumpButton, NativeCoordsHandButton;
  // The background picture's size in pixels (0 0 without one).
  eng::Vec2 PanelNativeSize;

  // Places the menu for the current screen. The button panel calls it when
  // it starts (or the resizer itself with initOnStart).
  void InitPopupMenuPanelResizer();
  // Where the holder stands after the last placing: world pixels, y up.
  eng::Vec3 placed() const { return placed_; }
  // Whether it has placed the holder since the scene started.
  bool hasPlaced() const { return hasPlaced_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  ScreenShape screen_;
  eng::Vec3 placed_;
  bool hasPlaced_ = false;
};

// On a story screen's "AnimationPanel": while the story plays, the bars in
// `borders` fill the space above and below the panel and taps on the
// scene are not counted; when the story screen controller beside it reports
// the story ended, the bars shrink at kShrinkSpeed pixels a second and then
// the panel's parent is hidden and taps count again. The bars follow a
// screen change while they stand.
class BorderResiser : public eng::Component {
  HA_COMPONENT(BorderResiser)
 public:
  // Scene field "borders": the letterbox bars (rectangles stretched across).
  static void DeclareFields(eng::FieldList<BorderResiser>& f);

  static constexpr float kShrinkSpeed = 100;

  std::vector<eng::Ref<eng::GameObject>> borders;
  // The close has not started yet.
  bool check = true;
  // The bars' height, the parent's layout units.
  float size = 0;

 protected:
  void Start() override;
  void Update() override;

 private:
  eng::Routine SetUp();
  eng::Routine Close();
  // The bars' height that fills the parent above and below the panel.
  float FillingSize() const;
  void SizeBorders();

  eng::RoutineHandle routine_;
  bool standing_ = false;  // set up and not yet closing
  ScreenShape screen_;
};

// On the score dialog: keeps its `Panel` whole on the screen
// (FitDialogOnScreen) when it is created and after every screen change;
// the prompt `ScoreMessage` starts hidden (the score dialog shows it when
// there are items not yet asked for).
class EndScreenResiser : public eng::Component {
  HA_COMPONENT(EndScreenResiser)
 public:
  // Scene fields "Panel", "InterfaceGO", "Stars", "Score", "ScoreMessage",
  // "ButtonReplay", "ButtonNext", "ButtonMenu".
  static void DeclareFields(eng::FieldList<EndScreenResiser>& f);

  eng::Ref<eng::GameObject> Panel, InterfaceGO, Stars, Score, ScoreMessage;
  eng::Ref<eng::GameObject> ButtonReplay, ButtonNext, ButtonMenu;

  // Fits the panel to the screen: the dialog's scale 1, or less to fit.
  void ResizeDialog();

 protected:
  void Awake() override;
  void Update() override;

 private:
  ScreenShape screen_;
};

// A score holder in the top right corner: its size follows the screen's
// height (BaseSize at TABLET_DESIGNED_HEIGHT), its score text above, its
// multiplier at the right and the multiplier's timer bar beside it. Shown
// only in the scenes listed in kShownIn; elsewhere it is hidden at start.
class HolderResizer : public eng::Component {
  HA_COMPONENT(HolderResizer)
 public:
  // Scene fields "Score", "Multi", "TimerBar".
  static void DeclareFields(eng::FieldList<HolderResizer>& f);

  static inline std::vector<std::string> kShownIn{"fuse02"};

  eng::Ref<eng::Text> Score;
  eng::Ref<eng::Text> Multi;
  eng::Ref<eng::GameObject> TimerBar;
  eng::Vec2 BaseSize{200, 40};
  float MultiBaseHeight = 5;
  // BaseSize for the screen of the last adjustment, in screen pixels.
  eng::Vec2 RealSize;
  float ScreenWidth = 0, ScreenHeight = 0;

  void HolderAdjustment();

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
