#include "game/core/progress.h"

#include <ctime>
#include <iomanip>
#include <sstream>
#include <string_view>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "game/core/location_catalogue.h"

namespace game {
namespace {

eng::PreferenceStore& Store() { return eng::Services::prefs(); }

// Save covers the whole store, so a Now write also carries earlier WithNextSave values: a changed
// music volume goes out with the next new star record.
void SaveIf(SaveRule rule) {
  if (rule == SaveRule::Now) Store().Save();
}

// ParseLocalDateTime reads fields at fixed offsets, so a change here needs the same change in its
// shape and offsets.
constexpr const char* kDatePattern = "%Y-%m-%d %H:%M:%S";

}  // namespace

int IntPref::Get() const { return Store().GetInt(key, absent); }
void IntPref::Set(int value) const {
  Store().SetInt(key, value);
  SaveIf(save);
}
bool IntPref::Present() const { return Store().HasKey(key); }

float FloatPref::Get() const { return Store().GetFloat(key, absent); }
void FloatPref::Set(float value) const {
  Store().SetFloat(key, value);
  SaveIf(save);
}
bool FloatPref::Present() const { return Store().HasKey(key); }

std::string StringPref::Get() const { return Store().GetString(key, absent); }
void StringPref::Set(std::string_view value) const {
  Store().SetString(key, value);
  SaveIf(save);
}
bool StringPref::Present() const { return Store().HasKey(key); }

namespace pref {

// The key texts are the saved format: a changed prefix would cut players off from the records they
// already have.
IntPref Stars(int n) { return {"Stars_L" + std::to_string(n), 0, SaveRule::Now}; }
IntPref MaxPlayedItemsCount(int n) { return {"MaxPlayedItemsCount_" + std::to_string(n), -1, SaveRule::Now}; }
StringPref PlayedItems(int n) { return {"PlayedItems_" + std::to_string(n), "", SaveRule::Now}; }
IntPref PlayedItemsCount(int n) { return {"PlayedItemsCount_" + std::to_string(n), 0, SaveRule::Now}; }
IntPref FindGame(int n) { return {"FindGame" + std::to_string(n), 0, SaveRule::WithNextSave}; }
// The scene name is the whole key, so it must not match any other preference key.
IntPref DifferenceSceneFinishes(const std::string& sceneName) { return {sceneName, 0, SaveRule::WithNextSave}; }
IntPref GalleryItemFound(const std::string& itemKey) { return {itemKey + "_item", 0, SaveRule::WithNextSave}; }

}  // namespace pref

std::string FormatLocalDateTime(std::chrono::system_clock::time_point t) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  std::ostringstream out;
  out << std::put_time(&local, kDatePattern);
  return out.str();
}

std::optional<std::chrono::system_clock::time_point> ParseLocalDateTime(std::string_view text) {
  // Exactly the shape FormatLocalDateTime writes: "YYYY-MM-DD hh:mm:ss".
  constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != shape.size()) return std::nullopt;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A 'd' in the shape accepts one digit and anything else must match exactly. After this loop
    // number() can subtract '0' without further checks.
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
  }
  auto number = [&](size_t at, size_t length) {
    int v = 0;
    for (size_t i = at; i < at + length; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so 2024-05 becomes year 124 and month 4.
  local.tm_year = number(0, 4) - 1900;
  local.tm_mon = number(5, 2) - 1;
  local.tm_mday = number(8, 2);
  local.tm_hour = number(11, 2);
  local.tm_min = number(14, 2);
  local.tm_sec = number(17, 2);
  // Digits alone cannot give a negative hour, minute or second, so those have upper limits only;
  // month "00" becomes -1 and is refused. Second 60 admits a leap second. The day is not compared
  // with the month's length: mktime carries 2024-02-31 over to March 2.
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 ||
      local.tm_min > 59 || local.tm_sec > 60)
    return std::nullopt;
  local.tm_isdst = -1;  // let the time zone rules decide
  std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(seconds);
}

std::chrono::system_clock::time_point Progress::Now() {
  return clockForTests ? clockForTests() : std::chrono::system_clock::now();
}

int Progress::SessionCount() const { return pref::SessionsCount.Get(); }
void Progress::SetSessionCount(int value) { pref::SessionsCount.Set(value); }

int Progress::SessionsFromLastPromo() const { return pref::SessionsFromLastPromo.Get(); }
void Progress::SetSessionsFromLastPromo(int value) { pref::SessionsFromLastPromo.Set(value); }

