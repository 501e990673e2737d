#include "game/register.h"

#include "engine/core/fields.h"
#include "game/ads/ad_panel.h"
#include "game/ads/ads_manager.h"
#include "game/ads/test_ads_check.h"
#include "game/core/app_controller.h"
#include "game/core/audio_manager.h"
#include "game/core/placeholder_screen.h"
#include "game/core/tags_manager.h"
#include "game/core/language_controller.h"
#include "game/core/localize_images_script.h"
#include "game/core/text_localization_controller.h"
#include "game/core/volum_controller.h"
#include "game/core/volume_setter.h"
#include "game/scenes/find/add_to_score_script.h"
#include "game/scenes/find/alpha_tap_mask.h"
#include "game/scenes/find/back_catcher.h"
#include "game/scenes/find/end_game.h"
#include "game/scenes/find/end_screen_controller.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/find/game_logic_find_pair.h"
#include "game/scenes/find/generation_items.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/scenes/find/level_controller.h"
#include "game/scenes/find/pick_item.h"
#include "game/scenes/find/miss_mark.h"
#include "game/scenes/find/tap_judge.h"
#include "game/scenes/find/task_object_script.h"
#include "game/scenes/find/text_panel_worker.h"
#include "game/scenes/find/zoom_canvas.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "game/scenes/hud/game_buttons_scroll_bar.h"
#include "game/scenes/hud/hint_info_manager.h"
#include "game/scenes/hud/zoom_info_manager.h"
#include "game/scenes/kinds/game_logic_puzzle.h"
#include "game/scenes/kinds/puzzle_resiser.h"
#include "game/scenes/kinds/difference_timer.h"
#include "game/scenes/kinds/game_logic_difference.h"
#include "game/scenes/kinds/pick_difference_item.h"
#include "game/scenes/kinds/repository_catcher.h"
#include "game/scenes/kinds/scroll_to_finger.h"
#include "game/scenes/kinds/placement.h"
#include "game/scenes/kinds/trans_need_el.h"
#include "game/story/animal_shelf.h"
#include "game/story/animated_item_controller.h"
#include "game/story/cover_flow_scroll.h"
#include "game/story/load_scene_animation_controller.h"
#include "game/story/load_screen_controller.h"
#include "game/story/loadscreen_image_and_text_manager.h"
#include "game/story/menu_buttons.h"
#include "game/story/cross_promo_manager.h"
#include "game/story/launch_cross_promo_manager.h"
#include "game/story/new_cross_promo_manager.h"
#include "game/story/new_cross_promo_top_text_changer.h"
#include "game/story/panorama_scrolling_manager.h"
#include "game/story/premenu_manager.h"
#include "game/story/select_level.h"
#include "game/story/setup_gallery_manager.h"
#include "game/story/setup_loadscreen_scene_manager.h"
#include "game/ui/dialog_panel_manager.h"
#include "game/ui/panel_fade_animation_script.h"
#include "game/ui/panel_resizers.h"
#include "game/ui/rate_panel_manager.h"
#include "game/ui/hint_bonus_panel_manager.h"
#include "game/ui/suggest_dialog_manager.h"

namespace game {

void RegisterGameComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Get();
  r.Register<AppController>();
  r.Register<ADsManager>();
  r.Register<AdPanel>();
  r.Register<TestAdsCheck>();
  r.Register<TAGsManager>();
  r.Register<PlaceholderScreen>();

  // Music, sound cues and the volume controls.
  r.Register<AudioManager>();
  r.Register<VolumeSetter>();
  r.Register<VolumController>();

  // Localisation.
  r.Register<LanguageController>();
  r.Register<TextLocalizationController>();
  r.Register<LocalizeImagesScript>();
  // Screen metrics.
  r.Register<GUIParameters>();
  // Level authoring: hidden items from a level description.
  r.Register<GenerationItems>();

  // The find scene.
  r.Register<GameLogicFind>();
  r.Register<GameLogicFindPair>();
  r.Register<PickItem>();
  r.Register<TextPanelWorker>();
  r.Register<TaskObjectScript>();

  // The spot-the-difference scene: its controller, the difference objects,
  // the score and penalty, and the twin pictures kept alike.
  r.Register<GameLogicDifference>();
  r.Register<PickDifferenceItem>();
  r.Register<DifferenceTimer>();
  r.Register<ScrollToFinger>();
  r.Register<MouseOverControl>();

  // Carried items: the repository's slots, the items and their target.
  r.Register<RepositoryCatcher>();
  r.Register<TransNeedEl>();
  r.Register<KeyElController>();

  // Taps: the judge of each tap, and forgiving ones.
  r.Register<TapJudge>();
  r.Register<MissMark>();
  r.Register<AlphaTapMask>();
  r.Register<BackCatcher>();

  // Zoom and pan, and the fit of the picture to the screen.
  r.Register<ZoomCanvas>();
  r.Register<LevelController>();
  r.Register<PanoramaScrollingManager>();
  r.Register<ParallaxScrollviewManager>();

  // The in-scene button panel.
  r.Register<GameButtonsPanel>();
  r.Register<GameButtonsScrollBar>();

  // The rotating puzzle: the board's controller, its tiles and its fit.
  r.Register<GameLogicPuzzle>();
  r.Register<PuzzlePick>();
  r.Register<PuzzleResiser>();

  // Placement scenes: the carried elements and their places.
  r.Register<TransformKeys>();
  r.Register<PlaceKeysController>();
  r.Register<PlaceIngridientsController>();

  // Pop-up panels: their grow and fade, and the message dialog.
  r.Register<PanelFadeAnimationScript>();
  r.Register<DialogPanelManager>();
  r.Register<RatePanelManager>();
  r.Register<SuggestDialogManager>();
  r.Register<HintBonusPanelManager>();

  // Story screens: the elements that play keypoints, and the self-running
  // animated pictures of story screens and locations.
  r.Register<LoadscreenImageAndTextManager>();
  r.Register<AnimatedItemController>();
  // The story screens: the controller that takes the taps and opens the
  // next scene, and the loader of the story scripts.
  r.Register<LoadSceneAnimationController>();
  r.Register<SetupLoadscreenSceneManager>();
  // The two simpler screens: the newspaper load screen and the launch screen.
  r.Register<LoadScreenController>();
  r.Register<PremenuManager>();
  // The animal collection: the shelf's places, the articles and the panel.
  r.Register<StandItemManager>();
  r.Register<AnimalArticleManager>();
  r.Register<AnimalShelf>();
  // The carousel, and the game gallery that fills it and names the game in front.
  r.Register<CoverFlowScroll>();
  r.Register<SetupGalleryManager>();
  r.Register<CrossPromoManager>();
  r.Register<LaunchCrossPromoManager>();
  r.Register<NewCrossPromoManager>();
  r.Register<NewCrossPromoTopTextChanger>();
  // The map: the location buttons and the menu's own buttons.
  r.Register<SelectLevel>();
  r.Register<MenuButtons>();

  // The end of a scene.
  r.Register<EndGame>();
  r.Register<EndScreenController>();
  r.Register<AddToScoreScript>();

  // Fitting the panels to the screen, and again when it changes.
  r.Register<GUIPanelResizer>();
  r.Register<PopupMenuPanelResizer>();
  r.Register<BorderResiser>();
  r.Register<EndScreenResiser>();
  r.Register<HolderResizer>();

  // The first-play tips: the zoom tip and the hint tutorial.
  r.Register<ZoomInfoManager>();
  r.Register<HintInfoManager>();
}

}  // namespace game
