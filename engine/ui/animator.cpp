/*
 * Plays keyframed clips, read from XML, on a game object and on objects named relative to it. The
 * text is parsed into a controller that animators share through a cache; starting a clip binds its
 * tracks to objects, and Update then advances the time, writes the blended values and applies the
 * active switches. A switch can run code that starts or stops a clip here, so StartClip, Stop and
 * Finish bump serial_, and callers compare it before going on. A request made while the animator
 * is inactive waits in pending_ for the next Update.
 */
#include "engine/ui/animator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "engine/base/line_index.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_file.h"
#include "engine/core/time.h"
#include "engine/ui/alpha_target.h"
#include "engine/ui/graphic.h"

namespace eng {

namespace {

// Indexed by the numeric value of AnimProperty and cast back from it in ParseAnimProperty, so the
// order here must follow the enum.
constexpr const char* kPropertyNames[] = {"position", "scale", "rotation", "alpha", "color", "active"};

// How many floats of AnimKey::v a property uses. Sample copies and blends just these, so the count
// must match what ParseKeyValue fills and ApplyContinuous reads.
int ComponentCount(AnimProperty p) {
  switch (p) {
    case AnimProperty::Position: return 2;
    case AnimProperty::Scale: return 3;
    case AnimProperty::Color: return 4;
    default: return 1;
  }
}

// Reads a key's value for `property`; false when the text does not fit it.
bool ParseKeyValue(AnimProperty property, const std::string& text, AnimKey& key) {
  switch (property) {
    case AnimProperty::Position: {
      Vec2 v;
      if (!ParseVec2(text, v)) return false;
      key.v[0] = v.x, key.v[1] = v.y;
      return true;
    }
    case AnimProperty::Scale: {
      // As in scene files: one number scales x and y, two leave z at 1.
      float f;
      Vec2 v2;
      Vec3 v3;
      // The shorter forms are tried first: "2" gives 2 2 1 and "2 3" gives 2 3 1. This relies on
      // ParseFloat and ParseVec2 refusing text that has more numbers than they read.
      if (ParseFloat(text, f)) {
        v3 = {f, f, 1};
      } else if (ParseVec2(text, v2)) {
        v3 = {v2.x, v2.y, 1};
      } else if (!ParseVec3(text, v3)) {
        return false;
      }
      key.v[0] = v3.x, key.v[1] = v3.y, key.v[2] = v3.z;
      return true;
    }
    case AnimProperty::Rotation:
    case AnimProperty::Alpha:
      return ParseFloat(text, key.v[0]);
    case AnimProperty::Color: {
      Color c;
      if (!ParseColor(text, c)) return false;
      key.v[0] = c.r, key.v[1] = c.g, key.v[2] = c.b, key.v[3] = c.a;
      return true;
    }
    case AnimProperty::Active: {
      bool b;
      if (!ParseBool(text, b)) return false;
      // Stored as a float like the other values; ApplySteps takes anything but 0 as active.
      key.v[0] = b ? 1.0f : 0.0f;
      return true;
    }
  }
  return false;
}

// Completes the "key needs ..." message in ReadTrack, so it should describe the forms
// ParseKeyValue accepts.
const char* ValueHint(AnimProperty property) {
  switch (property) {
    case AnimProperty::Position: return "two numbers (x y)";
    case AnimProperty::Scale: return "one, two or three numbers";
    case AnimProperty::Rotation: return "degrees";
    case AnimProperty::Alpha: return "a number 0 to 1";
    case AnimProperty::Color: return "a colour (#rrggbb[aa] or r g b a)";
    case AnimProperty::Active: return "true or false";
  }
  return "?";
}

// Builds one controller from one text. It keeps a reference to the text, which must outlive it,
// and adds to the same controller throughout, so Run is meant for a single call.
class Parser {
 public:
  Parser(const std::string& text, std::string source) : text_(text), lines_(text_) { out_->source = std::move(source); }

