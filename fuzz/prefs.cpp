// The preference store: the input is the bytes of a store file left by an
// earlier run. The store opens it (or moves it aside and starts afresh),
// reads, writes and saves a value and closes; opened again, it must give
// the saved value back.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/services/prefs.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::ScratchDir() / "prefs.sqlite";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  bool saved = false;
  {
    eng::SqlitePreferenceStore store(file);
    (void)store.GetInt("lastLevel");
    (void)store.GetFloat("musicVolume");
    (void)store.GetString("language");
    (void)store.All();
    store.SetInt("lastLevel", 3);
    store.SetString("fuzz", "written");
    saved = store.Save() && store.persistent();
  }
  if (saved) {
    eng::SqlitePreferenceStore again(file);
    if (again.GetString("fuzz") != "written") __builtin_trap();
  }
  fuzz::ClearScratch();
  return 0;
}
