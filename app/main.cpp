#include "engine/base/log.h"

int main() {
  eng::LogInfo("Hidden Atlas: the engine layer is being built");
  return 0;
}