  // The result is never null. An unreadable text or a wrong top element gives a controller whose
  // ok stays unset, so animators can tell a faulty file from no controller at all.
  std::shared_ptr<AnimationController> Run() {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text_.data(), text_.size());
    if (!r) {
      LogError("{}:{}: cannot read the animation file: {}; the animators that use it play nothing", out_->source,
               lines_.LineOf(r.offset), r.description());
      return out_;
    }
    pugi::xml_node top = doc.document_element();
    if (std::string_view(top.name()) != "animations") {
      LogError("{}:1: the top element must be <animations>, not <{}>; the animators that use it play nothing",
               out_->source, top.name());
      return out_;
    }
    // Set before the children are read: a fault in one clip, track or trigger is logged and that
    // part dropped, while the rest of the file stays playable.
    out_->ok = true;
    std::vector<pugi::xml_node> links;  // triggers, defaults and `next` need every clip first
    for (pugi::xml_node n : top.children()) {
      if (n.type() != pugi::node_element) continue;
      std::string_view kind = n.name();
      if (kind == "clip")
        ReadClip(n);
      else if (kind == "trigger" || kind == "default")
        links.push_back(n);
      else
        Error(n, fmt::format("unknown element <{}> is skipped", kind));
    }
    for (auto& clip : out_->clips) {
      if (!clip.next.empty() && out_->FindClip(clip.next) < 0) {
        // The clip's offset in the vector picks its node, so the third clip uses clipNodes_[2].
        Error(clipNodes_[&clip - out_->clips.data()],
              fmt::format("clip '{}': no clip '{}' to follow it; it just ends", clip.name, clip.next));
        // With unknown names cleared here, Finish can pass `next` to FindClip and use the index
        // without testing for -1.
        clip.next.clear();
      }
    }
    for (pugi::xml_node n : links) {
      std::string clipName = n.attribute("clip").as_string();
      int index = out_->FindClip(clipName);
      // Of several valid defaults the last one wins, and a faulty one leaves an earlier choice in
      // place.
      if (std::string_view(n.name()) == "default") {
        if (index < 0)
          Error(n, fmt::format("<default>: no clip '{}'; nothing plays at start", clipName));
        else
          out_->defaultClip = index;
        continue;
      }
      std::string name = n.attribute("name").as_string();
      if (name.empty()) {
        Error(n, "<trigger> needs a name; it is skipped");
      } else if (index < 0) {
        Error(n, fmt::format("trigger '{}': no clip '{}'; the trigger is skipped", name, clipName));
      } else {
        // A repeated trigger name replaces the earlier entry.
        out_->triggers[name] = index;
      }
    }
    return out_;
  }

 private:
  int Line(const pugi::xml_node& n) const { return lines_.LineOf(n.offset_debug()); }
  void Error(const pugi::xml_node& n, const std::string& message) const {
    LogError("{}:{}: {}", out_->source, Line(n), message);
  }

  // Reads an `ease` attribute into `out` when there is one.
  void ReadEase(const pugi::xml_node& n, Ease& out) const {
    // Without the attribute `out` keeps what the caller put there, which is how a track inherits
    // its clip's ease. An unknown name gives straight lines, not the inherited ease.
    pugi::xml_attribute a = n.attribute("ease");
    if (!a) return;
    if (!ParseEase(a.value(), out)) {
      Error(n, fmt::format("unknown ease '{}'; keys are joined in straight lines", a.value()));
      out = Ease::Linear;
    }
  }

  void ReadClip(const pugi::xml_node& n) {
    AnimClip clip;
    clip.name = n.attribute("name").as_string();
    if (clip.name.empty()) {
      Error(n, "a clip has no name; it is skipped");
      return;
    }
    // The first clip of a name is kept. Names must be unique because `next`, triggers and Play
    // find clips by name alone.
    if (out_->FindClip(clip.name) >= 0) {
      Error(n, fmt::format("a second clip '{}' is skipped", clip.name));
      return;
    }
    if (pugi::xml_attribute a = n.attribute("loop")) {
      if (!ParseBool(a.value(), clip.loop))
        Error(n, fmt::format("clip '{}': loop must be true or false, not '{}'", clip.name, a.value()));
    }
    Ease clipEase = Ease::Linear;
    ReadEase(n, clipEase);
    clip.next = n.attribute("next").as_string();

    float lastKey = 0;
    for (pugi::xml_node t : n.children()) {
      if (t.type() != pugi::node_element) continue;
      if (std::string_view(t.name()) != "track") {
        Error(t, fmt::format("clip '{}': unknown element <{}> is skipped", clip.name, t.name()));
        continue;
      }
      AnimTrack track;
      if (ReadTrack(clip, t, clipEase, track)) {
        // ReadTrack has sorted the keys and refused an empty track, so back() exists and is the
        // latest key.
        lastKey = std::max(lastKey, track.keys.back().t);
        clip.tracks.push_back(std::move(track));
      }
    }

    clip.duration = lastKey;
    // The given length may differ from the last key's time. With the last key at 0.5 and a
    // duration of 2, the final values are held for 1.5 seconds; with a shorter duration, playback
    // ends before the later keys are reached.
    if (pugi::xml_attribute a = n.attribute("duration")) {
      float d;
      if (ParseFloat(a.value(), d) && d >= 0)
        clip.duration = d;
      else
        Error(n, fmt::format("clip '{}': duration must be seconds (0 or more), not '{}'; the last key's time is used",
                             clip.name, a.value()));
    }
    // StartClip and Advance divide by the duration of a looping clip, so a loop of length 0 must
    // not get past this point.
    if (clip.loop && clip.duration <= 0) {
      Error(n, fmt::format("clip '{}': a looping clip needs a length above 0; it plays once", clip.name));
      clip.loop = false;
    }
    // Both lists grow together and the early returns above add to neither, which keeps clipNodes_
    // parallel to the clips.
    clipNodes_.push_back(n);
    out_->clips.push_back(std::move(clip));
  }

