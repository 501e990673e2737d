/*
 * Builds the gallery's lineup from the settings' tables and a remote list of ids, and turns name
 * keys into text. An entry index ties it together: EntryOf finds it from a package id, and
 * NameKeyOf uses the same index for the name. GalleryLineup::Current fetches the remote value and
 * the tables and passes them to FromRemoteValue, which returns its complaints in problems instead
 * of logging them.
 */
#include "game/story/gallery_games.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/services/localisation.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "game/core/app_controller.h"
#include "game/core/language_controller.h"
#include "game/core/tags_manager.h"

namespace game {
namespace {

// An id as a debug line shows it: quoted, and cut short if the value is garbage.
std::string Quoted(std::string_view id) {
  constexpr size_t kLongest = 48;
  // Exactly 48 characters still appear whole; from 49 on the text is cut and its full length is
  // added.
  if (id.size() <= kLongest) return fmt::format("'{}'", id);
  return fmt::format("'{}...' ({} characters)", id.substr(0, kLongest), id.size());
}

// Also strips line breaks, so a value spread over several lines still gives ids that match the
// table.
std::string_view Trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// "a, b and c" of the first few items, with the count of the rest.
std::string Listed(const std::vector<std::string>& items) {
  constexpr size_t kShown = 5;
  std::string out;
  for (size_t i = 0; i < items.size() && i < kShown; ++i) out += (i ? ", " : "") + items[i];
  // Seven items give the first five followed by " and 2 more".
  if (items.size() > kShown) out += fmt::format(" and {} more", items.size() - kShown);
  return out;
}

}  // namespace

GalleryGames GalleryGames::FromSettings(const eng::Settings& settings) {
  GalleryGames g;
  g.entries = settings.GetStringList("galleryEntries");
  g.nameKeys = settings.GetStringList("galleryNames");
  g.ownPackageId = settings.GetString("packageId");
  // A mismatch is only reported; both tables are kept as they are, and NameKeyOf guards against
  // the shorter one.
  if (g.entries.size() != g.nameKeys.size())
    eng::LogWarning("Gallery: the settings list {} games (galleryEntries) and {} names (galleryNames); "
                    "a game without a name shows none",
                    g.entries.size(), g.nameKeys.size());
  return g;
}

// Compares whole ids exactly, so the caller trims first. If the table lists an id twice, the first
// place is its entry.
int GalleryGames::EntryOf(std::string_view id) const {
  auto it = std::find(entries.begin(), entries.end(), id);
  return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

std::string GalleryGames::NameKeyOf(int entry) const {
  // Checked against nameKeys and not entries, because the name table may be the shorter one.
  if (entry < 0 || entry >= static_cast<int>(nameKeys.size())) return {};
  return nameKeys[static_cast<size_t>(entry)];
}

GalleryLineup GalleryLineup::FromRemoteValue(std::string_view value, const GalleryGames& games) {
  GalleryLineup out;
  std::string_view rest = value;
  // Drops one comma only: "a,b," becomes "a,b", while "a,b,," keeps an empty item that is counted
  // below.
  if (!rest.empty() && rest.back() == ',') rest.remove_suffix(1);
  std::vector<std::string> unknown, repeated, own;
  int emptyItems = 0;
  // Holds at least one place even when the table is empty, because an unknown id is sent to entry
  // 0 and indexes this vector.
  std::vector<bool> placed(std::max<size_t>(games.entries.size(), 1), false);
  while (true) {
    const size_t comma = rest.find(',');
    const std::string_view id = Trimmed(rest.substr(0, comma));
    if (id.empty()) {
      ++emptyItems;
    } else if (!games.ownPackageId.empty() && id == games.ownPackageId) {
      own.push_back(Quoted(id));
    } else {
      int entry = games.EntryOf(id);
      if (entry < 0) {
        unknown.push_back(Quoted(id));
        // An unknown id claims entry 0 like any other. With entries a, b and the value "x,b,a,", x
        // takes entry 0 and b entry 1, so a is left out as a repeat.
        entry = 0;
      }
      if (placed[static_cast<size_t>(entry)]) {
        repeated.push_back(Quoted(id));
      } else {
        placed[static_cast<size_t>(entry)] = true;
        // The slot keeps the id as the remote value gave it, even when the entry and name are
        // those of entry 0.
        out.slots.push_back({std::string(id), entry, games.NameKeyOf(entry)});
      }
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }

  std::vector<std::string> faults;
  // An empty value still passes through the loop once and counts one empty item; this branch
  // reports it as an empty value instead.
  if (Trimmed(value).empty()) {
    faults.push_back("it is empty: the gallery shows no game");
  } else {
    if (!unknown.empty()) faults.push_back("unknown ids " + Listed(unknown) + " show the first entry");
    if (!repeated.empty()) faults.push_back("ids " + Listed(repeated) + " would show an entry again and are left out");
    if (!own.empty()) faults.push_back("this game's own id is left out");
    if (emptyItems > 0) faults.push_back(fmt::format("{} empty items are passed over", emptyItems));
    if (out.slots.empty()) faults.push_back("no game is left to show");
  }
  if (!faults.empty()) {
    std::string joined;
    for (size_t i = 0; i < faults.size(); ++i) joined += (i ? "; " : "") + faults[i];
    out.problems = fmt::format("promo_galleryGameID {}: {}", Quoted(value), joined);
  }
  return out;
}

GalleryLineup GalleryLineup::Current() {
  AppController* app = AppController::Instance();
  std::optional<std::string> value;
  if (app) value = app->RemoteFeatureValue(TAGsManager::promo_galleryGameID);
  GalleryLineup lineup = FromRemoteValue(value.value_or(""), GalleryGames::FromSettings(eng::Settings::Current()));
  // Replaces the message about an empty value, since here there was no value at all.
  if (!value)
    lineup.problems = app ? "promo_galleryGameID has no value: the gallery shows no game"
                          : "no application controller to ask for promo_galleryGameID: the gallery shows no game";
  return lineup;
}

std::string GalleryGameName(const std::string& nameKey) {
  if (nameKey.empty()) return {};
  if (LanguageController* language = LanguageController::Instance()) {
    std::string text = language->GetString(nameKey);
    // The key itself and "wrong key" are treated as signs of a missing text, so neither reaches
    // the player.
    return text == nameKey || text == "wrong key" ? std::string() : text;
  }
  return eng::Services::localisation().GetText(nameKey);
}

}  // namespace game
