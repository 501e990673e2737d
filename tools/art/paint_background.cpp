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

// Channels are nominally 0 to 1 and stay unclamped through all blending; Paint clamps them once,
// when it writes bytes.
struct Rgb {
  float r, g, b;
};

// Takes 0xRRGGBB, so 0xf3d9a4 gives a red of 243 / 255, about 0.953.
constexpr Rgb Hex(uint32_t v) {
  return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
}

// Does not clamp t: 0 gives a, 1 gives b, and values outside that range run past the two colours.
// Callers that cannot accept this must limit t themselves, as Canvas::Blend does.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

enum class Foreground { Pines, Palms, Dunes, Ice, Bamboo, Rocks, Grass, Cacti, Outback, Town, Corals, Rainforest, Coast, TempleJungle };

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
  {"southAmerica", Hex(0x8cc4b0), Hex(0xe4f0c8), Hex(0xfffbe0), {Hex(0x7aa88a), Hex(0x4f8a52), Hex(0x2f6a36)}, Hex(0x5a8a34), Hex(0x2c5a20), Hex(0x1c4a22), 0.3f, 0.42f, Foreground::Rainforest, false},
  {"arctic",       Hex(0x1c2f5a), Hex(0x9fd0e0), Hex(0xe8fff8), {Hex(0xa8c4d8), Hex(0xc8dfea), Hex(0xe4f0f6)}, Hex(0xf2f8fc), Hex(0xbcd4e4), Hex(0x9ab8cc), 0.7f, 0.5f, Foreground::Ice, false},
  {"europeWest",   Hex(0x7fb2de), Hex(0xeef0e6), Hex(0xfffbe8), {Hex(0xa8b8c4), Hex(0x8aa27e), Hex(0x6a9250)}, Hex(0x8ab452), Hex(0x557a32), Hex(0x3f6a2c), 0.2f, 0.40f, Foreground::Town, false},
  {"europeEast",   Hex(0x7c8fb0), Hex(0xe8d8c4), Hex(0xfff0d8), {Hex(0x9a9aae), Hex(0x6f7f88), Hex(0x4f6650)}, Hex(0x6e8a44), Hex(0x3e5a2a), Hex(0x2e4426), 0.45f, 0.43f, Foreground::Pines, false},
  {"redSea",       Hex(0x62d6e4), Hex(0x1c76a6), Hex(0xe4fcff), {Hex(0x3a8ab0), Hex(0x3c7896), Hex(0x6a5a7a)}, Hex(0xf2dcaa), Hex(0xcfa66e), Hex(0xe0604a), 0.55f, 0.46f, Foreground::Corals, true},
  {"africa",       Hex(0xf2b050), Hex(0xfde2a0), Hex(0xfff0c0), {Hex(0xc89a6a), Hex(0xa8804a), Hex(0x8a6a3a)}, Hex(0xc8a050), Hex(0x8a6a2a), Hex(0x4a3a1a), 0.25f, 0.46f, Foreground::Grass, false},
  {"india",        Hex(0xf09a5a), Hex(0xfbe2b0), Hex(0xfff2c8), {Hex(0xc0a88e), Hex(0x8e9a70), Hex(0x5e7a48)}, Hex(0x7e9a3c), Hex(0x445e24), Hex(0x2a5228), 0.35f, 0.44f, Foreground::TempleJungle, false},
  {"australia",    Hex(0x3f9ee8), Hex(0xf6d6a2), Hex(0xfff6d2), {Hex(0xc89070), Hex(0xb46a44), Hex(0xa0522e)}, Hex(0xc8632e), Hex(0x8e3a18), Hex(0x6f7d3c), 0.15f, 0.42f, Foreground::Outback, false},
  {"newZeland",    Hex(0x5fa6dc), Hex(0xe2f2ee), Hex(0xfffff0), {Hex(0xa9bccb), Hex(0x5f9a62), Hex(0x3f8a3c)}, Hex(0x6cae42), Hex(0x3a7e2c), Hex(0x24582a), 0.95f, 0.4f, Foreground::Coast, false},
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
    // Xor then multiply, byte by byte, so the order of letters matters. The cast to uint8_t keeps
    // a char above 127 from being sign-extended on platforms where char is signed.
    for (char c : seed) state = (state ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  }
  // Each call moves the state by a fixed odd step and returns a scrambled copy of it. Unsigned
  // arithmetic wraps, which the scheme relies on. Since every draw shifts all later ones, adding
  // or removing one changes whatever is painted afterwards.
  uint64_t Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  // Costs exactly one draw, whatever the bounds.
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

// The outback: a red monolith with rounded shoulders and rain streaks on
// the horizon, ghost gums (pale trunks forking into loose olive crowns)
// and hummocks of spinifex, spiky and straw green, over the red earth.
void PaintOutback(Canvas& canvas, Random& random, const Location& l, int groundRow) {
  const int w = canvas.width, h = canvas.height;
  const float unit = h / 1440.f;
  const Rgb rock = Hex(0xb4461c), rockShade = Hex(0x8a3214), bark = Hex(0xe8dcc4), barkShade = Hex(0xb8a890);
  const Rgb crown = l.shapes, crownDark = Mix(l.shapes, Hex(0x000000), 0.3f);
  const Rgb spinifex = Hex(0xb8b060), spinifexDark = Hex(0x7f7c3a);

  // The monolith: a flat top falling off in quarter ellipses at both ends.
  const float rockX = random.Range(0.2f, 0.6f) * w, rockWidth = 900 * unit, rockHeight = 190 * unit;
  for (int x = static_cast<int>(rockX); x < std::min(w, static_cast<int>(rockX + rockWidth)); ++x) {
    float t = (x - rockX) / rockWidth, shoulder = 0.18f;
    float e = t < shoulder ? (shoulder - t) / shoulder : t > 1 - shoulder ? (t - 1 + shoulder) / shoulder : 0.f;
    float top = groundRow - rockHeight * std::sqrt(std::max(0.f, 1 - e * e)) * (1 - 0.05f * std::sin(t * 19));
    for (int y = std::max(0, static_cast<int>(top)); y <= groundRow; ++y) {
      float streak = 0.5f + 0.5f * std::sin(x * 0.09f / unit + std::sin(y * 0.02f / unit) * 2);
      canvas.At(x, y) = Mix(rock, rockShade, 0.25f * streak + 0.35f * static_cast<float>(y - top) / (groundRow - top + 1));
    }
  }

  // Spinifex first, so that the gums stand in front of some of it.
  for (float x = random.Range(0, 60 * unit); x < w; x += random.Range(70, 200) * unit) {
    float base = groundRow + random.Range(20, static_cast<float>(h - groundRow)), size = random.Range(40, 110) * unit;
    FillEllipse(canvas, x, base, size, size * 0.45f, spinifexDark);
    for (int blade = 0; blade < 14; ++blade) {
      float angle = -3.0f + blade * (2.86f / 13) + random.Range(-0.08f, 0.08f), reach = size * random.Range(0.9f, 1.4f);
      FillTriangle(canvas, x - 5 * unit, base, x + std::cos(angle) * reach, base + std::sin(angle) * reach, x + 5 * unit, base,
                   blade % 2 ? spinifex : spinifexDark);
    }
  }

  // Ghost gums: a trunk that forks twice, leaning, with clumped crowns.
  for (float x = random.Range(0, 300 * unit); x < w; x += random.Range(380, 760) * unit) {
    float base = groundRow + random.Range(20, 200) * unit, height = random.Range(300, 520) * unit;
    float lean = random.Range(-0.15f, 0.15f) * height, thick = height * 0.035f;
    float forkX = x + lean * 0.5f, forkY = base - height * 0.5f;
    for (float t = 0; t < 1; t += 0.01f)
      FillEllipse(canvas, x + (forkX - x) * t, base + (forkY - base) * t, thick * (1.2f - t * 0.3f), 6 * unit,
                  t < 0.1f ? barkShade : bark);
    for (int branch = -1; branch <= 1; branch += 2) {
      float endX = forkX + branch * height * random.Range(0.18f, 0.3f), endY = forkY - height * random.Range(0.3f, 0.45f);
      for (float t = 0; t < 1; t += 0.02f)
        FillEllipse(canvas, forkX + (endX - forkX) * t, forkY + (endY - forkY) * t, thick * (0.85f - t * 0.4f), 5 * unit, bark);
      for (int clump = 0; clump < 5; ++clump)
        FillEllipse(canvas, endX + random.Range(-90, 90) * unit, endY + random.Range(-50, 30) * unit,
                    random.Range(50, 95) * unit, random.Range(28, 45) * unit, clump % 2 ? crown : crownDark);
    }
  }
}