  // Returns true only with at least one key and the keys in time order; Sample and ReadClip use
  // front() and back() on the strength of that.
  bool ReadTrack(const AnimClip& clip, const pugi::xml_node& n, Ease clipEase, AnimTrack& track) {
    track.line = Line(n);
    if (pugi::xml_attribute a = n.attribute("target")) track.target = a.value();
    std::string prop = n.attribute("property").as_string();
    if (!ParseAnimProperty(prop, track.property)) {
      Error(n, fmt::format("clip '{}': unknown property '{}' (position, scale, rotation, alpha, color or active); "
                           "the track is skipped",
                           clip.name, prop));
      return false;
    }
    track.ease = clipEase;
    ReadEase(n, track.ease);
    for (pugi::xml_node k : n.children()) {
      if (k.type() != pugi::node_element) continue;
      if (std::string_view(k.name()) != "key") {
        Error(k, fmt::format("clip '{}': unknown element <{}> in a track is skipped", clip.name, k.name()));
        continue;
      }
      AnimKey key;
      std::string t = k.attribute("t").as_string(), v = k.attribute("v").as_string();
      if (!ParseFloat(t, key.t) || key.t < 0) {
        Error(k, fmt::format("clip '{}': key time must be seconds (0 or more), not '{}'; the key is skipped",
                             clip.name, t));
        continue;
      }
      if (!ParseKeyValue(track.property, v, key)) {
        Error(k, fmt::format("clip '{}': {} key needs {}, not '{}'; the key is skipped", clip.name,
                             AnimPropertyName(track.property), ValueHint(track.property), v));
        continue;
      }
      track.keys.push_back(key);
    }
    if (track.keys.empty()) {
      Error(n, fmt::format("clip '{}': the {} track of '{}' has no keys; it is skipped", clip.name, prop,
                           track.target));
      return false;
    }
    // Stable, so keys with equal times keep their file order. With keys 0, 1, 1 and 2 a continuous
    // track runs towards the first key at 1 and goes on from the second, which makes a jump; of
    // two switches at one time the later written wins.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.t < b.t; });
    return true;
  }

  const std::string& text_;
  LineIndex lines_;  // names the lines of faults, and of tracks for the faults found while playing
  std::shared_ptr<AnimationController> out_ = std::make_shared<AnimationController>();
  // The nodes are handles into the document local to Run, so they must not be used after Run
  // returns.
  std::vector<pugi::xml_node> clipNodes_;  // parallel to out_->clips
};

// Parsed files by path, failed ones included. sourceVersion is the asset source version they were
// read under.
struct Cache {
  uint64_t sourceVersion = 0;
  std::map<std::string, std::shared_ptr<const AnimationController>> files;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// A path below `from`: names separated by '/', "." for the object itself and
// ".." for its parent. Inactive objects count.
GameObject* FindRelative(GameObject* from, std::string_view path) {
  // For "../Panel/Icon" this steps to the parent, then looks up Panel and then Icon. An empty path
  // gives `from` itself, and a leading slash is an empty part that is skipped, not a way to the
  // root. A null from any step ends the walk and is the result.
  GameObject* cur = from;
  size_t start = 0;
  // The comparison is <= so that an empty path or one ending in a slash gets its last, empty part;
  // start then becomes size + 1 and ends the loop.
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      cur = cur->parent();
      continue;
    }
    cur = cur->Find(part);
  }
  return cur;
}

