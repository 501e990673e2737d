/*
 * Answers the game's questions about a desktop device and guards what leaves it: profile texts,
 * locale codes and links are parsed here, and a device id is kept in a file. Construction settles
 * the locale code and the id, and later calls only read them, while screen values and callbacks
 * change through the setters. A link passes LinkRefusal, by way of CheckLink, before an installed
 * opener sees it. The parsers compare ASCII characters by hand, so the process locale does not
 * affect them.
 */
#include "engine/services/device.h"

#include "engine/base/log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

namespace eng {
namespace {

// Inclusive limit for width and height alike: 16384 parses, 16385 is refused.
constexpr int kMaxScreenSide = 16384;

// Bytes outside A to Z come back unchanged, so UTF-8 text passes through intact. std::tolower
// would depend on the C locale and is undefined for negative char values.
char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), ToLower);
  return out;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole, unsigned decimal number with no sign, spaces or trailing text.
bool ParseSide(std::string_view s, int& out) {
  // from_chars would accept a leading minus, so the digits are checked first. A number too large
  // for int passes this test and is caught below through ec.
  if (s.empty() || !std::all_of(s.begin(), s.end(), IsDigit)) return false;
  int v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size() || v <= 0 || v > kMaxScreenSide)
    return false;
  out = v;
  return true;
}

bool ParseDpi(std::string_view s, float& out) {
  if (s.empty() || !IsDigit(s.front())) return false;  // no sign, space, "nan" or "inf"
  float v = 0;
  // The fixed format takes no exponent: "1e3" stops at the 'e', ptr falls short of the end and the
  // text is refused. "401" and "401.5" both parse.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || ptr != s.data() + s.size() || !(v > 0) || !std::isfinite(v))
    return false;
  out = v;
  return true;
}

struct LanguageName {
  const char* code;
  const char* name;
};

// ISO 639-1 codes, plus the older codes some systems still report (iw, in).
constexpr std::array kLanguages = {
    LanguageName{"af", "Afrikaans"},  LanguageName{"ar", "Arabic"},
    LanguageName{"be", "Belarusian"}, LanguageName{"bg", "Bulgarian"},
    LanguageName{"ca", "Catalan"},    LanguageName{"cs", "Czech"},
    LanguageName{"da", "Danish"},     LanguageName{"de", "German"},
    LanguageName{"el", "Greek"},      LanguageName{"en", "English"},
    LanguageName{"es", "Spanish"},    LanguageName{"et", "Estonian"},
    LanguageName{"eu", "Basque"},     LanguageName{"fi", "Finnish"},
    LanguageName{"fo", "Faroese"},    LanguageName{"fr", "French"},
    LanguageName{"he", "Hebrew"},     LanguageName{"hi", "Hindi"},
    LanguageName{"hr", "Croatian"},   LanguageName{"hu", "Hungarian"},
    LanguageName{"id", "Indonesian"}, LanguageName{"in", "Indonesian"},
    LanguageName{"is", "Icelandic"},  LanguageName{"it", "Italian"},
    LanguageName{"iw", "Hebrew"},     LanguageName{"ja", "Japanese"},
    LanguageName{"ko", "Korean"},     LanguageName{"lt", "Lithuanian"},
    LanguageName{"lv", "Latvian"},    LanguageName{"nb", "Norwegian"},
    LanguageName{"nl", "Dutch"},      LanguageName{"nn", "Norwegian"},
    LanguageName{"no", "Norwegian"},  LanguageName{"pl", "Polish"},
    LanguageName{"pt", "Portuguese"}, LanguageName{"ro", "Romanian"},
    LanguageName{"ru", "Russian"},    LanguageName{"sk", "Slovak"},
    LanguageName{"sl", "Slovenian"},  LanguageName{"sr", "Serbian"},
    LanguageName{"sv", "Swedish"},    LanguageName{"th", "Thai"},
    LanguageName{"tr", "Turkish"},    LanguageName{"uk", "Ukrainian"},
    LanguageName{"vi", "Vietnamese"},
};

// Chinese needs the script: an explicit Hans/Hant wins (or the older CHS
// and CHT, the codes the game's texts use, so --lang zh-CHT works), else the
// region decides (Taiwan, Hong Kong and Macau write traditional characters).
std::string ChineseName(const std::vector<std::string>& subtags) {
  // Subtag 0 is the language itself, so both loops start at 1. The script loop finishes before any
  // region is looked at, so "zh-TW-Hans" gives ChineseSimplified although TW alone would give
  // ChineseTraditional.
  for (size_t i = 1; i < subtags.size(); ++i) {
    std::string tag = Lowered(subtags[i]);
    if (tag == "hans" || tag == "chs") return "ChineseSimplified";
    if (tag == "hant" || tag == "cht") return "ChineseTraditional";
  }
  for (size_t i = 1; i < subtags.size(); ++i) {
    std::string tag = Lowered(subtags[i]);
    if (tag == "tw" || tag == "hk" || tag == "mo") return "ChineseTraditional";
  }
  // Reached by a bare "zh" and by regions not listed above, such as "zh_CN" or "zh_SG".
  return "ChineseSimplified";
}

