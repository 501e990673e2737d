// Resumable routines: C++20 coroutines that wait for game time, real time,
// frames, the end of a frame, a fixed-rate step or a condition.
//
// A routine belongs to the component that started it. Starting one runs it
// up to its first wait inside the call. Stopping lets the step that is
// running finish; a stopped routine never continues. When its component is
// destroyed (or its object deactivated) the routine ends with it, so code
// after a wait may rely on its component, but must re-check any other object
// it holds through a Ref.
//
//   Routine Blink(Ref<GameObject> target) {
//     co_await WaitSeconds(0.5f);
//     if (!target) co_return;        // the object may have gone meanwhile
//     target->SetActive(false);
//   }
//
// Frame order: fixed steps (fixed waits), component updates, routine waits,
// late work and drawing, end-of-frame waits.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace eng {

class Scheduler;
struct RoutineState;

enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, FixedUpdate, Until };

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineState* root = nullptr;            // the top-level routine this one runs under
    std::coroutine_handle<> parent;          // the routine awaiting this one, if nested
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  // `co_await child;` runs the child routine inside this one and continues
  // when it has ended.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  ChildAwaiter operator co_await() & noexcept { return {handle_}; }
  ChildAwaiter operator co_await() && noexcept { return {handle_}; }

 private:
  Handle handle_;
};

// A started routine, held by its component; safe to keep after it ended.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Base of the waits; each records what the scheduler must see before the
// routine continues.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time (scaled; stops while the time scale is 0).
struct WaitSeconds : WaitBase {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const;
};
// Waits `seconds` of real time, ignoring the time scale.
struct WaitRealSeconds : WaitBase {
  float seconds;
  explicit WaitRealSeconds(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const;
};
// Continues in the routine phase of the next frame.
struct NextFrame : WaitBase {
  void await_suspend(Routine::Handle h) const;
};
// Continues after this frame has been drawn.
struct WaitEndOfFrame : WaitBase {
  void await_suspend(Routine::Handle h) const;
};
// Continues in the next fixed-rate step.
struct WaitFixedUpdate : WaitBase {
  void await_suspend(Routine::Handle h) const;
};
// Continues in the first later frame in which `condition` holds.
struct WaitUntil : WaitBase {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(Routine::Handle h) const;
};
// Continues in the first later frame in which `condition` no longer holds.
inline WaitUntil WaitWhile(std::function<bool()> condition) {
  return WaitUntil([c = std::move(condition)] { return !c(); });
}
// Continues in the next frame in which game time runs: an animation that
// takes one step a frame waits this way to stand still while the time
// scale is 0 (the application in the background), as timed waits do.
WaitUntil NextGameFrame();

struct RoutineState {
  Routine::Handle top;
  std::coroutine_handle<> current;  // innermost suspended frame
  Scheduler* scheduler = nullptr;
  ObjectId owner;
  WaitKind wait = WaitKind::None;
  double target = 0;
  int64_t frameSet = 0;
  uint64_t serialSet = 0;
  std::function<bool()> condition;
  uint32_t index = 0, generation = 0;
  bool running = false;
  bool stopped = false;
};

// Runs every routine. The World owns one; components reach it through their
// StartRoutine / StopRoutine calls.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Takes `routine`, runs it to its first wait and returns its handle; an
  // empty handle if it ended already.
  RoutineHandle Start(Routine routine, ObjectId owner);
  // Stops one routine; a running one finishes its current step first.
  void Stop(RoutineHandle handle);
  bool IsRunning(RoutineHandle handle) const;

  // Frame phases, called by the World in this order each frame.
  void RunFixedStep();
  void RunFrame();
  void RunEndOfFrame();

  // Stops and frees everything (world teardown).
  void StopAll();
  size_t ActiveCount() const;

 private:
  friend struct WaitSeconds;
  friend struct WaitRealSeconds;
  friend struct NextFrame;
  friend struct WaitEndOfFrame;
  friend struct WaitFixedUpdate;
  friend struct WaitUntil;
  friend struct Routine::ChildAwaiter;
  friend void SetWait(Routine::Handle, WaitKind, double, std::function<bool()>);

  // One waiting routine, filed under the kind of its wait. An entry goes
  // stale when its routine resumes or stops (its wait serial moves on).
  struct WaitEntry {
    double target;
    uint64_t serial;
    uint32_t index, generation;
  };
  struct Later {
    bool operator()(const WaitEntry& a, const WaitEntry& b) const {
      return a.target != b.target ? a.target > b.target : a.serial > b.serial;
    }
  };

  void Resume(RoutineState& st);
  void Finish(RoutineState& st);
  RoutineState* Get(RoutineHandle h) const;
  RoutineState* Waiting(const WaitEntry& e) const;
  void File(RoutineState& st);
  void ResumeInOrder(std::vector<WaitEntry>& due);

  std::vector<std::unique_ptr<RoutineState>> states_;
  // Waits by kind: time waits in min-heaps so that routines far from their
  // time cost nothing per frame.
  std::vector<WaitEntry> gameHeap_, realHeap_, frameWaits_, untilWaits_, endOfFrame_, fixedWaits_;
  std::vector<WaitEntry> due_, keep_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> generations_;
  uint64_t serial_ = 0;
  size_t active_ = 0;
};

// Records the wait on the routine's state; used by the waits above.
void SetWait(Routine::Handle h, WaitKind kind, double target, std::function<bool()> condition = {});

}  // namespace eng
