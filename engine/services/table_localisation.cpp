/*
 * Turns a CSV table into texts by key and language, and scans the resource roots for translated
 * pictures. ParseCsv splits the text into records through ReadRecord and collects errors;
 * LoadTable takes the first record as the header and checks the rest row by row, so one bad row
 * costs only itself. Lookups try the current language, then the fallback one. Column positions tie
 * it together: cell c of a stored text belongs to languages_[c].
 */
#include "engine/services/table_localisation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/resources/resources.h"

namespace eng {
namespace {

// Malformed leaves the position after the record's last line; Unclosed leaves it at the end of the
// text, so the caller has to move it back.
enum class RecordEnd { Ok, Malformed, Unclosed };

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Moves past one line break (LF, CRLF or CR) at `i`.
void SkipLineEnd(std::string_view t, size_t& i) {
  // The caller must have checked that `i` is on a line break. CRLF is taken as one, or lines would
  // be counted twice.
  if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
  ++i;
}

// Reads one record from `i` to the end of its last line, counting lines in
// `line`. A malformed record is still read to its real end (a stray quote
// counts as a letter) so that the next record starts where it should;
// `faultLine` is the line its first fault was found on.
RecordEnd ReadRecord(std::string_view t, size_t& i, int& line, std::vector<std::string>& cells,
                     std::string& why, int& faultLine) {
  cells.clear();
  bool malformed = false;
  // Keeps the first reason and its line; later faults in the same record change nothing.
  auto fail = [&](std::string reason) {
    if (!malformed) {
      why = std::move(reason);
      faultLine = line;
    }
    malformed = true;
  };
  std::string cell;
  // Each turn reads one cell. After a comma at the very end of the text, one more turn adds an
  // empty cell, so "a," gives two.
  while (true) {
    if (i < t.size() && t[i] == '"') {
      ++i;
      bool closed = false;
      while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
          // A doubled quote stands for one: "say ""hi""" in the file becomes say "hi".
          if (i + 1 < t.size() && t[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        // A quoted cell may span lines; whatever the file's line breaks, the text gets '\n'.
        if (IsLineEnd(c)) {
          SkipLineEnd(t, i);
          ++line;
          cell += '\n';
          continue;
        }
        cell += c;
        ++i;
      }
      if (!closed) return RecordEnd::Unclosed;
      if (i < t.size() && t[i] != ',' && !IsLineEnd(t[i])) {
        // The current cell is not stored yet, so size() + 1 is its number counted from 1.
        fail(fmt::format("text after the closing quote of cell {}", cells.size() + 1));
        while (i < t.size() && t[i] != ',' && !IsLineEnd(t[i])) cell += t[i++];
      }
    } else {
      while (i < t.size() && t[i] != ',' && !IsLineEnd(t[i])) {
        if (t[i] == '"')
          fail(fmt::format("a quote inside cell {}, which does not start with one", cells.size() + 1));
        cell += t[i++];
      }
    }
    cells.push_back(std::move(cell));
    // A moved-from string has no guaranteed content, so it is emptied before reuse.
    cell.clear();
    if (i >= t.size()) break;
    if (t[i] == ',') {
      ++i;
      continue;
    }
    SkipLineEnd(t, i);
    ++line;
    break;
  }
  return malformed ? RecordEnd::Malformed : RecordEnd::Ok;
}

// A `from` beyond the last cell is clamped and gives true, as an empty range does.
bool AllEmpty(const std::vector<std::string>& cells, size_t from = 0) {
  return std::all_of(cells.begin() + static_cast<std::ptrdiff_t>(std::min(from, cells.size())),
                     cells.end(), [](const std::string& c) { return c.empty(); });
}

std::string Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

// Folds only ASCII letters; all other bytes must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string PictureKey(std::string_view code, std::string_view key) {
  std::string k(code);
  k += '/';
  k.append(key);
  return k;
}

}  // namespace

CsvDocument ParseCsv(std::string_view text) {
  CsvDocument doc;
  // A UTF-8 byte order mark would otherwise stick to the first header cell and fail the "key"
  // test.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t i = 0;
  int line = 1;
  std::vector<std::string> cells;
  std::string why;
  // A quote that opens a cell by mistake runs on to the next quote in the
  // file, lines later, and would take every row in between with it. Such a
  // record only shows its fault past its first line (the quote it met was
  // the opening one of a later cell, or there is none), so then only the
  // first line is taken as broken and reading starts again on the next.
  auto resumeAfterFirstLine = [&](size_t start, int startLine) {
    i = start;
    while (i < text.size() && !IsLineEnd(text[i])) ++i;
    if (i < text.size()) SkipLineEnd(text, i);
    line = startLine + 1;
  };
  while (i < text.size()) {
    const size_t start = i;
    const int startLine = line;
    int faultLine = 0;
    switch (ReadRecord(text, i, line, cells, why, faultLine)) {
      case RecordEnd::Ok:
        // Blank lines and rows of bare commas are dropped without an error. Cells are copied
        // because the buffer serves the next record too.
        if (!AllEmpty(cells)) doc.records.push_back({startLine, cells});
        break;
      case RecordEnd::Malformed:
        doc.errors.push_back(fmt::format("line {}: {}", startLine, why));
        if (faultLine > startLine) resumeAfterFirstLine(start, startLine);
        break;
      case RecordEnd::Unclosed:
        doc.errors.push_back(fmt::format("line {}: a quoted cell that never closes", startLine));
        resumeAfterFirstLine(start, startLine);
        break;
    }
  }
  return doc;
}

TableLocalisation::TableLocalisation(Resources& resources) {
  if (auto file = resources.FindFile(kTablePath, {".csv"})) {
    std::ifstream in(*file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (in) LoadTable(text.str(), *file);
    else LogError("localisation: cannot read '{}'; keys are shown as they are", *file);
  } else {
    LogWarning("localisation: no text table '{}.csv'; keys are shown as they are", kTablePath);
  }
  // Done even when the table is missing or rejected, as pictures do not depend on it.
  LoadPictures(resources);
}

bool TableLocalisation::LoadTable(std::string_view csv, std::string_view fileName) {
  // Cleared before parsing, so a rejected table leaves no texts from an earlier one.
  languages_.clear();
  texts_.clear();
  CsvDocument doc = ParseCsv(csv);
  for (const std::string& error : doc.errors) LogError("{} {}; the row is skipped", fileName, error);
  // A record has at least one cell, so front() is valid once there is a record. Blank lines above
  // the header do not matter, nor do case and surrounding blanks.
  if (doc.records.empty() || !SameIgnoringCase(Trimmed(doc.records.front().cells.front()), "key")) {
    LogError("{}: the first row must be the header 'key,en,...'; no texts are loaded", fileName);
    return false;
  }
  // Empty columns at the right end are cut, so "key,en,de,," counts as three cells. An empty one
  // in the middle stays, or the columns after it would shift.
  std::vector<std::string> header = doc.records.front().cells;
  while (header.size() > 1 && Trimmed(header.back()).empty()) header.pop_back();
  for (size_t c = 1; c < header.size(); ++c) languages_.push_back(Trimmed(header[c]));
  if (ColumnOf(kFallbackLanguage) < 0)
    LogWarning("{}: no '{}' column; missing texts have nothing to fall back on", fileName,
               kFallbackLanguage);

  std::map<std::string, int, std::less<>> firstLine;
  for (size_t r = 1; r < doc.records.size(); ++r) {
    const CsvRecord& rec = doc.records[r];
    const std::string& key = rec.cells.front();
    // Extra cells are accepted while empty. Under a three-cell header, the row k,Hello,
    // world,Hallo has four, the last one filled, and is refused rather than shown in the wrong
    // columns.
    if (rec.cells.size() > header.size() && !AllEmpty(rec.cells, header.size())) {
      LogError("{} line {}: {} cells, but the header has {} (a comma outside quotes?); the row is skipped",
               fileName, rec.line, rec.cells.size(), header.size());
      continue;
    }
    if (key.empty()) {
      LogError("{} line {}: texts without a key; the row is skipped", fileName, rec.line);
      continue;
    }
    if (auto seen = firstLine.find(key); seen != firstLine.end()) {
      LogError("{} line {}: the key '{}' is already on line {}; the row is skipped", fileName,
               rec.line, key, seen->second);
      continue;
    }
    // Recorded only for rows that are kept, so a refused row does not block a later one with the
    // same key.
    firstLine.emplace(key, rec.line);
    std::vector<std::string> cells(rec.cells.begin() + 1,
                                   rec.cells.begin() + static_cast<std::ptrdiff_t>(
                                                           std::min(rec.cells.size(), header.size())));
    // Short rows are padded with empty cells; GetText indexes by column without a bounds check and
    // relies on this.
    cells.resize(languages_.size());
    texts_.emplace(key, std::move(cells));
  }
  return true;
}

// Maps a code and file stem such as "de/title" to a path under kPictureFolder, without root or
// extension. title.png and title.svg in one folder thus share one entry.
void TableLocalisation::LoadPictures(const Resources& resources) {
  namespace fs = std::filesystem;
  pictures_.clear();
  for (const std::string& root : resources.roots()) {
    std::error_code ec;
    const fs::path folder = fs::path(root) / kPictureFolder;
    // A root without the picture folder is skipped silently.
    if (!fs::is_directory(folder, ec)) continue;
    for (const fs::directory_entry& language : fs::directory_iterator(folder, ec)) {
      if (!language.is_directory(ec)) continue;
      const std::string code = language.path().filename().string();
      for (const fs::directory_entry& file : fs::directory_iterator(language.path(), ec)) {
        // The extensions Resources loads pictures by, exactly.
        const std::string ext = file.path().extension().string();
        if (!file.is_regular_file(ec) || (ext != ".png" && ext != ".svg")) continue;
        const std::string key = file.path().stem().string();
        // The first root wins, as for every resource.
        pictures_.emplace(PictureKey(code, key),
                          std::string(kPictureFolder) + "/" + code + "/" + key);
      }
    }
  }
}

// Exact spelling is tried over all columns first: with columns "EN" and "en", the code "en" gives
// 1, not 0. The result also indexes the cells in texts_.
int TableLocalisation::ColumnOf(std::string_view code) const {
  for (size_t c = 0; c < languages_.size(); ++c)
    if (languages_[c] == code) return static_cast<int>(c);
  for (size_t c = 0; c < languages_.size(); ++c)
    if (SameIgnoringCase(languages_[c], code)) return static_cast<int>(c);
  return -1;
}

void TableLocalisation::SetLanguage(std::string_view code) {
  // Stored even when no column matches, because pictures are looked up by it too. Their lookup is
  // case-sensitive, unlike that of the columns.
  language_ = std::string(code);
  if (ColumnOf(code) < 0)
    LogDebug("localisation: no texts in '{}'; the English ones are shown", code);
}

bool TableLocalisation::HasKey(std::string_view key) const { return texts_.find(key) != texts_.end(); }

// An unknown key and a key with no text in either language both give an empty string; HasKey tells
// them apart.
std::string TableLocalisation::GetText(std::string_view key) const {
  auto it = texts_.find(key);
  if (it == texts_.end()) return {};
  const std::vector<std::string>& cells = it->second;
  // An empty cell counts as untranslated and falls through to the fallback column, as does a
  // language without a column.
  if (int c = ColumnOf(language_); c >= 0 && !cells[c].empty()) return cells[c];
  if (int e = ColumnOf(kFallbackLanguage); e >= 0) return cells[e];
  return {};
}

std::string TableLocalisation::PictureFor(std::string_view code, std::string_view key) const {
  auto it = pictures_.find(PictureKey(code, key));
  return it == pictures_.end() ? std::string() : it->second;
}

// Falls back per picture, so a language may translate just some of them; empty when neither has
// one.
std::string TableLocalisation::GetPicturePath(std::string_view key) const {
  std::string path = PictureFor(language_, key);
  if (path.empty()) path = PictureFor(kFallbackLanguage, key);
  return path;
}

}  // namespace eng
