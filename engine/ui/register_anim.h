// Registration of the animation and layout component kinds, so that scene
// files can name Animator and GridLayout.
#pragma once

namespace eng {

// Registers Animator and GridLayout; call once before loading a scene.
void RegisterAnimationComponents();

}  // namespace eng
