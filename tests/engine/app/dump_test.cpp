#include "engine/app/dump.h"

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/services/prefs.h"
#include "engine/ui/canvas.h"
#include "tests/support/world_fixture.h"

namespace eng {
namespace {

class Labelled : public Component {
  HA_COMPONENT(Labelled)
 public:
  void Describe(nlohmann::json& e) const override { e["text"] = "hello"; }
};

// Shows whatever text it is given, as a label with a translation would.
class Showing : public Component {
  HA_COMPONENT(Showing)
 public:
  std::string shown;
  void Describe(nlohmann::json& e) const override { e["text"] = shown; }
};

class DumpTest : public testing::WorldTest {};

TEST_F(DumpTest, ObjectsCarryTopLeftRectanglesComponentsAndDescriptionsAndPrefsKeepTheirTypes) {
  Screen::Set(1280, 720, 96);
  GameObject* canvas = world().CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* label = world().CreateObject("Label", canvas);
  label->rect().SetAnchors({0, 1}, {0, 1});  // top-left corner of the screen
  label->rect().SetPivot({0, 1});
  // Heights grow upwards here, so -20 from the top-left anchor means 20 below the top edge. With
  // the pivot in the same corner the dump must show 10, 20, 200, 50.
  label->rect().SetAnchoredPosition({10, -20});
  label->rect().SetSizeDelta({200, 50});
  label->AddComponent<Labelled>();
  label->SetTag("Word");
  GameObject* hidden = world().CreateObject("Hidden", canvas);
  hidden->SetActive(false);

  MemoryPreferenceStore prefs;
  prefs.SetInt("Stars_L2", 3);
  prefs.SetFloat("MusicVolume", 0.5f);
  prefs.SetString("Name", "Ann");

  nlohmann::json d = DumpWorld(world(), &prefs);
  // No scene has been loaded, which the dump marks with the index -1.
  EXPECT_EQ(d["scene"]["index"], -1);
  EXPECT_EQ(d["screen"]["width"], 1280);
  // Both entries stay null unless their path is found in the list, so a missing label is caught
  // before its fields are read.
  nlohmann::json labelEntry, hiddenEntry;
  for (const auto& o : d["objects"]) {
    if (o["path"] == "Canvas/Label") labelEntry = o;
    if (o["path"] == "Canvas/Hidden") hiddenEntry = o;
  }
  ASSERT_FALSE(labelEntry.is_null()) << d.dump(2);
  EXPECT_EQ(labelEntry["rect"], nlohmann::json::array({10, 20, 200, 50}))
      << "rectangles are measured from the top-left, like screenshots";
  EXPECT_EQ(labelEntry["text"], "hello");
  EXPECT_EQ(labelEntry["tag"], "Word");
  EXPECT_EQ(labelEntry["components"], nlohmann::json::array({"Labelled"}));
  EXPECT_EQ(hiddenEntry["active"], false);
  EXPECT_EQ(d["prefs"]["Stars_L2"], 3);
  EXPECT_TRUE(d["prefs"]["MusicVolume"].is_number_float());
  EXPECT_EQ(d["prefs"]["Name"], "Ann");
}

// A turned object shows its turn in degrees, read back in [0, 360) as the
// scene's rotation; an object not turned carries no rotation at all.
TEST_F(DumpTest, TurnedObjectsShowTheirRotationAndTiltInDegrees) {
  Screen::Set(640, 360, 96);
  struct Case {
    const char* name;
    float rotation, tilt;
    nlohmann::json wantRotation, wantTilt;  // null: left out
  };
  const Case cases[] = {
      {"Upright", 0, 0, nullptr, nullptr},
      {"Quarter", 90, 0, 90, nullptr},
      {"Backwards", -120, 0, 240, nullptr},
      {"FullTurn", 360, 0, nullptr, nullptr},
      {"Tilted", 0, 35.5f, nullptr, 35.5},
  };
  for (const Case& c : cases) {
    GameObject* o = world().CreateObject(c.name);
    o->rect().SetLocalRotation(c.rotation);
    o->rect().SetLocalTilt(c.tilt);
  }
  nlohmann::json d = DumpWorld(world(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json entry;
    for (const auto& o : d["objects"])
      if (o["path"] == c.name) entry = o;
    ASSERT_FALSE(entry.is_null());
    EXPECT_EQ(entry.value("rotation", nlohmann::json()), c.wantRotation) << entry.dump();
    EXPECT_EQ(entry.value("tilt", nlohmann::json()), c.wantTilt) << entry.dump();
  }
}

// A stored value or a translation with a byte that is not UTF-8 must not end
// the run: the dump's text has U+FFFD in its place and stays valid JSON.
TEST_F(DumpTest, TextThatIsNotUtf8ComesOutWithReplacementCharacters) {
  Screen::Set(640, 360, 96);
  // Each faulty place becomes one U+FFFD, while the letters and the space between them stay.
  const std::string bad = "Caf\xFF \xC3";  // a stray byte and a sequence cut short
  GameObject* label = world().CreateObject("Label");
  label->AddComponent<Showing>()->shown = bad;
  MemoryPreferenceStore prefs;
  prefs.SetString("Name", bad);
  prefs.SetString("Fine", "Zoë");

  for (int indent : {-1, 2}) {
    SCOPED_TRACE(indent < 0 ? "one line" : "indented");
    std::string text;
    // The JSON library throws by default when it writes a string that is not UTF-8, so such text
    // needs handling before or during output.
    ASSERT_NO_THROW(text = DumpWorldText(world(), &prefs, indent));
    // With exceptions switched off, a parse error gives a discarded value, which the next line can
    // report together with the text.
    nlohmann::json d = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(d.is_discarded()) << "not JSON: " << text;
    EXPECT_EQ(d["prefs"]["Name"], "Caf\uFFFD \uFFFD") << text;
    EXPECT_EQ(d["prefs"]["Fine"], "Zoë") << "valid UTF-8 is kept as it is";
    nlohmann::json entry;
    for (const auto& o : d["objects"])
      if (o["path"] == "Label") entry = o;
    EXPECT_EQ(entry["text"], "Caf\uFFFD \uFFFD") << text;
    // Two conditions are compared: a negative indent must give no line break, and an indent of 2
    // must give at least one.
    EXPECT_EQ(indent < 0, text.find('\n') == std::string::npos) << "dump - is one line";
  }
}

}  // namespace
}  // namespace eng
