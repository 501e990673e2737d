// Runs the level authoring tool the build made, as the build runs it.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

// Runs the tool with `arguments`; its error lines go to `errors`, or nowhere.
inline int RunAuthorTool(const std::string& arguments, const std::filesystem::path& errors = "/dev/null") {
  const std::string command = std::string("'") + HA_AUTHOR_SCENE_EXE + "' " + arguments + " 2>'" + errors.string() + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
