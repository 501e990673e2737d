// The maker's other games that the game gallery shows, and which of them the
// remote value "promo_galleryGameID" asks for, in order.
//
// Two tables come from the build settings: "galleryEntries" lists the
// package ids in the order of the gallery panel's entries (the entry table:
// a game's entry is its place in the list), and "galleryNames" gives, in the
// same order, the text key of each game's name. An id the tables do not
// know shows entry 0 under entry 0's name, so the picture and the title
// always name the same game.
//
// The remote value is package ids separated by commas, with a trailing
// comma. Reading it: the trailing comma is dropped (a value without one
// keeps its last id whole), spaces around ids are trimmed, empty items are
// passed over, and each entry is shown once: an id listed again, or a second
// unknown id that would show entry 0 again, is left out, so the carousel
// never places one entry twice and its buttons match the title's ids one for
// one. This game's own package id is left out too: the gallery shows the
// other games. What was wrong is gathered into one line for the caller.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Settings;
}

namespace game {

struct GalleryGames {
  std::vector<std::string> entries;   // package id by entry index
  std::vector<std::string> nameKeys;  // text key of the name, by entry index
  std::string ownPackageId;           // this game's, never shown

  // The tables of `settings` (one warning line when they do not match).
  static GalleryGames FromSettings(const eng::Settings& settings);

  // The entry index of `id`, or -1 for an id the table does not know.
  int EntryOf(std::string_view id) const;
  // The text key of entry `entry`'s name; "" when the table has none.
  std::string NameKeyOf(int entry) const;
};

struct GallerySlot {
  std::string id;
  int entry = 0;
  std::string nameKey;
};

struct GalleryLineup {
  std::vector<GallerySlot> slots;
  // What was wrong with the value, for one debug line; empty when nothing was.
  std::string problems;

  static GalleryLineup FromRemoteValue(std::string_view value, const GalleryGames& games);
  // The lineup of the running game: "promo_galleryGameID" through the
  // application controller (no controller or no value reads as empty), the
  // tables of the current settings.
  static GalleryLineup Current();
};

// The name of a game as the player reads it: the text of `nameKey` in the
// player's language; never the key itself ("" when there is no text).
std::string GalleryGameName(const std::string& nameKey);

}  // namespace game
