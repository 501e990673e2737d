// The shipped story scripts: the intro, one story before each location of
// the map and the ending. What a player would meet on a phone if one of
// them were wrong: a beat told twice or never, a picture or frame that does
// not load, a text missing in some language, an element that holds the
// screen for one tap more than the story asks (or leaves it early), a
// picture sliding off the screen, or letters too small to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/gfx/text.h"
#include "engine/gfx/texture.h"
#include "engine/resources/resources.h"
#include "engine/services/table_localisation.h"
#include "engine/services/xml.h"
#include "game/story/keypoints.h"
#include "tests/support/map_file.h"

namespace {

using eng::XmlElement;
using game::Keypoint;
using game::KeypointList;

struct Story {
  std::string scene;     // the beat keys' middle part: story_<scene>_<n>
  std::string resource;  // the story script's resource path
};

std::vector<Story> AllStories() {
  std::vector<Story> stories = {{"intro", "Images/Map/StartScript"}};
  for (const auto& location : eng::testing::MapLocations())
    stories.push_back({location.name, "Images/Stories/" + location.name + "/story"});
  stories.push_back({"final", "Images/Map/FinalScript"});
  return stories;
}

// The phone: the script's 1280x720 units are its 1280x720 pixels at 320 dpi.
constexpr float kScriptWidth = 1280, kScriptHeight = 720;
constexpr float kPhoneDpi = 320;
// A capital letter must stand at least this tall on the phone's glass.
constexpr float kSmallestLetterMm = 2.5f;

class ShippedStories : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    resources_ = new eng::Resources;
    resources_->SetRoots({HA_ASSET_DIR, HA_GENERATED_ASSET_DIR});
    renderer_ = new eng::TextRenderer(*resources_);
    renderer_->SetFallbackFonts({"Fonts/NotoSansCJK-Regular"});
    std::optional<std::string> csv = resources_->LoadText(eng::TableLocalisation::kTablePath);
    table_ = new eng::CsvDocument(eng::ParseCsv(csv.value_or("")));
  }
  static void TearDownTestSuite() {
    delete renderer_;
    delete table_;
    delete resources_;
  }

  // The cells of `key`'s row, one per language; empty when there is none.
  static std::vector<std::string> Row(const std::string& key) {
    for (const eng::CsvRecord& rec : table_->records)
      if (!rec.cells.empty() && rec.cells[0] == key) return {rec.cells.begin() + 1, rec.cells.end()};
    return {};
  }
  static int BeatRows(const std::string& scene) {
    int n = 0;
    while (!Row("story_" + scene + "_" + std::to_string(n + 1)).empty()) ++n;
    return n;
  }

  // The smallest font size whose capital H is kSmallestLetterMm tall on
  // the phone, measured on the rasterised glyph.
  static int SmallestReadableSize() {
    const float needed = kSmallestLetterMm / 25.4f * kPhoneDpi;
    for (int size = 8; size < 200; ++size) {
      eng::TextRequest r;
      r.pixelSize = size;
      r.text = "H";
      std::shared_ptr<const eng::RenderedText> t = renderer_->RenderText(r);
      if (!t || !t->texture || !t->texture->Readable()) return 0;
      const eng::Image& px = t->texture->pixels();
      int rows = 0;
      for (int y = 0; y < px.height; ++y) {
        bool ink = false;
        for (int x = 0; x < px.width && !ink; ++x) ink = px.rgba[(static_cast<size_t>(y) * px.width + x) * 4 + 3] >= 128;
        rows += ink;
      }
      if (rows >= needed) return size;
    }
    return 0;
  }

  static eng::Resources* resources_;
  static eng::TextRenderer* renderer_;
  static eng::CsvDocument* table_;
};
eng::Resources* ShippedStories::resources_ = nullptr;
eng::TextRenderer* ShippedStories::renderer_ = nullptr;
eng::CsvDocument* ShippedStories::table_ = nullptr;

float Number(const XmlElement& e, const char* name, float fallback) {
  const std::optional<std::string> v = e.Attribute(name);
  return v ? std::stof(*v) : fallback;
}

bool IsTapWait(const Keypoint& k) { return k.deltaTime == 0; }

// Where an element stands after each keypoint, following the players'
// rules: an absolute target lands its top-left corner there, a relative one
// moves it from the last target, a missing coordinate goes back to the
// start; scale grows it about its centre.
struct Placement {
  float x, y, w, h, scale;
};
std::vector<Placement> Placements(const XmlElement& object, const KeypointList& keys) {
  Placement start{Number(object, "x", 0), Number(object, "y", 0), Number(object, "width", 0),
                  Number(object, "height", 0), Number(object, "scale", 1)};
  std::vector<Placement> out = {start};
  Placement cur = start;
  for (const Keypoint& k : keys) {
    if (!k.isFixed) continue;  // a wait neither moves nor scales
    if (k.Moves()) {
      cur.x = !k.hasX ? start.x : k.isDeltaDistanceX ? cur.x + k.pos.x : k.pos.x;
      cur.y = !k.hasY ? start.y : k.isDeltaDistanceY ? cur.y - k.pos.y : -k.pos.y;
    }
    if (k.scale != -1) cur.scale = k.scale;
    out.push_back(cur);
  }
  return out;
}

