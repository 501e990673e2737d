// What every dump of the running game must show: one application
// controller, at the root.
#include "game/core/startup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json DumpOf(const std::vector<std::pair<std::string, std::string>>& objects) {
  nlohmann::json d;
  d["objects"] = nlohmann::json::array();
  for (const auto& [path, component] : objects)
    d["objects"].push_back({{"path", path}, {"components", nlohmann::json::array({component})}});
  return d;
}

TEST(ControllerFault, OneControllerAtTheRootAndNothingElse) {
  struct Case {
    const char* what;
    nlohmann::json dump;
    const char* fault;  // "" for none
  };
  const Case cases[] = {
      {"one at the root", DumpOf({{"AppController", "AppController"}, {"Canvas", "Canvas"}}), ""},
      {"none", DumpOf({{"Canvas", "Canvas"}}), "0 application controllers (), not one"},
      {"two, as after a second launch scene",
       DumpOf({{"AppController", "AppController"}, {"Copy", "AppController"}}),
       "2 application controllers (AppController, Copy), not one"},
      {"one inside another object", DumpOf({{"Canvas/AppController", "AppController"}}),
       "on 'Canvas/AppController', not on an object at the root"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fault = game::ControllerFault(c.dump);
    if (*c.fault == '\0')
      EXPECT_EQ(fault, "");
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << "expected '" << c.fault << "', got '" << fault << "'";
  }
}

}  // namespace
