#include "engine/tween/tween.h"

#include "engine/base/log.h"

#include <cassert>
#include <cmath>

namespace eng {
namespace {

constexpr uint32_t kChunkShift = 8;  // 256 slots per chunk
constexpr uint32_t kChunkSize = 1u << kChunkShift;

enum class State : uint8_t {
  Free,     // in the free list
  Waiting,   // in its delay
  Starting,  // running OnStart; the start value is not read yet
  Running,
  Dead,     // completed or killed; released by the next Update
};

// Runs a callback while counting the depth, so Clear can refuse to free
// storage a callback is running from.
class Dispatch {
 public:
  explicit Dispatch(int& depth) : depth_(depth) { ++depth_; }
  ~Dispatch() { --depth_; }
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

 private:
  int& depth_;
};

}  // namespace

struct alignas(64) TweenManager::Slot {
  // Read every frame, kept together at the front so a frame touches as few
  // cache lines per tween as possible.
  uint32_t generation = 1;
  State state = State::Free;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool unscaled = false;
  bool paused = false;
  bool isFrom = false;
  float delay = 0;
  float duration = 0;
  float elapsed = 0;  // within the current loop
  int loops = 1;      // -1: forever
  int64_t loopIndex = 0;
  TweenValue from, to;
  TweenSetter setter;
  std::function<bool()> alive;
  EaseCurve curve;
  std::function<void()> onUpdate;
  // Read at start and end only.
  TweenValue given;  // 'to', or 'from' for From; an offset when relative
  uint64_t targetId = 0;
  TweenGetter getter;
  std::function<void()> onStart, onComplete;

  bool InPlay() const {
    return state == State::Waiting || state == State::Starting || state == State::Running;
  }
};

namespace {

TweenValue Read(const TweenGetter& getter) {
  switch (getter.index()) {
    case 0: return PackTweenValue((*std::get_if<0>(&getter))());
    case 1: return PackTweenValue((*std::get_if<1>(&getter))());
    case 2: return PackTweenValue((*std::get_if<2>(&getter))());
    default: return PackTweenValue((*std::get_if<3>(&getter))());
  }
}

void Write(const TweenSetter& setter, const TweenValue& v) {
  switch (setter.index()) {
    case 0: (*std::get_if<0>(&setter))(v.c[0]); break;
    case 1: (*std::get_if<1>(&setter))(Vec2{v.c[0], v.c[1]}); break;
    case 2: (*std::get_if<2>(&setter))(Vec3{v.c[0], v.c[1], v.c[2]}); break;
    default: (*std::get_if<3>(&setter))(Color{v.c[0], v.c[1], v.c[2], v.c[3]}); break;
  }
}

TweenValue Add(const TweenValue& a, const TweenValue& b) {
  return {{a.c[0] + b.c[0], a.c[1] + b.c[1], a.c[2] + b.c[2], a.c[3] + b.c[3]}};
}

[[maybe_unused]] bool CallbackIsSet(const TweenGetter& g) {
  return std::visit([](const auto& f) { return static_cast<bool>(f); }, g);
}
[[maybe_unused]] bool CallbackIsSet(const TweenSetter& s) {
  return std::visit([](const auto& f) { return static_cast<bool>(f); }, s);
}

void NextGeneration(uint32_t& generation) {
  if (++generation == 0) generation = 1;  // 0 never names a live tween
}

}  // namespace

// ---- Tween handle ----------------------------------------------------------

Tween Tween::SetEase(Ease ease) const {
  if (auto* s = manager_ ? manager_->Find(*this) : nullptr) {
    assert(ease < Ease::Count && "Ease::Count is not a curve");
    s->ease = ease < Ease::Count ? ease : kDefaultEase;
    s->curve = nullptr;
  }
  return *this;
}

Tween Tween::SetEase(EaseCurve curve) const {
  if (auto* s = manager_ ? manager_->Find(*this) : nullptr) s->curve = std::move(curve);
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  auto* s = manager_ ? manager_->Find(*this) : nullptr;
  if (!s || s->state != State::Waiting) return *this;
  if (!(seconds >= 0)) {
    LogWarning("tween: delay {} is not a duration; starting without one", seconds);
    seconds = 0;
  }
  s->delay = seconds;
  return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
  auto* s = manager_ ? manager_->Find(*this) : nullptr;
  if (!s) return *this;
  if (count < -1) {
    LogWarning("tween: loop count {} makes no sense; playing once", count);
    count = 1;
  }
  if (count == -1 && s->duration <= 0) {
    LogWarning("tween: a zero-length tween cannot loop forever; playing once");
    count = 1;
  }
  s->loops = count == 0 ? 1 : count;
  s->loopType = type;
  return *this;
}

Tween Tween::SetRelative(bool relative) const {
  if (auto* s = manager_ ? manager_->Find(*this) : nullptr)
    if (s->state == State::Waiting || s->state == State::Starting) s->relative = relative;
  return *this;
}

Tween Tween::SetUnscaled(bool unscaled) const {
  if (auto* s = manager_ ? manager_->Find(*this) : nullptr) s->unscaled = unscaled;
  return *this;
}

Tween Tween::OnStart(std::function<void()> fn) const {
  if (auto* s = manager_ ? manager_->Find(*this) : nullptr) s->onStart = std::move(fn);
  return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
  if (auto* s = manager_ ? manager_->Find(*this) : nullptr) s->onUpdate = std::move(fn);
  return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
  if (auto* s = manager_ ? manager_->Find(*this) : nullptr) s->onComplete = std::move(fn);
  return *this;
}

Tween Tween::SetTarget(uint64_t targetId, std::function<bool()> alive) const {
  if (auto* s = manager_ ? manager_->Find(*this) : nullptr) {
    s->targetId = targetId;
    s->alive = std::move(alive);
  }
  return *this;
}

void Tween::Kill(bool complete) const {
  if (manager_) manager_->Kill(*this, complete);
}

void Tween::Pause() const {
  if (auto* s = manager_ ? manager_->Find(*this) : nullptr) s->paused = true;
}

void Tween::Resume() const {
  if (auto* s = manager_ ? manager_->Find(*this) : nullptr) s->paused = false;
}

bool Tween::IsActive() const { return manager_ && manager_->IsActive(*this); }

bool Tween::IsPaused() const {
  auto* s = manager_ ? manager_->Find(*this) : nullptr;
  return s && s->paused;
}

// ---- Manager ---------------------------------------------------------------

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
  assert(!updating_ && dispatching_ == 0 && "a tween callback destroyed its manager");
}