// A western European town and its countryside: a patchwork of fields, a
// wood's edge on the right, a windmill on the left, a church and
// half-timbered houses between them. Shapes are placed in the 1440-high
// picture's units so the town keeps its layout at any painted size.
void PaintTown(Canvas& canvas, Random& random, const Location& l, int groundRow) {
  const int w = canvas.width, h = canvas.height;
  const float unit = h / 1440.f;
  const Rgb dark = Mix(l.shapes, Hex(0x000000), 0.3f);
  auto quad = [&](float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, Rgb c) {
    FillTriangle(canvas, ax, ay, bx, by, cx, cy, c);
    FillTriangle(canvas, ax, ay, cx, cy, dx, dy, c);
  };
  // A straight beam `thick` wide from (x0, y0) to (x1, y1).
  auto beam = [&](float x0, float y0, float x1, float y1, float thick, Rgb c) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    if (len <= 0) return;
    const float nx = -(y1 - y0) / len * thick / 2, ny = (x1 - x0) / len * thick / 2;
    quad(x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny, c);
  };
  // Fields: rows of patches, narrower towards the horizon, in wheat, meadow
  // and ploughed earth, with furrows across the ploughed ones.
  const Rgb crops[] = {Hex(0xd9c062), Hex(0x9cc25a), Hex(0xa07c4c), Hex(0xc6d66e), Hex(0x78a444)};
  float rowTop = static_cast<float>(groundRow);
  for (int row = 0; row < 5; ++row) {
    const float rowHeight = (34 + row * 26) * unit;
    for (float x = random.Range(-200, 0) * unit; x < w;) {
      const float patch = random.Range(220, 520) * unit * (0.6f + row * 0.15f);
      const Rgb crop = crops[random.Next() % std::size(crops)];
      const float slant = random.Range(-40, 40) * unit;
      quad(x + slant, rowTop, x + patch + slant, rowTop, x + patch, rowTop + rowHeight, x, rowTop + rowHeight, crop);
      if (crop.r > 0.6f && crop.g < 0.5f)
        for (float y = rowTop + 6 * unit; y < rowTop + rowHeight; y += 9 * unit)
          beam(x, y, x + patch, y, 2 * unit, Mix(crop, Hex(0x000000), 0.2f));
      // A hedge between patches.
      beam(x + patch + slant, rowTop, x + patch, rowTop + rowHeight, 6 * unit, dark);
      x += patch;
    }
    beam(0, rowTop + rowHeight, static_cast<float>(w), rowTop + rowHeight, 5 * unit, Mix(l.shapes, l.groundTop, 0.3f));
    rowTop += rowHeight;
  }
  // The wood's edge: broad-leaved trees, the far ones paler, crowding in
  // from the right.
  for (int layer = 0; layer < 2; ++layer)
    for (float x = 1880 * unit + layer * 60 * unit; x < w + 100 * unit; x += random.Range(50, 90) * unit) {
      const float base = groundRow + (layer * 60 + random.Range(0, 40)) * unit;
      const float size = random.Range(60, 100) * unit * (1 + layer * 0.3f);
      const Rgb leaf = layer ? l.shapes : Mix(l.shapes, l.ridges[2], 0.5f);
      FillRect(canvas, x - 7 * unit, base - size, x + 7 * unit, base, Hex(0x4a3422));
      FillEllipse(canvas, x, base - size * 1.2f, size * 0.75f, size * 0.85f, leaf);
      FillEllipse(canvas, x - size * 0.25f, base - size * 1.35f, size * 0.4f, size * 0.4f, Mix(leaf, Hex(0xffffff), 0.12f));
    }
  // The windmill on its hill: a tapering tower, a cap and four sails.
  {
    const float cx = 330 * unit, base = groundRow + 40 * unit;
    FillEllipse(canvas, cx, base + 20 * unit, 260 * unit, 70 * unit, Mix(l.groundTop, l.shapes, 0.3f));
    const Rgb wall = Hex(0xe8dcc4), roof = Hex(0x6a4a3a);
    quad(cx - 70 * unit, base, cx + 70 * unit, base, cx + 42 * unit, base - 300 * unit, cx - 42 * unit, base - 300 * unit, wall);
    FillRect(canvas, cx - 18 * unit, base - 70 * unit, cx + 18 * unit, base, Hex(0x5a3a24));
    FillRect(canvas, cx - 12 * unit, base - 200 * unit, cx + 12 * unit, base - 170 * unit, Hex(0x3a4a5a));
    FillTriangle(canvas, cx - 56 * unit, base - 296 * unit, cx, base - 370 * unit, cx + 56 * unit, base - 296 * unit, roof);
    const float hubX = cx, hubY = base - 305 * unit;
    for (int sail = 0; sail < 4; ++sail) {
      const float a = 0.5f + sail * 1.5707963f, ca = std::cos(a), sa = std::sin(a);
      beam(hubX, hubY, hubX + ca * 250 * unit, hubY + sa * 250 * unit, 8 * unit, Hex(0x5a3a24));
      const float px = -sa * 34 * unit, py = ca * 34 * unit;
      quad(hubX + ca * 60 * unit, hubY + sa * 60 * unit, hubX + ca * 245 * unit, hubY + sa * 245 * unit,
           hubX + ca * 245 * unit + px, hubY + sa * 245 * unit + py, hubX + ca * 60 * unit + px, hubY + sa * 60 * unit + py,
           Hex(0xf2ece0));
    }
    FillEllipse(canvas, hubX, hubY, 12 * unit, 12 * unit, Hex(0x3a2a1a));
  }
  // A half-timbered house: a cream wall framed by dark beams, with crossed
  // braces, small windows and a steep red roof.
  auto house = [&](float x, float base, float width, float height, Rgb roofColour) {
    const Rgb wall = Hex(0xf2e6c8), timber = Hex(0x4a2e1e), glass = Hex(0x6a88a0);
    const float t = 7 * unit;
    FillRect(canvas, x, base - height, x + width, base, wall);
    FillRect(canvas, x, base - height, x + width, base - height + t, timber);
    FillRect(canvas, x, base - height * 0.5f - t / 2, x + width, base - height * 0.5f + t / 2, timber);
    FillRect(canvas, x, base - t, x + width, base, timber);
    const int bays = std::max(2, static_cast<int>(width / (48 * unit)));
    for (int i = 0; i <= bays; ++i) {
      const float bx = x + i * (width - t) / bays;
      FillRect(canvas, bx, base - height, bx + t, base, timber);
      if (i < bays) {
        const float nx = x + (i + 1) * (width - t) / bays;
        if (i % 2 == 0) beam(bx, base - t, nx, base - height * 0.5f, t * 0.8f, timber);
        else FillRect(canvas, (bx + nx) / 2 - 9 * unit, base - height * 0.85f, (bx + nx) / 2 + 9 * unit,
                      base - height * 0.62f, glass);
      }
    }
    FillRect(canvas, x + width * 0.45f, base - height * 0.38f, x + width * 0.45f + 20 * unit, base, timber);
    FillTriangle(canvas, x - 14 * unit, base - height + 2, x + width / 2, base - height - width * 0.7f,
                 x + width + 14 * unit, base - height + 2, roofColour);
    beam(x + width / 2, base - height - width * 0.7f, x + width + 14 * unit, base - height, 5 * unit,
         Mix(roofColour, Hex(0x000000), 0.3f));
  };
  const Rgb roofs[] = {Hex(0xb0452e), Hex(0x9a3a2a), Hex(0xc0603a), Hex(0x7a4a3a)};
  float x = 640 * unit;
  for (int i = 0; i < 5; ++i) {
    const float width = random.Range(120, 170) * unit;
    house(x, groundRow + random.Range(60, 110) * unit, width, random.Range(110, 150) * unit, roofs[i % 4]);
    x += width + random.Range(24, 60) * unit;
    if (i == 2) x += 330 * unit;  // room for the church
  }
  // The church: nave, a tall tower and its spire, arched windows.
  {
    const float left = 1175 * unit, base = groundRow + 70 * unit;
    const Rgb stone = Hex(0xcfc6b4), slate = Hex(0x4a5060), shadow = Hex(0x8a8474);
    FillRect(canvas, left, base - 170 * unit, left + 230 * unit, base, stone);
    FillTriangle(canvas, left - 10 * unit, base - 168 * unit, left + 115 * unit, base - 250 * unit, left + 240 * unit,
                 base - 168 * unit, slate);
    for (int i = 0; i < 3; ++i) {
      const float wx = left + (40 + i * 65) * unit;
      FillRect(canvas, wx, base - 120 * unit, wx + 22 * unit, base - 60 * unit, shadow);
      FillEllipse(canvas, wx + 11 * unit, base - 120 * unit, 11 * unit, 11 * unit, shadow);
    }
    const float tl = left + 230 * unit, tr = tl + 90 * unit;
    FillRect(canvas, tl, base - 330 * unit, tr, base, stone);
    FillRect(canvas, tl + 32 * unit, base - 60 * unit, tr - 32 * unit, base, Hex(0x5a3a24));
    FillEllipse(canvas, (tl + tr) / 2, base - 270 * unit, 22 * unit, 22 * unit, Hex(0xf4ecd8));
    FillTriangle(canvas, tl - 8 * unit, base - 328 * unit, (tl + tr) / 2, base - 520 * unit, tr + 8 * unit,
                 base - 328 * unit, slate);
    beam((tl + tr) / 2, base - 520 * unit, (tl + tr) / 2, base - 575 * unit, 5 * unit, Hex(0x3a3a3a));
    beam((tl + tr) / 2 - 16 * unit, base - 555 * unit, (tl + tr) / 2 + 16 * unit, base - 555 * unit, 5 * unit,
         Hex(0x3a3a3a));
  }
  // Near ground: tufts of grass and a cobbled lane winding down to the town.
  for (float gx = 0; gx < w; gx += random.Range(6, 16) * unit) {
    const float base = groundRow + random.Range(300, static_cast<float>(h - groundRow) / unit) * unit;
    const float tall = random.Range(16, 50) * unit;
    FillTriangle(canvas, gx - 4 * unit, base, gx + random.Range(-16, 16) * unit, base - tall, gx + 4 * unit, base,
                 random.Unit() < 0.5f ? l.shapes : dark);
  }
  for (float t = 0; t < 1; t += 0.002f) {
    const float lx = (1350 + std::sin(t * 5.2f) * 260 + t * 300) * unit, ly = groundRow + 80 * unit + t * (h - groundRow);
    FillEllipse(canvas, lx, ly, (20 + 70 * t) * unit, 10 * unit, Hex(0xb8a888));
  }
}

