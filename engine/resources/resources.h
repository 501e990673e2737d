// The resource cache: texts, sprites, fonts and sounds by path.
//
// A resource path has no extension and is relative to a list of root
// directories searched in order (the source assets, then the files the build
// generates): "UI/button" finds "UI/button.png", "UI/button.jpg" or
// "UI/button.svg", in that order. A path
// that is missing everywhere returns nullptr/nullopt and writes one debug
// line naming it and the roots, once per path and kind, so a missing file
// asked for every frame does not flood the log. Paths that try to leave the
// roots (absolute, "..") are refused with a warning.
//
// Loaded resources are shared. Sprites, fonts and sounds stay cached until
// UnloadUnused finds nobody else holding them (the application calls it once
// a new scene has drawn its first frame, see docs/resources.md) or Clear.
// Textures made by a renderer keep no CPU copy of their pixels; a picture
// whose pixels are read (a tap mask) asks LoadPixels for a copy that lives
// as long as someone holds it. Sized SVG rasters are kept for at most two
// sizes a picture: the one in use and the one before it.
// Like the renderer, it is used from the main thread only.
//
// The cache sits above the drawing and sound layers: it makes their sprites,
// fonts and clips, and hands itself down to them as the font source of text
// renderers and as the current sound library, so neither reaches up here.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/gfx/font.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"

namespace eng {

class Resources : public FontSource, public SoundLibrary {
 public:
  // Starts with DefaultRoots() and no renderer.
  Resources();
  ~Resources() override;
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // The source asset dir and the build's generated asset dir.
  static std::vector<std::string> DefaultRoots();
  // The cache the running game uses (set by the application; nullptr in
  // tests that make their own). Not owned. Setting it also makes it the
  // current sound library.
  static Resources* Current();
  static void SetCurrent(Resources* resources);
  // Replaces the roots (first match wins) and empties every cache.
  void SetRoots(std::vector<std::string> roots);
  const std::vector<std::string>& roots() const { return roots_; }

  // Textures are made by this renderer; without one (null) sprites get
  // CPU-only textures that keep their pixels and draw nothing. Changing the
  // renderer drops the cached sprites.
  void SetRenderer(Renderer* renderer);
  Renderer* renderer() const override { return renderer_; }
  // Whether textures made by the renderer keep a CPU copy of their pixels
  // (default false: readers ask LoadPixels). Affects sprites loaded
  // afterwards; for tools that read every picture.
  void SetKeepPixels(bool keep) { keepPixels_ = keep; }

  // The full file path of `path` with the first extension that exists in any
  // root (roots outer, extensions inner; "" tries the path as given).
  // Nullopt when none exists or the path is refused; logs like the loaders.
  std::optional<std::string> FindFile(std::string_view path,
                                      const std::vector<std::string>& extensions);

  // Text of path.xml, .txt, .json, .csv or the exact path.
  std::optional<std::string> LoadText(std::string_view path);
  // Sprite of path.png, .jpg or .svg (natural size) or the exact path, covering the
  // whole image. A sidecar "<path>.border" holding "left bottom right top"
  // (texture pixels) sets its nine-slice border.
  std::shared_ptr<Sprite> LoadSprite(std::string_view path);
  // The pixels of the picture LoadSprite(path) shows, at its size (texture
  // pixels, top row first), for alpha hit tests. Shared: the copy lives while
  // a caller holds it and is made again after; a sprite loaded meanwhile is
  // made from it without decoding the file twice. Nullptr (logged like
  // LoadSprite) when the picture is missing or undecodable.
  std::shared_ptr<const Image> LoadPixels(std::string_view path);
  // path.svg rasterised at width x height pixels (one of them 0 keeps the
  // aspect ratio). Cached for the two sizes of the picture asked for last;
  // an older size leaves the cache (its holders keep it). A border sidecar
  // is scaled to the size.
  std::shared_ptr<Sprite> LoadSvgSized(std::string_view path, int width, int height);
  // path.ttf, .otf or .ttc (its first face) at `pixelSize` pixels per em;
  // cached per size. A font that is missing or cannot be opened is one
  // error line naming it, and its texts use the first font that opens of
  // the game's others (the "Fonts" folders of the roots, by name) and then
  // the system's (SetSystemFonts); null only when none opens.
  std::shared_ptr<Font> LoadFont(std::string_view path, int pixelSize) override;
  // The font files tried after the game's own, in order (absolute paths;
  // by default the Noto and DejaVu fonts of a Debian system).
  void SetSystemFonts(std::vector<std::string> files) { systemFonts_ = std::move(files); }
  // path.wav, .ogg or .mp3 (music uses the same clips).
  std::shared_ptr<SoundClip> LoadSound(std::string_view path) override;

  // Drops cached resources nobody else holds.
  void UnloadUnused();
  // Drops every cached resource and forgets which paths were reported.
  void Clear();
  // Number of cached resources of every kind (for tests and debug overlays).
  size_t CachedCount() const;
  // Number of pixel copies alive (LoadPixels' holders), for tests and overlays.
  size_t KeptPixelsCount() const;
  // Number of sized rasters of `path`'s SVG in the cache (at most 2).
  size_t CachedSvgSizes(std::string_view path) const;

 private:
  // Normalised path, or nullopt (with one warning) when it is refused.
  std::optional<std::string> Check(std::string_view path, const char* kind);
  std::optional<std::string> Resolve(const std::string& path,
                                     const std::vector<std::string>& extensions, const char* kind,
                                     bool logMissing);
  bool ReportOnce(const std::string& key);
  SpriteBorder ReadBorder(const std::string& path);
  std::shared_ptr<Sprite> MakeSprite(const std::string& path, const Image& image,
                                     SpriteBorder border);
  // The decoded picture in `file`; nullptr (one warning per file) on failure.
  std::shared_ptr<const Image> DecodeSprite(const std::string& file);
  // The first font that opens at `pixelSize` other than `failedFile`: the
  // game's, then the system's; its file in `used`. Null when none does.
  std::shared_ptr<Font> FallbackFont(const std::string& failedFile, int pixelSize, std::string& used);
  // The pixel copy of `path` someone still holds, or nullptr.
  std::shared_ptr<const Image> LivePixels(const std::string& path);
  // Marks the sized raster `key` of `path` as the latest; drops the oldest
  // beyond the two kept.
  void RememberSvgSize(const std::string& path, const std::string& key);

  std::vector<std::string> roots_;
  Renderer* renderer_ = nullptr;
  bool keepPixels_ = false;
  std::set<std::string> reported_;
  std::map<std::string, std::string> texts_;
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
  // Pixel copies by path; the holders own them.
  std::map<std::string, std::weak_ptr<const Image>> pixels_;
  // The sized raster keys of each SVG path in sprites_, the latest first.
  std::map<std::string, std::vector<std::string>> svgSizes_;
  std::map<std::string, std::shared_ptr<Font>> fonts_;
  std::vector<std::string> systemFonts_;
  std::map<std::string, std::shared_ptr<SoundClip>> sounds_;
};

}  // namespace eng