// Control characters in a refused link are shown escaped, so the log line
// stays one line.
std::string Printable(std::string_view s) {
  std::string out;
  // The limit counts input bytes, not characters or escaped output, so a long UTF-8 link may be
  // cut inside a character. A newline comes out as \x0a.
  for (char c : s.substr(0, 200)) {
    // Where char is signed, bytes from 0x80 up are negative and would compare below 0x20; the cast
    // keeps them out of the control range.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f)
      out += fmt::format("\\x{:02x}", u);
    else
      out += c;
  }
  if (s.size() > 200) out += "...";
  return out;
}


}  // namespace

bool CheckLink(std::string_view url, const char* owner) {
  std::string reason = LinkRefusal(url);
  if (reason.empty()) return true;
  LogWarning("{}: refusing to open link '{}' ({})", owner, Printable(url), reason);
  return false;
}

const char* PlatformKindName(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Desktop: return "Desktop";
    case PlatformKind::Android: return "Android";
    case PlatformKind::IOS: return "IOS";
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new kind is not handled.
  return "?";
}

bool ParseDeviceProfile(std::string_view text, DeviceProfile& out) {
  struct Named {
    std::string_view name;
    DeviceProfile profile;
  };
  static constexpr Named kNamed[] = {
      {"phone", {1280, 720, 320}}, {"tablet", {2048, 1536, 264}}, {"desktop", {1280, 720, 96}}};
  for (const auto& named : kNamed) {
    // Names match exactly, including case; "Phone" falls through to the size form and fails there
    // for lack of an 'x'.
    if (text == named.name) {
      out = named.profile;
      return true;
    }
  }

  size_t x = text.find('x'), at = text.find('@');
  // With '@' before 'x', the height length at - x - 1 below would wrap around. For
  // "1920x1080@401", x is 4 and at is 9, so the height is the 4 characters from index 5.
  if (x == std::string_view::npos || at == std::string_view::npos || at < x) return false;
  // Parsing fills a local copy, so a good width followed by a bad height or density leaves out as
  // it was.
  DeviceProfile p;
  if (!ParseSide(text.substr(0, x), p.width) || !ParseSide(text.substr(x + 1, at - x - 1), p.height) ||
      !ParseDpi(text.substr(at + 1), p.dpi))
    return false;
  out = p;
  return true;
}

std::string LanguageNameFromLocale(std::string_view code) {
  // language[_territory][.codeset][@modifier], or a BCP 47 tag like zh-Hant-TW.
  code = code.substr(0, std::min(code.find('.'), code.find('@')));
  // The codeset is already cut off, so "C.UTF-8" counts as English too.
  if (code == "C" || code == "POSIX") return "English";

  std::vector<std::string> subtags;
  size_t start = 0;
  // The <= makes an empty code yield one empty subtag, which keeps front() below valid.
  // "zh_Hant_TW" gives zh, Hant and TW.
  while (start <= code.size()) {
    // npos is the largest size_t, so min picks whichever separator comes first and stays npos only
    // when neither is left.
    size_t end = std::min(code.find('_', start), code.find('-', start));
    if (end == std::string_view::npos) end = code.size();
    subtags.emplace_back(code.substr(start, end - start));
    start = end + 1;
  }
  const std::string language = Lowered(subtags.front());
  // Three-letter codes pass this check, but the table holds two-letter codes only, so they still
  // end as "Unknown".
  if (language.size() < 2 || language.size() > 3 ||
      !std::all_of(language.begin(), language.end(), IsAlpha))
    return "Unknown";
  if (language == "zh") return ChineseName(subtags);
  for (const auto& entry : kLanguages)
    if (language == entry.code) return entry.name;
  return "Unknown";
}

std::string LocaleFromEnvironment() {
  // POSIX order for message catalogues; an empty variable counts as unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "";
}

