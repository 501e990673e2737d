// Notices with scoped connections.
//
// A component that listens to a notice keeps the Connection; destroying the
// component drops the connection, so a notice never calls into a dead
// listener. Emitting is safe while listeners connect or disconnect.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  Connection(Connection&& o) noexcept : disconnect_(std::move(o.disconnect_)) { o.disconnect_ = nullptr; }
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      disconnect_ = std::move(o.disconnect_);
      o.disconnect_ = nullptr;
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (disconnect_) {
      auto d = std::move(disconnect_);
      disconnect_ = nullptr;
      d();
    }
  }
  bool connected() const { return static_cast<bool>(disconnect_); }

 private:
  std::function<void()> disconnect_;
};

template <typename... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;

  Signal() : state_(std::make_shared<State>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // Connects `slot`; it stays connected while the returned Connection lives.
  [[nodiscard]] Connection Connect(Slot slot) {
    uint64_t id = ++state_->nextId;
    state_->slots.push_back({id, std::make_shared<Slot>(std::move(slot))});
    std::weak_ptr<State> weak = state_;
    return Connection([weak, id] {
      if (auto s = weak.lock()) {
        for (auto it = s->slots.begin(); it != s->slots.end(); ++it)
          if (it->id == id) {
            s->slots.erase(it);
            break;
          }
      }
    });
  }

  // Calls every slot connected when the emit began and still connected.
  void Emit(Args... args) {
    auto state = state_;  // a listener may destroy this signal's owner
    auto snapshot = state->slots;
    for (const auto& entry : snapshot) {
      bool still = false;
      for (const auto& live : state->slots) still |= live.id == entry.id;
      if (still) (*entry.slot)(args...);
    }
  }

  size_t size() const { return state_->slots.size(); }

 private:
  struct Entry {
    uint64_t id;
    std::shared_ptr<Slot> slot;
  };
  struct State {
    std::vector<Entry> slots;
    uint64_t nextId = 0;
  };
  std::shared_ptr<State> state_;
};

}  // namespace eng