int Progress::LastPlayedLevel() {
  // The setter refuses 1 or less, so such a cached value can only mean "not read yet". With
  // nothing stored, the first call yields 2 and the cache serves later calls.
  if (lastPlayedLevel_ <= 1) lastPlayedLevel_ = pref::LastPlayedLevel.Get();
  return lastPlayedLevel_;
}

void Progress::SetLastPlayedLevel(int value) {
  if (value <= 1) return;  // the menu and the launch scene are never "played"
  lastPlayedLevel_ = value;
  pref::LastPlayedLevel.Set(value);
}

int Progress::LastPlayedGameLevel() {
  if (lastPlayedGameLevel_ <= 0) lastPlayedGameLevel_ = pref::LastPlayedGameLevel.Get();
  return lastPlayedGameLevel_;
}

void Progress::SetLastPlayedGameLevel(int value) {
  lastPlayedGameLevel_ = value;
  pref::LastPlayedGameLevel.Set(value);
}

int Progress::MaxPlayedLevel() {
  if (maxPlayedLevel_ <= 0) maxPlayedLevel_ = pref::MaxPlayedLevel.Get();
  return maxPlayedLevel_;
}

// With 7 stored and a fresh instance, a call with 3 first reads the 7 and returns; a call with 8
// updates both cache and store.
void Progress::SetMaxPlayedLevel(int value) {
  // Compared with the stored value, not only the cache: before the first
  // read the cache is empty, and any value would otherwise lower the
  // stored progress.
  if (value <= MaxPlayedLevel()) return;
  maxPlayedLevel_ = value;
  pref::MaxPlayedLevel.Set(value);
}

int Progress::PlayedLevelsRateCount() const { return pref::PlayedLevelsRateCount.Get(); }
void Progress::SetPlayedLevelsRateCount(int value) { pref::PlayedLevelsRateCount.Set(value); }
int Progress::PlayerRatedGame() const { return pref::PlayerRatedGame.Get(); }
void Progress::SetPlayerRatedGame(int value) { pref::PlayerRatedGame.Set(value); }
int Progress::ScenesPlayedFromLastAD() const { return pref::ScenesPlayedFromLastAD.Get(); }
void Progress::SetScenesPlayedFromLastAD(int value) { pref::ScenesPlayedFromLastAD.Set(value); }

bool Progress::IsDayEndedForHintBonus() const {
  if (!pref::HintBonusStartTime.Present()) return true;
  const std::string text = pref::HintBonusStartTime.Get();
  auto started = ParseLocalDateTime(text);
  if (!started) {
    // Only our own setter writes the key; text we cannot read must not
    // keep the bonus locked for good. The getter runs every frame on the
    // hint panel, so each bad text is reported once.
    static std::string reported;
    // The getter is const, so the last reported text is kept in a static, shared by all instances.
    if (reported != text) {
      reported = text;
      eng::LogWarning("LUMO AppController : cannot read {} '{}'; the hint bonus day counts as ended",
                      pref::HintBonusStartTime.key, text);
    }
    return true;
  }
  // A start at 14:03:09 ends the day at 14:03:09 on the next, 24 full hours later, not at
  // midnight. A start later than the clock gives negative hours and counts as not ended.
  const double hours = std::chrono::duration<double, std::ratio<3600>>(Now() - *started).count();
  return hours >= 24;
}

void Progress::SetIsDayEndedForHintBonus(bool) { pref::HintBonusStartTime.Set(FormatLocalDateTime(Now())); }

float Progress::MusicVolume() {
  // Zero is a real volume, so the unread mark is negative. The setter's clamp to 0..1 keeps a
  // chosen volume from looking unread.
  if (musicVolume_ < 0) musicVolume_ = pref::MusicVolume.Get();
  return musicVolume_;
}

void Progress::SetMusicVolume(float value) {
  musicVolume_ = eng::Clamp01(value);
  pref::MusicVolume.Set(musicVolume_);
}

float Progress::SoundVolume() {
  if (soundVolume_ < 0) soundVolume_ = pref::SoundVolume.Get();
  return soundVolume_;
}

void Progress::SetSoundVolume(float value) {
  soundVolume_ = eng::Clamp01(value);
  pref::SoundVolume.Set(soundVolume_);
}

