// Components whose see-through-ness an animation may drive.
//
// An animation's "alpha" track sets the alpha of the first component on its
// target that implements AlphaTarget (a group that fades a whole subtree,
// say) and otherwise the colour alpha of the target's Graphic. Keeping it an
// interface lets such components live anywhere without the animator knowing
// them.
#pragma once

namespace eng {

class AlphaTarget {
 public:
  virtual ~AlphaTarget() = default;
  // Alpha 0 (invisible) to 1 (opaque); animations may pass values slightly
  // outside when a curve overshoots, so clamp if the range matters.
  virtual void SetAnimatedAlpha(float alpha) = 0;
};

}  // namespace eng
