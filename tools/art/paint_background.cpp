// Paints the scroll backgrounds of the locations and the story screens' backgrounds at build time.
//
// Each location gets a layered landscape: a sky gradient with a sun or moon,
// three ranges of distant mountains or hills drawn as noisy ridge lines that
// fade into the sky with distance, a horizon, ground, a row of foreground
// shapes of the location's kind (pines, palms, dunes, ice, bamboo, ...), and
// a faint grain. Palettes and shape sets differ per location; everything
// comes from a PRNG seeded by the location's name, so a run writes the same
// bytes every time. The pictures are PNG (decoding a PNG is far quicker than
// rasterising an SVG of this size when a scene opens), written with the
// engine's SavePng.
//
// With --round D it writes instead a round picture D pixels across of each
// location (the map's buttons show them): the whole landscape painted D
// high, its middle cut to a circle with a soft edge and a light rim, clear
// outside.
//
// With --seamless the landscape is periodic in x: its right edge continues
// into its left (ridges, ground, the foreground row and the sun wrap round),
// so copies laid side by side, as a panorama lays its tiles, show no seam.
//
//   ha_paint_background --out DIR [--width W --height H | --round D] [--seamless] [location...]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/gfx/image.h"

namespace {

struct Rgb {
  float r, g, b;
};

constexpr Rgb Hex(uint32_t v) {
  return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
}

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

enum class Foreground { Pines, Palms, Dunes, Ice, Bamboo, Rocks, Grass, Cacti };

struct Location {
  const char* name;
  Rgb skyTop, skyBottom, sun;
  Rgb ridges[3];  // far to near
  Rgb groundTop, groundBottom, shapes;
  float roughness;  // 0 soft hills .. 1 jagged peaks
  float horizon;    // share of the height above the ground line
  Foreground foreground;
  bool underwater;  // light rays slant down from the surface through the "sky"
};

// clang-format off
const Location kLocations[] = {
  {"northAmerica", Hex(0x4f86c6), Hex(0xf3d9a4), Hex(0xfff4d0), {Hex(0x8a9bb8), Hex(0x5f7a8c), Hex(0x3e5a4a)}, Hex(0x5b7a3a), Hex(0x2f4a22), Hex(0x1f3a24), 0.8f, 0.42f, Foreground::Pines, false},
  {"southAmerica", Hex(0x3aa0c8), Hex(0xe8f0c0), Hex(0xfffbe0), {Hex(0x88b0a0), Hex(0x4f8a5a), Hex(0x2f6a3a)}, Hex(0x4a8a32), Hex(0x23541c), Hex(0x174a1e), 0.55f, 0.45f, Foreground::Palms, false},
  {"arctic",       Hex(0x1c2f5a), Hex(0x9fd0e0), Hex(0xe8fff8), {Hex(0xa8c4d8), Hex(0xc8dfea), Hex(0xe4f0f6)}, Hex(0xf2f8fc), Hex(0xbcd4e4), Hex(0x9ab8cc), 0.7f, 0.5f, Foreground::Ice, false},
  {"europeWest",   Hex(0x6fa8dc), Hex(0xe6eef2), Hex(0xfffbe8), {Hex(0x9fb0c0), Hex(0x7f9a78), Hex(0x5e8a4c)}, Hex(0x78a848), Hex(0x46702c), Hex(0x3a5e2a), 0.3f, 0.44f, Foreground::Grass, false},
  {"europeEast",   Hex(0x7c8fb0), Hex(0xe8d8c4), Hex(0xfff0d8), {Hex(0x9a9aae), Hex(0x6f7f88), Hex(0x4f6650)}, Hex(0x6e8a44), Hex(0x3e5a2a), Hex(0x2e4426), 0.45f, 0.43f, Foreground::Pines, false},
  {"redSea",       Hex(0xf0a05a), Hex(0xfce6b8), Hex(0xfff6d0), {Hex(0xd8a27a), Hex(0xc07a50), Hex(0xa85e3a)}, Hex(0x2a8ab0), Hex(0x135a80), Hex(0x8a4a2a), 0.6f, 0.5f, Foreground::Rocks, false},
  {"africa",       Hex(0xf2b050), Hex(0xfde2a0), Hex(0xfff0c0), {Hex(0xc89a6a), Hex(0xa8804a), Hex(0x8a6a3a)}, Hex(0xc8a050), Hex(0x8a6a2a), Hex(0x4a3a1a), 0.25f, 0.46f, Foreground::Grass, false},
  {"india",        Hex(0xe8885a), Hex(0xf8d8a8), Hex(0xfff0c8), {Hex(0xb88a8a), Hex(0x8a7a6a), Hex(0x5a7a4a)}, Hex(0x8aa040), Hex(0x4e6a24), Hex(0x2e5a2a), 0.5f, 0.44f, Foreground::Palms, false},
  {"australia",    Hex(0x4aa0e0), Hex(0xf8d8a0), Hex(0xfff4c8), {Hex(0xc88a60), Hex(0xb0603a), Hex(0x983e22)}, Hex(0xd07a3a), Hex(0x9a4a1e), Hex(0x5a6a2a), 0.2f, 0.48f, Foreground::Cacti, false},
  {"newZeland",    Hex(0x5a9ad0), Hex(0xd8eef0), Hex(0xf8fff8), {Hex(0xb8c8d8), Hex(0x6a9a8a), Hex(0x3a7a4a)}, Hex(0x5a9a3a), Hex(0x2a6a2a), Hex(0x1e4e26), 0.9f, 0.4f, Foreground::Grass, false},
  {"japan",        Hex(0xd88aa0), Hex(0xf8e0d8), Hex(0xfff0f0), {Hex(0xb0a0c0), Hex(0x8a88a8), Hex(0x5a6a7a)}, Hex(0x7a9a5a), Hex(0x4a6a3a), Hex(0x3a2a2a), 0.65f, 0.43f, Foreground::Bamboo, false},
  {"china",        Hex(0x8aa8a0), Hex(0xe8ecd8), Hex(0xfff8e0), {Hex(0xa8b8b0), Hex(0x7a988a), Hex(0x4a7060)}, Hex(0x6a8a50), Hex(0x3a5a32), Hex(0x2a4a2a), 1.0f, 0.4f, Foreground::Bamboo, false},
  {"siberia",      Hex(0x2a3a6a), Hex(0xc8c8d8), Hex(0xf0f0ff), {Hex(0x8a94a8), Hex(0x6a7890), Hex(0x4a5a6a)}, Hex(0xe8ecf2), Hex(0xb8c0cc), Hex(0x24342e), 0.5f, 0.45f, Foreground::Pines, false},
  // Not locations: Grandfather's house by the sea at sunset (the intro and
  // the ending) and the Red Sea's coral under water (its story), whose
  // "sky" is the water, lit from the surface, over a sandy floor.
  {"home",         Hex(0x5a6aa8), Hex(0xf8c890), Hex(0xffe6a8), {Hex(0x8a9ab8), Hex(0x4a86b0), Hex(0x2f6e9a)}, Hex(0x6a9a4a), Hex(0x3a6a2e), Hex(0x2e5a2a), 0.15f, 0.5f, Foreground::Grass, false},
  {"underwater",   Hex(0x5cc8e0), Hex(0x1a6a9a), Hex(0xd8f8ff), {Hex(0x2a7aa0), Hex(0x2a6a8a), Hex(0x3a5a6a)}, Hex(0xe0c890), Hex(0xb89a60), Hex(0xb0605a), 0.6f, 0.62f, Foreground::Rocks, true},
};
// clang-format on

// splitmix64: small, fast and the same on every platform and compiler.
struct Random {
  uint64_t state;
  explicit Random(std::string_view seed) : state(1469598103934665603ull) {
    for (char c : seed) state = (state ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  }
  uint64_t Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  float Range(float a, float b) { return a + (b - a) * Unit(); }
};

// A canvas with row 0 at the top, as the PNG stores it.
struct Canvas {
  int width, height;
  std::vector<Rgb> pixels;
  // A seamless canvas: columns past either edge come in at the other.
  bool wrapX = false;
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  int Column(int x) const { return wrapX ? ((x % width) + width) % width : x; }
  Rgb& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + Column(x)]; }
  // The first and last column a shape from `lo` to `hi` paints.
  int Left(float lo) const { return wrapX ? static_cast<int>(std::floor(lo)) : std::max(0, static_cast<int>(std::floor(lo))); }
  int Right(float hi) const { return wrapX ? static_cast<int>(std::ceil(hi)) : std::min(width - 1, static_cast<int>(std::ceil(hi))); }
  void Blend(int x, int y, Rgb c, float alpha) {
    x = Column(x);
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
    Rgb& p = At(x, y);
    p = Mix(p, c, std::min(alpha, 1.f));
  }
};

