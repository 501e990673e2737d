/*
 * The title follows the carousel by polling it. Start settles which carousel and text to use,
 * copies the lineup's ids and name keys into two parallel lists, and shows the first title. Update
 * then compares the carousel's centred index with currentGameIndex and calls ShowGame when they
 * differ. The lineup is read only in Start, so a later change to it does not reach the title.
 */
#include "game/story/new_cross_promo_top_text_changer.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/story/cover_flow_scroll.h"
#include "game/story/gallery_games.h"

namespace game {
namespace {

CoverFlowScroll* NamedCarouselBelow(const eng::GameObject& root) {
  for (CoverFlowScroll* c : root.GetComponentsInChildren<CoverFlowScroll>(true))
    if (c->gameObject()->name() == NewCrossPromoTopTextChanger::kScrollViewName) return c;
  return nullptr;
}

}  // namespace

void NewCrossPromoTopTextChanger::DeclareFields(eng::FieldList<NewCrossPromoTopTextChanger>& f) {
  f.Add("currentScrollScript", &NewCrossPromoTopTextChanger::currentScrollScript)
      .Add("textField", &NewCrossPromoTopTextChanger::textField);
}

void NewCrossPromoTopTextChanger::Describe(nlohmann::json& entry) const {
  entry["currentGameIndex"] = currentGameIndex;
}

// Each pass searches everything below one ancestor, so a carousel beside the title is found at
// their nearest common parent, before the search of the whole world can return a namesake
// elsewhere.
CoverFlowScroll* NewCrossPromoTopTextChanger::FindCarousel(const eng::GameObject& from) {
  for (const eng::GameObject* o = &from; o; o = o->parent())
    if (CoverFlowScroll* c = NamedCarouselBelow(*o)) return c;
  if (!from.world()) return nullptr;
  for (CoverFlowScroll* c : from.world()->FindObjectsOfType<CoverFlowScroll>(true))
    if (c->gameObject()->name() == kScrollViewName) return c;
  return nullptr;
}

void NewCrossPromoTopTextChanger::Start() {
  if (!currentScrollScript) currentScrollScript = FindCarousel(*gameObject());
  if (!textField) textField = gameObject()->GetComponent<eng::Text>();
  if (!currentScrollScript)
    eng::LogWarning("NewCrossPromoTopTextChanger on '{}': no carousel named '{}'; the title stays empty",
                    gameObject()->Path(), kScrollViewName);
  if (!textField)
    eng::LogWarning("NewCrossPromoTopTextChanger on '{}': no text to show the game's name in", gameObject()->Path());
  // The builder reports what is wrong with the value; the title only follows it.
  const GalleryLineup lineup = GalleryLineup::Current();
  // Both lists are emptied and refilled together, so entry i of each belongs to the same slot.
  galleryGameIDs.clear();
  nameKeys_.clear();
  for (const GallerySlot& slot : lineup.slots) {
    galleryGameIDs.push_back(slot.id);
    nameKeys_.push_back(slot.nameKey);
  }
  // Runs even without a carousel, so that text authored in the scene is cleared.
  ShowGame(currentScrollScript ? currentScrollScript->minDistanceButtonIndex : 0);
}

void NewCrossPromoTopTextChanger::Update() {
  const CoverFlowScroll* carousel = currentScrollScript.get();
  if (carousel && carousel->minDistanceButtonIndex != currentGameIndex) ShowGame(carousel->minDistanceButtonIndex);
}

void NewCrossPromoTopTextChanger::ShowGame(int index) {
  // Stored before any check: an index outside the lineup, or a missing text, is handled once and
  // not again every frame.
  currentGameIndex = index;
  eng::Text* text = textField.get();
  if (!text) return;
  // With 5 names, indexes 0 to 4 show a name; -1 and 5 give an empty title.
  const bool known = currentScrollScript && index >= 0 && index < static_cast<int>(nameKeys_.size());
  text->SetText(known ? GalleryGameName(nameKeys_[static_cast<size_t>(index)]) : std::string());
}

}  // namespace game
