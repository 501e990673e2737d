/*
 * Records a finished level and fills the score dialog. Awake unlocks the next level, counts the
 * completion and fixes the build index under which stars and item counts are stored later.
 * ScoreAndStarsCalculation then picks time or point scoring by the level's ItemScore, stores and
 * shows the stars, and updates the replay prompt. The prompt needs a fixed order: LoadPromptText
 * writes the text with its placeholders, the scene controller saves the played items, and
 * ShowReplayPrompt reads the counts and fills them in.
 */
#include "game/scenes/find/end_screen_controller.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/localisation.h"
#include "engine/services/services.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/language_controller.h"
#include "game/scenes/find/end_game.h"

namespace game {
namespace {

constexpr const char* kPromptKey = "replay_prompt_msg";

// Replaces the first "%d" at or after `from` with `value`; returns where the
// search for the next one goes on (npos when there was none).
size_t ReplaceNextNumber(std::string& text, size_t from, int value) {
  size_t at = text.find("%d", from);
  if (at == std::string::npos) return at;
  const std::string digits = std::to_string(value);
  text.replace(at, 2, digits);
  // The search goes on behind the inserted digits. In "%d of %d" the value 3 gives "3 of %d" and
  // returns 1, so the next call finds the second placeholder.
  return at + digits.size();
}

}  // namespace

void EndScreenController::DeclareFields(eng::FieldList<EndScreenController>& f) {
  f.Add("placeStar", &EndScreenController::placeStar)
      .Add("oneStar", &EndScreenController::oneStar)
      .Add("twoStar", &EndScreenController::twoStar)
      .Add("theerStar", &EndScreenController::theerStar)
      .Add("scores", &EndScreenController::scores)
      .Add("timeText", &EndScreenController::timeText)
      .Add("scoreMessage", &EndScreenController::scoreMessage)
      .Add("endscreenImage", &EndScreenController::endscreenImage)
      .Add("endscreenImageSprite", &EndScreenController::endscreenImageSprite);
}

const eng::Scene* EndScreenController::RunningScene() const {
  // The dialog's own scene counts only with a build index of 0 or more; otherwise the active scene
  // stands in.
  if (const eng::Scene* own = gameObject()->scene(); own && own->buildIndex() >= 0) return own;
  return world()->scenes().activeScene();
}

void EndScreenController::Awake() {
  PublishInstance(this);
  const eng::Scene* scene = RunningScene();
  sceneBuildIndex = scene ? scene->buildIndex() : -1;

  // Finishing a level unlocks the one after the level chosen last.
  AppController* app = AppController::Instance();
  Progress fallback;
  Progress& progress = app ? app->progress() : fallback;
  const int next = progress.LastPlayedLevel() + 1;
  // The maximum is only ever raised: after replaying level 4 with level 9 unlocked, `next` is 5
  // and 9 stays.
  if (progress.MaxPlayedLevel() < next) progress.SetMaxPlayedLevel(next);

  const IntPref completions = pref::FindGame(sceneBuildIndex);
  // A missing entry marks the first completion of this level. Only then does PassedLevelsCount
  // grow, so it counts different levels while the entry counts repeats.
  if (completions.Present()) {
    completions.Set(completions.Get() + 1);
  } else {
    pref::PassedLevelsCount.Set(pref::PassedLevelsCount.Get() + 1);
    completions.Set(1);
  }
}

void EndScreenController::OnDestroy() { WithdrawInstance(this); }

int EndScreenController::TimeScore(const LevelParameters& p, float seconds) {
  // The floor of one second prevents a division by zero and limits the score to BaseTime x
  // BaseScore. With BaseTime 120 and BaseScore 1000, 48 seconds give 120 / 48 x 1000 = 2500, and
  // 120 seconds or more give 1000.
  const float t = std::max(1.0f, seconds);
  if (t < static_cast<float>(p.BaseTime))
    return static_cast<int>(static_cast<float>(p.BaseTime) / t * static_cast<float>(p.BaseScore));
  return p.BaseScore;
}

int EndScreenController::TimeStars(const LevelParameters& p, float seconds) {
  const double t = std::max(1.0f, seconds);
  // With a BaseTime of 100, 32 seconds earn three stars, 40 earn two and 50 earn one, as the
  // limits themselves are excluded. The three-star test must come first, since such a time passes
  // the second test too.
  if (p.BaseTime * 0.33 > t) return 3;
  if (t < p.BaseTime * 0.5) return 2;
  return 1;
}

int EndScreenController::PointStars(const LevelParameters& p, float points) {
  const double v = points;
  // With a BaseScore of 1000, 2800 points earn three stars, 2000 earn two and 1000 earn one;
  // exactly 2750 is still two.
  if (v > p.BaseScore * 2.75) return 3;
  if (v > p.BaseScore * 1.4) return 2;
  return 1;
}

void EndScreenController::ScoreAndStarsCalculation(float value) {
  const eng::Scene* scene = RunningScene();
  const std::string level = scene ? scene->name() : std::string();
  eng::LogDebug("Score for level {}", level);
  const LevelParameters p =
      levelParametersSource ? levelParametersSource(level) : Progress::getLevelParameters(level);
  if (p.BaseScore == -1) eng::LogDebug("we have no LevelParameters for LevelName = {}", level);

  GameLogicFind* find = GameLogicFind::Instance();
  if (p.ItemScore <= 0) {
    score = TimeScore(p, value);
    if (scores) scores->SetText(std::to_string(score));
    // The player sees the time the score came from, as the clock showed it.
    if (timeText) {
      // 125.5 seconds split into 2 minutes and 5.5 seconds. A negative value shows as zero in both
      // parts.
      const int minutes = value > 0 ? static_cast<int>(value / 60) : 0;
      timeText->SetText(GameLogicFind::ClockText(minutes, std::max(0.0f, value - 60.0f * static_cast<float>(minutes))));
    }
    const int stars = TimeStars(p, value);
    Progress::SetStarsForLevel(sceneBuildIndex, stars);
    ShowStars(stars);
    LoadPromptText();
    // Saved before ShowReplayPrompt reads the stored count, so the prompt includes the items of
    // this play.
    if (find) find->SavePlayedItemsToPrefs();
    ShowReplayPrompt();
    return;
  }

  auto* pair = world()->FindObjectOfType<PairSceneEndApi>();
  auto* difference = world()->FindObjectOfType<DifferenceSceneEndApi>();
  // Only one controller saves, in the order find, pair, difference. With none of them the prompt
  // stays as the dialog has it, and the points are still scored below.
  if (find || pair || difference) {
    LoadPromptText();
    if (find)
      find->SavePlayedItemsToPrefs();
    else if (pair)
      pair->SavePlayedItemsToPrefs();
    else
      difference->SavePlayedItemsToPrefs();
    ShowReplayPrompt();
  }
  score = static_cast<int>(value);
  if (scores) scores->SetText(std::to_string(score));
  const int stars = PointStars(p, value);
  Progress::SetStarsForLevel(sceneBuildIndex, stars);
  ShowStars(stars);
  // Time-scored levels have returned by now, so only point-scored ones send this event.
  eng::Services::analytics().LogStandardEvent(eng::StandardEvent::LevelEnd, {{eng::kParameterLevelName, level},
                                                                          {eng::kParameterLevel, sceneBuildIndex},
                                                                          {eng::kParameterScore, score}});
}

void EndScreenController::ShowStars(int stars) {
  // Any count below two shows the one-star picture.
  const std::string& picture = stars >= 3 ? theerStar : stars == 2 ? twoStar : oneStar;
  auto* image = placeStar ? placeStar->GetComponent<eng::UiImage>() : nullptr;
  if (!image) {
    eng::LogWarning("EndScreenController on '{}': no star image to show {} stars", gameObject()->Path(), stars);
    return;
  }
  image->SetPicture(picture);
}

void EndScreenController::LoadPromptText() {
  auto* text = scoreMessage ? scoreMessage->GetComponentInChildren<eng::Text>(true) : nullptr;
  if (!text) return;
  if (LanguageController* language = LanguageController::Instance()) {
    text->SetText(language->GetString(kPromptKey));
    return;
  }
  // A scene played without the launch scene's managers still reads the
  // package, which falls back to English.
  const std::string found = eng::Services::localisation().GetText(kPromptKey);
  // An empty lookup shows the key itself, so the text is not left blank.
  text->SetText(found.empty() ? std::string(kPromptKey) : found);
}

void EndScreenController::ShowReplayPrompt() {
  const int most = Progress::GetMaxPlayedItemsCountForLevel(sceneBuildIndex);
  const int found = Progress::GetPlayedItemsCountForLevel(sceneBuildIndex);
  // More found than the picture holds can happen (a name asked for twice in
  // one play is counted twice); it reads as all found rather than a
  // negative number still to find.
  if (most == -1 || found >= most) {
    // The prompt gives way to the picture, which appears only when both its path and its object
    // are set.
    if (scoreMessage) scoreMessage->SetActive(false);
    if (!endscreenImageSprite.empty() && endscreenImage) {
      // The picture is set before its object is activated, so the object does not come up with the
      // old one.
      if (auto* image = endscreenImage->GetComponent<eng::UiImage>()) image->SetPicture(endscreenImageSprite);
      endscreenImage->SetActive(true);
    }
    return;
  }
  if (!scoreMessage) return;
  scoreMessage->SetActive(true);
  auto* text = scoreMessage->GetComponentInChildren<eng::Text>(true);
  if (!text) return;
  // The text must come fresh from LoadPromptText: once filled in, it has no placeholders left and
  // would keep its old numbers.
  std::string message = text->text();
  size_t next = ReplaceNextNumber(message, 0, found);
  // The second number is what remains: 12 found of 20 reads as 12 and 8. A text without a first
  // placeholder is left as it is.
  if (next != std::string::npos) ReplaceNextNumber(message, next, most - found);
  text->SetText(std::move(message));
}

}  // namespace game
