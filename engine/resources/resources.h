// The resource cache: texts, sprites, fonts and sounds by path.
//
// A resource path has no extension and is relative to a list of root
// directories searched in order (the source assets, then the files the build
// generates): "UI/button" finds "UI/button.png" or "UI/button.svg". A path
// that is missing everywhere returns nullptr/nullopt and writes one debug
// line naming it and the roots, once per path and kind, so a missing file
// asked for every frame does not flood the log. Paths that try to leave the
// roots (absolute, "..") are refused with a warning.
//
// Loaded resources are shared and stay cached until UnloadUnused or Clear.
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
  // Whether sprite textures keep their pixels for alpha hit tests (default
  // true). Affects sprites loaded afterwards.
  void SetKeepPixels(bool keep) { keepPixels_ = keep; }

  // The full file path of `path` with the first extension that exists in any
  // root (roots outer, extensions inner; "" tries the path as given).
  // Nullopt when none exists or the path is refused; logs like the loaders.
  std::optional<std::string> FindFile(std::string_view path,
                                      const std::vector<std::string>& extensions);

  // Text of path.xml, .txt, .json, .csv or the exact path.
  std::optional<std::string> LoadText(std::string_view path);
  // Sprite of path.png or .svg (natural size) or the exact path, covering the
  // whole image. A sidecar "<path>.border" holding "left bottom right top"
  // (texture pixels) sets its nine-slice border.
  std::shared_ptr<Sprite> LoadSprite(std::string_view path);
  // path.svg rasterised at width x height pixels (one of them 0 keeps the
  // aspect ratio); cached per size. A border sidecar is scaled to the size.
  std::shared_ptr<Sprite> LoadSvgSized(std::string_view path, int width, int height);
  // path.ttf, .otf or .ttc (its first face) at `pixelSize` pixels per em;
  // cached per size.
  std::shared_ptr<Font> LoadFont(std::string_view path, int pixelSize) override;
  // path.wav, .ogg or .mp3 (music uses the same clips).
  std::shared_ptr<SoundClip> LoadSound(std::string_view path) override;

  // Drops cached resources nobody else holds.
  void UnloadUnused();
  // Drops every cached resource and forgets which paths were reported.
  void Clear();
  // Number of cached resources of every kind (for tests and debug overlays).
  size_t CachedCount() const;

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

  std::vector<std::string> roots_;
  Renderer* renderer_ = nullptr;
  bool keepPixels_ = true;
  std::set<std::string> reported_;
  std::map<std::string, std::string> texts_;
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
  std::map<std::string, std::shared_ptr<Font>> fonts_;
  std::map<std::string, std::shared_ptr<SoundClip>> sounds_;
};

}  // namespace eng
