/*
 * Converts numbers, vectors, rectangles and colours to and from the text of data files. The
 * parsers assign their output only once the whole text has proved good, so a caller's default
 * survives a failure. ParseFloats does the splitting for the vector, rectangle and plain colour
 * forms, and the Format functions write text that the matching parsers read.
 */
#include "engine/base/math.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <vector>

#include <fmt/format.h>

namespace eng {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Numbers in data files always use "." whatever the locale: from_chars is
// locale-independent.
bool ParseFloatView(std::string_view s, float& out) {
  s = Trim(s);
  // from_chars takes a leading minus but no plus, so the plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  float v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "1.5x" fails; inf and nan, which from_chars accepts, are
  // refused too.
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Splits on any run of whitespace and commas, so "1, 2" and "1 2" both give two parts. The count
// must be exactly n, and n may be at most 4, the size of tmp.
bool ParseFloats(const std::string& text, float* out, size_t n) {
  std::vector<std::string_view> parts;
  std::string_view s = text;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ',')) ++i;
    size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != ',') ++i;
    if (i > start) parts.push_back(s.substr(start, i - start));
  }
  if (parts.size() != n) return false;
  float tmp[4];
  for (size_t k = 0; k < n; ++k)
    if (!ParseFloatView(parts[k], tmp[k])) return false;
  for (size_t k = 0; k < n; ++k) out[k] = tmp[k];
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseFloat(const std::string& text, float& out) { return ParseFloatView(text, out); }

bool ParseInt(const std::string& text, int& out) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  int v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A number outside the range of int sets ec and is refused, not wrapped; "1.5" stops at the dot
  // and is refused as well.
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

bool ParseBool(const std::string& text, bool& out) {
  std::string_view s = Trim(text);
  if (s == "true" || s == "1" || s == "yes" || s == "on") { out = true; return true; }
  if (s == "false" || s == "0" || s == "no" || s == "off") { out = false; return true; }
  return false;
}

bool ParseVec2(const std::string& text, Vec2& out) {
  float v[2];
  if (!ParseFloats(text, v, 2)) return false;
  out = {v[0], v[1]};
  return true;
}

bool ParseVec3(const std::string& text, Vec3& out) {
  float v[3];
  // Three numbers are tried first; "4 5" falls through to the two-number form and becomes 4, 5, 0.
  if (ParseFloats(text, v, 3)) { out = {v[0], v[1], v[2]}; return true; }
  Vec2 two;
  if (ParseVec2(text, two)) { out = {two.x, two.y, 0}; return true; }
  return false;
}

bool ParseRect(const std::string& text, Rect& out) {
  float v[4];
  if (!ParseFloats(text, v, 4)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ParseColor(const std::string& text, Color& out) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '#') {
    s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return false;
    // Alpha stays 1 when only six digits follow: "#ff8000" gives 1, 128/255 (about 0.502), 0, 1.
    float ch[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < s.size() / 2; ++k) {
      int hi = HexDigit(s[2 * k]), lo = HexDigit(s[2 * k + 1]);
      if (hi < 0 || lo < 0) return false;
      ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  float v[4];
  if (ParseFloats(text, v, 4)) { out = {v[0], v[1], v[2], v[3]}; return true; }
  if (ParseFloats(text, v, 3)) { out = {v[0], v[1], v[2], 1}; return true; }
  return false;
}

std::string FormatFloat(float v) {
  char buf[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float, such
  // as "0.1".
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}
std::string FormatVec2(Vec2 v) { return FormatFloat(v.x) + " " + FormatFloat(v.y); }
std::string FormatVec3(Vec3 v) {
  return FormatFloat(v.x) + " " + FormatFloat(v.y) + " " + FormatFloat(v.z);
}
std::string FormatColor(Color c) {
  // Alpha is written even when it is 1, and each channel is rounded to a byte: 0.5 becomes 127.5,
  // then 128, written as 80.
  return fmt::format("#{:02x}{:02x}{:02x}{:02x}", Color::ToByte(c.r), Color::ToByte(c.g),
                     Color::ToByte(c.b), Color::ToByte(c.a));
}

}  // namespace eng
