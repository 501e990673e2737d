// The game executable: a window by default, or the headless runner.
#include <cstdio>
#include <string>
#include <vector>

#include "app/demo.h"
#include "engine/app/application.h"
#include "engine/app/options.h"
#include "engine/resources/resources.h"
#include "engine/ui/register.h"
#include "game/core/startup.h"
#include "game/register.h"

// Turns the arguments into options, answers help and credits requests at once, and otherwise
// registers the components, hands the game's functions to the application and returns its run's
// result as the exit status.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = eng::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "hidden-atlas: %s\n%s", error.c_str(), eng::OptionsUsage());
    // Bad arguments exit with 2, which a caller can tell from the 1 of a missing credits file.
    return 2;
  }
  if (options->help) {
    std::fputs(eng::OptionsUsage(), stdout);
    return 0;
  }
  if (options->credits) {
    eng::Resources resources;
    auto credits = resources.LoadText("credits");
    if (!credits) {
      std::fputs("hidden-atlas: the credits file is missing\n", stderr);
      return 1;
    }
    // Written by length, so a zero byte in the text would not cut it short.
    std::fwrite(credits->data(), 1, credits->size(), stdout);
    return 0;
  }
  eng::RegisterEngineComponents();
  game::RegisterGameComponents();
  demo::RegisterDemoComponents();
  eng::Application app(*options);
  app.settingsFile = options->settings;
  app.openFirstScene = game::OpenFirstScene;
  app.checkDump = game::ControllerFault;
  return app.Run();
}
