/*
 * Checks how the alpha and the interactable flag of nested canvas groups combine when asked for at
 * the innermost object. The fixture builds a chain of three objects with a group on each. Every
 * case writes all settings of all three groups before it reads the two results at the leaf, so the
 * cases do not depend on their order.
 */
#include "engine/ui/canvas_group.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace eng {
namespace {

// Root > Middle > Leaf, with a group on each that a case configures.
class CanvasGroupTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    root = world().CreateObject("Root");
    middle = world().CreateObject("Middle", root);
    leaf = world().CreateObject("Leaf", middle);
    groups[0] = root->AddComponent<CanvasGroup>();
    groups[1] = middle->AddComponent<CanvasGroup>();
    groups[2] = leaf->AddComponent<CanvasGroup>();
  }
  GameObject *root = nullptr, *middle = nullptr, *leaf = nullptr;
  CanvasGroup* groups[3] = {};
};

// Cases fill this by position, so the field order matters: {0.5f, false} is half alpha and not
// interactable. What is left out keeps a default that changes nothing.
struct GroupSetting {
  float alpha = 1;
  bool interactable = true;
  bool ignoreParents = false;
  bool enabled = true;
};

TEST_F(CanvasGroupTest, AlphaMultipliesAndInteractableCombinesUpToAGroupThatIgnoresItsParents) {
  struct Case {
    const char* name;
    GroupSetting root, middle, leaf;
    float expectedAlpha;
    bool expectedInteractable;
  };
  // Where the middle ignores its parents, 0.5 * 0.5 = 0.25 and the root's values are not reached.
  // In the last case 2.0 has to become 1 before it is multiplied by 0.5; clamping only the product
  // would give 1.
  const Case cases[] = {
      {"all defaults", {}, {}, {}, 1, true},
      {"alphas multiply", {0.5f}, {0.5f}, {0.8f}, 0.2f, true},
      {"one non-interactable group above", {1, false}, {}, {}, 1, false},
      {"middle ignores its parents", {0.5f, false}, {0.5f, true, true}, {0.5f}, 0.25f, true},
      {"the leaf itself ignores its parents", {0.1f, false}, {0.1f, false}, {0.5f, true, true}, 0.5f, true},
      {"a non-interactable group that ignores its parents", {1, true}, {1, false, true}, {}, 1, false},
      {"a disabled group has no effect", {0.5f}, {0.0f, false, false, false}, {}, 0.5f, true},
      {"a disabled group's ignoreParentGroups has none either", {0.5f, false}, {1, true, true, false}, {}, 0.5f, false},
      {"alpha outside 0..1 is clamped", {2.0f}, {}, {0.5f}, 0.5f, true},
  };
  for (const auto& c : cases) {
    const GroupSetting* s[3] = {&c.root, &c.middle, &c.leaf};
    for (int i = 0; i < 3; ++i) {
      groups[i]->alpha = s[i]->alpha;
      groups[i]->interactable = s[i]->interactable;
      groups[i]->ignoreParentGroups = s[i]->ignoreParents;
      groups[i]->SetEnabled(s[i]->enabled);
    }
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(leaf), c.expectedAlpha, 1e-6) << c.name;
    EXPECT_EQ(CanvasGroup::EffectiveInteractable(leaf), c.expectedInteractable) << c.name;
  }
  GameObject* loose = world().CreateObject("Loose");
  EXPECT_EQ(CanvasGroup::EffectiveAlpha(loose), 1.0f) << "no group: fully visible";
  EXPECT_TRUE(CanvasGroup::EffectiveInteractable(loose));
}

}  // namespace
}  // namespace eng
