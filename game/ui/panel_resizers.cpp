/*
 * Lays out parts of the interface for the current screen and does so again when that screen
 * changes. Each resizer remembers the screen of its last layout and compares it in Update, so the
 * full work runs only after a change. Sizes come from GUIParameters where one is found, otherwise
 * from the rectangles themselves. The story bars have a second phase: one routine sets them up,
 * Update waits for the story's end, and another routine shrinks them and hides their parent.
 */
#include "game/ui/panel_resizers.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/find/game_logic_find_pair.h"
#include "game/scenes/find/gui_helper.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/scenes/find/text_panel_worker.h"
#include "game/story/load_scene_animation_controller.h"

namespace game {
namespace {

// The screen metrics on the application controller's object, measured for
// the current screen; nullptr in a scene tried on its own.
const GUIParameters* Metrics(const eng::World& world) {
  GUIParameters* metrics = world.FindObjectOfType<GUIParameters>(true);
  if (metrics) metrics->MeasureAgainIfChanged();
  return metrics;
}

std::string ActiveSceneName(eng::World& world) { return world.scenes().activeSceneName(); }

// Share of the screen's height the open pop-up menu may reach up to: the
// scene clock keeps the rest.
constexpr float kMenuTopShare = 0.9f;

}  // namespace

// The density takes part in the comparison, so a change of dpi alone, with the same pixel size,
// also makes two shapes unequal and brings on a new layout.
ScreenShape ScreenShape::Current() {
  return {static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height()), eng::Screen::dpi()};
}

// ------------------------------------------------------- GUIPanelResizer

void GUIPanelResizer::DeclareFields(eng::FieldList<GUIPanelResizer>& f) {
  f.Add("HintButton", &GUIPanelResizer::HintButton)
      .Add("ScopeButton", &GUIPanelResizer::ScopeButton)
      .Add("TextPanel", &GUIPanelResizer::TextPanel);
}

// Runs at Start and again from Recheck, so every step here has to bear being repeated on a scene
// that is already set up.
void GUIPanelResizer::InitGUIPanelResizer() {
  // Recheck compares against this value; were it not stored, the set-up would run again on every
  // frame.
  screen = ScreenShape::Current();
  Metrics(*world());  // the task panel reads its text sizes from them
  // The counters' font sizes stay the scene's: the metrics' point sizes
  // were drawn for a panel a third smaller and would fall below what a
  // finger's distance can read on a phone.
  if (eng::GameObject* panel = TextPanel.get()) {
    if (auto* words = panel->GetComponent<TextPanelWorker>()) {
      words->initTextPanelWorker();
      words->ArrangeWords();
    } else {
      eng::LogDebug("LUMO GUIPanelResizer : '{}' has no TextPanelWorker", panel->Path());
    }
  }
  // The pair controller is called only where no GameLogicFind instance exists, so one of the two
  // at most gets the call.
  if (GameLogicFind* find = GameLogicFind::Instance())
    find->InitGameLogicFind();
  else if (GameLogicFindPair* pair = GameLogicFindPair::Instance())
    pair->InitGameLogicFind();
  if (eng::GameObject* hint = HintButton.get()) {
    const std::string scene = ActiveSceneName(*world());
    const auto& hidden = AppController::HideHintList;
    // std::find gives end() for a name that is not on the list, so the button is active exactly in
    // scenes that are not listed. The state is set both ways, which means a repeated set-up
    // overrides whatever the button was before.
    hint->SetActive(std::find(hidden.begin(), hidden.end(), scene) == hidden.end());
  }
}

// InitGUIPanelResizer stores the new shape itself, so a second call on an unchanged screen returns
// false.
bool GUIPanelResizer::Recheck() {
  if (ScreenShape::Current() == screen) return false;
  InitGUIPanelResizer();
  return true;
}

// ------------------------------------------------- PopupMenuPanelResizer

void PopupMenuPanelResizer::DeclareFields(eng::FieldList<PopupMenuPanelResizer>& f) {
  f.Add("initOnStart", &PopupMenuPanelResizer::initOnStart)
      .Add("Panel", &PopupMenuPanelResizer::Panel)
      .Add("MapButton", &PopupMenuPanelResizer::MapButton)
      .Add("TimeJumpButton", &PopupMenuPanelResizer::TimeJumpButton)
      .Add("HandButton", &PopupMenuPanelResizer::HandButton)
      .Add("NativeCoordsMapButton", &PopupMenuPanelResizer::NativeCoordsMapButton)
      .Add("NativeCoordsTimeJumpButton", &PopupMenuPanelResizer::NativeCoordsTimeJumpButton)
      .Add("NativeCoordsHandButton", &PopupMenuPanelResizer::NativeCoordsHandButton);
}

