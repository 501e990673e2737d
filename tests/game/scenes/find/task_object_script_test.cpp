// A task's text in pair scenes: the language's pattern filled with the
// number of pairs and the word.
#include "game/scenes/find/task_object_script.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

TEST(PairTaskText, FillsTheLanguagesPatternWithPairsAndWord) {
  struct Case {
    int count;
    const char* translation;  // nullptr: none, the key itself is shown
    const char* shown;
    const char* expectedKey;
  };
  const Case cases[] = {
      {4, nullptr, "2 pairs of fox", "2 pairs of %@"},
      {2, nullptr, "1 pairs of fox", "1 pairs of %@"},
      {9, nullptr, "4 pairs of fox", "4 pairs of %@"},  // whole pairs only
      {12, nullptr, "6 pairs of fox", "%d pairs of %@"},
      {12, "%@: %d Paare", "fox: 6 Paare", "%d pairs of %@"},  // the word first
      {6, "drei Paare %@", "drei Paare fox", "3 pairs of %@"},  // the number spelt out
      {10, "Paare %@", "Paare fox", "%d pairs of %@"},          // up to 11 a missing number is kept
      {12, "Paare %@", "6 pairs of fox", "%d pairs of %@"},     // beyond, the general pattern
      {4, "2 Paare", "2 pairs of fox", "2 pairs of %@"},        // no word: the general pattern
  };
  for (const Case& c : cases) {
    std::string asked;
    auto lookup = [&](const std::string& key) {
      asked = key;
      return c.translation ? std::string(c.translation) : key;
    };
    EXPECT_EQ(PairTaskText(c.count, "fox", lookup), c.shown) << c.count << " / " << (c.translation ? c.translation : "-");
    EXPECT_EQ(asked, c.expectedKey) << c.count;
  }
  EXPECT_EQ(PairTaskText(4, "100%d", [](const std::string& k) { return k; }), "2 pairs of 100%d")
      << "the word is put in as it is";
}

}  // namespace
}  // namespace game
