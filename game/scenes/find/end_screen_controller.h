// The end screen inside a scene's score dialog: counts the level's
// completions and unlocks the next level when it is created, and scores the
// scene with stars (ScoreAndStarsCalculation), which every scene kind calls
// at its end.
//
// Levels are scored by time when their ItemScore is 0 or below (every
// location is), else by points. By time, finishing faster than the level's
// BaseTime multiplies BaseScore by BaseTime / seconds; stars come from the
// fraction of BaseTime used (under 0.33: three, under 0.5: two). Stars are
// stored through the progress store, which keeps the best ever reached.
//
// Below the score the dialog asks the player to replay while the picture
// still holds items never asked for ("replay_prompt_msg": found so far, and
// still to find); once every item was asked for (or the picture's count was
// never stored), a picture may show instead.
//
// While one is active, the find scene gives no wrong-tap penalty.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "game/core/interfaces.h"
#include "game/core/progress.h"
#include "game/scenes/find/game_logic_find.h"

namespace eng {
class Text;
}  // namespace eng

namespace game {

class EndScreenController : public eng::Component,
                            public eng::SingleInstance<EndScreenController>,
                            public EndScreenPanelApi {
  HA_COMPONENT(EndScreenController)
 public:
  // Scene fields: the references and pictures of the table below.
  static void DeclareFields(eng::FieldList<EndScreenController>& f);

  // Where the scoring parameters come from: the progress store's table
  // unless a test sets its own.
  static inline std::function<LevelParameters(const std::string& levelName)> levelParametersSource;

  eng::Ref<eng::GameObject> placeStar;  // holds the image that shows the stars
  std::string oneStar, twoStar, theerStar;  // star pictures (resource paths)
  eng::Ref<eng::Text> scores;               // the score
  eng::Ref<eng::Text> timeText;             // the time scored, "mm:ss" (time-scored levels; optional)
  eng::Ref<eng::GameObject> scoreMessage;   // holds the replay prompt's text
  eng::Ref<eng::GameObject> endscreenImage;  // shown instead of the prompt ...
  std::string endscreenImageSprite;          // ... with this picture, if set
  int score = 0;             // the last computed score
  int sceneBuildIndex = -1;  // the scene's build index, taken when created

  // Scores the scene: `value` is the time in seconds for time-scored
  // levels, the points for point-scored ones. Stores the stars, saves the
  // played items of the running scene and fills the replay prompt.
  void ScoreAndStarsCalculation(float value);

  // The score and stars of a time-scored level finished in `seconds`.
  static int TimeScore(const LevelParameters& p, float seconds);
  static int TimeStars(const LevelParameters& p, float seconds);
  // The stars of a point-scored level that reached `points`.
  static int PointStars(const LevelParameters& p, float points);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The running scene (the dialog's own, else the active one).
  const eng::Scene* RunningScene() const;
  void ShowStars(int stars);
  // Puts the localised prompt into scoreMessage's text.
  void LoadPromptText();
  void ShowReplayPrompt();
};

}  // namespace game