TweenManager::Slot& TweenManager::SlotAt(uint32_t index) const {
  return chunks_[index >> kChunkShift][index & (kChunkSize - 1)];
}

TweenManager::Slot* TweenManager::Find(Tween tween) const {
  if (tween.manager_ != this || tween.index_ >= slotCount_) return nullptr;
  Slot& s = SlotAt(tween.index_);
  return s.generation == tween.generation_ && s.InPlay() ? &s : nullptr;
}

Tween TweenManager::Create(TweenGetter getter, TweenSetter setter, TweenValue value,
                           float duration, bool isFrom) {
  assert(CallbackIsSet(getter) && "a tween needs a getter");
  assert(CallbackIsSet(setter) && "a tween needs a setter");
  if (!(duration >= 0)) {
    LogWarning("tween: duration {} is not a duration; ending on the next frame", duration);
    duration = 0;
  }
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    // New chunks never move the old ones, so a callback running from a
    // slot survives the tweens it creates.
    if ((slotCount_ & (kChunkSize - 1)) == 0) chunks_.push_back(std::make_unique<Slot[]>(kChunkSize));
    index = slotCount_++;
  }
  Slot& s = SlotAt(index);
  uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.state = State::Waiting;
  s.isFrom = isFrom;
  s.duration = duration;
  s.given = value;
  s.getter = std::move(getter);
  s.setter = std::move(setter);
  active_.push_back(index);
  ++activeCount_;
  return Tween(this, index, generation);
}

bool TweenManager::IsActive(Tween tween) const { return Find(tween) != nullptr; }

bool TweenManager::TargetAlive(const Slot& s) const { return !s.alive || s.alive(); }

void TweenManager::End(Slot& s) {
  if (!s.InPlay()) return;
  NextGeneration(s.generation);
  s.state = State::Dead;
  --activeCount_;
}

void TweenManager::Release(uint32_t index) {
  Slot& s = SlotAt(index);
  s.state = State::Free;
  // Dropping the callbacks frees whatever they captured.
  s.getter = TweenGetter{};
  s.setter = TweenSetter{};
  s.curve = nullptr;
  s.alive = nullptr;
  s.onStart = s.onUpdate = s.onComplete = nullptr;
  free_.push_back(index);
}

bool TweenManager::Begin(Slot& s, uint32_t generation) {
  if (s.onStart) {
    s.state = State::Starting;
    auto fn = std::move(s.onStart);
    s.onStart = nullptr;
    {
      Dispatch d(dispatching_);
      fn();
    }
    if (s.generation != generation) return false;  // OnStart killed it
    if (!TargetAlive(s)) {
      End(s);
      return false;
    }
  }
  TweenValue current = Read(s.getter);
  TweenValue given = s.relative ? Add(current, s.given) : s.given;
  s.from = s.isFrom ? given : current;
  s.to = s.isFrom ? current : given;
  s.state = State::Running;
  return true;
}

TweenValue TweenManager::ValueAt(const Slot& s, float t) const {
  // Backward loops of a ping-pong play the curve backwards in time, so the
  // motion rewinds rather than restarting the curve from the far end.
  bool backward = s.loopType == LoopType::PingPong && (s.loopIndex & 1);
  float u = backward ? 1 - t : t;
  float e = s.curve ? s.curve(u) : Evaluate(s.ease, u);
  TweenValue a = s.from, b = s.to;
  if (s.loopType == LoopType::Incremental && s.loopIndex != 0) {
    float k = static_cast<float>(s.loopIndex);
    for (int i = 0; i < 4; ++i) {
      float shift = (s.to.c[i] - s.from.c[i]) * k;
      a.c[i] += shift;
      b.c[i] += shift;
    }
  }
  // The ends are returned as they are, not recomputed: a + (b - a) * 1 is
  // not always b in float, and a move must land exactly.
  if (e == 0) return a;
  if (e == 1) return b;
  TweenValue v;
  for (int i = 0; i < 4; ++i) v.c[i] = a.c[i] + (b.c[i] - a.c[i]) * e;
  return v;
}

