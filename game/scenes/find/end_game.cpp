/*
 * Turns a completed scene into a score. Each frame the component asks the find controller, or
 * without one the pair controller, whether its items are done, and then starts one delayed routine
 * that books achievements and opens the score dialog. A press that closes a stand is a second way
 * to the dialog and skips that booking. Scenes with their own clock call FinishTimedScene instead
 * of using the component. Each of these ways counts the scene towards the rate prompt.
 */
#include "game/scenes/find/end_game.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/end_screen_controller.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/hud/game_buttons_panel.h"

namespace game {
namespace {

// The running pair scene controller, if any.
PairSceneEndApi* PairScene(const eng::World* world) {
  return world ? world->FindObjectOfType<PairSceneEndApi>() : nullptr;
}

}  // namespace

void CountFinishedScene() {
  WithProgress([](Progress& progress) { progress.SetPlayedLevelsRateCount(progress.PlayedLevelsRateCount() + 1); });
  if (AppController* app = AppController::Instance()) app->CheckRateDialog();
}

void FinishTimedScene(float seconds) {
  const GameButtonsPanel* panel = GameButtonsPanel::Instance();
  WithProgress([&](Progress& progress) {
    if (panel && panel->countHint == 0) progress.SetAchivLevelsWithoutHint(progress.AchivLevelsWithoutHint() + 1);
  });
  CountFinishedScene();
  if (EndScreenController* end = EndScreenController::Instance()) end->ScoreAndStarsCalculation(seconds);
}

void EndGame::DeclareFields(eng::FieldList<EndGame>& f) {
  f.Add("dialog", &EndGame::dialog).Add("stand", &EndGame::stand).Add("sloted", &EndGame::sloted);
}

void EndGame::DeclareOperations(eng::OperationList<EndGame>& op) {
  op.Add("OpenScorescreen", &EndGame::OpenScorescreen)
      .Add("DialogTrue", &EndGame::DialogTrue)
      .Add("EnableSkipStand", &EndGame::StartEnableSkipStand);
}

void EndGame::Start() {
  eng::GameObject* repository = world()->Find("RepositoryPanel");
  if (!repository) return;
  auto* slots = repository->GetComponentInChildren<RepositorySlotsApi>(true);
  // With slots to fill, a find scene must not end just because its items are found; AllowEnd sets
  // the flag back. The pair branch of Update does not look at it.
  if (slots && slots->SlotCount() > 0) sloted = false;
}

void EndGame::Update() {
  if (eng::Input::GetMouseButtonDown(eng::kMouseLeft) && atStand) {
    eng::LogDebug("Start OpenScorescreen()");
    // Cleared before the dialog opens, so one wait in EnableSkipStand lets one press through.
    atStand = false;
    if (stand) stand->SetActive(false);
    OpenScorescreen();
  }

  // Tested after the press, so a stand can still be closed once the end was triggered. It also
  // keeps later frames from starting a second DialogTrueLater while the first one waits.
  if (stop) return;
  if (GameLogicFind* find = GameLogicFind::Instance()) {
    if (find->isNullItems && sloted) {
      stop = true;
      StartRoutine(DialogTrueLater());
    }
  } else if (PairSceneEndApi* pair = PairScene(world())) {
    if (pair->IsNullItems()) {
      stop = true;
      StartRoutine(DialogTrueLater());
    }
  }
}

eng::Routine EndGame::DialogTrueLater() {
  co_await eng::WaitSeconds(kDialogDelay);
  DialogTrue();
}

void EndGame::DialogTrue() {
  AppController::IgnoreClicking(true);

  // With no controller to ask, -1 stays and fails the test for 0 below, so no achievement is
  // booked.
  int penalties = -1;
  if (GameLogicFind* find = GameLogicFind::Instance())
    penalties = find->countBlackScreen;
  else if (PairSceneEndApi* pair = PairScene(world()))
    penalties = pair->CountBlackScreen();
  GameButtonsPanel* panel = GameButtonsPanel::Instance();
  WithProgress([&](Progress& progress) {
    if (penalties == 0) progress.SetAchivLevelsWithoutBlackScreen(progress.AchivLevelsWithoutBlackScreen() + 1);
    if (panel && panel->countHint == 0) progress.SetAchivLevelsWithoutHint(progress.AchivLevelsWithoutHint() + 1);
  });

  OpenScorescreen();
}

void EndGame::OpenScorescreen() {
  if (dialog)
    dialog->SetActive(true);
  else
    eng::LogWarning("EndGame on '{}': no score dialog to show", gameObject()->Path());

  if (EndScreenController* end = EndScreenController::Instance()) {
    // GameLogicFind::Penalty adds 30 to sec, so penalties worsen this time. With min 2 and sec
    // 15.5 the scene is scored for 135.5 seconds.
    if (GameLogicFind* find = GameLogicFind::Instance())
      end->ScoreAndStarsCalculation(find->sec + 60.0f * static_cast<float>(find->min));
    else if (PairSceneEndApi* pair = PairScene(world()))
      end->ScoreAndStarsCalculation(pair->EndScoreValue());
    else
      eng::LogDebug("EndGame on '{}': no find or pair controller; the scene scores itself", gameObject()->Path());
  }

  CountFinishedScene();
}

eng::Routine EndGame::EnableSkipStand() {
  eng::LogDebug("Start EnableSkipStand()");
  co_await eng::WaitSeconds(kStandDelay);
  atStand = true;
  eng::LogDebug("End EnableSkipStand()");
}

void EndGame::StartEnableSkipStand() { StartRoutine(EnableSkipStand()); }

}  // namespace game
