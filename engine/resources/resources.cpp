/*
 * Turns asset paths from the game into texts, sprites, raw pixels, fonts and sounds, and keeps the
 * results so that a repeated request costs a map lookup. A request goes through Check, which fixes
 * the spelling used as cache key, then the cache, then Resolve, which searches the roots, and then
 * a decoder. Failures come back as null or nullopt and are not cached, so a later call tries
 * again, while ReportOnce keeps the log to one line per problem. Texts, sprites, fonts and sounds
 * are held strongly until UnloadUnused or Clear; decoded pixels are held weakly and live as long
 * as a caller keeps them.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// Joins items for log lines: {"a", "b"} with quote "'" gives 'a', 'b'.
std::string Join(const std::vector<std::string>& items, const char* quote = "") {
  std::string out;
  for (const auto& s : items) {
    if (!out.empty()) out += ", ";
    out += quote;
    out += s;
    out += quote;
  }
  return out;
}

// Binary mode keeps the bytes as they are on disk. Only a failed open gives nullopt; an empty file
// gives an empty string, which NotASound then names as such.
std::optional<std::string> ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool IsSvgFile(const std::string& file) {
  std::string ext = fs::path(file).extension().string();
  // std::tolower is undefined for negative values, so the char goes through unsigned char first.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

// Why the bytes of a sound file are no sound the mixer decodes, or empty
// when they start as a WAV, OGG or MP3 does. A file cut short still passes;
// its decoding fails on first play, with its own line.
std::string NotASound(const std::string& bytes) {
  if (bytes.empty()) return "the file is empty";
  std::string_view b = bytes;
  // RIFF also wraps formats other than WAV, so the type at bytes 8 to 11 has to match too. The
  // size test comes first because substr throws when its start lies past the end.
  if (b.starts_with("RIFF") && b.size() >= 12 && b.substr(8, 4) == "WAVE") return {};
  if (b.starts_with("OggS") || b.starts_with("ID3")) return {};
  // An MP3 without tags starts with a frame's sync bits.
  if (b.size() >= 2 && uint8_t(b[0]) == 0xFF && (uint8_t(b[1]) & 0xE0) == 0xE0) return {};
  return "the file is not a WAV, OGG or MP3 sound";
}

// What LoadSprite and LoadPixels try after the path, in order.
const std::vector<std::string> kSpriteExtensions = {".png", ".jpg", ".svg", ""};
// Sized rasters kept a picture: the size in use and the one before it.
constexpr size_t kSvgSizesKept = 2;

// Builds keys such as "ui/a@64x32", for the caches and for ReportOnce alike.
std::string SizeKey(const std::string& path, int a, int b) {
  return path + "@" + std::to_string(a) + "x" + std::to_string(b);
}

}  // namespace

// What the game's texts fall back on when its fonts are gone: the system's
// copies of the fonts the game ships (fonts-noto-core, fonts-noto-cjk), then
// any sans serif a Debian system has.
const std::vector<std::string> kSystemFonts = {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                               "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                               "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const std::vector<std::string> kFontExtensions = {".ttf", ".otf", ".ttc"};
// The folder of each root that holds the game's fonts.
constexpr const char* kFontFolder = "Fonts";

Resources::Resources() : roots_(DefaultRoots()), systemFonts_(kSystemFonts) {}
Resources::~Resources() = default;

// Order matters: Resolve searches the first root before the second.
std::vector<std::string> Resources::DefaultRoots() {
  return {HA_ASSET_DIR, HA_GENERATED_ASSET_DIR};
}

// Cache keys are relative paths, which may name other files under the new roots, so everything
// cached has to go. Clear also forgets past reports, so a file missing here too is logged again.
void Resources::SetRoots(std::vector<std::string> roots) {
  roots_ = std::move(roots);
  Clear();
}

// Sprites carry textures made by the old renderer, so they are dropped and rebuilt on demand;
// texts, fonts, sounds and pixels stay. svgSizes_ lists keys of sprites_ and must be emptied with
// it. Setting the same renderer again keeps the cache.
void Resources::SetRenderer(Renderer* renderer) {
  if (renderer == renderer_) return;
  renderer_ = renderer;
  sprites_.clear();
  svgSizes_.clear();
}

// Gives the spelling the caches use as key: "ui\a" and "./ui/a" both become "ui/a" and share one
// entry. `kind` only words the warning.
std::optional<std::string> Resources::Check(std::string_view raw, const char* kind) {
  std::string path(raw);
  for (char& c : path)
    if (c == '\\') c = '/';
  // The second test catches drive letters, as in "C:/x".
  const bool absolute = !path.empty() && (path[0] == '/' || (path.size() > 1 && path[1] == ':'));
  bool escapes = false;
  // Compares whole path parts: "a..b" passes, while "a/../b" is refused even though it would end
  // up inside the root.
  for (const auto& part : fs::path(path))
    if (part == "..") escapes = true;
  if (path.empty() || absolute || escapes) {
    if (ReportOnce(std::string("refused:") + path))
      LogWarning("resources: refused {} path '{}': resource paths are relative to the asset "
                 "roots and may not leave them",
                 kind, path);
    return std::nullopt;
  }
  while (path.rfind("./", 0) == 0) path.erase(0, 2);
  return path;
}

// insert reports true only for a new key, so the first call with a key returns true and later ones
// false, until Clear empties the set. Callers prefix keys with the problem, so one path can be
// reported for different reasons.
bool Resources::ReportOnce(const std::string& key) { return reported_.insert(key).second; }

// Roots are the outer loop, so an earlier root wins whatever the extension: "a.svg" in the first
// root beats "a.png" in the second, though .png is tried before .svg within a root.
std::optional<std::string> Resources::Resolve(const std::string& path,
                                              const std::vector<std::string>& extensions,
                                              const char* kind, bool logMissing) {
  // Selects the overload that does not throw: a candidate that cannot be examined counts as
  // absent.
  std::error_code ec;
  for (const auto& root : roots_)
    for (const auto& ext : extensions) {
      // The extension is appended, not swapped: "a.png" is tried as "a.png.png" and so on before
      // the empty extension finds it as given.
      fs::path candidate = fs::path(root) / (path + ext);
      if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
  if (logMissing && ReportOnce(std::string("missing:") + kind + ":" + path)) {
    std::vector<std::string> exts;
    for (const auto& e : extensions) exts.push_back(e.empty() ? "(as given)" : e);
    LogDebug("resources: {} '{}' not found (tried {} in roots {})", kind, path, Join(exts),
             Join(roots_, "'"));
  }
  return std::nullopt;
}

// Not cached: each call looks at the disk again.
std::optional<std::string> Resources::FindFile(std::string_view raw,
                                               const std::vector<std::string>& extensions) {
  auto path = Check(raw, "file");
  if (!path) return std::nullopt;
  return Resolve(*path, extensions, "file", true);
}

// Callers get a copy, so UnloadUnused may drop the cached text at any time. Edits on disk show
// only after the cache entry is gone.
std::optional<std::string> Resources::LoadText(std::string_view raw) {
  auto path = Check(raw, "text");
  if (!path) return std::nullopt;
  if (auto it = texts_.find(*path); it != texts_.end()) return it->second;
  auto file = Resolve(*path, {".xml", ".txt", ".json", ".csv", ""}, "text", true);
  if (!file) return std::nullopt;
  auto text = ReadFile(*file);
  if (!text) {
    if (ReportOnce("unreadable:" + *file)) LogWarning("resources: cannot read '{}'", *file);
    return std::nullopt;
  }
  texts_[*path] = *text;
  return text;
}

// Reads the optional sidecar beside a sprite, "ui/panel.border" for the path "ui/panel". A missing
// sidecar is normal and is not logged; a malformed one is reported once, and both give a default
// border.
SpriteBorder Resources::ReadBorder(const std::string& path) {
  auto file = Resolve(path, {".border"}, "border", false);
  if (!file) return {};
  auto text = ReadFile(*file);
  float v[4];
  int n = 0;
  bool ok = text.has_value();
  if (ok) {
    std::string token;
    std::istringstream in(*text);
    while (in >> token) {
      // Numbers may be parted by spaces, commas or both, so each token is split again at its
      // commas: "4,4 8, 8" reads as 4 4 8 8.
      for (char& c : token)
        if (c == ',') c = ' ';
      std::istringstream parts(token);
      std::string piece;
      while (parts >> piece) {
        // The count is tested first so that a fifth number never indexes past v. n still goes up
        // for bad pieces, and the check below wants exactly four good ones.
        if (n >= 4 || !ParseFloat(piece, v[n]) || v[n] < 0) ok = false;
        ++n;
      }
    }
  }
  if (!ok || n != 4) {
    if (ReportOnce("border:" + *file))
      LogWarning("resources: '{}' should hold four numbers 'left bottom right top' (>= 0)",
                 *file);
    return {};
  }
  return {v[0], v[1], v[2], v[3]};
}

// Without a renderer the texture is built straight from the image, so sprites load with no window.
// Null means the renderer could not create the texture; the callers then cache nothing.
std::shared_ptr<Sprite> Resources::MakeSprite(const std::string& path, const Image& image,
                                              SpriteBorder border) {
  std::shared_ptr<Texture> tex = renderer_ ? renderer_->CreateTexture(image, keepPixels_)
                                           : std::make_shared<Texture>(image);
  if (!tex) return nullptr;
  auto sprite = Sprite::FromTexture(std::move(tex), path);
  sprite->border = border;
  return sprite;
}

std::shared_ptr<const Image> Resources::DecodeSprite(const std::string& file) {
  std::string error;
  auto image = DecodeImageFile(file, &error);
  if (!image) {
    if (ReportOnce("undecodable:" + file))
      LogWarning("resources: cannot decode sprite '{}': {}", file, error);
    return nullptr;
  }
  return std::make_shared<const Image>(std::move(*image));
}

// Finds pixels from an earlier LoadPixels that someone still holds. An entry whose image has died
// is removed on the way.
std::shared_ptr<const Image> Resources::LivePixels(const std::string& path) {
  auto it = pixels_.find(path);
  if (it == pixels_.end()) return nullptr;
  auto live = it->second.lock();
  if (!live) pixels_.erase(it);
  return live;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view raw) {
  auto path = Check(raw, "sprite");
  if (!path) return nullptr;
  if (auto it = sprites_.find(*path); it != sprites_.end()) return it->second;
  auto file = Resolve(*path, kSpriteExtensions, "sprite", true);
  if (!file) return nullptr;
  // Reuses pixels a caller still holds, which saves decoding the same file twice.
  std::shared_ptr<const Image> image = LivePixels(*path);
  if (!image) image = DecodeSprite(*file);
  if (!image) return nullptr;
  auto sprite = MakeSprite(*path, *image, ReadBorder(*path));
  if (sprite) {
    // Judged by the file found, since the requested path may have no extension.
    sprite->fromSvg = IsSvgFile(*file);
    sprites_[*path] = sprite;
  }
  return sprite;
}

std::shared_ptr<const Image> Resources::LoadPixels(std::string_view raw) {
  auto path = Check(raw, "sprite");
  if (!path) return nullptr;
  if (auto live = LivePixels(*path)) return live;
  // A CPU-only texture holds them already: share its pixels, no copy.
  if (auto it = sprites_.find(*path); it != sprites_.end()) {
    const std::shared_ptr<Texture>& tex = it->second->texture;
    // Aliasing pointer: it points at the pixels but shares ownership of the texture, so they stay
    // valid even after the sprite leaves the cache.
    if (tex && tex->Readable()) return std::shared_ptr<const Image>(tex, &tex->pixels());
  }
  auto file = Resolve(*path, kSpriteExtensions, "sprite", true);
  if (!file) return nullptr;
  auto image = DecodeSprite(*file);
  // Stored as a weak reference: the cache alone does not keep the image in memory.
  if (image) pixels_[*path] = image;
  return image;
}

// Keeps a picture's keys newest first. With [64x64, 32x32] listed, using 128x128 gives [128x128,
// 64x64] and evicts 32x32. `key` must not refer into the list itself, because the erase shifts its
// elements.
void Resources::RememberSvgSize(const std::string& path, const std::string& key) {
  std::vector<std::string>& sizes = svgSizes_[path];
  std::erase(sizes, key);
  sizes.insert(sizes.begin(), key);
  // A zoom passes through many sizes; only the one in use and the one
  // before it (zooming back) are worth their memory.
  while (sizes.size() > kSvgSizesKept) {
    // Drops only the cache's reference; a sprite still in use elsewhere lives on.
    sprites_.erase(sizes.back());
    sizes.pop_back();
  }
}

std::shared_ptr<Sprite> Resources::LoadSvgSized(std::string_view raw, int width, int height) {
  auto path = Check(raw, "svg");
  if (!path) return nullptr;
  if (width < 0 || height < 0) {
    if (ReportOnce(SizeKey("badsize:" + *path, width, height)))
      LogWarning("resources: svg '{}' asked for at a negative size {}x{}", *path, width, height);
    return nullptr;
  }
  // The "svg:" prefix and the size keep these entries apart from the ones LoadSprite stores under
  // the bare path.
  const std::string key = SizeKey("svg:" + *path, width, height);
  if (auto it = sprites_.find(key); it != sprites_.end()) {
    // A hit counts as use too, so the size moves to the front and is not the next to be evicted.
    RememberSvgSize(*path, key);
    return it->second;
  }
  auto file = Resolve(*path, {".svg", ""}, "svg", true);
  if (!file) return nullptr;
  std::string error;
  auto image = DecodeSvgFile(*file, width, height, &error);
  if (!image) {
    if (ReportOnce("undecodable:" + *file))
      LogWarning("resources: cannot rasterise svg '{}': {}", *file, error);
    return nullptr;
  }
  SpriteBorder border = ReadBorder(*path);
  if (!border.IsZero()) {
    // The sidecar speaks in the SVG's natural pixels, which its header gives.
    auto natural = ReadImageFileSize(*file);
    // Guards the divisions below. If the natural size cannot be read, the border is used unscaled.
    if (natural && natural->width > 0 && natural->height > 0) {
      // A 100x50 SVG rasterised at 200x150 gives sx 2 and sy 3, so a border of 10 on every side
      // becomes 20 left and right, 30 top and bottom.
      const float sx = static_cast<float>(image->width) / natural->width;
      const float sy = static_cast<float>(image->height) / natural->height;
      border = {border.left * sx, border.bottom * sy, border.right * sx, border.top * sy};
    }
  }
  auto sprite = MakeSprite(*path, *image, border);
  if (sprite) {
    sprite->fromSvg = true;
    sprites_[key] = sprite;
    RememberSvgSize(*path, key);
  }
  return sprite;
}

std::shared_ptr<Font> Resources::LoadFont(std::string_view raw, int pixelSize) {
  auto path = Check(raw, "font");
  if (!path) return nullptr;
  if (pixelSize <= 0) {
    if (ReportOnce(SizeKey("badsize:" + *path, pixelSize, pixelSize)))
      LogWarning("resources: font '{}' asked for at pixel size {}", *path, pixelSize);
    return nullptr;
  }
  const std::string key = SizeKey(*path, pixelSize, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  std::vector<std::string> exts = kFontExtensions;
  exts.push_back("");
  // Not logged by Resolve, because the error below tells more, including which font stands in.
  auto file = Resolve(*path, exts, "font", false);
  // Serves as the reason when no file was found; otherwise Font::Open gets the string to report
  // its own.
  std::string error = fmt::format("not found (tried {} in roots {})", Join(kFontExtensions), Join(roots_, "'"));
  std::shared_ptr<Font> font = file ? Font::Open(*file, pixelSize, &error) : nullptr;
  if (!font) {
    // Without a font every text is gone: say so, and show them in another.
    std::string used;
    font = FallbackFont(file.value_or(""), pixelSize, used);
    const std::string named = file ? "'" + *file + "'" : "'" + *path + "'";
    // The key leaves out the size, so a broken font asked for at many sizes is reported once.
    if (ReportOnce("font:" + *path)) {
      if (font)
        LogError("resources: font {}: {}; its texts use '{}' instead", named, error, used);
      else
        LogError("resources: font {}: {}; no other font opens either, so its texts show nothing", named, error);
    }
    if (!font) return nullptr;
  }
  fonts_[key] = font;
  return font;
}

// Tries the font folder of each root in root order, then the system fonts, and returns the first
// that opens, with its file name in `used`. `used` is left alone when none opens.
std::shared_ptr<Font> Resources::FallbackFont(const std::string& failedFile, int pixelSize, std::string& used) {
  std::vector<std::string> candidates;
  std::error_code ec;
  for (const auto& root : roots_) {
    std::vector<std::string> own;
    // With an error code, a root that has no font folder yields an empty range instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(fs::path(root) / kFontFolder, ec)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file(ec) && std::find(kFontExtensions.begin(), kFontExtensions.end(), ext) != kFontExtensions.end())
        own.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting makes the same font win on every run.
    std::sort(own.begin(), own.end());
    candidates.insert(candidates.end(), own.begin(), own.end());
  }
  candidates.insert(candidates.end(), systemFonts_.begin(), systemFonts_.end());
  for (const auto& candidate : candidates) {
    // This file has just failed to open in LoadFont, so trying it again is pointless.
    if (candidate == failedFile) continue;
    if (auto font = Font::Open(candidate, pixelSize)) {
      used = candidate;
      return font;
    }
  }
  return nullptr;
}

std::shared_ptr<SoundClip> Resources::LoadSound(std::string_view raw) {
  auto path = Check(raw, "sound");
  if (!path) return nullptr;
  if (auto it = sounds_.find(*path); it != sounds_.end()) return it->second;
  auto file = Resolve(*path, {".wav", ".ogg", ".mp3", ""}, "sound", true);
  if (!file) return nullptr;
  auto bytes = ReadFile(*file);
  // An empty reason implies that the bytes were read, which is what makes dereferencing them below
  // valid.
  const std::string why = bytes ? NotASound(*bytes) : "cannot read the file";
  if (!why.empty()) {
    if (ReportOnce("unreadable:" + *file)) LogWarning("resources: sound '{}': {}; it stays silent", *file, why);
    return nullptr;
  }
  // The clip receives the file's encoded bytes, not decoded samples.
  auto clip = std::make_shared<SoundClip>(*path, std::vector<uint8_t>(bytes->begin(), bytes->end()));
  sounds_[*path] = clip;
  return clip;
}

// Frees what nobody outside uses. The sprite sweep has to run before svgSizes_ is pruned, since
// the pruning drops the keys that are no longer in sprites_.
void Resources::UnloadUnused() {
  auto sweep = [](auto& cache) {
    for (auto it = cache.begin(); it != cache.end();)
      it = it->second.use_count() == 1 ? cache.erase(it) : std::next(it);
  };
  sweep(sprites_);
  sweep(fonts_);
  sweep(sounds_);
  texts_.clear();
  for (auto it = svgSizes_.begin(); it != svgSizes_.end();) {
    std::erase_if(it->second, [&](const std::string& key) { return !sprites_.contains(key); });
    it = it->second.empty() ? svgSizes_.erase(it) : std::next(it);
  }
  std::erase_if(pixels_, [](const auto& entry) { return entry.second.expired(); });
}

// Empties the caches without invalidating shared objects already handed out; a later load of the
// same path makes a new object.
void Resources::Clear() {
  texts_.clear();
  sprites_.clear();
  svgSizes_.clear();
  pixels_.clear();
  fonts_.clear();
  sounds_.clear();
  reported_.clear();
}

// Leaves out pixels_, which owns nothing; KeptPixelsCount covers it.
size_t Resources::CachedCount() const {
  return texts_.size() + sprites_.size() + fonts_.size() + sounds_.size();
}

// Expired entries linger until LivePixels or UnloadUnused meets them, so the map's size would
// count too many.
size_t Resources::KeptPixelsCount() const {
  return static_cast<size_t>(std::count_if(pixels_.begin(), pixels_.end(),
                                           [](const auto& entry) { return !entry.second.expired(); }));
}

// The path is looked up without Check, so it must already be in the form Check returns.
size_t Resources::CachedSvgSizes(std::string_view path) const {
  auto it = svgSizes_.find(std::string(path));
  return it == svgSizes_.end() ? 0 : it->second.size();
}

namespace {
// Not owned: whoever sets it keeps the object alive while it is current.
Resources* gCurrentResources = nullptr;
}  // namespace

Resources* Resources::Current() { return gCurrentResources; }
// Sets both globals together, so sound lookups go to the same object as the rest.
void Resources::SetCurrent(Resources* resources) {
  gCurrentResources = resources;
  SoundLibrary::SetCurrent(resources);
}

}  // namespace eng
