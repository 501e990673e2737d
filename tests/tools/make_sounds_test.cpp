// The sounds the build synthesises: every tune the game asks for is there,
// plays through the sound device and has the length it should; and the
// script writes the same bytes again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/resources/resources.h"
#include "tests/support/map_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

const fs::path kGenerated = fs::path(HA_GENERATED_ASSET_DIR) / "Sounds";

// "Sounds/<name>" for every location of the map file, in its order, the way
// the controller's moves name them.
std::vector<std::string> MapMusic() {
  std::vector<std::string> names;
  for (const auto& location : eng::testing::MapLocations())
    names.push_back("Sounds/" + location.sound.substr(0, location.sound.find(".mp3")));
  return names;
}

TEST(GeneratedSounds, EveryTuneAndCueTheGameAsksForPlaysWithItsLength) {
  eng::AudioDevice device;
  eng::LogCapture quiet;
  if (!device.Open()) GTEST_SKIP() << "no audio device here: " << quiet.Joined();
  eng::Resources resources;
  resources.SetRoots({HA_GENERATED_ASSET_DIR});

  struct Case {
    std::string path;
    double minSeconds, maxSeconds;
  };
  std::vector<Case> cases;
  const std::vector<std::string> locations = MapMusic();
  EXPECT_EQ(locations.size(), 13u) << "a tune per location";
  for (const std::string& music : locations) cases.push_back({music, 8, 15});
  cases.push_back({"Sounds/menu", 8, 15});
  cases.push_back({"Sounds/finalscript", 8, 15});
  for (const char* cue : {"menuButton", "hint", "penalty", "found", "click", "rotate"})
    cases.push_back({std::string("Sounds/") + cue, 0.02, 1});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::shared_ptr<eng::SoundClip> clip = resources.LoadSound(c.path);
    ASSERT_NE(clip, nullptr) << "the build did not make it";
    EXPECT_LT(clip->bytes().size(), 64u * 1024) << "small enough to ship";
    eng::SoundHandle h = device.Play(clip, 0);
    EXPECT_TRUE(h.valid()) << "it decodes and plays";
    device.Stop(h);
    EXPECT_GE(clip->DurationSeconds(), c.minSeconds);
    EXPECT_LE(clip->DurationSeconds(), c.maxSeconds);
  }
  EXPECT_FALSE(quiet.Contains("cannot decode")) << quiet.Joined();
}

TEST(GeneratedSounds, TheScriptWritesTheSameBytesEveryTime) {
  testing_support::TempDir dir;
  const fs::path script = fs::path(HA_ASSET_DIR) / ".." / "tools" / "make_sounds.py";
  const fs::path map = fs::path(HA_ASSET_DIR) / "Images" / "Map" / "gamemap.xml";
  const std::string command = "python3 '" + script.string() + "' --out '" + dir.path().string() + "' --map '" +
                              map.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  // Hidden names are the script's work files, left only by a run that was cut short.
  auto visible = [](const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (std::string name = entry.path().filename().string(); name[0] != '.') names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> made = visible(dir.path());
  const std::vector<std::string> built = visible(kGenerated);
  EXPECT_EQ(made, built) << "the same files as the build's";
  EXPECT_EQ(made.size(), 21u) << "13 locations, the menu, the final story and 6 cues";
  for (const std::string& name : made)
    EXPECT_TRUE(ReadFile(dir / name) == ReadFile(kGenerated / name)) << name << " differs from the build's copy";
}

}  // namespace
