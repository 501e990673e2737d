/*
 * Turns a seed into a stream of input events in the form of script commands, keeps the latest ones
 * in a ring of fixed buffers, judges the dumps a run produces, and prints the ring to standard
 * error when the process dies. Monkey::Next takes the kind of an event and its arguments from one
 * generator, so one extra or missing draw changes what follows. The death report keeps its state
 * in file-level variables, since a signal handler is given no pointer of ours; FatalSignalReport
 * fills them before it installs the handler.
 */
#include "engine/app/monkey.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace eng {

// The state only moves on by a fixed step, wrapping at 2^64. The shifts and multiplications
// scramble a copy, so the output never feeds back into the state.
uint64_t MonkeyRandom::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// For n <= 0 nothing is drawn, so the sequence does not move on. The remainder favours small
// results a little when n does not divide 2^64, by far too little to notice for a small n.
int MonkeyRandom::Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

float MonkeyRandom::Between(float lo, float hi) {
  // The top 53 bits are as many as a double holds exactly, so `unit` is at least 0 and below 1.
  // Rounding the result to float can still give `hi` itself.
  const double unit = static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53);
  return static_cast<float>(lo + (hi - lo) * unit);
}

bool MonkeyRandom::Chance(float p) { return Between(0, 1) < p; }

namespace {

// Tenths of a pixel or a second: the lines read well and parse back exactly.
float Tenths(float v) { return std::round(v * 10.0f) / 10.0f; }

// Rounds the numbers in the command itself, not when it is printed, so the event and the line
// FormatScriptCommand makes of it agree: 12.34 is 12.3 in both.
ScriptCommand Command(CommandKind kind, std::vector<float> numbers, std::string text = {}) {
  ScriptCommand c;
  c.kind = kind;
  for (float& v : numbers) v = Tenths(v);
  c.numbers = std::move(numbers);
  c.text = std::move(text);
  return c;
}

// Keys the game or a player might press besides Escape.
const char* const kOtherKeys[] = {"Space", "Enter", "Z", "X", "Left", "Right", "Up", "Down", "A", "Num1"};

}  // namespace

// `seed_` keeps the seed as given, for reports; the generator starts from a mixed form of it.
Monkey::Monkey(uint64_t seed, float width, float height)
    : seed_(seed), random_(seed ^ 0x6D6F6E6B6579ull), width_(width), height_(height) {}

// The braces matter: they evaluate left to right, so x is drawn before y with every compiler.
// Function arguments have no such order, and a seed could then give other points elsewhere.
Vec2 Monkey::Point() { return {random_.Between(0, width_ - 1), random_.Between(0, height_ - 1)}; }

float Monkey::Seconds(float lo, float hi) { return random_.Between(lo, hi); }

ScriptCommand Monkey::Next(const std::function<std::vector<Rect>()>& targets) {
  ++count_;
  if (focusLost_) {
    // A lost focus comes back with the next event: a player returning to the game.
    focusLost_ = false;
    // This path draws no random number. Losing the focus and getting it back each add one, so a
    // round trip counts as two.
    ++focus_;
    return Command(CommandKind::Focus, {}, "gained");
  }
  // One roll picks the kind by rising bounds: of 100 rolls, 40 are taps, 12 drags, 8 pinches, 8
  // wheel turns, 10 keys, 4 lost focus and 18 waits.
  const int roll = random_.Below(100);
  if (roll < 40) {
    ++taps_;
    if (random_.Chance(0.5f)) {
      std::vector<Rect> aims;
      if (targets)
        for (const Rect& r : targets()) {
          // Only the part on the screen can be tapped.
          const float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
          const float x1 = std::min(r.x + r.width, width_ - 1), y1 = std::min(r.y + r.height, height_ - 1);
          // A rectangle off the screen ends with its edges crossed and is dropped: with a width of
          // 100, one at x 120 and 50 wide runs from 120 to 99.
          if (x1 > x0 && y1 > y0) aims.push_back(Rect::MinMax({x0, y0}, {x1, y1}));
        }
      // With nothing to aim at, the tap goes to a random point below and counts as a tap, but not
      // as aimed.
      if (!aims.empty()) {
        ++aimed_;
        const Rect& r = aims[static_cast<size_t>(random_.Below(static_cast<int>(aims.size())))];
        return Command(CommandKind::Tap,
                       {random_.Between(r.x, r.x + r.width), random_.Between(r.y, r.y + r.height)});
      }
    }
    Vec2 p = Point();
    return Command(CommandKind::Tap, {p.x, p.y});
  }
  if (roll < 52) {
    ++drags_;
    Vec2 a = Point(), b = Point();
    return Command(CommandKind::Drag, {a.x, a.y, b.x, b.y, Seconds(0.05f, 0.5f)});
  }
  if (roll < 60) {
    ++pinches_;
    Vec2 c = Point();
    // The longer side bounds both finger distances. They stay above 0, which ParseScriptLine
    // demands of a pinch.
    const float most = std::max(width_, height_);
    return Command(CommandKind::Pinch,
                   {c.x, c.y, random_.Between(20, most), random_.Between(20, most), Seconds(0.1f, 0.5f)});
  }
  if (roll < 68) {
    ++wheels_;
    // One to three steps, never zero; the next draw picks the direction.
    float steps = static_cast<float>(random_.Below(3) + 1);
    return Command(CommandKind::Wheel, {random_.Chance(0.5f) ? steps : -steps});
  }
  if (roll < 78) {
    ++keys_;
    if (random_.Chance(0.5f)) {
      ++escapes_;
      return Command(CommandKind::Key, {}, "Escape");
    }
    return Command(CommandKind::Key, {}, kOtherKeys[random_.Below(std::size(kOtherKeys))]);
  }
  if (roll < 82) {
    ++focus_;
    focusLost_ = true;
    return Command(CommandKind::Focus, {}, "lost");
  }
  ++waits_;
  // Mostly a few frames; now and then long enough for a move between
  // scenes or a dialog to finish.
  if (random_.Chance(0.8f)) return Command(CommandKind::Frames, {static_cast<float>(random_.Below(8) + 1)});
  return Command(CommandKind::Wait, {Seconds(0.2f, 2.0f)});
}