// Each script parses, fills the phone's script area and tells exactly its
// beats in order: the text of beat n appears after n - 1 taps. No element
// waits for more taps than there are beats, and each ends with a timed step,
// so the last beat's tap ends the story (a wait more would hold the screen
// for a tap the story does not ask for).
TEST_F(ShippedStories, EachTellsItsBeatsInOrderAndEndsOnTheLastTap) {
  const std::vector<Story> stories = AllStories();
  ASSERT_EQ(stories.size(), 15u) << "the intro, the thirteen locations and the ending";
  for (const Story& story : stories) {
    SCOPED_TRACE(story.resource);
    const std::optional<std::string> text = resources_->LoadText(story.resource);
    ASSERT_TRUE(text) << "no story script at " << story.resource;
    eng::LogCapture log;
    const eng::XmlDocument doc = eng::XmlDocument::Parse(*text, story.resource);
    ASSERT_TRUE(doc.ok()) << doc.error();
    const std::vector<XmlElement> scripts = doc.ElementsByTagName("script");
    ASSERT_FALSE(scripts.empty());
    EXPECT_EQ(Number(scripts[0], "width", 0), kScriptWidth);
    EXPECT_EQ(Number(scripts[0], "height", 0), kScriptHeight);

    const int beats = BeatRows(story.scene);
    EXPECT_TRUE(beats >= 3 && beats <= 6) << story.scene << " has " << beats << " beats in the table";
    std::map<std::string, int> told;  // beat key -> taps before its text shows
    const std::vector<XmlElement> objects = doc.ElementsByTagName("object");
    EXPECT_FALSE(objects.empty());
    for (const XmlElement& object : objects) {
      const std::string where = object.Location();
      const KeypointList keys = game::ReadStoryKeypoints(object);
      ASSERT_FALSE(keys.empty()) << where << " has no keypoints";
      EXPECT_GT(keys.back().deltaTime, 0) << where << ": its last keypoint waits for a tap, so the story asks one tap more";
      const auto waits = std::count_if(keys.begin(), keys.end(), IsTapWait);
      EXPECT_LE(waits, beats) << where << " waits for " << waits << " taps in a story of " << beats << " beats";
      const std::string key = object.AttributeOr("text", "");
      if (key.rfind("story_", 0) != 0) continue;
      EXPECT_EQ(told.count(key), 0u) << key << " is told twice";
      const auto shown = std::find_if(keys.begin(), keys.end(), [](const Keypoint& k) { return k.alpha > 0; });
      ASSERT_NE(shown, keys.end()) << where << ": " << key << " never shows";
      told[key] = static_cast<int>(std::count_if(keys.begin(), shown, IsTapWait));
    }
    for (int n = 1; n <= beats; ++n) {
      const std::string key = "story_" + story.scene + "_" + std::to_string(n);
      ASSERT_EQ(told.count(key), 1u) << key << " is never told";
      EXPECT_EQ(told[key], n - 1) << key << " shows after " << told[key] << " taps, expected " << n - 1;
    }
    EXPECT_EQ(static_cast<int>(told.size()), beats) << "a story text that is not one of its beats";
    EXPECT_EQ(log.Count(eng::LogLevel::Warning) + log.Count(eng::LogLevel::Error), 0u) << log.Joined();
  }
}