// A coral reef on the sand: rocky mounds overgrown with branching corals,
// sea fans, brain corals, tube sponges and anemones in the reef's warm
// colours. The nearer a colony stands (lower in the picture), the larger it
// is and the less the water's blue has washed it out.
void PaintCorals(Canvas& canvas, Random& random, const Location& l, int groundRow) {
  const int w = canvas.width, h = canvas.height;
  const float unit = h / 1440.f;
  const Rgb palette[] = {l.shapes, Hex(0xf08a6a), Hex(0xf2a040), Hex(0xa060c0), Hex(0xf0c850), Hex(0xd83a4a), Hex(0xe878a8)};
  const Rgb water = l.skyBottom;
  auto pick = [&] { return palette[static_cast<int>(random.Unit() * std::size(palette)) % std::size(palette)]; };
  // A round-ended stroke of thickness `r0` at one end and `r1` at the other.
  auto stroke = [&](float x0, float y0, float x1, float y1, float r0, float r1, Rgb c) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    const int steps = std::max(1, static_cast<int>(length / std::max(1.f, std::min(r0, r1) * 0.6f)));
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps, r = r0 + (r1 - r0) * t;
      FillEllipse(canvas, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, r, c);
    }
  };
  auto branch = [&](auto& self, float x, float y, float angle, float length, float thick, int depth, Rgb c) -> void {
    const float ex = x + std::sin(angle) * length, ey = y - std::cos(angle) * length;
    stroke(x, y, ex, ey, thick, thick * 0.75f, c);
    if (depth == 0) {
      FillEllipse(canvas, ex, ey, thick * 1.1f, thick * 1.1f, Mix(c, Hex(0xffffff), 0.35f));
      return;
    }
    const int forks = random.Unit() < 0.4f ? 3 : 2;
    for (int f = 0; f < forks; ++f) {
      const float spread = (f - (forks - 1) / 2.f) * random.Range(0.35f, 0.6f);
      self(self, ex, ey, angle * 0.6f + spread, length * random.Range(0.62f, 0.8f), thick * 0.72f, depth - 1, c);
    }
  };
  // The reef's rock: rounded mounds on the sand, on which the colonies grow.
  const Rgb rock = Mix(Hex(0xa88468), l.groundBottom, 0.25f);
  for (float x = random.Range(-100, 0) * unit; x < w; x += random.Range(180, 360) * unit) {
    const float base = groundRow + random.Range(40, 560) * unit, size = random.Range(60, 140) * unit;
    const float fade = std::clamp(1 - static_cast<float>(base - groundRow) / (h - groundRow), 0.f, 1.f) * 0.2f;
    FillEllipse(canvas, x, base - size * 0.35f, size * 1.4f, size * 0.7f, Mix(Mix(rock, Hex(0x000000), 0.25f), water, fade));
    FillEllipse(canvas, x - size * 0.25f, base - size * 0.5f, size * 1.0f, size * 0.45f, Mix(rock, water, fade));
  }
  for (float x = random.Range(0, 60) * unit; x < w; x += random.Range(30, 100) * unit) {
    const float base = groundRow + random.Range(-90, 600) * unit;
    const float near = std::clamp(static_cast<float>(base - groundRow) / (h - groundRow), 0.f, 1.f);
    const float size = (0.7f + near * 0.6f) * unit;
    const Rgb c = Mix(pick(), water, 0.4f * (1 - near));
    const Rgb dark = Mix(c, Hex(0x000000), 0.3f);
    const float kind = random.Unit();
    if (kind < 0.3f) {  // branching coral
      const int stems = 2 + static_cast<int>(random.Unit() * 3);
      for (int s = 0; s < stems; ++s)
        branch(branch, x + random.Range(-30, 30) * size, base, random.Range(-0.5f, 0.5f), random.Range(50, 90) * size,
               random.Range(9, 14) * size, 3, s % 2 ? c : Mix(c, dark, 0.4f));
    } else if (kind < 0.52f) {  // sea fan: a lattice of thin ribs from one stalk
      const float height = random.Range(160, 300) * size, lean = random.Range(-0.3f, 0.3f);
      const int ribs = 14;
      for (int r = 0; r < ribs; ++r) {
        const float a = lean + (r / (ribs - 1.f) - 0.5f) * 2.4f;
        const float len = height * random.Range(0.8f, 1.f) * (1 - std::abs(a - lean) * 0.15f);
        stroke(x, base, x + std::sin(a) * len, base - std::cos(a) * len, 4 * size, 2.2f * size, c);
      }
      for (float ring = 0.35f; ring < 1; ring += 0.16f)
        for (float a = lean - 1.2f; a <= lean + 1.2f; a += 0.01f)
          FillEllipse(canvas, x + std::sin(a) * height * ring, base - std::cos(a) * height * ring, 1.6f * size, 1.6f * size, c);
      stroke(x, base + 10 * size, x, base - height * 0.2f, 8 * size, 5 * size, dark);
    } else if (kind < 0.7f) {  // brain coral: a dome with winding grooves
      const float rx = random.Range(60, 120) * size, ry = rx * random.Range(0.55f, 0.75f);
      FillEllipse(canvas, x, base - ry * 0.5f, rx, ry, c);
      for (float g = 0.3f; g < 1; g += 0.22f)
        for (float a = 0; a < 6.283f; a += 0.02f) {
          const float wob = 1 + 0.06f * std::sin(a * 9 + g * 7);
          FillEllipse(canvas, x + std::cos(a) * rx * g * wob, base - ry * 0.5f + std::sin(a) * ry * g * wob, 2.5f * size,
                      2.5f * size, dark, 0.7f);
        }
    } else if (kind < 0.86f) {  // tube sponges, open at the top
      const int tubes = 2 + static_cast<int>(random.Unit() * 3);
      for (int t = 0; t < tubes; ++t) {
        const float tx = x + (t - tubes / 2.f) * 26 * size, tall = random.Range(70, 170) * size, r = random.Range(10, 15) * size;
        stroke(tx, base, tx + random.Range(-15, 15) * size, base - tall, r, r * 1.2f, c);
        FillEllipse(canvas, tx, base - tall, r * 0.8f, r * 0.45f, dark);
      }
    } else {  // anemone: a crown of soft tentacles
      const float reach = random.Range(40, 70) * size;
      for (float a = -1.5f; a <= 1.5f; a += 0.12f)
        stroke(x, base, x + std::sin(a) * reach, base - std::cos(a) * reach * 0.9f, 5 * size, 4 * size,
               Mix(c, Hex(0xffffff), 0.2f));
      FillEllipse(canvas, x, base, reach * 0.45f, reach * 0.25f, dark);
    }
  }
}