void PopupMenuPanelResizer::Start() {
  // With initOnStart off nothing is placed here, and Update stays idle as well until the first
  // outside call sets hasPlaced_.
  if (initOnStart) InitPopupMenuPanelResizer();
}

void PopupMenuPanelResizer::Update() {
  if (hasPlaced_ && ScreenShape::Current() != screen_) InitPopupMenuPanelResizer();
}

// The order matters: the holder gets its size first, its place is worked out from that size, and
// the room left for the menu from that place.
void PopupMenuPanelResizer::InitPopupMenuPanelResizer() {
  eng::LogDebug("LUMO PopupMenuPanelResizer : InitPopupMenuPanelResizer started");
  screen_ = ScreenShape::Current();
  const GUIParameters* metrics = Metrics(*world());
  eng::RectTransform& own = rect();

  // A drawn background: the panel at ASPECT times its picture, the buttons
  // at their places in it.
  const eng::UiImage* image = Panel ? Panel->GetComponent<eng::UiImage>() : nullptr;
  // All three are needed: without a picture or metrics the holder keeps its own size, and the
  // buttons are left where they stand.
  if (image && image->sprite() && metrics) {
    const eng::Vec2 native = image->sprite()->size();
    // With ASPECT at 2, a picture of 300 by 200 gives a panel of 600 by 400.
    const eng::Vec2 size = native * metrics->ASPECT();
    Panel->rect().SetSize(size);
    Panel->rect().SetLocalPosition({0, 0, own.position().z});
    // The holder takes the panel's size because the placing below reckons with the holder's own
    // height.
    own.SetSize(size);
    PanelNativeSize = native;
    GUIHelper::ResizeComponent(MapButton.get(), NativeCoordsMapButton, PanelNativeSize, metrics);
    GUIHelper::ResizeComponent(TimeJumpButton.get(), NativeCoordsTimeJumpButton, PanelNativeSize, metrics);
    GUIHelper::ResizeComponent(HandButton.get(), NativeCoordsHandButton, PanelNativeSize, metrics);
  }

  // Hang from the panel's middle: the metrics' panel, or the drawn one
  // where that is higher (a very wide window draws the scene's panel
  // taller than the metrics reckon, and the menu's lowest entry would
  // stand behind it).
  float panelHeight = metrics ? metrics->MainPanelHeight() : 0;
  // The size is in the panel's layout units; lossyScale turns it into the units of the holder's
  // position, so the two heights can be compared.
  if (eng::GameObject* panel = world()->Find("GuiPanel"))
    panelHeight = std::max(panelHeight, panel->rect().size().y * panel->rect().lossyScale().y);
  const eng::Vec3 at = own.position();
  // An earlier run may have left the holder shrunk. lossyScale includes that factor, so without
  // this reset the new place and the menu's height would be measured small and the fit would come
  // out wrong.
  own.SetLocalScale({1, 1, 1});
  own.SetPosition({at.x, panelHeight * 0.5f - own.size().y * own.lossyScale().y, at.z});

  // A menu taller than the room above that (a very wide or very small
  // window) is scaled down to keep its top entry on the screen.
  float menuHeight = 0;
  // Takes the tallest child, not the sum of them, at its size on the screen.
  for (size_t i = 0; i < gameObject()->childCount(); ++i)
    if (const eng::GameObject* child = gameObject()->GetChild(i))
      menuHeight = std::max(menuHeight, child->rect().size().y * child->rect().lossyScale().y);
  // On a screen 1000 high with the holder at y 100, the room is 900 - 100 = 800; a menu 1000 high
  // is then scaled by 0.8.
  const float room = screen_.height * kMenuTopShare - own.position().y;
  if (menuHeight > 0 && room < menuHeight) {
    // The room can be zero or negative when the holder stands above the limit; taking at least 1
    // keeps the scale positive, so the menu is neither flattened nor mirrored.
    const float f = std::max(room, 1.0f) / menuHeight;
    own.SetLocalScale({f, f, 1});
  }
  placed_ = own.position();
  // From here on Update follows screen changes.
  hasPlaced_ = true;
  eng::LogDebug("LUMO PopupMenuPanelResizer : InitPopupMenuPanelResizer finished");
}

// --------------------------------------------------------- BorderResiser

void BorderResiser::DeclareFields(eng::FieldList<BorderResiser>& f) { f.Add("borders", &BorderResiser::borders); }

