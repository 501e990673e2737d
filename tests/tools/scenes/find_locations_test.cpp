// The plain find locations, one table: each, run headless and fresh on the
// desktop, the phone and the tablet, loads without a warning or an error
// line, asks for the catalogue's number of items with its first task's items
// available, and draws every text readably on a touch screen. (The
// panorama, the village with its door and the first location check their
// loads in their own files, with what they add.)
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/core/location_catalogue.h"
#include "tests/support/scene_checks.h"
#include "tests/support/temp_dir.h"

namespace {

struct LoadCase {
  const char* scene;
  const char* device;
};

std::ostream& operator<<(std::ostream& out, const LoadCase& c) { return out << c.scene << " on " << c.device; }

std::vector<LoadCase> LoadCases() {
  std::vector<LoadCase> cases;
  for (const char* scene : {"southAmerica", "europeWest", "redSea", "india", "newZeland"})
    for (const char* device : {"desktop", "phone", "tablet"}) cases.push_back({scene, device});
  return cases;
}

class FindLocationLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(FindLocationLoad, LoadsCleanlyAskingForTheCataloguesItemsReadably) {
  const int asked = game::LocationCatalogue::ItemsToFindIn(GetParam().scene).value_or(-1);
  ASSERT_GT(asked, 0) << "the catalogue knows " << GetParam().scene;
  testing_support::TempDir data;
  EXPECT_FALSE(eng::testing::ExpectCleanFindLoad(GetParam().scene, GetParam().device, data.path().string(), asked)
                   .is_discarded());
}

INSTANTIATE_TEST_SUITE_P(Locations, FindLocationLoad, ::testing::ValuesIn(LoadCases()));

}  // namespace