// A rainforest on a big river: trunks rising into a canopy that closes over
// the top of the picture, vines hanging from it, a wide brown river across
// the ground between a far and a near bank, and a dugout canoe drawn up on
// the near bank. The river and the banks give the items a shore to lie on;
// the canopy and the vines give the top rows something to hide among.
void PaintRainforest(Canvas& canvas, Random& random, const Location& l, int groundRow) {
  const int w = canvas.width, h = canvas.height;
  const float unit = h / 1440.f;
  const Rgb dark = Mix(l.shapes, Hex(0x000000), 0.35f), bark = Hex(0x4a3a26), barkDark = Hex(0x2e2418);
  const Rgb water = Hex(0x8c7c4e), waterDeep = Hex(0x5c6448), ripple = Hex(0xc8b88a), mud = Hex(0x7a6238);
  // Wavy banks: rows of the river's far and near edge at each column.
  const float riverTop = groundRow + 110 * unit, riverBottom = groundRow + 370 * unit;
  const float phaseA = random.Range(0, 6.28f), phaseB = random.Range(0, 6.28f);
  auto farBank = [&](float x) { return riverTop + 22 * unit * std::sin(x / (310 * unit) + phaseA); };
  auto nearBank = [&](float x) {
    return riverBottom + 40 * unit * std::sin(x / (420 * unit) + phaseB) + 18 * unit * std::sin(x / (97 * unit));
  };
  for (int x = 0; x < w; ++x) {
    const int top = static_cast<int>(farBank(static_cast<float>(x))), bottom = static_cast<int>(nearBank(static_cast<float>(x)));
    for (int y = std::max(0, top - static_cast<int>(14 * unit)); y < std::min(h, top); ++y) canvas.At(x, y) = mud;
    for (int y = std::max(0, top); y < std::min(h, bottom); ++y)
      canvas.At(x, y) = Mix(water, waterDeep, std::sin(3.14159f * (y - top) / std::max(1, bottom - top)));
    for (int y = std::max(0, bottom); y < std::min(h, bottom + static_cast<int>(26 * unit)); ++y)
      canvas.At(x, y) = Mix(mud, l.groundTop, static_cast<float>(y - bottom) / (26 * unit));
  }
  // Ripples: short pale strokes drifting along the current.
  for (int i = 0; i < 140; ++i) {
    const float x = random.Range(0, static_cast<float>(w)), top = farBank(x) + 12 * unit, bottom = nearBank(x) - 12 * unit;
    if (bottom <= top) continue;
    FillEllipse(canvas, x, random.Range(top, bottom), random.Range(20, 70) * unit, 2.5f * unit, ripple, 0.5f);
  }
  // Trunks from above the canopy down to the ground behind the river, some
  // standing on the near bank in front of it.
  for (float x = random.Range(0, 120 * unit); x < w; x += random.Range(170, 380) * unit) {
    const bool near = random.Unit() < 0.35f;
    const float base = near ? nearBank(x) + random.Range(60, 200) * unit : farBank(x) - random.Range(6, 40) * unit;
    const float half = random.Range(14, near ? 30.f : 22.f) * unit, lean = random.Range(-0.06f, 0.06f);
    for (float y = 0; y < base; y += 2 * unit) {
      const float cx = x + lean * (base - y);
      FillRect(canvas, cx - half, y, cx + half, y + 2 * unit, bark);
      FillRect(canvas, cx + half * 0.3f, y, cx + half, y + 2 * unit, barkDark);
    }
    // Buttress roots spread at the foot.
    FillTriangle(canvas, x - half * 3, base, x, base - 90 * unit, x + half * 3, base, barkDark);
  }
  // The canopy: overlapping crowns along the top, thickest at the edge.
  const Rgb greens[] = {l.shapes, dark, Mix(l.shapes, l.groundTop, 0.5f), Mix(l.ridges[2], l.shapes, 0.5f)};
  for (int i = 0; i < 340; ++i) {
    const float x = random.Range(-60 * unit, w + 60 * unit), y = random.Range(-40, 1.f) * unit + std::pow(random.Unit(), 2.2f) * 260 * unit;
    const float r = random.Range(50, 130) * unit;
    FillEllipse(canvas, x, y, r * random.Range(1.0f, 1.6f), r * 0.7f, greens[random.Next() % 4]);
  }
  // Vines: thin stems swaying down from the canopy, leaves along them.
  for (float x = random.Range(20, 100) * unit; x < w; x += random.Range(60, 170) * unit) {
    const float length = random.Range(260, static_cast<float>(groundRow) + 120 * unit), sway = random.Range(10, 40) * unit;
    const float phase = random.Range(0, 6.28f);
    for (float y = 120 * unit; y < length; y += 2 * unit) {
      const float cx = x + sway * std::sin(y / (90 * unit) + phase);
      FillEllipse(canvas, cx, y, 4.5f * unit, 3 * unit, dark);
      if (std::fmod(y, 46 * unit) < 2 * unit)
        FillEllipse(canvas, cx + (std::fmod(y, 92 * unit) < 46 * unit ? 11.f : -11.f) * unit, y, 12 * unit, 6 * unit,
                    Mix(l.shapes, l.groundTop, 0.6f));
    }
  }
  // Ferns and leaves along both banks, and undergrowth over the near ground.
  for (float x = random.Range(0, 60 * unit); x < w; x += random.Range(25, 80) * unit) {
    const float pick = random.Unit();
    const float y = pick < 0.35f  ? farBank(x) - random.Range(0, 30) * unit
                    : pick < 0.6f ? nearBank(x) + random.Range(20, 90) * unit
                                  : random.Range(nearBank(x) + 90 * unit, static_cast<float>(h));
    const float size = random.Range(0.8f, 1.8f);
    for (int leaf = 0; leaf < 5; ++leaf) {
      const float a = -2.8f + leaf * 0.6f;
      FillEllipse(canvas, x + std::cos(a) * 30 * unit * size, y + std::sin(a) * 22 * unit * size, 32 * unit * size,
                  8 * unit * size, leaf % 2 ? l.shapes : Mix(l.shapes, l.groundTop, 0.45f));
    }
  }
  // Grandfather's canoe, drawn up on the near bank: a long dark hull with a
  // paler rim, and its paddle beside it.
  const float canoeX = w * random.Range(0.58f, 0.7f), canoeY = nearBank(w * 0.64f) + 95 * unit;
  for (int y = static_cast<int>(canoeY); y < std::min(h, static_cast<int>(canoeY + 46 * unit)); ++y) {
    const float t = (y - canoeY) / (46 * unit), half = 230 * unit * std::sqrt(std::max(0.f, 1 - t * t));
    FillRect(canvas, canoeX - half, static_cast<float>(y), canoeX + half, y + 1.f, Mix(Hex(0x6a4020), Hex(0x3a2210), t));
  }
  FillEllipse(canvas, canoeX, canoeY, 232 * unit, 7 * unit, Hex(0xa8743c));
  FillRect(canvas, canoeX + 250 * unit, canoeY - 20 * unit, canoeX + 420 * unit, canoeY - 12 * unit, Hex(0x8a5a2a));
  FillEllipse(canvas, canoeX + 430 * unit, canoeY - 16 * unit, 26 * unit, 11 * unit, Hex(0x8a5a2a));
}

