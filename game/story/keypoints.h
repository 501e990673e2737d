// Keypoints: the steps that move the story screens' pictures and texts and
// the self-running animated pictures, and the readers of the files that
// hold them (story script objects, frames files, animated picture files).
//
// The files are written by hand, so every reader expects faults: a number
// that does not parse, a missing attribute or an object without keypoints
// writes one line naming the file, the line, the element and the attribute,
// and the reader goes on as if the attribute were absent. Numbers are read
// with "." as the decimal point whatever the device's locale.
//
// A target coordinate of -1 is a value like any other: whether the file gave
// an x or a y is kept in hasX / hasY, so a picture may be sent to y 1 (whose
// stored, negated value is -1) or to x -1.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace eng {
class XmlElement;
}

namespace game {

struct Keypoint {
  // Seconds. 0 holds the element until the next tap (a story element) or
  // passes at once (an animated picture).
  float deltaTime = 0;
  // Target uniform scale; -1 leaves it unchanged.
  float scale = -1;
  // Target opacity 0..1; -1 leaves it unchanged.
  float alpha = -1;
  // Target position; a story script's y is stored negated (y up), an
  // animated picture's as written (y down). (-1, -1, -1) when no target.
  eng::Vec3 pos{-1, -1, -1};
  // 1 when the x (y) target is a relative move ("dx", "dy").
  int isDeltaDistanceX = 0;
  int isDeltaDistanceY = 0;
  // True for a timed step; false for a wait keypoint.
  bool isFixed = false;
  // 1-based number among the keypoints of its object that carry "time"; 0 otherwise.
  int order = 0;
  // Degrees about the view axis, spread over the step.
  float rotate = 0;
  // Whether the file gave an x (y) target.
  bool hasX = false;
  bool hasY = false;

  bool Moves() const { return hasX || hasY; }
  bool operator==(const Keypoint&) const = default;
};

// The attribute as a number (whole number), or nullopt when absent or
// unreadable; an unreadable one writes one line naming the file, the line,
// the element and the attribute.
std::optional<float> ReadFloatAttribute(const eng::XmlElement& e, std::string_view attribute);
std::optional<int> ReadIntAttribute(const eng::XmlElement& e, std::string_view attribute);

// The steps of a keypoint of `seconds` at `perSecond` steps a second:
// rounded up, and kept within [0, 2^30] so that no duration overflows.
int StepCount(float seconds, float perSecond);

// The debug text form: "deltaTime: 1; scale: -1; alpha:1; pos: (...); ...".
std::string ToString(const Keypoint& k);

using KeypointList = std::vector<Keypoint>;

// The keypoints of a story script's "object": one per child element, in
// order. `object` must be valid while this runs.
KeypointList ReadStoryKeypoints(const eng::XmlElement& object);

// The keypoints of an animated picture file's "object": its own attributes
// make the first (duration 0, timed), each child element one more.
KeypointList ReadAnimatedKeypoints(const eng::XmlElement& object);

// The animated picture file `text` read from `path`: the keypoints of its
// "object" number `objectIndex` (from 0, document order). A file that does
// not parse and an index outside the file give none.
KeypointList ReadAnimatedPictureFile(std::string_view text, const std::string& path, int objectIndex);

// One frame of a frame animation: its picture's resource path and how long
// it stays, in hundredths of a second.
struct StoryFrame {
  std::string picture;
  int delay = 0;
  bool operator==(const StoryFrame&) const = default;
};

// The resource path of the frames file of the animation folder `folder`
// ("Images/Intro/Bird" -> "Images/Intro/Bird/Bird").
std::string FramesFilePath(std::string_view folder);

// The frames of the frames file `text` of `folder`, in file order. A frame
// without a picture name or a readable delay is left out.
std::vector<StoryFrame> ReadFramesFile(std::string_view text, const std::string& folder);

// `path` with every ".png" and then every ".jpg" removed.
std::string WithoutPictureExtensions(std::string path);

}  // namespace game
