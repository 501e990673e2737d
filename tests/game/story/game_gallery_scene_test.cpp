// Plays the game gallery's scene file through the real executable,
// headless on the phone profile, as a designer opens it on its own: the
// panel's texts are readable in every language and never an identifier,
// and a drag brings the next game to the front under its own name.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/headless_scene.h"

namespace {

using eng::testing::FindObject;
using eng::testing::kSmallestReadableEm;
using eng::testing::ReadJson;
using eng::testing::RunResult;

// Tests append suffixes such as "/Title" to this path, so it must not end in a slash.
constexpr const char* kPanel = "Canvas/GameGallery/Panel";

class GameGalleryScene : public testing_support::HeadlessSceneTest {
 protected:
  RunResult Open(const std::string& options, const std::string& script) {
    return Play("scenes/game_gallery_try", options, script);
  }
  // The picture of the shown entry whose middle is nearest the screen's middle.
  static std::string CentredPicture(const nlohmann::json& dump) {
    // Stays empty when no entry passes the filters, so a comparison with an expected picture name
    // then fails instead of matching by chance.
    std::string best;
    // Larger than any distance on a 1280 wide screen, so the first entry that passes the filters
    // is always taken.
    double nearest = 1e9;
    for (const auto& o : dump["objects"]) {
      const std::string path = o["path"];
      if (path.find("/Content/") == std::string::npos || !o.contains("picture") || !o["active"].get<bool>()) continue;
      // The length test has to come first: size() is unsigned, and for a path under 8 characters
      // size() - 8 would wrap round to a huge position.
      if (path.size() < 8 || path.compare(path.size() - 8, 8, "/Picture") != 0) continue;
      const auto& r = o["rect"];
      // Only the horizontal distance counts, with 640 the middle of the 1280 wide phone screen. An
      // entry at x 540 that is 200 wide has its middle at 540 + 100 = 640, a distance of 0.
      const double d = std::fabs(r[0].get<double>() + r[2].get<double>() / 2 - 640);
      // The strict comparison keeps the earlier entry of the dump when two are equally near.
      if (d < nearest) nearest = d, best = o["picture"];
    }
    return best;
  }
};

TEST_F(GameGalleryScene, ThePanelsTextsAreReadableInEveryLanguageAndADragBringsTheNextGame) {
  for (const char* lang : {"en", "de", "fr", "es", "ru", "ja", "zh-CHS"}) {
    // One run gives both states: a dump at rest, then a drag from x 640 to 340, 300 to the left,
    // and a second dump after a wait that lets the carousel settle.
    RunResult r = Open(std::string("--lang ") + lang, "wait 1\ndump " + Path("open.json") +
                                                          "\ndrag 640 360 340 360 0.5\nwait 1.5\ndump " +
                                                          Path("dragged.json") + "\n");
    ASSERT_EQ(r.exitCode, 0) << lang << "\n" << r.output;
    const nlohmann::json open = ReadJson(Path("open.json")), dragged = ReadJson(Path("dragged.json"));
    // A discarded value holds no objects to search, so this stops the test with the run's output
    // before the lookups below.
    ASSERT_FALSE(open.is_discarded() || dragged.is_discarded()) << lang << "\n" << r.output;
    for (const char* part : {"/Heading", "/Title", "/Close/Label"}) {
      const nlohmann::json* o = FindObject(open, std::string(kPanel) + part);
      ASSERT_TRUE(o) << lang << " " << part;
      const std::string text = (*o)["text"];
      EXPECT_FALSE(text.empty()) << lang << " " << part;
      // Fragments of raw keys and of a failed lookup; finding one in a label means the text was
      // not translated.
      for (const char* identifier : {"gallery_", "com.hiddenatlas", "wrong key"})
        EXPECT_EQ(text.find(identifier), std::string::npos) << lang << " " << part << " shows " << text;
      ASSERT_TRUE(o->contains("textPx")) << lang << " " << part;
      EXPECT_GE((*o)["textPx"].get<double>(), kSmallestReadableEm)
          << lang << " " << part << ": letters of at least 2.5 mm, got " << (*o)["textPx"];
      EXPECT_TRUE(Inside((*o)["rect"], 0, 0, 1280, 720)) << lang << " " << part << " " << (*o)["rect"];
    }
    const nlohmann::json* before = FindObject(open, std::string(kPanel) + "/Title");
    const nlohmann::json* after = FindObject(dragged, std::string(kPanel) + "/Title");
    ASSERT_TRUE(before && after);
    EXPECT_NE((*before)["text"], (*after)["text"]) << lang << ": the title follows the carousel";
    const nlohmann::json* view = FindObject(dragged, std::string(kPanel) + "/SelectLevelScrollView");
    ASSERT_TRUE(view);
    // The index counts from 0, so 1 is the second game.
    EXPECT_EQ((*view)["minDistanceButtonIndex"], 1) << lang << ": a drag of 300 brings the second game";
    // Exact names and pictures are compared in English alone; for the other languages it is enough
    // that the title changed.
    if (std::string(lang) == "en") {
      EXPECT_EQ((*before)["text"], "Harbour Lights");
      EXPECT_EQ(CentredPicture(open), "Images/Games/lighthouse");
      EXPECT_EQ((*after)["text"], "The Secret Orchard");
      EXPECT_EQ(CentredPicture(dragged), "Images/Games/orchard") << "the game in front is the one named";
    }
  }
}

TEST_F(GameGalleryScene, OnATabletThePanelFitsTheScreen) {
  RunResult r = Open("--device tablet", "wait 1\ndump " + Path("open.json") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json open = ReadJson(Path("open.json"));
  const nlohmann::json* panel = FindObject(open, kPanel);
  ASSERT_TRUE(panel) << r.output;
  const auto& p = (*panel)["rect"];
  // The dump is in the tablet's own pixels, so the bounds differ from the 1280 x 720 of the phone
  // test.
  EXPECT_TRUE(Inside(p, 0, 0, 2048, 1536)) << "the whole panel on the 2048 x 1536 screen, got " << p;
}

}  // namespace
