// Images: user-interface elements that show a sprite.
//
// The picture is named by its resource path (no extension) and loaded
// through Resources::Current() the first time it is needed, so scene files
// can set it before the game's resource cache is in place. A missing picture
// writes one warning naming the object and then draws nothing, unless
// `drawWithoutPicture` is set: then the rectangle is filled with `color`
// (dimmers, flat panels, tap blockers that should show). The default is
// off so that a typo in a picture path never paints a white block over the
// scene.
//
// A simple image stretches the sprite over its rectangle, or with
// `preserveAspect` fits it inside, centred. A sliced image keeps the
// sprite's nine-slice borders at their size in layout units and stretches
// the rest; preserveAspect does not apply to it (a sprite without borders
// draws as simple).
//
// SVG pictures stay sharp under zoom: when the image covers noticeably more
// screen pixels than its texture has (over 25% more), the SVG is rasterised
// again at a larger size through Resources::LoadSvgSized. Sizes go up in
// steps of a factor of sqrt(2) so a zoom animation rasterises a handful of
// times rather than every frame, and stop at 4096 pixels a side. Hit tests
// and SetNativeSize always use the natural-size sprite. An image wholly
// outside the renderer's clip draws nothing and asks for no raster: a
// zoomed-in picture leaves most of its items off the screen.
//
// A filled image draws only the part `fillAmount` of its picture (see the
// fields): a clipped quad whose texture coordinates are cut to match, or for
// a radial fill a fan of triangles about the picture's centre, the angle
// measured in the picture's own 0..1 square so a quarter of the amount is a
// quarter turn whatever the rectangle's shape. Only the mesh changes with the
// amount, never a texture, so a bar may change it every frame. Hit tests
// (PixelAtLocal, PixelAtScreen) still answer for the whole picture.
//
// An enabled Outline (engine/ui/outline.h) on the same object draws the
// picture's shape in its effectColor under the picture, four times, moved
// effectDistance layout units along each diagonal: a ring around the shape.
// The shape comes from a white copy of the picture's alpha, made once per
// picture texture and shared by every image that shows it; the colour is in
// the vertices, so changing it costs no texture work.
//
// The scene type name is "Image"; the C++ class is UiImage because
// eng::Image is the CPU picture of engine/gfx/image.h.
#pragma once

#include <memory>
#include <string>

#include "engine/gfx/sprite.h"
#include "engine/ui/graphic.h"

namespace eng {

class Outline;

enum class ImageType { Simple, Sliced, Filled };
// How a filled image shows its `fillAmount`: a horizontal or vertical part
// of the picture from its origin edge, or a sector swept about its centre.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Appends the part `amount` (clamped to 0..1) of the quad `dest` showing
// `uv`, as a filled image of `method` from `origin` cuts it (see UiImage);
// nothing for an amount of 0 or less (or NaN), the whole quad for 1.
// `origin` must be one the method has (0..1, radial 0..3).
void AppendFilledQuad(Mesh& mesh, const Quad& dest, const UvRect& uv, Color color,
                      FillMethod method, int origin, float amount, bool clockwise);

class UiImage : public Graphic {
 public:
  static constexpr const char* kTypeName = "Image";
  const char* TypeName() const override { return kTypeName; }

  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  // Fill the rectangle with `color` when there is no picture to show.
  bool drawWithoutPicture = false;
  // A filled image (type Filled) shows only the part `fillAmount` (0 none,
  // 1 all) of its picture, cut as `fillMethod` says. `fillOrigin` is the edge
  // the part grows from: horizontal 0 left, 1 right; vertical 0 bottom,
  // 1 top; radial 0 bottom, 1 right, 2 top, 3 left. A radial fill sweeps
  // clockwise from its origin when `fillClockwise`, else anticlockwise.
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;

  static void DeclareFields(FieldList<UiImage>& f);

  // The natural-size sprite, loading the picture on first use; null when
  // there is none (no picture, missing file, no resource cache yet).
  const std::shared_ptr<Sprite>& sprite() const;
  // Shows `sprite` (shared, may be null); the picture name becomes its name.
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // Shows the picture at resource path `path` ("" shows none); loaded lazily.
  void SetPicture(std::string path);
  // The resource path of what is shown ("" for none or an unnamed sprite).
  const std::string& pictureName() const { return picture_; }

  // Sets the rectangle's size to the sprite's size in pixels, one layout
  // unit a pixel (the canvas scale then applies as to everything else).
  // Does nothing without a sprite.
  void SetNativeSize();

  // The part of the rectangle the sprite covers, in the rectangle's local
  // space (pivot at the origin): the whole rectangle unless preserveAspect
  // fits a simple image inside it.
  Rect PictureRect() const;

  // Whether PixelAtLocal can answer: a sprite whose texture kept its pixels.
  bool ReadablePixels() const;
  // The sprite pixel drawn at `local`, a point in the rectangle measured
  // from its LOWER-LEFT corner in layout units (simple, preserveAspect and
  // sliced mapping as drawn). Color::Clear() outside the picture or when
  // the pixels are not readable.
  Color PixelAtLocal(Vec2 local) const;
  // The same for a screen point (pixels, y up) seen through `camera`.
  Color PixelAtScreen(Vec2 screen, const Camera* camera) const;

  // Draws the outline (when one is on) and then the picture.
  void Draw(DrawContext& ctx) override;
  // "picture"; "fillAmount" for a filled image; "outline": true while an
  // enabled Outline with a distance draws around it.
  void Describe(nlohmann::json& entry) const override;

  // The sprite the last Draw used: the natural one or a larger SVG raster;
  // null when it drew nothing (no picture, or wholly outside the clip).
  const Sprite* drawnSprite() const { return drawn_.get(); }
  // The white shape the outline is drawn with (shared by the images of one
  // picture); null before an outline has drawn.
  const Texture* outlineShape() const { return silhouette_.get(); }

 private:
  // The sprite to draw when the screen needs `scale` texture pixels per
  // natural sprite pixel.
  std::shared_ptr<Sprite> SpriteForScale(const std::shared_ptr<Sprite>& natural, float scale);
  // Appends the picture `s` over `local` (the rectangle's space) as this
  // image's type cuts it; `borderScale` is for sliced borders, `origin` the
  // checked fill origin.
  void AppendPicture(Mesh& mesh, const Sprite& s, const Rect& local, const Camera* camera,
                     Color tint, float borderScale, int origin) const;
  // The fill origin to use: fillOrigin, or 0 (one debug line) when the
  // method has no such origin.
  int CheckedFillOrigin();
  // The enabled outline that draws, or null.
  const Outline* DrawingOutline() const;
  // The white silhouette of `natural`, made through `renderer` on first use;
  // null (one debug line) when its pixels cannot be read.
  std::shared_ptr<Texture> SilhouetteOf(const std::shared_ptr<Sprite>& natural, Renderer& renderer);

  std::string picture_;
  mutable std::shared_ptr<Sprite> sprite_;
  mutable bool loaded_ = true;  // nothing to load until a picture is set
  std::shared_ptr<Sprite> svgSprite_;
  float svgStep_ = 0;  // the step svgSprite_ was asked for (0 = none)
  std::shared_ptr<Sprite> drawn_;
  Mesh mesh_;
  Mesh outlineMesh_;
  std::shared_ptr<Texture> silhouette_;  // of silhouetteSource_, kept while shown
  std::weak_ptr<Texture> silhouetteSource_;
  bool reportedOrigin_ = false;      // the bad fillOrigin line was written
  bool reportedSilhouette_ = false;  // the unreadable outline line was written
};

}  // namespace eng