std::string Monkey::Summary() const {
  // The aimed taps and the Escapes are shares of the taps and the keys. The other seven counts add
  // up to count().
  return fmt::format("taps {} (aimed {}), drags {}, pinches {}, wheels {}, keys {} (Escape {}), focus {}, waits {}",
                     taps_, aimed_, drags_, pinches_, wheels_, keys_, escapes_, focus_, waits_);
}

// ---------------------------------------------------------------------------

void MonkeyLog::Add(int64_t number, std::string_view line) {
  Slot& s = slots_[next_];
  // The size returned is what the whole line would have needed, not what was stored, hence the min
  // below. A line of 300 characters keeps 159, and the newline takes the last of the 160 bytes.
  auto r = fmt::format_to_n(s.text, kLineBytes - 1, "  event {}: {}", number, line);
  s.size = std::min(r.size, kLineBytes - 1);
  s.text[s.size++] = '\n';
  // Once the ring is full, `next_` is also the oldest event, the one the next Add overwrites.
  next_ = (next_ + 1) % kEvents;
  filled_ = std::min(filled_ + 1, kEvents);
}

std::string MonkeyLog::Text() const {
  std::string out;
  for (size_t k = 0; k < filled_; ++k) {
    // Steps back from `next_` to the oldest slot; adding kEvents first keeps the unsigned sum from
    // going below zero. With `next_` 3 and 3 kept, the walk starts at (3 + 20 - 3) % 20 = 0; with
    // 20 kept, at 3.
    const Slot& s = slots_[(next_ + kEvents - filled_ + k) % kEvents];
    out.append(s.text, s.size);
  }
  return out;
}

namespace {

// write may take fewer bytes than asked, so the loop goes on with the rest. It gives up silently
// on an error.
void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

}  // namespace

void MonkeyLog::WriteTo(int fd) const {
  for (size_t k = 0; k < filled_; ++k) {
    const Slot& s = slots_[(next_ + kEvents - filled_ + k) % kEvents];
    WriteAll(fd, s.text, s.size);
  }
}

// ---------------------------------------------------------------------------

std::string DumpProblem(std::string_view text, int width, int height, int sceneCount) {
  using nlohmann::json;
  json d = json::parse(text.begin(), text.end(), nullptr, false);
  if (d.is_discarded()) return "the dump is not valid JSON";
  if (!d.is_object()) return "the dump is not a JSON object";
  // value() returns a copy, which the const reference keeps alive to the end of the function. A
  // missing key gives null, which the type check then refuses.
  const json& screen = d.value("screen", json());
  if (!screen.is_object() || screen.value("width", -1) != width || screen.value("height", -1) != height)
    return fmt::format("the dump's screen is {}, not {}x{}", screen.dump(), width, height);
  const json& scene = d.value("scene", json());
  const json& index = scene.is_object() ? scene.value("index", json()) : json();
  if (!index.is_number_integer() || index.get<int>() < 0 || index.get<int>() >= sceneCount)
    return fmt::format("the dump's scene index is {}, not one of the {} scenes", index.dump(), sceneCount);
  const json& objects = d.value("objects", json());
  if (!objects.is_array()) return "the dump has no object list";
  for (const json& o : objects) {
    const json& rect = o.value("rect", json());
    // The library writes NaN and infinity as null, so a broken coordinate arrives here as a null
    // and fails is_number.
    bool finite = rect.is_array() && rect.size() == 4;
    for (size_t k = 0; finite && k < 4; ++k)
      finite = rect[k].is_number() && std::isfinite(rect[k].get<double>());
    if (!finite) return fmt::format("'{}' has the rect {}, not four finite numbers", o.value("path", "?"), rect.dump());
  }
  return {};
}