void BorderResiser::Start() {
  // Holds until Close has shrunk the bars to nothing and lifts it.
  AppController::IgnoreClicking(true);
  routine_ = StartRoutine(SetUp());
}

// Half the height the panel leaves free in its parent: a parent of 1000 and a panel of 800 give
// bars of 100 each. A panel taller than its parent gives 0, and so does a missing parent, since
// the panel is then compared with itself.
float BorderResiser::FillingSize() const {
  const eng::RectTransform* parent = rect().parent();
  const float parentHeight = parent ? parent->size().y : rect().size().y;
  return std::max(0.0f, (parentHeight - rect().size().y) * 0.5f);
}

void BorderResiser::SizeBorders() {
  // The bars are stretched across, so a width delta of 0 keeps them as wide as their parent and
  // only the height changes. Empty entries are skipped.
  for (const auto& border : borders)
    if (eng::GameObject* bar = border.get()) bar->rect().SetSizeDelta({0, size});
}

eng::Routine BorderResiser::SetUp() {
  // The rectangles are read one frame after Start, not during it, so changes made to them in the
  // meantime are counted.
  co_await eng::NextFrame();
  size = FillingSize();
  SizeBorders();
  screen_ = ScreenShape::Current();
  // Set last, so Update does not resize the bars before they have been measured once.
  standing_ = true;
}

void BorderResiser::Update() {
  if (standing_ && ScreenShape::Current() != screen_) {
    screen_ = ScreenShape::Current();
    size = FillingSize();
    SizeBorders();
  }
  auto* story = gameObject()->GetComponent<LoadSceneAnimationController>();
  // check lets the close start only once, although isAnimationEnded may stay true for many frames.
  if (check && story && story->isAnimationEnded) {
    check = false;
    // Otherwise a screen change during the close would set the bars back to their full height.
    standing_ = false;
    // The story may end before SetUp has passed its first frame; left running, SetUp would restore
    // the size and standing_ in the middle of the close.
    StopRoutine(routine_);
    routine_ = StartRoutine(Close());
  }
}

eng::Routine BorderResiser::Close() {
  for (;;) {
    // Tested before shrinking, so bars that are already at 0 finish at once, without waiting a
    // frame.
    if (size <= 0) {
      AppController::IgnoreClicking(false);
      if (eng::GameObject* parent = gameObject()->parent()) parent->SetActive(false);
      co_return;
    }
    // Scaled by the frame's time, so the speed does not depend on the frame rate: bars of 120 take
    // about 1.2 seconds. The clamp makes the last step land on exactly 0.
    size = std::max(0.0f, size - kShrinkSpeed * eng::Time::deltaTime());
    SizeBorders();
    co_await eng::NextFrame();
  }
}

// ------------------------------------------------------ EndScreenResiser

void EndScreenResiser::DeclareFields(eng::FieldList<EndScreenResiser>& f) {
  f.Add("Panel", &EndScreenResiser::Panel)
      .Add("InterfaceGO", &EndScreenResiser::InterfaceGO)
      .Add("Stars", &EndScreenResiser::Stars)
      .Add("Score", &EndScreenResiser::Score)
      .Add("ScoreMessage", &EndScreenResiser::ScoreMessage)
      .Add("ButtonReplay", &EndScreenResiser::ButtonReplay)
      .Add("ButtonNext", &EndScreenResiser::ButtonNext)
      .Add("ButtonMenu", &EndScreenResiser::ButtonMenu);
}

void EndScreenResiser::Awake() {
  if (eng::GameObject* message = ScoreMessage.get()) message->SetActive(false);
  ResizeDialog();
}

void EndScreenResiser::Update() {
  if (ScreenShape::Current() != screen_) ResizeDialog();
}

void EndScreenResiser::ResizeDialog() {
  // Stored even when there is no Panel, so Update does not come back here on every frame.
  screen_ = ScreenShape::Current();
  if (eng::GameObject* panel = Panel.get()) FitDialogOnScreen(*gameObject(), *panel);
}

