/*
 * Reads the progress store, the text table and the panel's fade to run the shelf of animals. Each
 * place decides in its Start whether to show its picture, and that active flag is what AnimalShelf
 * later reads to decide whether a button may open an article. An open article is recorded in
 * shown_, which steers the back key: first to the shelf, then out of the panel. Closing runs as a
 * routine held in closing_, so that opening again can cancel it.
 */
#include "game/story/animal_shelf.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/localisation.h"
#include "engine/services/services.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/language_controller.h"
#include "game/core/progress.h"
#include "game/ui/panel_fade_animation_script.h"

namespace game {

// The key is checked against the table before either source is asked, so both branches below work
// with a key that exists. `owner` serves the log line alone and may be null.
std::string ShelfText(const std::string& key, const char* what, const eng::GameObject* owner) {
  if (key.empty() || !eng::Services::localisation().HasKey(key)) {
    eng::LogDebug("LUMO AnimalShelf : {} '{}' of '{}' is not in the text table; it stays empty", what, key,
                  owner ? owner->Path() : std::string("(none)"));
    return {};
  }
  if (LanguageController* language = LanguageController::Instance()) return language->GetString(key);
  return eng::Services::localisation().GetText(key);
}

// --- StandItemManager ---

void StandItemManager::DeclareFields(eng::FieldList<StandItemManager>& f) {
  f.Add("unlockItem", &StandItemManager::unlockItem).Add("key", &StandItemManager::key);
}

// Asks the store afresh, so this can say found while the place still shows the silhouette it
// started with.
void StandItemManager::Describe(nlohmann::json& entry) const { entry["found"] = Found(); }

bool StandItemManager::Found() const { return !key.empty() && pref::GalleryItemFound(key).Present(); }

void StandItemManager::Start() {
  // Pictures load when first drawn, and a place scrolled out of view may
  // never draw; loading them now reports a missing one (one line each,
  // naming the place and the picture) every time the shelf opens.
  for (eng::UiImage* image : gameObject()->GetComponentsInChildren<eng::UiImage>(true)) image->sprite();
  // Start only switches unlockItem on. The scene has to place it inactive, or an animal not yet
  // found would show its picture.
  if (!Found()) return;
  if (eng::GameObject* item = unlockItem.get())
    item->SetActive(true);
  else
    eng::LogDebug("LUMO StandItemManager : '{}' on '{}' is found but has no unlockItem to show", key,
                  gameObject()->Path());
}

// --- AnimalArticleManager ---

void AnimalArticleManager::DeclareFields(eng::FieldList<AnimalArticleManager>& f) {
  f.Add("iconImage", &AnimalArticleManager::iconImage)
      .Add("text", &AnimalArticleManager::text)
      .Add("url", &AnimalArticleManager::url)
      .Add("descriptionText", &AnimalArticleManager::descriptionText);
}

void AnimalArticleManager::DeclareOperations(eng::OperationList<AnimalArticleManager>& op) {
  op.Add("OnArticleClick", &AnimalArticleManager::OnArticleClick);
}

void AnimalArticleManager::Start() {
  eng::GameObject* target = descriptionText.get();
  eng::Text* element = target ? target->GetComponent<eng::Text>() : nullptr;
  if (!element) {
    eng::LogDebug("LUMO AnimalArticleManager : '{}' has no descriptionText with a text element for '{}'",
                  gameObject()->Path(), text);
    return;
  }
  element->SetText(ShelfText(text, "the article", gameObject()));
}

std::string AnimalArticleManager::Address() const { return ShelfText(url, "the address", gameObject()); }

void AnimalArticleManager::OnArticleClick() {
  // Looked up at each click rather than kept from Start, so the address follows the language in
  // use at that moment.
  const std::string address = Address();
  if (address.empty()) return;
  // The link opener refuses anything but web, mail and store links, so a
  // translated address cannot start a program.
  eng::Services::device().OpenLink(address);
}

// --- AnimalShelf ---

void AnimalShelf::DeclareFields(eng::FieldList<AnimalShelf>& f) {
  f.Add("articleView", &AnimalShelf::articleView).Add("articles", &AnimalShelf::articles);
}

void AnimalShelf::DeclareOperations(eng::OperationList<AnimalShelf>& op) {
  op.Add("Open", &AnimalShelf::Open)
      .Add("Close", &AnimalShelf::Close)
      .Add("OpenArticle", &AnimalShelf::OpenArticle)
      .Add("CloseArticle", &AnimalShelf::CloseArticle);
}

void AnimalShelf::Describe(nlohmann::json& entry) const { entry["article"] = shown_; }

void AnimalShelf::Start() {
  CloseArticle();
  Open();
}

void AnimalShelf::Open() {
  // A close still waiting for its fade would otherwise deactivate the panel that is being opened
  // here.
  StopRoutine(closing_);
  closing_ = {};
  gameObject()->SetActive(true);
  if (auto* fade = gameObject()->GetComponent<PanelFadeAnimationScript>()) fade->Show();
}

void AnimalShelf::Close() {
  auto* fade = gameObject()->GetComponent<PanelFadeAnimationScript>();
  if (!fade) {
    gameObject()->SetActive(false);
    return;
  }
  fade->Hide();
  // A second Close during the fade replaces the waiting routine, so only one is left to deactivate
  // the panel and closing_ refers to it.
  StopRoutine(closing_);
  closing_ = StartRoutine(DeactivateWhenFaded());
}

eng::Routine AnimalShelf::DeactivateWhenFaded() {
  // Held as a Ref because the fade component may be destroyed during the wait; get() then gives
  // null and the wait ends.
  eng::Ref<PanelFadeAnimationScript> fade(gameObject()->GetComponent<PanelFadeAnimationScript>());
  // The request is taken up at the next update; wait for the fade it starts.
  co_await eng::NextFrame();
  co_await eng::WaitWhile([fade] { return fade.get() && fade->hiding(); });
  // Start does not run again when the panel reopens, so the article is put away here and the next
  // Open begins at the shelf.
  CloseArticle();
  gameObject()->SetActive(false);
}

void AnimalShelf::OpenArticle(const std::string& key) {
  eng::GameObject* holder = articles.get();
  if (!holder) {
    eng::LogDebug("LUMO AnimalShelf : '{}' has no articles; '{}' shows none", gameObject()->Path(), key);
    return;
  }
  // What the shelf shows decides, not the store: an animal found while the
  // shelf runs is still a silhouette, and a silhouette opens nothing.
  bool shown = false;
  // Inactive places are searched too, and activeSelf reads the picture's own flag, whatever its
  // parents' state. One showing place with this key is enough.
  for (StandItemManager* place : gameObject()->GetComponentsInChildren<StandItemManager>(true))
    if (place->key == key && place->unlockItem && place->unlockItem->activeSelf()) shown = true;
  if (!shown) return;
  eng::GameObject* article = nullptr;
  // Goes through every child instead of stopping at the match, because the article shown before
  // must be switched off. For key "fox" only a child named "Article_fox" stays on.
  for (size_t i = 0; i < holder->childCount(); ++i) {
    eng::GameObject* child = holder->GetChild(i);
    const bool match = child->name() == "Article_" + key;
    child->SetActive(match);
    if (match) article = child;
  }
  if (!article) {
    eng::LogDebug("LUMO AnimalShelf : no article 'Article_{}' under '{}'", key, holder->Path());
    CloseArticle();
    return;
  }
  holder->SetActive(true);
  if (eng::GameObject* view = articleView.get()) view->SetActive(true);
  // Set only once an article is really showing, since CloseDialog takes a non-empty shown_ to mean
  // there is an article to leave.
  shown_ = key;
}

void AnimalShelf::CloseDialog() {
  if (!shown_.empty())
    CloseArticle();
  else
    Close();
}

// The panel stays active while it fades out. Counting a running close as not open keeps the back
// key from closing it a second time.
bool AnimalShelf::IsOpenForBack() const { return gameObject()->activeInHierarchy() && !IsRoutineRunning(closing_); }

// Hides the view alone; the article object keeps its active flag until the next OpenArticle sets
// all the children again. Calling this with no article open is harmless, as Start does.
void AnimalShelf::CloseArticle() {
  shown_.clear();
  if (eng::GameObject* view = articleView.get()) view->SetActive(false);
}

}  // namespace game
