// Animator: small keyframed animations of user-interface objects, described
// in data files so that designers, not code, decide how things move.
//
// Game code only fires named triggers ("Play", "playShutter"); the file
// named by the `controller` field maps each trigger to a clip of tracks,
// each track animating one property (position, scale, rotation, alpha,
// colour, active) of the animator's object or an object below it. The
// format is described in docs/animation-format.md.
//
// Clips advance in Update with scaled game time, so pausing the game
// (time scale 0) freezes them. Faults in the data never stop the game: a
// missing or unreadable file writes one error line and the animator plays
// nothing; a track whose target is missing writes one line and the rest of
// its clip plays; an unknown trigger writes one line and is ignored.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/tween/easing.h"

namespace eng {

class AlphaTarget;
class Graphic;

enum class AnimProperty : uint8_t { Position, Scale, Rotation, Alpha, Color, Active };

// Name as written in files ("position"); parse returns false on other text.
const char* AnimPropertyName(AnimProperty property);
bool ParseAnimProperty(const std::string& name, AnimProperty& out);

// One key: a time in seconds from the clip's start and up to four numbers
// (position x y; scale x y z; rotation degrees; alpha; colour r g b a;
// active 0 or 1).
struct AnimKey {
  float t = 0;
  float v[4] = {0, 0, 0, 0};
};

struct AnimTrack {
  std::string target = ".";  // path from the animator's object; "." is the object itself
  AnimProperty property = AnimProperty::Position;
  Ease ease = Ease::Linear;   // shape of every stretch between two keys
  std::vector<AnimKey> keys;  // sorted by time, never empty
  int line = 0;               // where the track is written, for messages
};

struct AnimClip {
  std::string name;
  float duration = 0;  // seconds; defaults to the time of the clip's last key
  bool loop = false;
  std::string next;  // clip that follows when this one ends ("" = none)
  std::vector<AnimTrack> tracks;
};

// A parsed animation file, shared by every animator that names it.
struct AnimationController {
  std::string source;  // "anims/item.xml", for messages
  bool ok = false;     // false: the file is missing or unreadable; nothing plays
  std::vector<AnimClip> clips;
  std::map<std::string, int> triggers;  // trigger name -> clip index
  int defaultClip = -1;

  // Index of the clip named `name`, or -1.
  int FindClip(const std::string& name) const;
  // Clip index for a trigger: an explicit trigger line, else a clip of the
  // same name; -1 when neither exists.
  int ClipForTrigger(const std::string& trigger) const;
};

// Parses animation text; faults are logged with `sourceName` and line, and
// what could not be read is left out.
std::shared_ptr<const AnimationController> ParseAnimationText(const std::string& text,
                                                              const std::string& sourceName);
// The controller at resource path `path` (no extension) through
// ReadAssetText, parsed once and cached; a missing file logs one error and
// gives a controller with ok == false. Never null.
std::shared_ptr<const AnimationController> LoadAnimationController(const std::string& path);
// Forgets parsed files (after assets change on disk). Replacing the scene
// source does this by itself.
void ClearAnimationCache();

class Animator : public Component {
  HA_COMPONENT(Animator)
 public:
  // Resource path of the animation file, without extension ("anims/item").
  std::string controller;
  // Playback rate; 1 is as written, 0 holds the clip where it is. Negative
  // values count as 0.
  float speed = 1;
  // Advance with unscaled time, for animations that must run while the game
  // is paused (time scale 0). Off by default: pausing freezes animations.
  bool unscaledTime = false;

  static void DeclareFields(FieldList<Animator>& f);
  void Describe(nlohmann::json& entry) const override;

  // Plays the trigger's clip from its start, now if the animator is active
  // and enabled, otherwise at its first update once it is. An unknown
  // trigger writes one warning per animator and trigger and changes nothing.
  void SetTrigger(const std::string& name);
  // Forgets a trigger that is still waiting for the animator to be enabled.
  void ResetTrigger(const std::string& name);
  // Plays a clip by name from `normalizedTime` (0 = start, 1 = end) under
  // the same rules as SetTrigger. False, with one warning, when the clip is
  // unknown.
  bool Play(const std::string& clipName, float normalizedTime = 0);
  // Stops where it is; values stay as they were last written.
  void Stop();

  // True while a clip advances (a looping clip never ends by itself).
  bool IsPlaying() const { return playing_; }
  // The clip playing or, once it ended, the last one played; "" before any.
  const std::string& currentClip() const;
  // Seconds into the current clip divided by its length; a loop counts up
  // past 1 (2.5 = halfway through the third pass); 1 once a clip ended.
  float normalizedTime() const;
  // The parsed controller, or nullptr before one is loaded.
  const AnimationController* controllerData() const { return data_.get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  // Where a track writes, found when its clip starts.
  struct Binding {
    bool ok = false;
    Ref<GameObject> object;
    Ref<Graphic> graphic;
    Ref<Component> alphaHolder;  // the component behind `alphaHook`
    AlphaTarget* alphaHook = nullptr;
  };

  bool EnsureController();
  // Starts clip `index` at `normalizedTime` and writes its first values.
  void StartClip(int index, float normalizedTime);
  void Bind(int clipIndex);
  // Moves the clip on by `dt` seconds, writing values and firing steps.
  void Advance(float dt);
  // Writes every interpolated track at `t`.
  void ApplyContinuous(const AnimClip& clip, float t);
  // Fires each step track's last key in (from, to], or [from, to] when
  // `fromInclusive`; false when a step restarted or stopped the animator.
  bool ApplySteps(const AnimClip& clip, float from, float to, bool fromInclusive);
  // Called when a non-looping clip reaches its end.
  void Finish();
  void WarnTrackOnce(int clipIndex, int trackIndex, const std::string& what);
  std::string OwnerPath() const;

  std::shared_ptr<const AnimationController> data_;
  std::string loadedPath_;
  bool loaded_ = false;

  int clip_ = -1;
  float time_ = 0;    // seconds into the current pass
  int passes_ = 0;    // completed passes of a looping clip
  bool playing_ = false;
  bool everPlayed_ = false;
  uint64_t serial_ = 0;  // bumps on every start or stop, so steps notice re-entry
  int chainDepth_ = 0;   // clips started by `next` inside one call, against zero-length cycles
  std::vector<Binding> bindings_;

  struct Pending {
    int clip = -1;
    float normalizedTime = 0;
    std::string trigger;  // "" when started through Play
  };
  Pending pending_;

  std::set<std::pair<int, int>> warnedTracks_;
  std::set<std::string> warnedNames_;
};

}  // namespace eng