// The value of a continuous track at `t`: held before the first key and
// after the last, eased between two keys.
void Sample(const AnimTrack& track, float t, float out[4]) {
  const auto& keys = track.keys;
  int n = ComponentCount(track.property);
  // This test and the next leave t strictly between the first and last key times, so the search
  // below finds a key that has another before it.
  if (t <= keys.front().t || keys.size() == 1) {
    std::copy_n(keys.front().v, n, out);
    return;
  }
  if (t >= keys.back().t) {
    std::copy_n(keys.back().v, n, out);
    return;
  }
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.t; });
  const AnimKey& b = *next;
  const AnimKey& a = *(next - 1);
  // The share of the way from a to b: keys at 1 and 3 with values 10 and 20 give u = 0.25 at t =
  // 1.5, and 12.5 with a linear ease. The eased u is not clamped, so a curve that overshoots
  // carries the value past its keys.
  float u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0f;
  u = Evaluate(track.ease, u);
  for (int i = 0; i < n; ++i) out[i] = a.v[i] + (b.v[i] - a.v[i]) * u;
}

}  // namespace

const char* AnimPropertyName(AnimProperty property) { return kPropertyNames[static_cast<int>(property)]; }

bool ParseAnimProperty(const std::string& name, AnimProperty& out) {
  // The bound must equal the number of names in kPropertyNames. `out` is untouched when nothing
  // matches.
  for (int i = 0; i < 6; ++i)
    if (name == kPropertyNames[i]) {
      out = static_cast<AnimProperty>(i);
      return true;
    }
  return false;
}

int AnimationController::FindClip(const std::string& name) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

// A declared trigger goes before a clip of the same name; without one, the clip's own name serves
// as its trigger.
int AnimationController::ClipForTrigger(const std::string& trigger) const {
  auto it = triggers.find(trigger);
  return it != triggers.end() ? it->second : FindClip(trigger);
}

std::shared_ptr<const AnimationController> ParseAnimationText(const std::string& text, const std::string& sourceName) {
  return Parser(text, sourceName).Run();
}

// The result is never null. The path comes without its ending, which is added here just for the
// messages.
std::shared_ptr<const AnimationController> LoadAnimationController(const std::string& path) {
  Cache& cache = TheCache();
  // A changed asset source makes all cached files stale. Animators that already hold a controller
  // keep it through their shared pointer; only later loads read the new source.
  if (cache.sourceVersion != AssetSourceVersion()) {
    cache.files.clear();
    cache.sourceVersion = AssetSourceVersion();
  }
  auto it = cache.files.find(path);
  if (it != cache.files.end()) return it->second;
  std::shared_ptr<const AnimationController> parsed;
  if (std::optional<std::string> text = ReadAssetText(path)) {
    parsed = ParseAnimationText(*text, path + ".xml");
  } else {
    LogError("{}.xml: no such animation file; the animators that use it play nothing", path);
    auto missing = std::make_shared<AnimationController>();
    missing->source = path + ".xml";
    parsed = missing;
  }
  // Failures are cached too, so a missing file is logged once and not again for each animator that
  // names it.
  cache.files[path] = parsed;
  return parsed;
}

void ClearAnimationCache() { TheCache().files.clear(); }

// ---------------------------------------------------------------- Animator

void Animator::DeclareFields(FieldList<Animator>& f) {
  f.Add("controller", &Animator::controller).Add("speed", &Animator::speed).Add("unscaledTime", &Animator::unscaledTime);
}

// Does not load the controller: before first use the clip name is empty and the normalized time 0.
void Animator::Describe(nlohmann::json& entry) const {
  entry["animation"] = {{"clip", currentClip()}, {"playing", playing_}, {"normalizedTime", normalizedTime()}};
}

std::string Animator::OwnerPath() const { return gameObject() ? gameObject()->Path() : std::string("?"); }