// A ridge line across the picture: midpoint displacement over a polyline,
// then straight segments between its points. Heights are rows from the top.
// A periodic ridge ends where it starts, one column past the right edge.
std::vector<float> Ridge(Random& random, int width, float base, float amplitude, float roughness, bool periodic = false) {
  int segments = 64;
  std::vector<float> points(segments + 1);
  points[0] = base + random.Range(-amplitude, amplitude) * 0.5f;
  points[segments] = base + random.Range(-amplitude, amplitude) * 0.5f;
  if (periodic) points[segments] = points[0];
  float spread = amplitude;
  for (int step = segments; step > 1; step /= 2) {
    for (int i = step / 2; i < segments; i += step)
      points[i] = (points[i - step / 2] + points[i + step / 2]) / 2 + random.Range(-spread, spread);
    spread *= 0.35f + 0.35f * roughness;
  }
  std::vector<float> rows(width);
  for (int x = 0; x < width; ++x) {
    float t = static_cast<float>(x) / (periodic ? width : width - 1) * segments;
    int i = std::min(static_cast<int>(t), segments - 1);
    rows[x] = points[i] + (points[i + 1] - points[i]) * (t - i);
  }
  return rows;
}

void FillTriangle(Canvas& canvas, float x0, float y0, float x1, float y1, float x2, float y2, Rgb c) {
  int top = std::max(0, static_cast<int>(std::floor(std::min({y0, y1, y2}))));
  int bottom = std::min(canvas.height - 1, static_cast<int>(std::ceil(std::max({y0, y1, y2}))));
  int left = canvas.Left(std::min({x0, x1, x2}));
  int right = canvas.Right(std::max({x0, x1, x2}));
  auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  float area = edge(x0, y0, x1, y1, x2, y2);
  if (area == 0) return;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float w0 = edge(x1, y1, x2, y2, px, py) / area, w1 = edge(x2, y2, x0, y0, px, py) / area;
      float w2 = 1 - w0 - w1;
      if (w0 >= 0 && w1 >= 0 && w2 >= 0) canvas.At(x, y) = c;
    }
}