// Green hills running down to the sea: a bay on the right under the
// horizon, with a rocky shore along its edge and a lighthouse on the
// headland; rolling near hills with grazing sheep on the land, and tree
// ferns (a thin trunk under a crown of drooping fronds) standing on them.
void PaintCoast(Canvas& canvas, Random& random, const Location& l, int groundRow) {
  const int w = canvas.width, h = canvas.height;
  const float unit = h / 1440.f;
  const Rgb dark = Mix(l.shapes, Hex(0x000000), 0.25f);
  const Rgb deep = Hex(0x1f5f8a), shallow = Hex(0x4fb3c0), foam = Hex(0xeef8f6);
  const Rgb rock = Hex(0x6f6a64), rockDark = Hex(0x48443f);
  // The shore runs from the horizon at 60% of the width down to 78% at the bottom.
  auto shoreX = [&](float y) {
    const float t = (y - groundRow) / static_cast<float>(h - groundRow);
    return w * (0.6f + 0.18f * t) + std::sin(t * 9.0f) * 40 * unit;
  };
  // Rolling near hills on the land, lighter on their crowns.
  for (int hill = 0; hill < 6; ++hill) {
    const float cx = random.Range(-0.05f, 0.6f) * w, cy = groundRow + random.Range(120, 700) * unit;
    const float rx = random.Range(300, 620) * unit, ry = random.Range(120, 220) * unit;
    const Rgb green = Mix(l.groundTop, l.groundBottom, random.Range(0.1f, 0.6f));
    FillEllipse(canvas, cx, cy + ry * 0.6f, rx, ry, green);
    FillEllipse(canvas, cx - rx * 0.15f, cy + ry * 0.3f, rx * 0.55f, ry * 0.35f, Mix(green, Hex(0xd8f0a0), 0.18f), 0.6f);
  }
  // The sea, deep far out and turquoise by the shore, with lines of swell.
  for (int y = groundRow; y < h; ++y) {
    const float edge = shoreX(static_cast<float>(y));
    for (int x = std::max(0, static_cast<int>(edge)); x < w; ++x) {
      const float out = std::clamp((x - edge) / (220 * unit), 0.f, 1.f);
      const float far = static_cast<float>(h - y) / (h - groundRow);
      canvas.At(x, y) = Mix(Mix(shallow, deep, out), Mix(deep, l.skyBottom, 0.35f), far * 0.6f);
    }
  }
  for (int swell = 0; swell < 90; ++swell) {
    const float y = groundRow + random.Range(6, static_cast<float>(h - groundRow)) * 1.f;
    const float x = random.Range(shoreX(y) + 60 * unit, static_cast<float>(w));
    const float near = (y - groundRow) / (h - groundRow);
    FillEllipse(canvas, x, y, (18 + 50 * near) * unit, (1.5f + 3 * near) * unit, foam, 0.55f);
  }
  // The rocky shore: boulders along the water's edge, foam at their feet.
  for (float y = static_cast<float>(groundRow) + 10 * unit; y < h; y += random.Range(22, 60) * unit) {
    const float near = (y - groundRow) / (h - groundRow), size = (16 + 60 * near) * random.Range(0.7f, 1.3f) * unit;
    const float x = shoreX(y) + random.Range(-30, 30) * unit;
    FillEllipse(canvas, x + size * 0.5f, y + size * 0.25f, size * 1.5f, size * 0.25f, foam, 0.7f);
    FillEllipse(canvas, x, y, size * 1.2f, size * 0.7f, rockDark);
    FillEllipse(canvas, x - size * 0.25f, y - size * 0.2f, size * 0.8f, size * 0.4f, rock);
  }
  // The lighthouse on the headland: a white tower with red bands, its
  // lantern lit, and a pale beam out to sea.
  {
    const float x = shoreX(groundRow + 60 * unit) - 40 * unit, base = groundRow + 70 * unit;
    const float tall = 330 * unit, bottomHalf = 34 * unit, topHalf = 22 * unit;
    FillEllipse(canvas, x, base + 6 * unit, 90 * unit, 26 * unit, rockDark);
    for (float t = 0; t < 1; t += 0.004f) {
      const float y = base - tall * t, half = bottomHalf + (topHalf - bottomHalf) * t;
      const bool band = static_cast<int>(t * 6) % 2 == 1;
      FillRect(canvas, x - half, y - 2 * unit, x + half, y, band ? Hex(0xc8323a) : Hex(0xf4f2ea));
    }
    const float top = base - tall;
    FillRect(canvas, x - 30 * unit, top - 8 * unit, x + 30 * unit, top, Hex(0x2a2a2e));
    FillEllipse(canvas, x, top - 28 * unit, 18 * unit, 20 * unit, Hex(0xffe890));
    FillTriangle(canvas, x - 26 * unit, top - 46 * unit, x, top - 80 * unit, x + 26 * unit, top - 46 * unit, Hex(0xc8323a));
    const float lamp = top - 28 * unit, reach = 700 * unit;
    for (int xx = static_cast<int>(x + 20 * unit); xx < std::min(w, static_cast<int>(x + reach)); ++xx) {
      const float along = (xx - x) / reach, half = (6 + 44 * along) * unit;
      for (int y = static_cast<int>(lamp - half); y <= static_cast<int>(lamp + half); ++y)
        canvas.Blend(xx, y, Hex(0xfff4c0), 0.3f * (1 - along));
    }
  }
  // Grass tufts over the land only.
  for (float x = 0; x < w; x += random.Range(6, 16) * unit) {
    const float base = groundRow + random.Range(30, static_cast<float>(h - groundRow));
    if (x > shoreX(base) - 40 * unit) continue;
    const float tall = random.Range(16, 50) * unit;
    FillTriangle(canvas, x - 4 * unit, base, x + random.Range(-16, 16) * unit, base - tall, x + 4 * unit, base,
                 random.Unit() < 0.5f ? l.shapes : dark);
  }
  // Sheep grazing on the hills, far ones small.
  for (int sheep = 0; sheep < 30; ++sheep) {
    const float y = groundRow + random.Range(20, static_cast<float>(h - groundRow) * 0.8f);
    const float x = random.Range(0, shoreX(y) - 120 * unit), size = (8 + 18 * (y - groundRow) / (h - groundRow)) * unit;
    FillEllipse(canvas, x, y, size * 1.4f, size, Hex(0xf2f0e6));
    FillEllipse(canvas, x + size * 1.3f * (sheep % 2 ? 1 : -1), y - size * 0.3f, size * 0.45f, size * 0.5f, Hex(0x2e2a28));
  }
  // Tree ferns: a thin trunk under a crown of drooping fronds.
  for (float x = random.Range(40, 200) * unit; x < w * 0.5f; x += random.Range(260, 520) * unit) {
    const float base = groundRow + random.Range(60, 420) * unit, tall = random.Range(240, 420) * unit;
    if (x > shoreX(base) - 360 * unit) continue;  // clear of the lighthouse
    FillRect(canvas, x - 7 * unit, base - tall, x + 7 * unit, base, Hex(0x4a3626));
    for (int frond = 0; frond < 14; ++frond) {
      const float side = frond % 2 ? 1.f : -1.f, reach = random.Range(70, 150) * unit, droop = random.Range(0.2f, 1.2f);
      for (float t = 0; t < 1; t += 0.05f) {
        const float fx = x + side * reach * t * (0.5f + 0.5f * (frond / 14.f));
        const float fy = base - tall + (droop * t * t * 130 - 24 * t + frond * 2) * unit;
        FillEllipse(canvas, fx, fy, 14 * unit * (1 - t * 0.6f), 5 * unit, frond % 3 ? l.shapes : Mix(l.shapes, l.groundTop, 0.5f));
      }
    }
  }
}