// The entry points call this first because `controller` can change at any time. A new path drops
// the clip index, bindings, pending request and warning records, since their indices and names
// belong to the old file. False means either no controller, with data_ null, or a faulty file,
// with data_ set.
bool Animator::EnsureController() {
  if (!loaded_ || loadedPath_ != controller) {
    loadedPath_ = controller;
    loaded_ = true;
    data_ = controller.empty() ? nullptr : LoadAnimationController(controller);
    clip_ = -1;
    playing_ = false;
    bindings_.clear();
    warnedTracks_.clear();
    warnedNames_.clear();
    pending_ = {};
  }
  return data_ && data_->ok;
}

const std::string& Animator::currentClip() const {
  // The function returns a reference, so the empty answer needs storage that outlives the call.
  static const std::string none;
  return data_ && clip_ >= 0 ? data_->clips[clip_].name : none;
}

float Animator::normalizedTime() const {
  if (!data_ || clip_ < 0) return 0;
  float d = data_->clips[clip_].duration;
  // A clip without length has no fraction to report: 0 while it plays, 1 once it has ended.
  if (d <= 0) return playing_ ? 0.0f : 1.0f;
  // Whole passes plus the share of the current one: 2 passes and 0.5 seconds into a 2 second loop
  // give 2.25.
  return passes_ + time_ / d;
}

void Animator::SetTrigger(const std::string& name) {
  if (!EnsureController()) {
    // A faulty file has already said so; only a missing controller needs a word.
    if (!data_ && warnedNames_.insert(name).second)
      LogWarning("Animator on '{}': no controller is set; trigger '{}' is ignored", OwnerPath(), name);
    return;
  }
  int index = data_->ClipForTrigger(name);
  if (index < 0) {
    if (warnedNames_.insert(name).second)
      LogWarning("Animator on '{}': {} has no trigger or clip '{}'; it is ignored", OwnerPath(), data_->source, name);
    return;
  }
  // The name is resolved to a clip before the active test, so an unknown trigger is reported even
  // while inactive. One request can wait at a time, and a later one replaces it; its name is kept
  // for ResetTrigger.
  if (isActiveAndEnabled())
    StartClip(index, 0);
  else
    pending_ = {index, 0, name};
}

void Animator::ResetTrigger(const std::string& name) {
  // Takes back a trigger that is still waiting. A clip already started plays on, and a request
  // from Play carries no trigger name to match.
  if (pending_.clip >= 0 && pending_.trigger == name) pending_ = {};
}

// Looks at clip names only, not at triggers. True means the clip exists: it has started, or waits
// for the animator to become active. A normalizedTime of 0.5 starts halfway.
bool Animator::Play(const std::string& clipName, float normalizedTime) {
  if (!EnsureController()) {
    if (!data_ && warnedNames_.insert(clipName).second)
      LogWarning("Animator on '{}': no controller is set; clip '{}' cannot play", OwnerPath(), clipName);
    return false;
  }
  int index = data_->FindClip(clipName);
  if (index < 0) {
    if (warnedNames_.insert(clipName).second)
      LogWarning("Animator on '{}': {} has no clip '{}'", OwnerPath(), data_->source, clipName);
    return false;
  }
  if (isActiveAndEnabled())
    StartClip(index, normalizedTime);
  else
    pending_ = {index, normalizedTime, ""};
  return true;
}

// Leaves clip_ and time_ alone, so objects keep their current values and currentClip still names
// the clip. The new serial keeps a step loop that led here from going on or finishing the clip.
void Animator::Stop() {
  playing_ = false;
  pending_ = {};
  ++serial_;
}

void Animator::Start() {
  if (!EnsureController()) return;
  // The default gives way to anything played or requested before Start ran.
  if (!everPlayed_ && pending_.clip < 0 && data_->defaultClip >= 0) StartClip(data_->defaultClip, 0);
}

void Animator::Update() {
  if (!EnsureController()) return;
  if (pending_.clip >= 0) {
    Pending p = pending_;
    // Emptied before the clip starts, because the start may switch objects and so queue a new
    // request; clearing afterwards would lose it.
    pending_ = {};
    StartClip(p.clip, p.normalizedTime);
    // The frame that starts a waiting clip shows its starting values; time begins to run with the
    // next Update.
    return;
  }
  if (!playing_) return;
  float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  // A negative speed counts as 0 and so holds the clip still; it does not play backwards.
  Advance(dt * std::max(speed, 0.0f));
}