void FillEllipse(Canvas& canvas, float cx, float cy, float rx, float ry, Rgb c, float alpha = 1) {
  int top = std::max(0, static_cast<int>(cy - ry - 1)), bottom = std::min(canvas.height - 1, static_cast<int>(cy + ry + 1));
  int left = canvas.Left(cx - rx - 1), right = canvas.Right(cx + rx + 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      float d = dx * dx + dy * dy;
      // A one-pixel soft edge keeps the shapes from looking cut out.
      float edge = std::clamp((1 - d) * std::min(rx, ry) * 0.5f, 0.f, 1.f);
      canvas.Blend(x, y, c, edge * alpha);
    }
}

void FillRect(Canvas& canvas, float x0, float y0, float x1, float y1, Rgb c) {
  for (int y = std::max(0, static_cast<int>(y0)); y < std::min(canvas.height, static_cast<int>(y1)); ++y)
    for (int x = canvas.Left(x0); x < (canvas.wrapX ? static_cast<int>(x1) : std::min(canvas.width, static_cast<int>(x1))); ++x)
      canvas.At(x, y) = c;
}

void PaintForeground(Canvas& canvas, Random& random, const Location& l, int groundRow) {
  const int w = canvas.width, h = canvas.height;
  const float unit = h / 1440.f;
  const Rgb dark = Mix(l.shapes, Hex(0x000000), 0.25f);
  switch (l.foreground) {
    case Foreground::Pines:
      for (float x = random.Range(0, 80 * unit); x < w; x += random.Range(60, 190) * unit) {
        float height = random.Range(160, 420) * unit, base = groundRow + random.Range(10, 220) * unit;
        float half = height * 0.28f;
        FillRect(canvas, x - 6 * unit, base - height * 0.15f, x + 6 * unit, base + 4 * unit, dark);
        for (int tier = 0; tier < 3; ++tier) {
          float top = base - height + tier * height * 0.22f, bottom = base - height * (0.5f - tier * 0.15f);
          FillTriangle(canvas, x, top, x - half * (0.6f + tier * 0.25f), bottom, x + half * (0.6f + tier * 0.25f),
                       bottom, tier % 2 ? l.shapes : dark);
        }
      }
      break;
    case Foreground::Palms:
      for (float x = random.Range(0, 200 * unit); x < w; x += random.Range(220, 480) * unit) {
        float height = random.Range(300, 560) * unit, base = groundRow + random.Range(40, 260) * unit;
        float lean = random.Range(-0.25f, 0.25f);
        for (float t = 0; t < 1; t += 0.01f)
          FillEllipse(canvas, x + lean * height * t * t, base - height * t, 10 * unit * (1.2f - t * 0.5f), 8 * unit, dark);
        float tx = x + lean * height, ty = base - height;
        for (int leaf = 0; leaf < 7; ++leaf) {
          float angle = -3.1f + leaf * 0.52f;
          FillEllipse(canvas, tx + std::cos(angle) * 70 * unit, ty + std::sin(angle) * 35 * unit + 25 * unit,
                      80 * unit, 18 * unit, leaf % 2 ? l.shapes : dark);
        }
      }
      break;
    case Foreground::Dunes:
    case Foreground::Rocks:
      for (float x = random.Range(0, 100 * unit); x < w; x += random.Range(140, 360) * unit) {
        float base = groundRow + random.Range(60, 320) * unit, size = random.Range(60, 180) * unit;
        FillEllipse(canvas, x, base, size * 1.4f, size * 0.7f, dark);
        FillEllipse(canvas, x - size * 0.2f, base - size * 0.15f, size * 1.0f, size * 0.45f, l.shapes);
      }
      break;
    case Foreground::Ice:
      for (float x = random.Range(0, 100 * unit); x < w; x += random.Range(160, 400) * unit) {
        float base = groundRow + random.Range(40, 300) * unit, size = random.Range(90, 260) * unit;
        float peak = x + random.Range(-0.4f, 0.4f) * size;
        FillTriangle(canvas, x - size, base, peak, base - size * random.Range(0.6f, 1.2f), x + size, base, l.shapes);
        FillTriangle(canvas, peak, base - size * 0.5f, x + size, base, x, base, Mix(l.shapes, Hex(0xffffff), 0.5f));
      }
      break;
    case Foreground::Bamboo:
      for (float x = random.Range(0, 40 * unit); x < w; x += random.Range(30, 120) * unit) {
        if (random.Unit() < 0.3f) x += random.Range(200, 500) * unit;  // clearings
        float top = random.Range(0, groundRow * 0.8f), width = random.Range(10, 20) * unit;
        Rgb stem = random.Unit() < 0.5f ? l.shapes : Mix(l.shapes, l.groundTop, 0.4f);
        FillRect(canvas, x, top, x + width, static_cast<float>(h), stem);
        for (float y = top + 90 * unit; y < h; y += random.Range(110, 170) * unit)
          FillRect(canvas, x - 2 * unit, y, x + width + 2 * unit, y + 5 * unit, dark);
      }
      break;
    case Foreground::Grass:
      for (float x = 0; x < w; x += random.Range(4, 12) * unit) {
        float base = groundRow + random.Range(30, static_cast<float>(h - groundRow)), tall = random.Range(20, 70) * unit;
        FillTriangle(canvas, x - 4 * unit, base, x + random.Range(-20, 20) * unit, base - tall, x + 4 * unit, base,
                     random.Unit() < 0.5f ? l.shapes : dark);
      }
      for (float x = random.Range(0, 300 * unit); x < w; x += random.Range(500, 900) * unit) {
        float base = groundRow + random.Range(20, 120) * unit;
        FillRect(canvas, x - 12 * unit, base - 220 * unit, x + 12 * unit, base, dark);
        FillEllipse(canvas, x, base - 260 * unit, 200 * unit, 70 * unit, l.shapes);
      }
      break;
    case Foreground::Cacti:
      for (float x = random.Range(0, 200 * unit); x < w; x += random.Range(200, 520) * unit) {
        float base = groundRow + random.Range(60, 300) * unit, height = random.Range(120, 300) * unit;
        FillRect(canvas, x - 16 * unit, base - height, x + 16 * unit, base, l.shapes);
        FillEllipse(canvas, x, base - height, 16 * unit, 16 * unit, l.shapes);
        float arm = base - height * random.Range(0.4f, 0.7f);
        FillRect(canvas, x - 60 * unit, arm, x, arm + 22 * unit, l.shapes);
        FillRect(canvas, x - 60 * unit, arm - 70 * unit, x - 38 * unit, arm + 22 * unit, l.shapes);
        FillEllipse(canvas, x - 49 * unit, arm - 70 * unit, 11 * unit, 11 * unit, l.shapes);
      }
      break;
  }
}

