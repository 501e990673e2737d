// Text: user-interface elements that draw UTF-8 text in their rectangle.
//
// Lines are broken and measured in layout units (at `fontSize` pixels per
// em as if the canvas scale were 1), so wrapping, best fit, truncation and
// the preferred sizes do not change when the canvas zooms. The lines are
// then rasterised at the size they take on screen (the font size times the
// screen pixels a layout unit covers) and drawn one texture pixel a screen
// pixel, snapped to whole pixels, so text stays sharp under the zoomable
// canvas. Rasterised texts are cached by request in one TextRenderer shared
// by the whole game (SharedRenderer), made on first use over
// Resources::Current(). Its fallback chain (FallbackFonts) supplies the
// glyphs a text's own font lacks: Noto Sans has no Chinese or Japanese, so
// those characters come from Noto Sans CJK and a translated text never
// shows empty boxes.
//
// Alignment places the block of lines inside the rectangle and aligns the
// lines inside the block. With horizontalOverflow wrap, lines break at
// spaces to stay within the width; overflow keeps them whole and lets them
// run past the edges. verticalOverflow truncate drops the lines that do not
// fit the height entirely; overflow draws them all. bestFit ignores
// fontSize and takes the largest size from maxSize down to minSize at which
// the whole text fits the rectangle (minSize when none does; never less).
//
// Texts take taps like every graphic (raycastTarget defaults to true); turn
// it off on labels over buttons so that the button's own graphic is hit.
// An enabled Outline on the same object is baked into the texture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/ui/graphic.h"

namespace eng {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalOverflow { Wrap, Overflow };
enum class VerticalOverflow { Truncate, Overflow };

class Text : public Graphic {
  HA_COMPONENT(Text)
 public:
  std::string font = "Fonts/NotoSans-Regular";  // resource path
  int fontSize = 32;                            // pixels per em at canvas scale 1
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  bool bestFit = false;
  int minSize = 10, maxSize = 40;  // best-fit range, font sizes
  float lineSpacing = 1;           // multiplies the font's line distance

  static void DeclareFields(FieldList<Text>& f);

  // The game's text renderer over Resources::Current(), made on first use
  // and again when the current resource cache changes; null without one.
  static TextRenderer* SharedRenderer();
  // Drops the shared renderer and its cached textures (shutdown, tests).
  static void ResetSharedRenderer();
  // Font resource paths the shared renderer falls back on, in order.
  static std::vector<std::string> FallbackFonts();

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  // Width of the text without any limit, layout units, at fontSize.
  float preferredWidth() const;
  // Height of the text at fontSize: wrapped at the rectangle's current
  // width when horizontalOverflow is wrap, otherwise unconstrained.
  float preferredHeight() const;
  // The font size the text is laid out at: fontSize, or best fit's pick.
  int fontSizeUsed() const;
  // The lines as laid out in the rectangle, layout units (empty when the
  // font is missing or there is no resource cache).
  const TextLayout& layout() const;
  // Pixels per em of the last texture drawn (0 before any draw).
  int renderedPixelSize() const { return renderedPixelSize_; }

  void Draw(DrawContext& ctx) override;
  void Describe(nlohmann::json& entry) const override;

 private:
  struct LayoutKey {
    std::string text, font;
    int fontSize = 0, minSize = 0, maxSize = 0;
    bool bestFit = false;
    Vec2 size;
    HorizontalOverflow horizontal{};
    VerticalOverflow vertical{};
    TextAnchor alignment{};
    float lineSpacing = 0;
    bool operator==(const LayoutKey&) const = default;
  };
  struct RenderKey {
    uint64_t layoutSerial = 0;
    const void* textRenderer = nullptr;
    const void* renderer = nullptr;
    int pixelSize = 0, outlineWidth = 0;
    Color glyphs, outline;
    bool operator==(const RenderKey&) const = default;
  };

  // The unit-scale request at `size` for a rectangle of `rectSize`.
  TextRequest UnitRequest(int size, Vec2 rectSize) const;
  int BestFitSize(TextRenderer& tr, Vec2 rectSize) const;
  void EnsureLayout() const;

  std::string text_;
  mutable LayoutKey layoutKey_;
  mutable bool layoutValid_ = false;
  mutable uint64_t layoutSerial_ = 0;
  mutable int sizeUsed_ = 0;
  mutable TextLayout layout_;
  RenderKey renderKey_;
  std::shared_ptr<const RenderedText> rendered_;
  int renderedPixelSize_ = 0;
  Mesh mesh_;
};

}  // namespace eng