// Makes one binding per track at the same index. Paths are resolved here, not per frame, so an
// object added or renamed later is picked up when a clip next starts. A track that cannot be bound
// keeps `ok` unset and is passed over.
void Animator::Bind(int clipIndex) {
  const AnimClip& clip = data_->clips[clipIndex];
  bindings_.assign(clip.tracks.size(), Binding{});
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimTrack& track = clip.tracks[i];
    Binding& b = bindings_[i];
    GameObject* target = FindRelative(gameObject(), track.target);
    if (!target) {
      WarnTrackOnce(clipIndex, static_cast<int>(i), fmt::format("no object '{}' below '{}'", track.target, OwnerPath()));
      continue;
    }
    b.object = target;
    if (track.property == AnimProperty::Alpha) {
      for (size_t k = 0; k < target->componentCount() && !b.alphaHook; ++k)
        if (auto* hook = dynamic_cast<AlphaTarget*>(target->GetComponentAt(k))) {
          b.alphaHook = hook;
          // The same component as the hook; ApplyContinuous tests it before calling through the
          // hook.
          b.alphaHolder = target->GetComponentAt(k);
        }
    }
    // A color track needs a Graphic in any case, an alpha track only when no component took the
    // hook.
    if ((track.property == AnimProperty::Alpha && !b.alphaHook) || track.property == AnimProperty::Color) {
      b.graphic = target->GetComponent<Graphic>();
      if (!b.graphic) {
        WarnTrackOnce(clipIndex, static_cast<int>(i),
                      fmt::format("'{}' has no graphic for its {} track", target->Path(),
                                  AnimPropertyName(track.property)));
        continue;
      }
    }
    b.ok = true;
  }
}

void Animator::WarnTrackOnce(int clipIndex, int trackIndex, const std::string& what) {
  // insert reports whether the pair is new, so restarting a clip does not repeat its warnings.
  if (!warnedTracks_.insert({clipIndex, trackIndex}).second) return;
  const AnimClip& clip = data_->clips[clipIndex];
  LogWarning("Animator on '{}': clip '{}' ({}:{}): {}; the track is skipped", OwnerPath(), clip.name, data_->source,
             clip.tracks[trackIndex].line, what);
}

// All state is set before any value is applied, because a switch in ApplySteps can lead back into
// this animator and must find the new clip in place.
void Animator::StartClip(int index, float normalizedTime) {
  ++serial_;
  clip_ = index;
  everPlayed_ = true;
  playing_ = true;
  passes_ = 0;
  const AnimClip& clip = data_->clips[index];
  Bind(index);
  float start = std::max(normalizedTime, 0.0f) * clip.duration;
  if (clip.loop) {
    // A loop started at 2.25 with a length of 2 seconds has start = 4.5, which becomes 2 passes
    // and a time of 0.5.
    passes_ = static_cast<int>(std::floor(start / clip.duration));
    start -= passes_ * clip.duration;
  }
  uint64_t serial = serial_;
  // Covers a start at or past the end and also clips of length 0. The final values are written,
  // the switches applied, and the clip ends in the same call.
  if (!clip.loop && start >= clip.duration) {
    time_ = clip.duration;
    ApplyContinuous(clip, time_);
    if (ApplySteps(clip, 0, time_, true) && serial == serial_) Finish();
    return;
  }
  time_ = start;
  ApplyContinuous(clip, time_);
  // Covers the stretch from 0 up to the start time, so a clip started midway still gets the
  // switches that came before.
  ApplySteps(clip, 0, time_, true);
}

// Switches are taken after `from` and up to `to`, since one exactly at `from` was applied by the
// previous call. Reaching the duration exactly already counts as the end or as a wrap.
void Animator::Advance(float dt) {
  if (dt <= 0) return;
  const AnimClip& clip = data_->clips[clip_];
  float from = time_;
  float to = time_ + dt;
  uint64_t serial = serial_;
  if (to < clip.duration) {
    time_ = to;
    ApplyContinuous(clip, time_);
    ApplySteps(clip, from, to, false);
  } else if (!clip.loop) {
    time_ = clip.duration;
    ApplyContinuous(clip, time_);
    // ApplySteps must be tested first: it returns false when this animator was destroyed, and
    // serial_ must not be read then.
    if (ApplySteps(clip, from, time_, false) && serial == serial_) Finish();
  } else {
    // With a length of 1, a time of 0.8 and a dt of 0.5, `to` is 1.3: one wrap, new time 0.3,
    // switches from 0.8 to 1 and then from 0 to 0.3. When a long frame wraps several times, the
    // passes in between are counted but their switches are not replayed.
    int wraps = static_cast<int>(std::floor(to / clip.duration));
    passes_ += wraps;
    time_ = to - wraps * clip.duration;
    ApplyContinuous(clip, time_);
    // Steps at the end of the pass, then those from the start of the new one.
    if (!ApplySteps(clip, from, clip.duration, false)) return;
    ApplySteps(clip, 0, time_, true);
  }
}