std::string LinkRefusal(std::string_view url) {
  if (url.empty()) return "empty link";
  // A leading '-' would be read as an option by any tool the link reaches.
  if (url.front() == '-') return "starts with '-'";
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return "contains a space or control character";
  }
  size_t colon = url.find(':');
  // The first character must be a letter; the loop below then also admits digits, '+', '-' and
  // '.'. So "example.com:80" is refused as a scheme that is not allowed, not as a missing one.
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url.front()))
    return "no scheme";
  std::string_view scheme = url.substr(0, colon);
  for (char c : scheme)
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return "no scheme";
  std::string lowered = Lowered(scheme);
  std::string_view rest = url.substr(colon + 1);
  if (lowered == "http" || lowered == "https") {
    // substr clamps its length, so a rest shorter than two characters compares unequal instead of
    // throwing. Past this line remove_prefix(2) has two characters to drop.
    if (rest.substr(0, 2) != "//") return "web link without '//'";
    rest.remove_prefix(2);
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
      return "web link without a host";
    return "";
  }
  if (lowered == "mailto" || lowered == "market") {
    if (rest.empty()) return "nothing after '" + lowered + ":'";
    return "";
  }
  return "scheme '" + lowered + "' is not allowed";
}

// ---------------------------------------------------------------------------

namespace {

// Lower-case digits do not count, in keeping with the upper-case ids made below; a stored id in
// lower case is replaced.
bool IsDeviceId(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return IsDigit(c) || (c >= 'A' && c <= 'F');
         });
}

}  // namespace

std::string LoadOrCreateDeviceId(const std::filesystem::path& file) {
  if (!file.empty()) {
    std::ifstream in(file);
    std::string stored;
    if (in && std::getline(in, stored) && IsDeviceId(stored)) return stored;
    // A missing or empty file leaves the stream failed, so a first run makes its id without this
    // warning.
    if (in) LogWarning("device: '{}' holds no device id; a new one is made", file.string());
  }
  std::random_device source;
  // Both bounds are inclusive, giving exactly the 16 indexes of the digit string below.
  std::uniform_int_distribution<int> digit(0, 15);
  std::string id;
  for (int i = 0; i < 32; ++i) id.push_back("0123456789ABCDEF"[digit(source)]);
  if (!file.empty()) {
    // Any old content is replaced. The parent folder is not created here; if it is missing, the
    // open fails and the id is returned all the same.
    std::ofstream out(file, std::ios::trunc);
    if (!(out << id << '\n'))
      LogWarning("device: cannot keep the device id in '{}'; it lasts this run only", file.string());
  }
  return id;
}

DesktopDevice::DesktopDevice(DesktopDeviceOptions options)
    : localeCode_(options.languageOverride.empty() ? LocaleFromEnvironment()
                                                   : options.languageOverride),
      packageId_(std::move(options.packageId)),
      deviceId_(LoadOrCreateDeviceId(options.deviceIdFile)) {}

std::string DesktopDevice::SystemLanguage() const { return LanguageNameFromLocale(localeCode_); }

std::string DesktopDevice::OsName() const {
#if defined(__linux__)
  return "Linux";
#elif defined(__APPLE__)
  return "macOS";
#elif defined(_WIN32)
  return "Windows";
#else
  return "Unknown";
#endif
}

bool DesktopDevice::OpenLink(std::string_view url) {
  // The check comes before the opener, so whatever callback is installed receives only accepted
  // links.
  if (!CheckLink(url, "device")) return false;
  std::string link(url);
  if (opener_) return opener_(link);
  LogInfo("device: would open {}", link);
  return true;
}

void DesktopDevice::Quit() {
  if (quit_) {
    quit_();
    return;
  }
  LogInfo("device: quit requested, but no quit handler is set");
}

void DesktopDevice::SetScreenSize(int width, int height) {
  // Width and height are taken or refused together, so one bad side keeps the whole previous size.
  if (width <= 0 || height <= 0) {
    LogWarning("device: ignoring screen size {}x{}", width, height);
    return;
  }
  screen_.width = width;
  screen_.height = height;
}

void DesktopDevice::SetDpi(float dpi) {
  // Written as !(dpi > 0) because NaN fails every comparison; dpi <= 0 would let it through.
  if (!(dpi > 0) || !std::isfinite(dpi)) {
    LogWarning("device: ignoring screen density {}", dpi);
    return;
  }
  screen_.dpi = dpi;
}

void DesktopDevice::ApplyProfile(const DeviceProfile& profile) {
  // Each setter checks its own values, so a refused size does not stop a good density from being
  // applied.
  SetScreenSize(profile.width, profile.height);
  SetDpi(profile.dpi);
}

void DesktopDevice::SetLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }
void DesktopDevice::SetQuitHandler(QuitHandler handler) { quit_ = std::move(handler); }

}  // namespace eng
