/*
 * Fills the gallery panel once with the games of the current lineup. Start, or a later OnEnable if
 * the first attempt was cut short, launches a routine that waits one frame and calls Fill, which
 * activates and places the entry for each slot. The fields started_, filled_ and fill_ together
 * keep the filling to a single run.
 */
#include "game/story/setup_gallery_manager.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/story/cover_flow_scroll.h"
#include "game/story/gallery_games.h"

namespace game {

void SetupGalleryManager::DeclareFields(eng::FieldList<SetupGalleryManager>& f) {
  f.Add("galleryGames", &SetupGalleryManager::galleryGames);
}

void SetupGalleryManager::Describe(nlohmann::json& entry) const { entry["shownGames"] = shown_; }

// Does nothing before Start has run, after a fill, or while a fill is still pending.
void SetupGalleryManager::OnEnable() {
  // A panel closed within its first frame fills when it opens again.
  if (started_ && !filled_ && !IsRoutineRunning(fill_)) fill_ = StartRoutine(FillAfterAFrame());
}

void SetupGalleryManager::Start() {
  started_ = true;
  fill_ = StartRoutine(FillAfterAFrame());
}

eng::Routine SetupGalleryManager::FillAfterAFrame() {
  co_await eng::NextFrame{};
  Fill();
}

void SetupGalleryManager::Fill() {
  // A second run would add the carousel's buttons twice and shrink the tablet names again.
  filled_ = true;
  const GalleryLineup lineup = GalleryLineup::Current();
  if (!lineup.problems.empty()) eng::LogWarning("SetupGalleryManager on '{}': {}", gameObject()->Path(), lineup.problems);

  CoverFlowScroll* carousel = gameObject()->GetComponent<CoverFlowScroll>();
  AppController* app = AppController::Instance();
  const ScreenMetricsApi* metrics = app ? app->GUIParams() : nullptr;
  const bool tablet = metrics && metrics->IsTablet();
  for (const GallerySlot& slot : lineup.slots) {
    eng::GameObject* entry =
        slot.entry < static_cast<int>(galleryGames.size()) ? galleryGames[static_cast<size_t>(slot.entry)].get() : nullptr;
    if (!entry) {
      eng::LogWarning("SetupGalleryManager on '{}': the panel has no entry {} for '{}' ({} entries); it is not shown",
                      gameObject()->Path(), slot.entry, slot.id, galleryGames.size());
      continue;
    }
    entry->SetActive(true);
    ++shown_;
    if (carousel) {
      // Buttons are stored in lineup order while the siblings come out reversed: A, B, C end up as
      // C, B, A.
      carousel->buttonsArray.emplace_back(entry);
      entry->SetAsFirstSibling();
      continue;
    }
    if (eng::Text* name = entry->GetComponentInChildren<eng::Text>(true)) {
      name->SetText(GalleryGameName(slot.nameKey));
      // The size is cut to a whole number: 30 becomes 22.
      if (tablet) name->fontSize = static_cast<int>(static_cast<float>(name->fontSize) * kTabletFontShare);
    }
    entry->SetAsLastSibling();
  }
}

}  // namespace game