// Writes values computed from t alone, so a long frame or a start midway lands where many short
// frames would.
void Animator::ApplyContinuous(const AnimClip& clip, float t) {
  float v[4];
  for (size_t i = 0; i < clip.tracks.size() && i < bindings_.size(); ++i) {
    const AnimTrack& track = clip.tracks[i];
    const Binding& b = bindings_[i];
    if (!b.ok || track.property == AnimProperty::Active) continue;
    GameObject* o = b.object.get();
    if (!o) continue;  // destroyed while the clip plays: nothing left to move
    Sample(track, t, v);
    switch (track.property) {
      case AnimProperty::Position: o->rect().SetAnchoredPosition({v[0], v[1]}); break;
      case AnimProperty::Scale: o->rect().SetLocalScale({v[0], v[1], v[2]}); break;
      case AnimProperty::Rotation: o->rect().SetLocalRotation(v[0]); break;
      case AnimProperty::Alpha:
        if (b.alphaHook) {
          if (b.alphaHolder) b.alphaHook->SetAnimatedAlpha(v[0]);
        } else if (Graphic* g = b.graphic.get()) {
          g->color.a = v[0];
        }
        break;
      case AnimProperty::Color:
        // Sets the alpha as well, so when an alpha track writes to the same graphic, the later
        // track in the clip decides it.
        if (Graphic* g = b.graphic.get()) g->color = {v[0], v[1], v[2], v[3]};
        break;
      case AnimProperty::Active: break;
    }
  }
}

// Applies the last switch of each bound active track within the range. With keys at 0.2 and 0.3, a
// frame from 0.1 to 0.4 applies just the one at 0.3. False tells the caller to touch nothing more:
// the animator is gone or its clip was started anew, stopped or finished.
bool Animator::ApplySteps(const AnimClip& clip, float from, float to, bool fromInclusive) {
  Ref<Animator> self(this);
  uint64_t serial = serial_;
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimTrack& track = clip.tracks[i];
    if (track.property != AnimProperty::Active || i >= bindings_.size() || !bindings_[i].ok) continue;
    const AnimKey* last = nullptr;
    for (const AnimKey& k : track.keys)
      if ((fromInclusive ? k.t >= from : k.t > from) && k.t <= to) last = &k;
    if (!last) continue;
    GameObject* o = bindings_[i].object.get();
    if (!o) continue;
    // Activating or deactivating runs other components' code, which may
    // fire another trigger here or stop this one.
    o->SetActive(last->v[0] != 0);
    // The reference goes first, as serial_ is a member and may be read only while the animator
    // exists.
    if (!self || serial != serial_) return false;
  }
  return true;
}

// Ends a clip that does not loop and starts the one that follows. Without a follower clip_ and
// time_ stay, so normalizedTime reports 1.
void Animator::Finish() {
  playing_ = false;
  ++serial_;
  const AnimClip& clip = data_->clips[clip_];
  if (clip.next.empty()) return;
  int next = data_->FindClip(clip.next);
  if (!isActiveAndEnabled()) {
    // The clip switched its own object off at its end: what follows waits.
    pending_ = {next, 0, ""};
    return;
  }
  // Zero-length clips naming each other would otherwise never return.
  if (chainDepth_ >= 16) {
    LogWarning("Animator on '{}': clips in {} follow each other without taking time; stopped at '{}'", OwnerPath(),
               data_->source, clip.name);
    return;
  }
  // Counts nested starts. A follower with a length returns at once and the depth falls again; one
  // without ends inside StartClip and comes back here, up to 16 deep.
  ++chainDepth_;
  StartClip(next, 0);
  --chainDepth_;
}

}  // namespace eng
