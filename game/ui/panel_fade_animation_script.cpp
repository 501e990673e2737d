/*
 * Animates a panel by scaling its content up and by lowering the alpha of its images and texts.
 * Show, Hide and outside owners only set request flags; Update turns these into a reset or into
 * one of two routines, and Replace ensures that just one routine runs at a time. Awake records the
 * starting alphas before a fade can change them, and ReturnToStartValue gives them back by
 * position. Opening touches only the scale and hiding only the alpha, so neither undoes the other.
 */
#include "game/ui/panel_fade_animation_script.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {
namespace {

// The images and the texts of `root`'s subtree, inactive ones included, depth first.
struct Elements {
  std::vector<eng::Ref<eng::Graphic>> images, texts;
};

// Recording and restoring both collect through here, because the saved alphas carry no names:
// entry i belongs to the i-th element found. A change to the order of this walk must apply to
// both.
Elements Collect(const eng::GameObject& root) {
  Elements out;
  for (eng::UiImage* image : root.GetComponentsInChildren<eng::UiImage>(true)) out.images.emplace_back(image);
  for (eng::Text* text : root.GetComponentsInChildren<eng::Text>(true)) out.texts.emplace_back(text);
  return out;
}

void SetAlpha(eng::Graphic& graphic, float alpha) { graphic.color.a = std::clamp(alpha, 0.0f, 1.0f); }

}  // namespace

void PanelFadeAnimationScript::DeclareFields(eng::FieldList<PanelFadeAnimationScript>& f) {
  f.Add("openPanel", &PanelFadeAnimationScript::openPanel)
      .Add("hidePanel", &PanelFadeAnimationScript::hidePanel)
      .Add("resetPanel", &PanelFadeAnimationScript::resetPanel)
      .Add("openOnEnable", &PanelFadeAnimationScript::openOnEnable)
      .Add("unscaledTime", &PanelFadeAnimationScript::unscaledTime);
}

void PanelFadeAnimationScript::DeclareOperations(eng::OperationList<PanelFadeAnimationScript>& op) {
  op.Add("Show", &PanelFadeAnimationScript::Show).Add("Hide", &PanelFadeAnimationScript::Hide);
}

// Opening alone would grow a panel that an earlier fade left invisible, so the reset is requested
// with it. Nothing changes until the next Update.
void PanelFadeAnimationScript::Show() {
  resetPanel = true;
  openPanel = true;
}

void PanelFadeAnimationScript::Hide() { hidePanel = true; }

void PanelFadeAnimationScript::Awake() {
  // The panel starts collapsed; the first open grows it.
  content_ = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
  if (eng::GameObject* c = content_.get())
    c->rect().SetLocalScale({kCollapsedScale, kCollapsedScale, kCollapsedScale});
  else
    eng::LogWarning("PanelFadeAnimationScript on '{}': the panel has no content object to grow; it only fades",
                    gameObject()->Path());
  SetAlphaStartValue();
}

void PanelFadeAnimationScript::OnEnable() {
  if (openOnEnable) Show();
}

// Meant to run once, from Awake: the lists are appended to, never cleared, so a second call on 4
// images would leave 8 entries.
void PanelFadeAnimationScript::SetAlphaStartValue() {
  const Elements elements = Collect(*gameObject());
  for (const auto& image : elements.images) imagesAlphaValue.push_back(image->color.a);
  for (const auto& text : elements.texts) textAlphaValue.push_back(text->color.a);
}

void PanelFadeAnimationScript::ReturnToStartValue() {
  resetPanel = false;
  const Elements elements = Collect(*gameObject());
  // Elements added since creation have no recorded alpha and keep theirs.
  if (elements.images.size() != imagesAlphaValue.size() || elements.texts.size() != textAlphaValue.size())
    eng::LogWarning(
        "PanelFadeAnimationScript on '{}': {} images and {} texts now, {} and {} recorded at creation; "
        "the ones without a record keep their alpha",
        gameObject()->Path(), elements.images.size(), elements.texts.size(), imagesAlphaValue.size(),
        textAlphaValue.size());
  for (size_t i = 0; i < elements.images.size() && i < imagesAlphaValue.size(); ++i)
    SetAlpha(*elements.images[i], imagesAlphaValue[i]);
  for (size_t i = 0; i < elements.texts.size() && i < textAlphaValue.size(); ++i)
    SetAlpha(*elements.texts[i], textAlphaValue[i]);
}

void PanelFadeAnimationScript::Update() {
  // The reset comes first so that a panel asked to open has its alphas back before it grows. Open
  // comes last so that its Replace stops a hide started in the same frame.
  if (resetPanel) ReturnToStartValue();
  if (hidePanel) Replace(HideRoutine(), false);
  if (openPanel) Replace(OpenRoutine(), true);
}

void PanelFadeAnimationScript::Replace(eng::Routine routine, bool opening) {
  StopRoutine(routine_);
  // Both animations share routine_, so this flag is what lets opening() and hiding() tell them
  // apart.
  opening_ = opening;
  routine_ = StartRoutine(std::move(routine));
}

eng::Routine PanelFadeAnimationScript::OpenRoutine() {
  // Whoever asked this frame has set the panel up by the time it is drawn.
  co_await eng::WaitEndOfFrame();
  // Cleared only after the wait, so further open requests made earlier in the same frame merge
  // into this one.
  openPanel = false;
  eng::LogDebug("PanelFadeAnimationScript : open '{}'", content_ ? content_->name() : std::string("(no content)"));
  // Counted in steps, not by adding up 0.1, so that the grow always takes
  // exactly ten steps.
  for (int step = 0; step < kOpenSteps; ++step) {
    // The steps give 0, 0.1 and so on up to 0.9, each held for one wait; the full size of 1 is set
    // after the tenth wait.
    const float s = static_cast<float>(step) / kOpenSteps;
    if (eng::GameObject* c = content_.get()) c->rect().SetLocalScale({s, s, s});
    if (unscaledTime)
      co_await eng::WaitRealSeconds(eng::Time::fixedDeltaTime());
    else
      co_await eng::WaitFixedUpdate();
  }
  if (eng::GameObject* c = content_.get()) c->rect().SetLocalScale({1, 1, 1});
}

eng::Routine PanelFadeAnimationScript::HideRoutine() {
  hidePanel = false;
  // Elements may go while the panel fades: each is held by a checked handle.
  const Elements elements = Collect(*gameObject());
  for (int step = 0; step < kHideSteps; ++step) {
    // The amount grows with each step, so the fade speeds up. An image at alpha 1 has lost 0.02 *
    // (0 + 1 + ... + 9) = 0.9 after ten steps and reaches zero in the eleventh; a text loses 0.06
    // * 15 = 0.9 in six steps and is clear in the seventh.
    const float d = kHideStep * static_cast<float>(step);
    for (const auto& ref : elements.images)
      if (eng::Graphic* image = ref.get()) SetAlpha(*image, image->color.a - d);
    for (const auto& ref : elements.texts)
      if (eng::Graphic* text = ref.get()) SetAlpha(*text, text->color.a - kTextFadeFactor * d);
    if (unscaledTime)
      co_await eng::WaitRealSeconds(eng::Time::fixedDeltaTime());
    else
      co_await eng::WaitFixedUpdate();
  }
  // Leaves the collected elements at exactly zero, even if something else wrote to their colours
  // during the fade.
  for (const auto& list : {&elements.images, &elements.texts})
    for (const auto& ref : *list)
      if (eng::Graphic* graphic = ref.get()) SetAlpha(*graphic, 0);
}

}  // namespace game