int Progress::AchivMaxStarsLevels() const { return pref::AchivMaxStarsLevels.Get(); }
void Progress::SetAchivMaxStarsLevels(int value) { pref::AchivMaxStarsLevels.Set(value); }
int Progress::AchivLevelsWithoutHint() const { return pref::AchivLevelsWithoutHint.Get(); }
void Progress::SetAchivLevelsWithoutHint(int value) { pref::AchivLevelsWithoutHint.Set(value); }
int Progress::AchivLevelsWithoutBlackScreen() const { return pref::AchivLevelsWithoutBlackScreen.Get(); }
void Progress::SetAchivLevelsWithoutBlackScreen(int value) { pref::AchivLevelsWithoutBlackScreen.Set(value); }

void Progress::SetStarsForLevel(int levelNum, int stars) {
  const IntPref key = pref::Stars(levelNum);
  const int stored = key.Get();
  // Must compare with the value read before the write below. Going from 2 to 3 stars adds one to
  // the counter; a second 3 finds 3 stored and adds nothing.
  if (stars == 3 && stored != 3) pref::AchivMaxStarsLevels.Set(pref::AchivMaxStarsLevels.Get() + 1);
  if (stored < stars) key.Set(stars);
}

int Progress::GetStarsForLevel(int levelNum) { return pref::Stars(levelNum).Get(); }

void Progress::SetMaxPlayedItemsCountForLevel(int levelNum, int count) {
  pref::MaxPlayedItemsCount(levelNum).Set(count);
}

int Progress::GetMaxPlayedItemsCountForLevel(int levelNum) { return pref::MaxPlayedItemsCount(levelNum).Get(); }

int Progress::GetPlayedItemsCountForLevel(int levelNum) { return pref::PlayedItemsCount(levelNum).Get(); }

void Progress::SetPlayedItemsForLevel(int levelNum, const std::vector<std::string>& names) {
  const StringPref itemsKey = pref::PlayedItems(levelNum);
  const IntPref countKey = pref::PlayedItemsCount(levelNum);
  const std::string stored = itemsKey.Get();
  std::string added;
  int count = 0;
  for (const std::string& name : names) {
    // The commas on both sides make the search match whole names: ",cat," is not found in
    // ",catfish,". A name must therefore contain no comma itself.
    const std::string wrapped = "," + name + ",";
    if (stored.find(wrapped) != std::string::npos) continue;
    added += wrapped;
    ++count;
  }
  eng::LogDebug("saved played items: {}", added);
  // Written to the store directly, not through Set, so that the list and its count go out in one
  // save. From ",cat," the names cat and hat give ",cat,,hat," and a count raised by 1.
  eng::Services::prefs().SetString(itemsKey.key, stored + added);
  eng::Services::prefs().SetInt(countKey.key, countKey.Get() + count);
  eng::Services::prefs().Save();
}

std::vector<std::string> Progress::GetPlayedItemsForLevel(int levelNum) {
  std::vector<std::string> names;
  const StringPref key = pref::PlayedItems(levelNum);
  if (!key.Present()) return names;
  const std::string text = key.Get();
  size_t start = 0;
  // Neighbouring items leave two commas together, and the empty pieces between them are dropped:
  // ",cat,,hat," gives cat and hat. When start equals the size, find returns npos and the last
  // pass ends the loop, which also covers empty text.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

const std::map<std::string, LevelParameters>& Progress::LevelsData() {
  // Every location row scores alike by time; only the items to find differ.
  // The find-pair locations keep no clock and score points instead: 200 a
  // pair times the multiplier. Their base is five sixths of a play's pairs
  // at 200, so finding every pair one by one earns one star, steady
  // streaks two (above 1.4 times the base) and long ones three (above 2.75
  // times). ItemsToFind counts their pairs.
  static const std::map<std::string, LevelParameters> data = [] {
    constexpr int kPairPoints = 200;
    std::map<std::string, LevelParameters> rows;
    for (const std::string& name : LocationCatalogue::TableLocations())
      rows[name] = LevelParameters(10000, 200, -1, LocationCatalogue::ItemsToFindIn(name).value_or(-1));
    for (const char* name : {"arctic", "africa"}) {
      LevelParameters& row = rows[name];
      row = LevelParameters(kPairPoints * row.ItemsToFind * 5 / 6, -1, kPairPoints, row.ItemsToFind);
    }
    return rows;
  }();
  return data;
}

LevelParameters Progress::getLevelParameters(const std::string& levelName) {
  const auto& data = LevelsData();
  if (auto it = data.find(levelName); it != data.end()) return it->second;
  eng::LogError("LUMO AppController : getLevelParameters failed to load params for level \"{}\"", levelName);
  return LevelParameters();
}

}  // namespace game
