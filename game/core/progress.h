// The player's progress: every preference key the game keeps between runs,
// the controller's properties in front of them, the per-location records
// (stars, items already asked for, item counts) and the scoring parameters
// of every location.
//
// All of it lives in eng::Services::prefs(). Each key is declared once
// below with its type, its value when absent and whether its writer saves
// the store at once; writes that do not save reach the device with the next
// save by anyone, or when the application saves on quit. Keys built from a
// number use the location's build index, written in decimal.
//
// Dates ("HintBonusStartTime", "TimeFromLastPromo") are the local date and
// time as text in one fixed pattern, "YYYY-MM-DD hh:mm:ss" (24-hour clock),
// written and read back by the two functions below.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// When a write reaches the device: at once, or with the next save.
enum class SaveRule { Now, WithNextSave };

// One integer key: its name, the value readers take when it is absent and
// its save rule.
struct IntPref {
  std::string key;
  int absent = 0;
  SaveRule save = SaveRule::Now;
  int Get() const;
  void Set(int value) const;
  bool Present() const;
};

struct FloatPref {
  std::string key;
  float absent = 0;
  SaveRule save = SaveRule::Now;
  float Get() const;
  void Set(float value) const;
  bool Present() const;
};

struct StringPref {
  std::string key;
  std::string absent;
  SaveRule save = SaveRule::Now;
  std::string Get() const;
  void Set(std::string_view value) const;
  bool Present() const;
};

// Every preference key of the game.
namespace pref {

// Progress and start counters (fronted by the controller's properties).
inline const IntPref SessionsCount{"SessionsCount", 0, SaveRule::Now};
inline const IntPref LastPlayedLevel{"LastPlayedLevel", 2, SaveRule::Now};          // location chosen last
inline const IntPref LastPlayedGameLevel{"LastPlayedGameLevel", 1, SaveRule::Now};  // location loaded last
inline const IntPref MaxPlayedLevel{"MaxPlayedLevel", 1, SaveRule::Now};            // highest unlocked
inline const IntPref PlayedLevelsRateCount{"PlayedLevelsRateCount", 0, SaveRule::Now};
inline const IntPref PlayerRatedGame{"PlayerRatedGame", 0, SaveRule::Now};
inline const IntPref ScenesPlayedFromLastAD{"ScenesPlayedFromLastAD", 0, SaveRule::Now};
inline const StringPref HintBonusStartTime{"HintBonusStartTime", "", SaveRule::WithNextSave};  // a local date
inline const FloatPref MusicVolume{"MusicVolume", 1, SaveRule::WithNextSave};
inline const FloatPref SoundVolume{"SoundVolume", 1, SaveRule::WithNextSave};
inline const IntPref AchivMaxStarsLevels{"AchivMaxStarsLevels", 0, SaveRule::Now};
inline const IntPref AchivLevelsWithoutHint{"AchivLevelsWithoutHint", 0, SaveRule::Now};
inline const IntPref AchivLevelsWithoutBlackScreen{"AchivLevelsWithoutBlackScreen", 0, SaveRule::Now};

// Per-location records, by build index.
IntPref Stars(int buildIndex);                // "Stars_L" + N: best stars, 0..3
IntPref MaxPlayedItemsCount(int buildIndex);  // "MaxPlayedItemsCount_" + N: -1 = never entered
StringPref PlayedItems(int buildIndex);       // "PlayedItems_" + N: ",name," for each item asked for
IntPref PlayedItemsCount(int buildIndex);     // "PlayedItemsCount_" + N: names in PlayedItems
IntPref FindGame(int buildIndex);             // "FindGame" + N: times the end screen was reached
// A difference scene's own record under its scene name: 0 never finished,
// 1 once, 2 twice or more.
IntPref DifferenceSceneFinishes(const std::string& sceneName);
inline const IntPref PassedLevelsCount{"PassedLevelsCount", 0, SaveRule::WithNextSave};

// One-time flags (only their presence counts) and small states.
inline const IntPref ZoomInfoWasShown{"ZoomInfoWasShown", 0, SaveRule::WithNextSave};
inline const IntPref isInstantHintBonusShown{"isInstantHintBonusShown", 0, SaveRule::WithNextSave};
inline const IntPref isPhotoHintBonusShown{"isPhotoHintBonusShown", 0, SaveRule::WithNextSave};
inline const IntPref isLastDialogShown{"isLastDialogShown", 0, SaveRule::WithNextSave};
inline const IntPref HintInfoPanelShown{"HintInfoPanelShown", 0, SaveRule::WithNextSave};  // tutorial: 0, 1, 2
inline const StringPref BackgroundSourceClip{"BackgroundSourceClip", "", SaveRule::WithNextSave};  // "Sounds/..."
inline const IntPref LumoTestPrefs{"LumoTestPrefs", 0, SaveRule::Now};  // 3 once the store passed its self-test
// itemKey + "_item": 1 once that gallery item was found in a scene.
IntPref GalleryItemFound(const std::string& itemKey);

// Player features (fronted by LumoPlayer).
inline const IntPref FastHint{"FastHint", 0, SaveRule::Now};
inline const IntPref PreviewHint{"PreviewHint", 3, SaveRule::Now};

// Cross promotion.
inline const IntPref SessionsFromLastPromo{"SessionsFromLastPromo", 0, SaveRule::WithNextSave};
inline const StringPref TimeFromLastPromo{"TimeFromLastPromo", "", SaveRule::WithNextSave};  // a local date
inline const StringPref OpenedPromoIDs{"OpenedPromoIDs", "", SaveRule::WithNextSave};  // "id," per game
inline const StringPref DownloadedGamesID{"DownloadedGamesID", "", SaveRule::WithNextSave};  // ids joined by ","

}  // namespace pref