eng::Image Paint(const Location& l, int width, int height, bool seamless = false) {
  Random random(l.name);
  Canvas canvas(width, height);
  canvas.wrapX = seamless;
  const float unit = height / 1440.f;
  const int groundRow = static_cast<int>(height * l.horizon);

  for (int y = 0; y < height; ++y) {
    Rgb sky = Mix(l.skyTop, l.skyBottom, std::pow(static_cast<float>(y) / groundRow, 1.4f));
    for (int x = 0; x < width; ++x) canvas.At(x, y) = sky;
  }
  // The sun (or moon) with a wide soft halo.
  const float sunX = random.Range(0.15f, 0.85f) * width, sunY = random.Range(0.12f, 0.3f) * height;
  const float halo = 420 * unit;
  for (int y = std::max(0, static_cast<int>(sunY - halo)); y < std::min(height, static_cast<int>(sunY + halo)); ++y)
    for (int x = canvas.Left(sunX - halo); x < canvas.Right(sunX + halo); ++x) {
      float d = std::hypot(x - sunX, y - sunY) / halo;
      if (d < 1) canvas.Blend(x, y, l.sun, 0.45f * (1 - d) * (1 - d));
    }
  FillEllipse(canvas, sunX, sunY, 70 * unit, 70 * unit, l.sun);
  // Light rays under water: pale wedges from the surface, fading with depth.
  if (l.underwater)
    for (int ray = 0; ray < 7; ++ray) {
      const float top = random.Range(0, 1.f) * width, spread = random.Range(40, 140) * unit;
      const float lean = random.Range(-0.35f, 0.35f) * groundRow;
      for (int y = 0; y < groundRow; ++y) {
        const float t = static_cast<float>(y) / groundRow, centre = top + lean * t, half = spread * (0.3f + t);
        for (int x = canvas.Left(centre - half); x < canvas.Right(centre + half); ++x)
          canvas.Blend(x, y, l.sun, 0.18f * (1 - t) * (1 - std::abs(x - centre) / half));
      }
    }

  // Three ranges, each nearer one lower, taller and less faded into the sky.
  for (int range = 0; range < 3; ++range) {
    float base = groundRow - (3 - range) * 90 * unit * (0.5f + l.roughness);
    float amplitude = (60 + 140 * l.roughness) * unit * (1.2f - range * 0.25f);
    std::vector<float> ridge = Ridge(random, width, base, amplitude, l.roughness, seamless);
    Rgb colour = Mix(l.ridges[range], l.skyBottom, 0.35f - range * 0.15f);
    for (int x = 0; x < width; ++x)
      for (int y = std::max(0, static_cast<int>(ridge[x])); y < groundRow + 4; ++y) {
        // Darker towards the foot, as haze thickens over valleys.
        float depth = std::clamp((y - ridge[x]) / (groundRow - ridge[x] + 1), 0.f, 1.f);
        canvas.At(x, y) = Mix(colour, l.skyBottom, depth * 0.15f);
      }
  }
  // The ground, from its horizon colour down to the near colour.
  for (int y = groundRow; y < height; ++y) {
    Rgb ground = Mix(l.groundTop, l.groundBottom, static_cast<float>(y - groundRow) / (height - groundRow));
    for (int x = 0; x < width; ++x) canvas.At(x, y) = ground;
  }
  for (int x = 0; x < width; ++x) canvas.Blend(x, groundRow, Mix(l.groundTop, l.skyBottom, 0.5f), 0.8f);

  PaintForeground(canvas, random, l, groundRow);

  // Grain: small brightness steps in 2x2 cells (fine enough to read as
  // texture, coarse enough to keep the PNG compact).
  eng::Image image(width, height);
  uint64_t pairSeed = 0;
  for (int y = 0; y < height; ++y) {
    if (y % 2 == 0) pairSeed = random.Next();
    uint64_t cell = pairSeed;
    for (int x = 0; x < width; ++x) {
      if (x % 2 == 0) cell = cell * 6364136223846793005ull + 1442695040888963407ull;
      float grain = ((cell >> 61) & 7) / 7.f - 0.5f;
      Rgb p = canvas.At(x, y);
      uint8_t* px = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
      px[0] = static_cast<uint8_t>(std::clamp(p.r * 255 + grain * 6, 0.f, 255.f));
      px[1] = static_cast<uint8_t>(std::clamp(p.g * 255 + grain * 6, 0.f, 255.f));
      px[2] = static_cast<uint8_t>(std::clamp(p.b * 255 + grain * 6, 0.f, 255.f));
      px[3] = 255;
    }
  }
  return image;
}

