// The game's localisation tables: every text of the game in one CSV file
// that a translator edits in a spreadsheet, and pictures with words in them
// in one folder per language.
//
// The text table is the resource "Localisation/texts" (texts.csv): a header
// row "key,en,de,..." naming one language code a column, then one row a key.
// Cells follow RFC 4180: a cell with a comma, a quote or a line break is
// quoted, and a quote inside it is doubled. The file is UTF-8, with or
// without a byte-order mark; lines end in LF or CRLF. A row that cannot be
// read (a stray quote, more cells than the header, no key, a key seen
// before) writes one error line naming the file and the line, and is
// skipped, so one slip of a translator costs one row, not the table.
//
// A picture for key K in language C is "Localisation/Images/C/K" (.png or
// .svg) in any resource root; the folders are read once, when the tables
// load.
//
// Texts and pictures fall back to English when the current language has
// none (or an empty cell), so a player never sees a raw key for a text that
// exists in English.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/localisation.h"

namespace eng {

class Resources;

// One record of a CSV text: its cells and the line it starts on (1-based).
struct CsvRecord {
  int line = 0;
  std::vector<std::string> cells;
};

struct CsvDocument {
  std::vector<CsvRecord> records;
  // One "line N: why" per record that could not be read (and was left out).
  std::vector<std::string> errors;
};

// Splits RFC 4180 text into records. A leading UTF-8 byte-order mark is
// dropped; blank lines are skipped; CRLF and CR inside quoted cells become
// LF. A record with a quote inside an unquoted cell, text after a closing
// quote, or a quote that never closes is reported and left out (an
// unclosed quote reports its first line and reading goes on with the next;
// so does a record whose fault shows only on a later line than its first,
// which is what a stray opening quote that meets a later quote looks like:
// the rows after the slip are read on their own).
CsvDocument ParseCsv(std::string_view text);

class TableLocalisation final : public Localisation {
 public:
  static constexpr const char* kTablePath = "Localisation/texts";
  static constexpr const char* kPictureFolder = "Localisation/Images";
  static constexpr const char* kFallbackLanguage = "en";

  // Empty tables; the language is English.
  TableLocalisation() = default;
  // Loads the text table and the picture folders from `resources`' roots.
  explicit TableLocalisation(Resources& resources);

  // Replaces the text table with `csv`; `fileName` names it in error lines.
  // False when there is no usable header (the table is then empty).
  bool LoadTable(std::string_view csv, std::string_view fileName);
  // Reads the picture folders under every root of `resources` again.
  void LoadPictures(const Resources& resources);

  // Unknown codes are kept (texts then come from English) with a debug line.
  void SetLanguage(std::string_view code) override;
  // True when the key has a row in the table.
  bool HasKey(std::string_view key) const override;
  // The current language's cell, else the English one; empty when both are.
  std::string GetText(std::string_view key) const override;
  // "Localisation/Images/<code>/<key>" for the current language, else for
  // English; empty when neither has the picture.
  std::string GetPicturePath(std::string_view key) const override;

  const std::string& language() const { return language_; }
  // The language codes of the table's header, in column order.
  const std::vector<std::string>& languages() const { return languages_; }
  size_t keyCount() const { return texts_.size(); }

 private:
  int ColumnOf(std::string_view code) const;
  std::string PictureFor(std::string_view code, std::string_view key) const;

  std::string language_ = kFallbackLanguage;
  std::vector<std::string> languages_;
  // key -> one cell per language column
  std::map<std::string, std::vector<std::string>, std::less<>> texts_;
  // "code/key" -> resource path
  std::map<std::string, std::string, std::less<>> pictures_;
};

}  // namespace eng