void TweenManager::Complete(Slot& s, uint32_t generation) {
  if (s.generation != generation) return;
  if (!TargetAlive(s)) {  // an OnUpdate may have destroyed it
    End(s);
    return;
  }
  // Ended before the callback runs: inside it the tween is already
  // inactive and killing it again does nothing.
  End(s);
  if (!s.onComplete) return;
  auto fn = std::move(s.onComplete);
  s.onComplete = nullptr;
  Dispatch d(dispatching_);
  fn();
}

void TweenManager::Step(Slot& s, float dt) {
  const uint32_t generation = s.generation;
  if (!TargetAlive(s)) {
    End(s);
    return;
  }
  if (s.paused) return;
  if (s.state == State::Waiting) {
    s.delay -= dt;
    if (s.delay > 0) return;
    dt = -s.delay;  // what the frame had left after the delay
    s.delay = 0;
    if (!Begin(s, generation)) return;
  }

  bool finished = false;
  s.elapsed += dt;
  if (s.duration <= 0) {
    finished = true;
  } else if (s.elapsed >= s.duration) {
    // A long frame may cross several loops; count them instead of looping.
    double cycles = std::floor(double(s.elapsed) / s.duration);
    if (s.loops >= 0 && s.loopIndex + cycles >= s.loops) {
      finished = true;
    } else {
      s.loopIndex += static_cast<int64_t>(cycles);
      s.elapsed = std::fmod(s.elapsed, s.duration);
    }
  }
  if (finished) s.loopIndex = s.loops >= 0 ? s.loops - 1 : s.loopIndex;
  float t = finished ? 1.0f : std::min(1.0f, s.elapsed / s.duration);
  Write(s.setter, ValueAt(s, t));

  if (s.onUpdate) {
    // Moved out while it runs, so the callback may replace itself.
    auto fn = std::move(s.onUpdate);
    s.onUpdate = nullptr;
    {
      Dispatch d(dispatching_);
      fn();
    }
    if (s.generation != generation) return;
    if (!s.onUpdate) s.onUpdate = std::move(fn);
  }
  if (finished) Complete(s, generation);
}

void TweenManager::Finish(Slot& s) {
  const uint32_t generation = s.generation;
  if (!TargetAlive(s)) {
    End(s);
    return;
  }
  // Not started, or killed from its own OnStart: it still needs its start
  // value (OnStart has been moved out, so it does not run twice).
  if (s.state != State::Running) {
    s.delay = 0;
    if (!Begin(s, generation)) return;
  }
  if (s.loops >= 0) s.loopIndex = s.loops - 1;
  Write(s.setter, ValueAt(s, 1.0f));
  Complete(s, generation);
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  assert(!updating_ && dispatching_ == 0 && "Update must not run from a tween callback");
  if (!(scaledDelta > 0)) scaledDelta = 0;
  if (!(unscaledDelta > 0)) unscaledDelta = 0;
  updating_ = true;
  // Only the tweens listed now move; callbacks append new ones past `n`
  // and mark others dead, which this pass or the next one releases.
  const size_t n = active_.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t index = active_[i];
    Slot& s = SlotAt(index);
    if (s.InPlay()) Step(s, s.unscaled ? unscaledDelta : scaledDelta);
    if (s.InPlay())
      active_[kept++] = index;
    else
      Release(index);
  }
  active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(kept),
                active_.begin() + static_cast<std::ptrdiff_t>(n));
  updating_ = false;
}

void TweenManager::Kill(Tween tween, bool complete) {
  Slot* s = Find(tween);
  if (!s) return;
  if (complete)
    Finish(*s);
  else
    End(*s);
}

int TweenManager::KillTarget(uint64_t targetId, bool complete) {
  if (targetId == 0) return 0;
  int killed = 0;
  // Tweens that completions start for the same target survive: they were
  // made after the call.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    Slot& s = SlotAt(active_[i]);
    if (!s.InPlay() || s.targetId != targetId) continue;
    ++killed;
    if (complete)
      Finish(s);
    else
      End(s);
  }
  return killed;
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    Slot& s = SlotAt(active_[i]);
    if (!s.InPlay()) continue;
    ++killed;
    if (complete)
      Finish(s);
    else
      End(s);
  }
  return killed;
}

void TweenManager::Clear() {
  assert(!updating_ && dispatching_ == 0 && "Clear must not run from a tween callback");
  // By index: dropping a callback may run a destructor that makes a tween.
  for (size_t i = 0; i < active_.size(); ++i) {
    End(SlotAt(active_[i]));
    Release(active_[i]);
  }
  active_.clear();
}

int TweenManager::ActiveCount() const { return activeCount_; }

TweenManager& Tweens() {
  static TweenManager* manager = new TweenManager();
  return *manager;
}

}  // namespace eng
