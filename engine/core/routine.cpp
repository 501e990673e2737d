/*
 * Runs coroutines that suspend on waits and are continued by the scheduler's frame, fixed-step and
 * end-of-frame passes. Each started routine has one state in a slot; awaiting a wait goes through
 * SetWait, which records the innermost coroutine and files an entry in the matching list or heap.
 * A pass collects the entries that are due and hands them to ResumeInOrder, which calls Resume for
 * those still valid. Entries are never removed when a routine stops; generation and serial numbers
 * expose them as stale instead.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <cassert>

#include "engine/base/log.h"
#include "engine/core/time.h"

namespace eng {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  // A nested routine hands control back to the routine that awaited it.
  if (h.promise().parent) return h.promise().parent;
  // With no parent to continue, control returns to the resume() call in Scheduler::Resume, which
  // then sees the top routine done.
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  // The nested routine shares the root's state, so its own waits are filed under the same slot and
  // stopping the handle ends the whole chain. Returning the child starts it at once, without a
  // trip through the scheduler.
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
  // A fresh serial invalidates entries from earlier waits. It must be set before File, which
  // copies it into the entry.
  st->serialSet = ++st->scheduler->serial_;
  st->scheduler->File(*st);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  // The target is an absolute time: 0.5 seconds asked for at 10.0 is due at 10.5. Even a wait of 0
  // lasts until a later frame, as RunFrame holds back entries filed in the current one.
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

// Runs the routine up to its first wait before returning, so a routine that finishes without
// waiting yields an empty handle.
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
  // Counting up on each reuse of a slot makes handles and entries of its former routine fail to
  // match; 0 is skipped on wrap-around.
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
  // Copied before Resume, which may finish the routine and free `raw`.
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
  // A routine may stop itself, directly or through code it calls. Its frame can't be destroyed
  // while it executes, so it is only marked here and Resume finishes it once it suspends.
  st->stopped = true;
  if (!st->running) Finish(*st);
}

void Scheduler::Resume(RoutineState& st) {
  st.wait = WaitKind::None;
  st.condition = nullptr;
  st.running = true;
  st.current.resume();
  st.running = false;
  // Tests the top routine, since a nested one reaching its end doesn't end the chain. An exception
  // is logged and goes no further, so the other due routines still run.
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
  // Ownership moves to this function, so `st` is destroyed on return and callers must not touch it
  // afterwards.
  std::unique_ptr<RoutineState> owned = std::move(states_[index]);
  --active_;
  freeSlots_.push_back(index);
  // Destroying the frame runs destructors of its locals, which may start or
  // stop routines: the state is already out of the table by then.
  Routine::Handle top = owned->top;
  owned->top = {};
  if (top) top.destroy();
}

void Scheduler::File(RoutineState& st) {
  WaitEntry e{st.target, st.serialSet, st.index, st.generation};
  switch (st.wait) {
    case WaitKind::GameSeconds:
      gameHeap_.push_back(e);
      std::push_heap(gameHeap_.begin(), gameHeap_.end(), Later{});
      break;
    case WaitKind::RealSeconds:
      realHeap_.push_back(e);
      std::push_heap(realHeap_.begin(), realHeap_.end(), Later{});
      break;
    case WaitKind::NextFrame: frameWaits_.push_back(e); break;
    case WaitKind::Until: untilWaits_.push_back(e); break;
    case WaitKind::EndOfFrame: endOfFrame_.push_back(e); break;
    case WaitKind::FixedUpdate: fixedWaits_.push_back(e); break;
    case WaitKind::None: break;
  }
}

RoutineState* Scheduler::Waiting(const WaitEntry& e) const {
  if (e.index >= states_.size()) return nullptr;
  RoutineState* st = states_[e.index].get();
  // An entry counts only for the very wait that filed it: if a routine filed serial 7, resumed and
  // filed serial 9, entry 7 is ignored.
  if (!st || st->generation != e.generation || st->serialSet != e.serial || st->stopped || st->running)
    return nullptr;
  return st;
}

// Routines due in the same phase continue in the order they began waiting.
void Scheduler::ResumeInOrder(std::vector<WaitEntry>& due) {
  // Lists are filed in serial order already; only heap-drained parts need sorting.
  if (!std::is_sorted(due.begin(), due.end(), [](const WaitEntry& a, const WaitEntry& b) { return a.serial < b.serial; }))
    std::sort(due.begin(), due.end(), [](const WaitEntry& a, const WaitEntry& b) { return a.serial < b.serial; });
  // Checked again for each entry, because a routine resumed earlier in this loop may have stopped
  // a later one.
  for (const WaitEntry& e : due)
    if (RoutineState* st = Waiting(e)) Resume(*st);
  due.clear();
}

void Scheduler::RunFixedStep() {
  std::vector<WaitEntry> due;
  // Swapped out first, so a routine that waits for a fixed step again lands in the emptied list
  // and continues at the next step, not in this pass.
  due.swap(fixedWaits_);
  ResumeInOrder(due);
}

void Scheduler::RunFrame() {
  // Every wait lasts at least until the next frame: entries filed this frame stay.
  const int64_t frame = Time::frameCount();
  due_.clear();
  keep_.clear();
  for (const WaitEntry& e : frameWaits_) {
    RoutineState* st = Waiting(e);
    if (!st) continue;
    (st->frameSet >= frame ? keep_ : due_).push_back(e);
  }
  frameWaits_.swap(keep_);
  keep_.clear();
  for (const WaitEntry& e : untilWaits_) {
    RoutineState* st = Waiting(e);
    if (!st) continue;
    // The condition is not asked in the frame the wait began. All conditions are polled before any
    // routine resumes in this pass, so they don't see changes those routines make.
    if (st->frameSet < frame && (!st->condition || st->condition()))
      due_.push_back(e);
    else
      keep_.push_back(e);
  }
  untilWaits_.swap(keep_);
  keep_.clear();
  auto drain = [&](std::vector<WaitEntry>& heap, double now) {
    while (!heap.empty() && heap.front().target <= now) {
      std::pop_heap(heap.begin(), heap.end(), Later{});
      WaitEntry e = heap.back();
      heap.pop_back();
      RoutineState* st = Waiting(e);
      if (!st) continue;
      (st->frameSet >= frame ? keep_ : due_).push_back(e);
    }
    // Put back only after the loop; pushed back inside it, an entry already due would return to
    // the front and be popped forever.
    for (const WaitEntry& e : keep_) {
      heap.push_back(e);
      std::push_heap(heap.begin(), heap.end(), Later{});
    }
    keep_.clear();
  };
  // Stopped routines leave entries behind; drop them once they pile up.
  for (auto* heap : {&gameHeap_, &realHeap_}) {
    // With 10 active routines a heap may hold 84 entries before it is purged. Erasing breaks the
    // heap order, so it is rebuilt before draining.
    if (heap->size() <= 2 * active_ + 64) continue;
    std::erase_if(*heap, [&](const WaitEntry& e) { return !Waiting(e); });
    std::make_heap(heap->begin(), heap->end(), Later{});
  }
  drain(gameHeap_, Time::time());
  drain(realHeap_, Time::realtimeSinceStartup());
  std::vector<WaitEntry> due;
  due.swap(due_);
  // Sorting by serial matters here: targets 5.1 (serial 12) and 5.2 (serial 9), both due at 5.3,
  // leave the heap in time order, yet serial 9 resumes first.
  ResumeInOrder(due);
}

void Scheduler::RunEndOfFrame() {
  std::vector<WaitEntry> due;
  due.swap(endOfFrame_);
  ResumeInOrder(due);
}

void Scheduler::StopAll() {
  for (auto& slot : states_) {
    if (slot && !slot->running) {
      slot->stopped = true;
      Finish(*slot);
    } else if (slot) {
      // A running routine is only marked; the Resume call it runs under finishes it.
      slot->stopped = true;
    }
  }
}

size_t Scheduler::ActiveCount() const { return active_; }

WaitUntil NextGameFrame() {
  // Continues in a later frame at the earliest, and keeps waiting while the time scale is 0.
  return WaitUntil([] { return Time::timeScale() > 0; });
}

}  // namespace eng