// An Indian jungle by a temple: a river across the lower ground with the
// stone steps of a ghat running down to it, a sandstone temple whose tower
// curves up from its hall, a banyan on each side with its roots hanging to
// the ground, palms, undergrowth and two peacocks in the far grass. Places
// are fractions of the width and rows of a 1440-high picture, so the round
// map picture shows the same scene.
void PaintTempleJungle(Canvas& canvas, Random& random, const Location& l, int groundRow) {
  const float w = static_cast<float>(canvas.width), unit = canvas.height / 1440.f;
  const Rgb dark = Mix(l.shapes, Hex(0x000000), 0.3f), leaf = Mix(l.shapes, l.groundTop, 0.35f);
  const Rgb stone = Hex(0xcfa272), stoneShade = Hex(0xa47650), stoneLight = Hex(0xe6c490), stoneLine = Hex(0x7e5a3c);
  const Rgb water = Hex(0x4f8fa0), waterDeep = Hex(0x2f6a80), bark = Hex(0x5a4330);
  auto row = [&](float y) { return y * unit; };

  // The far jungle: crowns of trees along the horizon, behind everything else.
  for (float x = 0; x < w; x += random.Range(60, 140) * unit)
    FillEllipse(canvas, x, groundRow - random.Range(20, 90) * unit, random.Range(60, 120) * unit,
                random.Range(40, 80) * unit, Mix(l.shapes, l.ridges[2], 0.5f));
  // Undergrowth along the tree line.
  for (float x = 0; x < w; x += random.Range(40, 110) * unit)
    FillEllipse(canvas, x, groundRow + random.Range(-10, 40) * unit, random.Range(50, 120) * unit,
                random.Range(25, 60) * unit, random.Unit() < 0.5f ? l.shapes : leaf);

  // The river: a band across the lower ground, its banks gently winding.
  for (int x = 0; x < canvas.width; ++x) {
    const float t = x / w;
    const float top = row(985 + 25 * std::sin(t * 7.1f) + 12 * std::sin(t * 19.f));
    const float bottom = row(1135 + 20 * std::sin(t * 5.3f + 1));
    for (int y = std::max(0, static_cast<int>(top)); y < std::min(canvas.height, static_cast<int>(bottom)); ++y) {
      const float depth = (y - top) / (bottom - top);
      canvas.At(x, y) = Mix(water, waterDeep, depth);
    }
    canvas.Blend(x, static_cast<int>(top), Hex(0xd8e8e0), 0.7f);
  }
  // Glints on the water.
  for (int i = 0; i < 60; ++i)
    FillEllipse(canvas, random.Range(0, w), row(random.Range(1010, 1120)), random.Range(12, 40) * unit, 2 * unit,
                Hex(0xcfe6ea), 0.6f);

  // The ghat: stone steps from the temple's plinth down into the river,
  // each a little wider than the one above it.
  const float ghatLeft = 0.50f * w, ghatRight = 0.82f * w;
  for (int step = 0; step < 9; ++step) {
    const float y0 = row(850 + step * 17), spread = step * 14 * unit;
    FillRect(canvas, ghatLeft - spread, y0, ghatRight + spread, y0 + 17 * unit, step % 2 ? stone : stoneLight);
    FillRect(canvas, ghatLeft - spread, y0 + 14 * unit, ghatRight + spread, y0 + 17 * unit, stoneShade);
  }
  // The steps run on under the water, paler and bluer.
  for (int step = 0; step < 3; ++step) {
    const float y0 = row(1003 + step * 17), spread = (9 + step) * 14 * unit;
    FillRect(canvas, ghatLeft - spread, y0, ghatRight + spread, y0 + 12 * unit, Mix(stone, water, 0.55f + step * 0.15f));
  }

  // The temple: a plinth, a pillared hall, and the curved tower of stone
  // courses with its ribbed crown and finial.
  const float templeX = 0.66f * w;
  FillRect(canvas, templeX - 330 * unit, row(780), templeX + 330 * unit, row(852), stoneShade);
  FillRect(canvas, templeX - 310 * unit, row(770), templeX + 310 * unit, row(790), stoneLight);
  const float hallLeft = templeX - 300 * unit, hallRight = templeX - 60 * unit;
  FillRect(canvas, hallLeft, row(640), hallRight, row(770), Mix(stoneShade, Hex(0x000000), 0.25f));
  for (float x = hallLeft + 8 * unit; x < hallRight - 10 * unit; x += 46 * unit)
    FillRect(canvas, x, row(640), x + 20 * unit, row(770), stone);
  FillRect(canvas, hallLeft - 16 * unit, row(615), hallRight + 16 * unit, row(642), stoneLight);
  for (int tier = 0; tier < 4; ++tier) {
    const float inset = tier * 28 * unit, y = row(615 - tier * 26);
    FillRect(canvas, hallLeft + inset, y - 26 * unit, hallRight - inset, y, tier % 2 ? stone : stoneShade);
  }
  const float towerBase = row(770), towerTop = row(235), towerX = templeX + 120 * unit;
  for (int y = static_cast<int>(towerTop); y < static_cast<int>(towerBase); ++y) {
    const float t = (y - towerTop) / (towerBase - towerTop);  // 0 at the crown
    const float half = (70 + 120 * std::sqrt(t)) * unit;
    const bool course = static_cast<int>((y - towerTop) / (22 * unit)) % 2 == 0;
    for (int x = static_cast<int>(towerX - half); x < static_cast<int>(towerX + half); ++x) {
      if (x < 0 || x >= canvas.width) continue;
      // Lit from the left: the right flank is in shade, with a bright rib.
      const float across = (x - (towerX - half)) / (2 * half);
      Rgb c = across < 0.45f ? stoneLight : across < 0.55f ? stone : stoneShade;
      if (std::abs(across - 0.5f) < 0.03f) c = stoneLight;
      canvas.At(x, y) = course ? c : Mix(c, stoneLine, 0.18f);
    }
  }
  FillEllipse(canvas, towerX, towerTop, 80 * unit, 22 * unit, stoneShade);
  for (int rib = -3; rib <= 3; ++rib)
    FillRect(canvas, towerX + rib * 22 * unit - 3 * unit, towerTop - 18 * unit, towerX + rib * 22 * unit + 3 * unit,
             towerTop + 16 * unit, stoneLine);
  FillTriangle(canvas, towerX - 14 * unit, towerTop - 18 * unit, towerX, towerTop - 70 * unit, towerX + 14 * unit,
               towerTop - 18 * unit, Hex(0xd8a840));
  // A dark doorway at the tower's foot and a saffron flag on its crown.
  FillRect(canvas, towerX - 34 * unit, row(680), towerX + 34 * unit, row(770), Hex(0x3a2a20));
  FillEllipse(canvas, towerX, row(680), 34 * unit, 30 * unit, Hex(0x3a2a20));
  FillRect(canvas, towerX - 2 * unit, towerTop - 130 * unit, towerX + 2 * unit, towerTop - 60 * unit, stoneLine);
  FillTriangle(canvas, towerX + 2 * unit, towerTop - 130 * unit, towerX + 70 * unit, towerTop - 112 * unit,
               towerX + 2 * unit, towerTop - 94 * unit, Hex(0xf08a24));

  // Banyans: a stout trunk, a broad canopy, and the roots they hang down
  // to the ground, which grow into trunks of their own.
  auto banyan = [&](float cx, float spread, float canopyRow, float footRow) {
    for (float x = cx - spread * 0.8f; x < cx + spread * 0.8f; x += random.Range(14, 34) * unit) {
      const float thick = random.Unit() < 0.2f ? 9 * unit : 3 * unit;
      FillRect(canvas, x, canopyRow + 40 * unit, x + thick, footRow + random.Range(-30, 10) * unit, Mix(bark, leaf, 0.2f));
    }
    FillRect(canvas, cx - 55 * unit, canopyRow, cx + 55 * unit, footRow, bark);
    FillEllipse(canvas, cx, footRow, 90 * unit, 18 * unit, bark);
    for (int blob = 0; blob < 26; ++blob) {
      const float a = random.Range(-1, 1), b = random.Range(-1, 1);
      FillEllipse(canvas, cx + a * spread, canopyRow - 60 * unit + b * 90 * unit * (1 - 0.5f * std::abs(a)),
                  random.Range(90, 170) * unit, random.Range(50, 90) * unit, blob % 3 ? l.shapes : (blob % 2 ? dark : leaf));
    }
  };
  banyan(0.17f * w, 380 * unit, row(330), row(880));
  banyan(0.95f * w, 260 * unit, row(380), row(840));

  // Palms, leaning over the river and beside the temple.
  const float palms[][3] = {{0.40f, 520, 0.18f}, {0.455f, 430, -0.12f}, {0.86f, 480, -0.2f}, {0.02f, 400, 0.15f}};
  for (const auto& p : palms) {
    const float x = p[0] * w, height = p[1] * unit, lean = p[2], base = row(900);
    for (float t = 0; t < 1; t += 0.01f)
      FillEllipse(canvas, x + lean * height * t * t, base - height * t, 11 * unit * (1.2f - t * 0.5f), 8 * unit, bark);
    const float tx = x + lean * height, ty = base - height;
    // Each frond arcs out from the crown and droops towards its tip.
    for (int frond = 0; frond < 9; ++frond) {
      const float angle = -3.14159f + frond * 0.3927f, length = random.Range(120, 160) * unit;
      for (float t = 0; t <= 1; t += 0.03f)
        FillEllipse(canvas, tx + std::cos(angle) * length * t, ty + std::sin(angle) * length * 0.7f * t + 70 * unit * t * t,
                    (3 + 9 * (1 - t)) * unit, (3 + 6 * (1 - t)) * unit, frond % 2 ? l.shapes : leaf);
    }
    FillEllipse(canvas, tx, ty + 6 * unit, 14 * unit, 12 * unit, Hex(0x6a4a2a));
  }

  // Two peacocks far off in the grass, small and hazed by the distance so
  // that they read as scenery, not as the peacocks a player looks for.
  const float peacocks[][2] = {{0.355f, 668}, {0.085f, 676}};
  const Rgb haze = l.ridges[2];
  for (const auto& p : peacocks) {
    const float x = p[0] * w, y = row(p[1]), k = 0.5f * unit;
    FillEllipse(canvas, x, y - 50 * k, 85 * k, 60 * k, Mix(Hex(0x2e7a5a), haze, 0.45f));
    for (int eye = 0; eye < 9; ++eye) {
      const float a = -2.8f + eye * 0.33f;
      FillEllipse(canvas, x + std::cos(a) * 62 * k, y - 50 * k + std::sin(a) * 44 * k, 9 * k, 9 * k,
                  Mix(Hex(0x1d4a8a), haze, 0.45f));
    }
    FillEllipse(canvas, x, y - 10 * k, 18 * k, 28 * k, Mix(Hex(0x1e5aa8), haze, 0.45f));
    FillRect(canvas, x - 3 * k, y - 60 * k, x + 3 * k, y - 20 * k, Mix(Hex(0x1e5aa8), haze, 0.45f));
    FillEllipse(canvas, x, y - 62 * k, 7 * k, 7 * k, Mix(Hex(0x1e5aa8), haze, 0.45f));
  }

  // Bushes on the near bank and at the temple's sides.
  for (float x = random.Range(0, 60) * unit; x < w; x += random.Range(90, 200) * unit) {
    const float y = row(random.Range(1175, 1400)), size = random.Range(40, 90) * unit;
    FillEllipse(canvas, x, y, size * 1.5f, size * 0.8f, dark);
    FillEllipse(canvas, x - size * 0.3f, y - size * 0.25f, size, size * 0.5f, leaf);
  }
  // Ferns and grass tufts on the near ground, off the water.
  for (float x = 0; x < w; x += random.Range(6, 16) * unit) {
    const float base = row(random.Unit() < 0.5f ? random.Range(700, 975) : random.Range(1150, 1440));
    const float tall = random.Range(16, 50) * unit;
    // None grow on the temple's plinth or its steps.
    if (x > ghatLeft - 140 * unit && x < ghatRight + 140 * unit && base > row(760) && base < row(1000)) continue;
    FillTriangle(canvas, x - 4 * unit, base, x + random.Range(-16, 16) * unit, base - tall, x + 4 * unit, base,
                 random.Unit() < 0.5f ? l.shapes : dark);
  }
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
    case Foreground::Outback:
      PaintOutback(canvas, random, l, groundRow);
      break;
    case Foreground::Town:
      PaintTown(canvas, random, l, groundRow);
      break;
    case Foreground::Corals:
      PaintCorals(canvas, random, l, groundRow);
      break;
    case Foreground::Rainforest:
      PaintRainforest(canvas, random, l, groundRow);
      break;
    case Foreground::Coast:
      PaintCoast(canvas, random, l, groundRow);
      break;
    case Foreground::TempleJungle:
      PaintTempleJungle(canvas, random, l, groundRow);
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
  // Under water the sun shows only as the glow through the surface: a hard
  // disc there would read as a moon in the sea.
  if (!l.underwater) FillEllipse(canvas, sunX, sunY, 70 * unit, 70 * unit, l.sun);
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
