/*
 * Reads animation data from XML: keypoints for story objects and animated pictures, and frame
 * lists for frame animations. Both keypoint readers pass an object's children in document order
 * through ReadChildKeypoint with one Timeline, so each child's duration can depend on those before
 * it. Faulty input is logged and then read as absent, read as a wait for a tap, or left out, so
 * callers get a usable or empty list.
 */
#include "game/story/keypoints.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

#include "engine/base/log.h"
#include "engine/services/xml.h"

namespace game {

namespace {

// A hand-written timed wait marked "#" instead of a number gives up after this.
constexpr float kMarkedWaitSeconds = 30;

// The running sum of timed durations and the count of "time" keypoints of
// one object, which the "time" of each keypoint is measured against.
struct Timeline {
  // Only keypoints with a fixed duration add to this; waits leave it unchanged.
  float sum = 0;
  int timeCount = 0;
};

// Duration, kind and order from "dt" or "time".
void ReadTiming(const eng::XmlElement& e, Timeline& line, Keypoint& k) {
  // "dt" takes precedence over "time" and moves the sum, but takes no order number.
  if (std::optional<float> dt = ReadFloatAttribute(e, "dt")) {
    k.deltaTime = *dt;
    k.isFixed = true;
    line.sum += *dt;
    return;
  }
  std::optional<std::string> time = e.Attribute("time");
  if (!time) return;  // a wait keypoint without time limit
  // Counted before the value is parsed, so waits and unreadable times take a number too. The first
  // is 1.
  k.order = ++line.timeCount;
  const size_t comma = time->find(',');
  if (comma == std::string::npos) {
    // Deliberately unlimited: deltaTime and isFixed keep their defaults and nothing is logged.
    if (time->find("wait") != std::string::npos) return;
    float end = 0;
    if (!eng::ParseFloat(*time, end)) {
      eng::LogWarning("{}: <{}> attribute \"time\" is \"{}\", neither a number nor \"wait\"; read as a wait for a tap",
                      e.Location(), e.Name(), *time);
      return;
    }
    // A plain "time" is an end point on the object's timeline, not a length: after dt="2",
    // time="5" gives a duration of 3 and sets the sum to 5.
    k.deltaTime = end - line.sum;
    k.isFixed = true;
    line.sum = end;
    return;
  }
  // A timed wait: only what follows the comma counts.
  const std::string limit = time->substr(comma + 1);
  if (limit.find('#') != std::string::npos) {
    k.deltaTime = kMarkedWaitSeconds;
    return;
  }
  float seconds = 0;
  if (!eng::ParseFloat(limit, seconds)) {
    eng::LogWarning("{}: <{}> attribute \"time\" is \"{}\": \"{}\" after the comma is not a number; read as a wait for a tap",
                    e.Location(), e.Name(), *time, limit);
    return;
  }
  // The limit is a length of its own, not an end point. isFixed stays unset and the sum does not
  // move, so after a sum of 2 and "wait,4" a following time="5" still lasts 3.
  k.deltaTime = seconds;
}

// The x (y) target: the relative one when given, else the absolute one.
std::optional<float> ReadTarget(const eng::XmlElement& e, std::string_view relative, std::string_view absolute,
                                int& isRelative) {
  // A relative value that is not a number reads as absent, so the absolute attribute is tried
  // next. The flag is only ever set here; its default has to mean absolute.
  if (std::optional<float> d = ReadFloatAttribute(e, relative)) {
    isRelative = 1;
    return d;
  }
  return ReadFloatAttribute(e, absolute);
}

Keypoint ReadChildKeypoint(const eng::XmlElement& e, Timeline& line, bool yUp, bool withRotation) {
  Keypoint k;
  ReadTiming(e, line, k);
  // For scale and alpha, -1 marks an attribute that was not given.
  k.scale = ReadFloatAttribute(e, "scale").value_or(-1);
  k.alpha = ReadFloatAttribute(e, "alpha").value_or(-1);
  if (withRotation) k.rotate = ReadFloatAttribute(e, "rotate").value_or(0);
  std::optional<float> x = ReadTarget(e, "dx", "x", k.isDeltaDistanceX);
  std::optional<float> y = ReadTarget(e, "dy", "y", k.isDeltaDistanceY);
  k.hasX = x.has_value();
  k.hasY = y.has_value();
  // With yUp the sign of y is turned: dy="10" and no x give (-1, -10, 0) when the keypoint moves.
  // A missing axis is -1 in both modes, so hasX and hasY are what tell it from a real -1.
  if (k.Moves()) k.pos = {x.value_or(-1), y ? (yUp ? -*y : *y) : -1, 0};
  return k;
}

void WarnIfEmpty(const eng::XmlElement& object, const KeypointList& list) {
  if (list.empty())
    eng::LogWarning("{}: <{}> has no keypoints; it shows its start state and ends at once", object.Location(),
                    object.Name());
}

}  // namespace

// A missing attribute is normal and gives nothing silently; only unreadable text is logged. Both
// come back as nullopt, so callers cannot tell them apart.
std::optional<float> ReadFloatAttribute(const eng::XmlElement& e, std::string_view attribute) {
  std::optional<std::string> text = e.Attribute(attribute);
  if (!text) return std::nullopt;
  float value = 0;
  if (eng::ParseFloat(*text, value)) return value;
  eng::LogWarning("{}: <{}> attribute \"{}\" is \"{}\", not a number; read as absent", e.Location(), e.Name(),
                  attribute, *text);
  return std::nullopt;
}

std::optional<int> ReadIntAttribute(const eng::XmlElement& e, std::string_view attribute) {
  std::optional<std::string> text = e.Attribute(attribute);
  if (!text) return std::nullopt;
  int value = 0;
  if (eng::ParseInt(*text, value)) return value;
  eng::LogWarning("{}: <{}> attribute \"{}\" is \"{}\", not a whole number; read as absent", e.Location(),
                  e.Name(), attribute, *text);
  return std::nullopt;
}

// Rounds up, so a started step counts: 0.25 s at 10 a second is 2.5 and gives 3. Widened to
// double, the float 0.1 times 60 would lie just above 6 and round up to 7.
int StepCount(float seconds, float perSecond) {
  // In float, as authored: 0.1 s at 60 a second is 6 steps, not 7.
  const float steps = std::ceil(seconds * perSecond);
  // A power of two that float holds exactly and int can store. Converting a float beyond int's
  // range would be undefined, so larger results stop here.
  constexpr float kMost = 1 << 30;
  return steps <= 0 ? 0 : steps >= kMost ? static_cast<int>(kMost) : static_cast<int>(steps);
}

std::string ToString(const Keypoint& k) {
  return fmt::format(
      "deltaTime: {}; scale: {}; alpha:{}; pos: ({}, {}, {}); isDeltaDistanceX: {}; isDeltaDistanceY: {}; "
      "isFixed: {}; order: {}; rotate: {}",
      k.deltaTime, k.scale, k.alpha, k.pos.x, k.pos.y, k.pos.z, k.isDeltaDistanceX, k.isDeltaDistanceY, k.isFixed,
      k.order, k.rotate);
}

KeypointList ReadStoryKeypoints(const eng::XmlElement& object) {
  KeypointList list;
  Timeline line;
  for (const eng::XmlElement& child : object.Children())
    list.push_back(ReadChildKeypoint(child, line, /*yUp=*/true, /*withRotation=*/false));
  WarnIfEmpty(object, list);
  return list;
}

KeypointList ReadAnimatedKeypoints(const eng::XmlElement& object) {
  KeypointList list;
  Keypoint first;
  // The object's own attributes become a first keypoint that holds the start state. It stays out
  // of the Timeline, so the children's times are measured from 0.
  first.isFixed = true;
  first.scale = ReadFloatAttribute(object, "scale").value_or(-1);
  first.alpha = ReadFloatAttribute(object, "alpha").value_or(-1);
  first.rotate = ReadFloatAttribute(object, "rotate").value_or(0);
  std::optional<float> x = ReadFloatAttribute(object, "x");
  std::optional<float> y = ReadFloatAttribute(object, "y");
  first.hasX = x.has_value();
  first.hasY = y.has_value();
  if (first.Moves()) first.pos = {x.value_or(-1), y.value_or(-1), 0};
  // The list is therefore never empty, even for an object without children, which is why
  // WarnIfEmpty is not used here.
  list.push_back(first);
  Timeline line;
  for (const eng::XmlElement& child : object.Children())
    list.push_back(ReadChildKeypoint(child, line, /*yUp=*/false, /*withRotation=*/true));
  return list;
}

KeypointList ReadAnimatedPictureFile(std::string_view text, const std::string& path, int objectIndex) {
  eng::XmlDocument doc = eng::XmlDocument::Parse(text, path);
  if (!doc.ok()) {
    eng::LogWarning("In: {} error: {}; the picture stays still", path, doc.error());
    return {};
  }
  std::vector<eng::XmlElement> objects = doc.ElementsByTagName("object");
  // The index counts <object> elements from 0 over the whole document; a negative one is refused
  // before the cast to size_t.
  if (objectIndex < 0 || objectIndex >= static_cast<int>(objects.size())) {
    eng::LogWarning("{}: objectIndex {} names no <object> (the file has {}); the picture stays still", path,
                    objectIndex, objects.size());
    return {};
  }
  return ReadAnimatedKeypoints(objects[static_cast<size_t>(objectIndex)]);
}

// The file bears its folder's name and has no extension: "anim/run/" gives "anim/run/run", and a
// bare "run" gives "run/run".
std::string FramesFilePath(std::string_view folder) {
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  const size_t slash = folder.rfind('/');
  std::string_view last = slash == std::string_view::npos ? folder : folder.substr(slash + 1);
  return fmt::format("{}/{}", folder, last);
}

std::string WithoutPictureExtensions(std::string path) {
  for (std::string_view ext : {".png", ".jpg"})
    for (size_t at; (at = path.find(ext)) != std::string::npos;) path.erase(at, ext.size());
  return path;
}

std::vector<StoryFrame> ReadFramesFile(std::string_view text, const std::string& folder) {
  const std::string path = FramesFilePath(folder);
  eng::XmlDocument doc = eng::XmlDocument::Parse(text, path);
  // Unlike ReadAnimatedPictureFile this does not stop on a parse error; it goes on with whatever
  // Frame elements the document yields.
  if (!doc.ok()) eng::LogWarning("In: {} error: {}", path, doc.error());
  std::vector<StoryFrame> frames;
  for (const eng::XmlElement& e : doc.ElementsByTagName("Frame")) {
    std::optional<std::string> name = e.Attribute("FrameName");
    std::optional<std::string> delayText = e.Attribute("FrameDelay");
    int delay = 0;
    // Each check drops just the one frame, so the frames around it keep their order and move
    // together.
    if (!name || name->empty()) {
      eng::LogWarning("{}: <Frame> without attribute \"FrameName\"; frame left out", e.Location());
    } else if (!delayText) {
      eng::LogWarning("{}: <Frame> \"{}\" without attribute \"FrameDelay\"; frame left out", e.Location(), *name);
    } else if (!eng::ParseInt(*delayText, delay) || delay < 0) {
      eng::LogWarning("{}: <Frame> \"{}\" attribute \"FrameDelay\" is \"{}\", not a whole number of hundredths "
                      "of a second; frame left out",
                      e.Location(), *name, *delayText);
    } else {
      // The folder is used as the caller wrote it, and the delay stays in hundredths of a second:
      // "anim/run" with "01.png" gives "anim/run/01".
      frames.push_back({fmt::format("{}/{}", folder, WithoutPictureExtensions(*name)), delay});
    }
  }
  if (frames.empty()) eng::LogWarning("{}: no usable <Frame>; the animation shows no frames", path);
  return frames;
}

}  // namespace game