// The middle of `full` cut to a circle `size` pixels across (its height at
// most), with a light rim and clear, soft-edged outside.
eng::Image RoundCut(const eng::Image& full, int size) {
  const Rgb rim = Hex(0xf4e4bc);
  const float radius = size / 2.f, rimWidth = std::max(2.f, size / 40.f);
  const int left = (full.width - size) / 2, top = (full.height - size) / 2;
  eng::Image round(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float r = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
      const float inside = std::clamp(radius - r, 0.f, 1.f);  // one pixel of soft edge
      if (inside <= 0) continue;
      const uint8_t* src = &full.rgba[(static_cast<size_t>(y + top) * full.width + x + left) * 4];
      const float onRim = std::clamp(r - (radius - rimWidth) + 0.5f, 0.f, 1.f);
      uint8_t* px = &round.rgba[(static_cast<size_t>(y) * size + x) * 4];
      px[0] = static_cast<uint8_t>(src[0] + (rim.r * 255 - src[0]) * onRim);
      px[1] = static_cast<uint8_t>(src[1] + (rim.g * 255 - src[1]) * onRim);
      px[2] = static_cast<uint8_t>(src[2] + (rim.b * 255 - src[2]) * onRim);
      px[3] = static_cast<uint8_t>(255 * inside);
    }
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  int width = 2560, height = 1440, round = 0;
  bool seamless = false;
  std::vector<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--out" && i + 1 < argc) out = argv[++i];
    else if (arg == "--width" && i + 1 < argc) width = std::atoi(argv[++i]);
    else if (arg == "--height" && i + 1 < argc) height = std::atoi(argv[++i]);
    else if (arg == "--round" && i + 1 < argc) round = std::atoi(argv[++i]);
    else if (arg == "--seamless") seamless = true;
    else if (arg == "--list") {
      for (const Location& l : kLocations) std::printf("%s\n", l.name);
      return 0;
    } else wanted.emplace_back(arg);
  }
  if (round != 0) {
    height = round;
    width = round * 16 / 9;
  }
  if (out.empty() || width < 16 || height < 16) {
    std::fprintf(stderr, "usage: ha_paint_background --out DIR [--width W --height H | --round D] [--seamless] [location...]\n");
    return 2;
  }
  std::vector<const Location*> jobs;
  for (const Location& l : kLocations)
    if (wanted.empty() || std::find(wanted.begin(), wanted.end(), l.name) != wanted.end()) jobs.push_back(&l);
  if (jobs.size() != (wanted.empty() ? std::size(kLocations) : wanted.size())) {
    std::fprintf(stderr, "ha_paint_background: unknown location among the arguments\n");
    return 2;
  }
  // One thread per location: they share nothing but the output folder.
  std::vector<char> ok(jobs.size(), 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < jobs.size(); ++i)
    threads.emplace_back([&, i] {
      eng::Image picture = Paint(*jobs[i], width, height, seamless);
      if (round != 0) picture = RoundCut(picture, round);
      ok[i] = eng::SavePng(picture, out + "/" + jobs[i]->name + ".png");
    });
  for (std::thread& t : threads) t.join();
  return std::all_of(ok.begin(), ok.end(), [](char c) { return c != 0; }) ? 0 : 1;
}
