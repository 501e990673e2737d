// A fresh world per test, stepped with an exact frame time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace eng::testing {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    world_ = std::make_unique<World>();
  }
  void TearDown() override { world_.reset(); }

  // Runs `n` frames of `dt` seconds each.
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world_->Tick(dt);
  }
  // Runs frames of `dt` until `seconds` of real time have passed.
  void Seconds(double seconds, double dt = 1.0 / 60) {
    int n = static_cast<int>(seconds / dt + 0.5);
    Frames(n, dt);
  }
  World& world() { return *world_; }

  std::unique_ptr<World> world_;
};

// Records callbacks into a shared journal, for order tests.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

}  // namespace eng::testing
