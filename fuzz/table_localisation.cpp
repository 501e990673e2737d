// The translation table: the input is one texts.csv. The table is loaded
// and every key of its first rows is asked for in every language of its
// header and in one it lacks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/table_localisation.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr size_t kKeysAsked = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  eng::TableLocalisation table;
  table.LoadTable(text, "Localisation/texts.csv");
  const eng::CsvDocument csv = eng::ParseCsv(text);
  std::vector<std::string> languages = table.languages();
  languages.push_back("xx");
  for (const std::string& language : languages) {
    table.SetLanguage(language);
    for (size_t r = 0; r < csv.records.size() && r < kKeysAsked; ++r) {
      const std::string& key = csv.records[r].cells.front();
      // Only rows that were read have texts.
      if (!table.HasKey(key) && !table.GetText(key).empty()) __builtin_trap();
      (void)table.GetPicturePath(key);
    }
  }
  return 0;
}