// ---------------------------------------------------------------------------

namespace {

// The position in this list ties a signal to its old handler: g_previous[k] belongs to
// kFatalSignals[k].
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kSignalCount = std::size(kFatalSignals);
struct sigaction g_previous[kSignalCount];
const MonkeyLog* g_log = nullptr;
char g_header[512];
size_t g_headerSize = 0;

// Decimal digits of a small number without the C library.
size_t FormatNumber(int n, char* out) {
  // Digits come out lowest first and are then turned round: 134 is stored as 4, 3, 1. Zero still
  // gives one digit, and no terminator is written, so the caller needs the returned length.
  char digits[12];
  size_t k = 0;
  unsigned v = n < 0 ? 0u : static_cast<unsigned>(n);
  do {
    digits[k++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && k < sizeof digits);
  for (size_t i = 0; i < k; ++i) out[i] = digits[k - 1 - i];
  return k;
}

// Writes the header, what happened and the last events, once.
void WriteReport(const char* what, size_t whatSize, int sig) {
  static const char kLast[] = "; the last events, the one running last:\n";
  if (!g_log) return;
  const MonkeyLog* log = g_log;
  // Cleared before anything is written, so a second fatal signal during the report, or one that
  // follows a sanitizer's callback, adds no second report.
  g_log = nullptr;
  char number[12];
  WriteAll(STDERR_FILENO, "\n", 1);
  WriteAll(STDERR_FILENO, g_header, g_headerSize);
  WriteAll(STDERR_FILENO, what, whatSize);
  if (sig > 0) WriteAll(STDERR_FILENO, number, FormatNumber(sig, number));
  WriteAll(STDERR_FILENO, kLast, sizeof kLast - 1);
  log->WriteTo(STDERR_FILENO);
}

// A sanitizer that found a fault calls this before it ends the process,
// which it may do without a signal (exit code 1).
void OnSanitizerDeath() {
  static const char kReport[] = ": a sanitizer report above";
  WriteReport(kReport, sizeof kReport - 1, 0);
}

// Reports, puts back the earlier handler for this signal, and lets the signal happen again. The
// signal is blocked while this runs, so the raise at the end takes effect only after the return.
void OnFatalSignal(int sig, siginfo_t* info, void*) {
  static const char kCaught[] = ": fatal signal ";
  WriteReport(kCaught, sizeof kCaught - 1, sig);
  for (size_t k = 0; k < kSignalCount; ++k)
    if (kFatalSignals[k] == sig) sigaction(sig, &g_previous[k], nullptr);
  // A signal that was sent (abort, kill) is sent again, to the handler
  // restored above; a fault returns to its instruction and meets it there.
  if (!info || info->si_code <= 0) raise(sig);
}

}  // namespace

// Only the sanitizers' runtimes define it.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

FatalSignalReport::FatalSignalReport(const MonkeyLog& log, std::string_view header) {
  assert(!g_log && "one fatal-signal report at a time");
  g_log = &log;
  // The header is copied so the handler does not depend on the caller's string; anything past 512
  // bytes is cut.
  g_headerSize = std::min(header.size(), sizeof g_header);
  std::memcpy(g_header, header.data(), g_headerSize);
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  // Makes the system pass the siginfo_t whose si_code OnFatalSignal reads.
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (size_t k = 0; k < kSignalCount; ++k) sigaction(kFatalSignals[k], &action, &g_previous[k]);
  // A weak symbol that nothing defines has a null address, so without a sanitizer runtime the call
  // is skipped.
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(OnSanitizerDeath);
}

FatalSignalReport::~FatalSignalReport() {
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
  for (size_t k = 0; k < kSignalCount; ++k) sigaction(kFatalSignals[k], &g_previous[k], nullptr);
  // Last, so that a signal arriving while the handlers are being put back still gets its report.
  g_log = nullptr;
}

}  // namespace eng