// Every picture, animation folder and frame a script names loads; every
// element has its own size and stays on the screen through all its moves;
// every text key has its text in every language of the table.
TEST_F(ShippedStories, EverythingTheyShowLoadsAndStaysOnTheScreen) {
  ASSERT_FALSE(table_->records.empty()) << "the text table did not load";
  const size_t languages = table_->records[0].cells.size() - 1;
  for (const Story& story : AllStories()) {
    SCOPED_TRACE(story.resource);
    const eng::XmlDocument doc = eng::XmlDocument::Parse(resources_->LoadText(story.resource).value_or(""), story.resource);
    for (const XmlElement& object : doc.ElementsByTagName("object")) {
      const std::string where = object.Location();
      if (const auto image = object.Attribute("image")) {
        EXPECT_NE(resources_->LoadSprite(*image), nullptr) << where << ": the picture " << *image << " does not load";
      }
      if (const auto animation = object.Attribute("animation")) {
        const std::string folder = "Images/" + *animation;
        const std::optional<std::string> frames = resources_->LoadText(game::FramesFilePath(folder));
        ASSERT_TRUE(frames) << where << ": no frames file for " << folder;
        eng::LogCapture log;
        const std::vector<game::StoryFrame> list = game::ReadFramesFile(*frames, folder);
        EXPECT_GE(list.size(), 2u) << where << ": a frame animation of " << list.size() << " frames";
        EXPECT_EQ(log.Count(eng::LogLevel::Warning) + log.Count(eng::LogLevel::Error), 0u) << log.Joined();
        for (const game::StoryFrame& frame : list) {
          EXPECT_NE(resources_->LoadSprite(frame.picture), nullptr) << where << ": the frame " << frame.picture << " does not load";
          EXPECT_GT(frame.delay, 0) << where << ": " << frame.picture << " is never shown";
        }
      }
      if (const auto key = object.Attribute("text")) {
        const std::vector<std::string> row = Row(*key);
        ASSERT_EQ(row.size(), languages) << where << ": no row for " << *key;
        for (size_t c = 0; c < row.size(); ++c)
          EXPECT_FALSE(row[c].empty()) << where << ": " << *key << " has no " << table_->records[0].cells[c + 1] << " text";
      }
      const std::vector<Placement> placements = Placements(object, game::ReadStoryKeypoints(object));
      ASSERT_GT(placements[0].w * placements[0].h, 0) << where << " has no size of its own";
      for (const Placement& p : placements) {
        const float cx = p.x + p.w / 2, cy = p.y + p.h / 2, hw = p.w * p.scale / 2, hh = p.h * p.scale / 2;
        EXPECT_TRUE(cx - hw >= -0.5f && cy - hh >= -0.5f && cx + hw <= kScriptWidth + 0.5f && cy + hh <= kScriptHeight + 0.5f)
            << where << " reaches from (" << cx - hw << ", " << cy - hh << ") to (" << cx + hw << ", " << cy + hh
            << "), outside the " << kScriptWidth << "x" << kScriptHeight << " screen";
      }
    }
  }
}

// On the phone every text, in every language, fits its box at a size whose
// capitals stand kSmallestLetterMm tall, at the scale it has while the
// player reads it; the script lets it grow that large (fontsize is the
// largest size the text is fitted at).
TEST_F(ShippedStories, EveryTextIsReadableOnThePhoneInEveryLanguage) {
  const int smallest = SmallestReadableSize();
  ASSERT_GT(smallest, 0) << "the game font did not render";
  for (const Story& story : AllStories()) {
    SCOPED_TRACE(story.resource);
    const eng::XmlDocument doc = eng::XmlDocument::Parse(resources_->LoadText(story.resource).value_or(""), story.resource);
    for (const XmlElement& object : doc.ElementsByTagName("object")) {
      const std::optional<std::string> key = object.Attribute("text");
      if (!key) continue;
      const std::string where = object.Location() + " (" + *key + ")";
      const bool onPicture = object.HasAttribute("image");
      const float w = Number(object, "width", 0) -
                      (onPicture ? Number(object, "textoffsetleft", 0) + Number(object, "textoffsetright", 0) : 0);
      const float h = Number(object, "height", 0) -
                      (onPicture ? Number(object, "textoffsettop", 0) + Number(object, "textoffsetbottom", 0) : 0);
      // The scale while it is read: at each tap wait after it has shown.
      const KeypointList keys = game::ReadStoryKeypoints(object);
      float scale = Number(object, "scale", 1), readAt = 1e9f;
      bool shown = Number(object, "alpha", 1) > 0;
      for (const Keypoint& k : keys) {
        if (k.isFixed && k.scale != -1) scale = k.scale;
        if (k.isFixed && k.alpha != -1) shown = k.alpha > 0;
        if (IsTapWait(k) && shown) readAt = std::min(readAt, scale);
      }
      ASSERT_LT(readAt, 1e9f) << where << " is never shown while the story waits";
      const int needed = static_cast<int>(std::ceil(smallest / readAt));
      EXPECT_GE(Number(object, "fontsize", 24), needed) << where << " may grow only to " << Number(object, "fontsize", 24);
      const std::vector<std::string> row = Row(*key);
      for (size_t c = 0; c < row.size(); ++c) {
        eng::TextRequest r;
        r.pixelSize = needed;
        r.text = row[c];
        r.maxWidth = w;
        r.maxHeight = h;
        const eng::TextLayout layout = renderer_->LayoutText(r);
        EXPECT_TRUE(layout.fits) << where << " in " << table_->records[0].cells[c + 1] << ": " << layout.lines.size()
                                 << " lines, " << layout.width << "x" << layout.height << " at size " << needed
                                 << ", its box is " << w << "x" << h;
      }
    }
  }
}

}  // namespace
