// The hook through which groups of UI elements fade together.
//
// A component that also derives from AlphaGroup (the canvas group does)
// multiplies the alpha of everything drawn on its object and below it by
// GroupAlpha() while it is enabled. One that ignores the parent groups
// starts the product afresh at itself.
#pragma once

namespace eng {

class AlphaGroup {
 public:
  virtual ~AlphaGroup() = default;
  // 0..1: the factor for this object and everything below it.
  virtual float GroupAlpha() const = 0;
  // True when the groups above this one do not apply below it.
  virtual bool IgnoresParentGroups() const { return false; }
};

}  // namespace eng