// Local date and time as stored: "2024-05-01 14:03:09" (to the second).
std::string FormatLocalDateTime(std::chrono::system_clock::time_point t);
// The reverse; nullopt for text in any other shape.
std::optional<std::chrono::system_clock::time_point> ParseLocalDateTime(std::string_view text);

// Scoring parameters of one location. A record of -1s stands for a
// location without parameters.
struct LevelParameters {
  int BaseScore = -1;
  int ItemScore = -1;
  int BaseTime = -1;     // seconds
  int ItemsToFind = -1;  // items a find scene asks for

  LevelParameters() = default;
  // Note the order: the time comes before the item score.
  LevelParameters(int baseScore, int baseTime, int itemScore, int itemsToFind)
      : BaseScore(baseScore), ItemScore(itemScore), BaseTime(baseTime), ItemsToFind(itemsToFind) {}
  bool operator==(const LevelParameters&) const = default;
};

// The controller's persisted properties and the class-wide per-location
// records. The application controller holds the one instance that the game
// uses and fronts it; the caches below live in that instance.
class Progress {
 public:
  int SessionCount() const;
  void SetSessionCount(int value);
  // The location the launch scene reopens; values of 1 or less are ignored.
  int LastPlayedLevel();
  void SetLastPlayedLevel(int value);
  // The location loaded last.
  int LastPlayedGameLevel();
  void SetLastPlayedGameLevel(int value);
  // The highest unlocked location; it never goes down.
  int MaxPlayedLevel();
  void SetMaxPlayedLevel(int value);
  int PlayedLevelsRateCount() const;
  void SetPlayedLevelsRateCount(int value);
  int PlayerRatedGame() const;
  void SetPlayerRatedGame(int value);
  int ScenesPlayedFromLastAD() const;
  void SetScenesPlayedFromLastAD(int value);
  // True when the fast-hint bonus was never earned or 24 hours have passed
  // since. Setting (whatever the value) starts a new 24 hours from now.
  bool IsDayEndedForHintBonus() const;
  void SetIsDayEndedForHintBonus(bool ignored = true);
  // 0..1; written without saving.
  float MusicVolume();
  void SetMusicVolume(float value);
  float SoundVolume();
  void SetSoundVolume(float value);
  int AchivMaxStarsLevels() const;
  void SetAchivMaxStarsLevels(int value);
  int AchivLevelsWithoutHint() const;
  void SetAchivLevelsWithoutHint(int value);
  int AchivLevelsWithoutBlackScreen() const;
  void SetAchivLevelsWithoutBlackScreen(int value);
  // Story screens shown since the cross-promotion panel last showed.
  int SessionsFromLastPromo() const;
  void SetSessionsFromLastPromo(int value);

  // Per-location records by build index. Stars never go down; reaching 3
  // stars counts once towards AchivMaxStarsLevels.
  static void SetStarsForLevel(int levelNum, int stars);
  static int GetStarsForLevel(int levelNum);
  static void SetMaxPlayedItemsCountForLevel(int levelNum, int count);
  // -1 when the location was never entered.
  static int GetMaxPlayedItemsCountForLevel(int levelNum);
  static int GetPlayedItemsCountForLevel(int levelNum);
  // Remembers `names` as asked for in the location. Each name is checked
  // against what was stored before the call only, so a name repeated within
  // `names` is added (and counted) each time.
  static void SetPlayedItemsForLevel(int levelNum, const std::vector<std::string>& names);
  // The names asked for so far, in stored order; a new list each call.
  static std::vector<std::string> GetPlayedItemsForLevel(int levelNum);

  // Scoring parameters by location scene name.
  static const std::map<std::string, LevelParameters>& LevelsData();
  // The row for `levelName`; -1s and one error line for an unknown name.
  static LevelParameters getLevelParameters(const std::string& levelName);

  // The clock the dates are taken from: the system clock unless a test sets one.
  static inline std::function<std::chrono::system_clock::time_point()> clockForTests;
  static std::chrono::system_clock::time_point Now();

 private:
  int lastPlayedLevel_ = 1;
  int lastPlayedGameLevel_ = 0;
  int maxPlayedLevel_ = 0;
  float musicVolume_ = -1;
  float soundVolume_ = -1;
};

}  // namespace game