// Without a parent there is nothing to fit into: the dialog is left untouched and the scale is
// reported as 1.
float FitDialogOnScreen(eng::GameObject& dialog, const eng::GameObject& panel) {
  const eng::RectTransform* parent = dialog.rect().parent();
  if (!parent) return 1;
  // The dialog stretches over its parent; at scale f it must be 1/f as big
  // to cover the same screen.
  const eng::Vec2 room = parent->size();
  const eng::Vec2 need = panel.rect().size();
  // Starting at 1 means the dialog is only ever shrunk. For a parent of 1000 by 500 and a panel of
  // 800 by 600, the width allows 1.2 and the height 0.8, so f is 0.8. A side of zero length is
  // passed over, which avoids dividing by it.
  float f = 1;
  if (need.x > 0) f = std::min(f, kMostShare * room.x / need.x);
  if (need.y > 0) f = std::min(f, kMostShare * room.y / need.y);
  // A parent with no size yet would give 0, and 1 / f below would divide by it.
  f = std::max(f, 0.01f);
  if (dialog.rect().localScale() != eng::Vec3(f, f, 1)) dialog.rect().SetLocalScale({f, f, 1});
  // sizeDelta is added to the parent's size on a stretched rectangle. At f 0.8 a parent of 1000 by
  // 500 gives 250 by 125; the dialog is then 1250 by 625, which the scale brings back to 1000 by
  // 500.
  const eng::Vec2 grown = room * (1 / f) - room;
  if (dialog.rect().sizeDelta() != grown) dialog.rect().SetSizeDelta(grown);
  return f;
}

// --------------------------------------------------------- HolderResizer

void HolderResizer::DeclareFields(eng::FieldList<HolderResizer>& f) {
  f.Add("Score", &HolderResizer::Score).Add("Multi", &HolderResizer::Multi).Add("TimerBar", &HolderResizer::TimerBar);
}

void HolderResizer::Start() {
  // Comes before the texts are emptied below, because the adjustment puts back whatever strings it
  // found.
  HolderAdjustment();
  const std::string scene = ActiveSceneName(*world());
  const bool shown = std::find(kShownIn.begin(), kShownIn.end(), scene) != kShownIn.end();
  eng::LogDebug("LUMO HolderResizer : SetActive({})", shown);
  gameObject()->SetActive(shown);
  if (Score) Score->SetText("");
  if (Multi) Multi->SetText("");
}

void HolderResizer::Update() {
  // The stored sizes start at 0. Density is left out because the layout below uses pixels only.
  if (static_cast<float>(eng::Screen::width()) != ScreenWidth ||
      static_cast<float>(eng::Screen::height()) != ScreenHeight)
    HolderAdjustment();
}

void HolderResizer::HolderAdjustment() {
  ScreenWidth = static_cast<float>(eng::Screen::width());
  ScreenHeight = static_cast<float>(eng::Screen::height());
  const float k = ScreenHeight / GUIParameters::TABLET_DESIGNED_HEIGHT;
  // On a screen twice the designed height k is 2, and a BaseSize of 200 by 40 becomes 400 by 80.
  RealSize = BaseSize * k;
  eng::RectTransform& own = rect();
  own.SetSize(RealSize);
  // Keeps one hundredth of the screen free: with a width of 2000 and a RealSize.x of 400, x is
  // 1980 - 400 = 1580.
  own.SetPosition({0.99f * ScreenWidth - RealSize.x, 0.99f * ScreenHeight - RealSize.y, own.position().z});

  // Each text is measured with the widest content it will show, then given
  // its own back.
  if (eng::Text* score = Score.get()) {
    const std::string kept = score->text();
    score->SetText("0");
    score->rect().SetSize({RealSize.x, score->preferredHeight()});
    score->SetText(kept);
    score->rect().SetLocalPosition({RealSize.x * 0.5f, RealSize.y * 0.66f, 0});
  }
  float multiX = 0;
  if (eng::Text* multi = Multi.get()) {
    const std::string kept = multi->text();
    multi->SetText("xXX");
    const float w = multi->preferredWidth(), h = multi->preferredHeight();
    multi->SetText(kept);
    multi->rect().SetSize({w, h});
    multi->rect().SetLocalPosition({RealSize.x * 0.99f - w, RealSize.y * 0.25f, 0});
    // The multiplier's left edge bounds the bar. With a RealSize.x of 400 and a text 60 wide it is
    // 396 - 60 = 336.
    multiX = multi->rect().localPosition().x;
  }
  if (eng::GameObject* bar = TimerBar.get()) {
    // The bar takes 95 percent of the space left of the multiplier, and its x is half of the rest:
    // for 336 that is 319.2 wide, starting at 8.4. Without a multiplier multiX is 0 and the bar
    // has no width.
    bar->rect().SetSize({0.95f * multiX, k * MultiBaseHeight});
    bar->rect().SetLocalPosition({(multiX - 0.95f * multiX) * 0.5f, RealSize.y * 0.25f, 0});
  }
}

}  // namespace game
