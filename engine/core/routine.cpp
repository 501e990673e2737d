#include "engine/core/routine.h"

#include <cassert>

#include "engine/base/log.h"
#include "engine/core/time.h"

namespace eng {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  // A nested routine hands control back to the routine that awaited it.
  if (h.promise().parent) return h.promise().parent;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  child.promise().root = parent.promise().root;
  child.promise().parent = parent;
  if (child.promise().root) child.promise().root->current = child;
  return child;
}

void SetWait(Routine::Handle h, WaitKind kind, double target, std::function<bool()> condition) {
  RoutineState* st = h.promise().root;
  assert(st && "a routine must be started through StartRoutine before it can wait");
  st->current = h;
  st->wait = kind;
  st->target = target;
  st->condition = std::move(condition);
  st->frameSet = Time::frameCount();
  st->serialSet = ++st->scheduler->serial_;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  SetWait(h, WaitKind::GameSeconds, Time::time() + seconds);
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  SetWait(h, WaitKind::RealSeconds, Time::realtimeSinceStartup() + seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { SetWait(h, WaitKind::NextFrame, 0); }
void WaitEndOfFrame::await_suspend(Routine::Handle h) const { SetWait(h, WaitKind::EndOfFrame, 0); }
void WaitFixedUpdate::await_suspend(Routine::Handle h) const { SetWait(h, WaitKind::FixedUpdate, 0); }
void WaitUntil::await_suspend(Routine::Handle h) const { SetWait(h, WaitKind::Until, 0, condition); }

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() { StopAll(); }

RoutineHandle Scheduler::Start(Routine routine, ObjectId owner) {
  if (!routine) return {};
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(states_.size());
    states_.emplace_back();
    generations_.push_back(0);
  }
  if (++generations_[index] == 0) generations_[index] = 1;
  auto st = std::make_unique<RoutineState>();
  st->top = routine.Release();
  st->current = st->top;
  st->scheduler = this;
  st->owner = owner;
  st->index = index;
  st->generation = generations_[index];
  st->top.promise().root = st.get();
  RoutineState* raw = st.get();
  states_[index] = std::move(st);
  ++active_;
  RoutineHandle handle{index, raw->generation};
  Resume(*raw);
  return IsRunning(handle) ? handle : RoutineHandle{};
}

RoutineState* Scheduler::Get(RoutineHandle h) const {
  if (!h || h.index >= states_.size()) return nullptr;
  RoutineState* st = states_[h.index].get();
  return st && st->generation == h.generation && !st->stopped ? st : nullptr;
}

bool Scheduler::IsRunning(RoutineHandle handle) const { return Get(handle) != nullptr; }

void Scheduler::Stop(RoutineHandle handle) {
  RoutineState* st = Get(handle);
  if (!st) return;
  st->stopped = true;
  if (!st->running) Finish(*st);
}

void Scheduler::Resume(RoutineState& st) {
  st.wait = WaitKind::None;
  st.condition = nullptr;
  st.running = true;
  st.current.resume();
  st.running = false;
  if (st.top.done()) {
    if (st.top.promise().error) {
      try {
        std::rethrow_exception(st.top.promise().error);
      } catch (const std::exception& e) {
        LogError("routine ended by an exception: {}", e.what());
      } catch (...) {
        LogError("routine ended by an unknown exception");
      }
    }
    Finish(st);
  } else if (st.stopped) {
    Finish(st);
  }
}

void Scheduler::Finish(RoutineState& st) {
  uint32_t index = st.index;
  std::unique_ptr<RoutineState> owned = std::move(states_[index]);
  --active_;
  freeSlots_.push_back(index);
  // Destroying the frame runs destructors of its locals, which may start or
  // stop routines: the state is already out of the table by then.
  Routine::Handle top = owned->top;
  owned->top = {};
  if (top) top.destroy();
}

template <typename Pred>
void Scheduler::RunPhase(Pred ready) {
  uint64_t phaseSerial = ++serial_;
  size_t count = states_.size();  // routines started during the phase wait for the next one
  for (size_t i = 0; i < count && i < states_.size(); ++i) {
    RoutineState* st = states_[i].get();
    if (!st || st->running || st->stopped || st->serialSet >= phaseSerial) continue;
    if (ready(*st)) Resume(*st);
  }
}

void Scheduler::RunFixedStep() {
  RunPhase([](const RoutineState& st) { return st.wait == WaitKind::FixedUpdate; });
}

void Scheduler::RunFrame() {
  const int64_t frame = Time::frameCount();
  RunPhase([frame](const RoutineState& st) {
    if (st.frameSet >= frame) return false;
    switch (st.wait) {
      case WaitKind::NextFrame: return true;
      case WaitKind::GameSeconds: return Time::time() >= st.target;
      case WaitKind::RealSeconds: return Time::realtimeSinceStartup() >= st.target;
      case WaitKind::Until: return !st.condition || st.condition();
      default: return false;
    }
  });
}

void Scheduler::RunEndOfFrame() {
  RunPhase([](const RoutineState& st) { return st.wait == WaitKind::EndOfFrame; });
}

void Scheduler::StopAll() {
  for (auto& slot : states_) {
    if (slot && !slot->running) {
      slot->stopped = true;
      Finish(*slot);
    } else if (slot) {
      slot->stopped = true;
    }
  }
}

size_t Scheduler::ActiveCount() const { return active_; }

}  // namespace eng
