#include "engine/services/prefs.h"

#include "engine/base/log.h"
#include "engine/services/utc_time.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cassert>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace eng {
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Values in memory

namespace {

template <typename T>
T GetTyped(const std::map<std::string, PrefValue, std::less<>>& values, std::string_view key,
           T defaultValue) {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

}  // namespace

int PrefValueMap::GetInt(std::string_view key, int defaultValue) const {
  return GetTyped<int>(values_, key, defaultValue);
}
float PrefValueMap::GetFloat(std::string_view key, float defaultValue) const {
  return GetTyped<float>(values_, key, defaultValue);
}
std::string PrefValueMap::GetString(std::string_view key, std::string_view defaultValue) const {
  return GetTyped<std::string>(values_, key, std::string(defaultValue));
}

bool PrefValueMap::Set(std::string_view key, PrefValue value) {
  // SQLite turns a NaN into NULL, so it would come back as a missing key;
  // refusing it here keeps memory and disk the same.
  if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
    LogWarning("prefs: refusing to store NaN under key '{}'", key);
    return false;
  }
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  return true;
}

bool PrefValueMap::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

bool PrefValueMap::Erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

std::vector<std::pair<std::string, PrefValue>> PrefValueMap::All() const {
  return {values_.begin(), values_.end()};
}

// ---------------------------------------------------------------------------
// MemoryPreferenceStore

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  return current_.GetInt(key, defaultValue);
}
float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return current_.GetFloat(key, defaultValue);
}
std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
  return current_.GetString(key, defaultValue);
}
void MemoryPreferenceStore::SetInt(std::string_view key, int value) { current_.Set(key, value); }
void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
  current_.Set(key, value);
}
void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  current_.Set(key, std::string(value));
}
bool MemoryPreferenceStore::HasKey(std::string_view key) const { return current_.Has(key); }
void MemoryPreferenceStore::DeleteKey(std::string_view key) { current_.Erase(key); }
void MemoryPreferenceStore::DeleteAll() { current_.Clear(); }
bool MemoryPreferenceStore::Save() {
  saved_ = current_;
  ++saveCount_;
  return true;
}
std::vector<std::pair<std::string, PrefValue>> MemoryPreferenceStore::All() const {
  return current_.All();
}

// ---------------------------------------------------------------------------
// SqlitePreferenceStore
//
// Durability: rollback journal (journal_mode=DELETE) with synchronous=FULL.
// Saves are rare (quit, checkpoints) and small, so WAL's cheaper commits buy
// nothing here, while a rollback-journal database is one self-contained file
// at rest: no -wal/-shm companions that must travel with it when a player
// copies their save or when a damaged file is moved aside, and no shared
// memory file that some file systems do not support. synchronous=FULL makes
// every committed Save() reach the disk before it returns, so a crash or
// power loss keeps either the previous save or the new one, never a mix.

namespace {

// Marks the file as ours, so that another program's SQLite database found at
// our path counts as the wrong file rather than as empty preferences.
constexpr int kApplicationId = 0x48415046;  // "HAPF"
constexpr int kSchemaVersion = 1;

// The value column has no declared type, hence no affinity: SQLite keeps each
// value in the storage class it was bound with (INTEGER, REAL or TEXT), which
// is how a value's type survives the round trip.
// Only constants go into this text; keys and values are always bound.
std::string CreateSchemaSql() {
  return fmt::format(
      "PRAGMA journal_mode=DELETE;"
      "PRAGMA synchronous=FULL;"
      "BEGIN;"
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value);"
      "PRAGMA application_id={};"
      "PRAGMA user_version={};"
      "COMMIT;",
      kApplicationId, kSchemaVersion);
}

constexpr const char* kCreatingSuffix = ".creating";
constexpr const char* kSidecarSuffixes[] = {"-journal", "-wal", "-shm"};

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path p = path;
  p += std::string(suffix);
  return p;
}

std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Errors that say the file is busy or the machine is short of memory, not
// that the file is bad: such a file is left where it is.
bool IsTransient(int code) {
  code &= 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_NOMEM;
}

// Runs a statement that returns one integer row (a pragma).
bool QueryInt(sqlite3* db, const char* sql, int& out, int& code) {
  sqlite3_stmt* raw = nullptr;
  code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  if (code != SQLITE_OK) return false;
  code = sqlite3_step(raw);
  bool ok = code == SQLITE_ROW;
  if (ok) out = sqlite3_column_int(raw, 0);
  sqlite3_finalize(raw);
  if (ok) code = SQLITE_OK;
  return ok;
}

// Makes a finished rename survive a power loss; best effort.
void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void RemoveWithSidecars(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  for (const char* suffix : kSidecarSuffixes) fs::remove(WithSuffix(path, suffix), ec);
}

}  // namespace

void SqlitePreferenceStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SqlitePreferenceStore::SqlitePreferenceStore(fs::path path, Access access) : path_(std::move(path)) {
  if (access == Access::ReadOnly)
    OpenReadOnly();
  else
    Open();
}

SqlitePreferenceStore::~SqlitePreferenceStore() { CloseDb(); }

void SqlitePreferenceStore::CloseDb() {
  upsert_.reset();
  erase_.reset();
  eraseAll_.reset();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePreferenceStore::Open() {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path_, ec)) && !CreateFresh()) return;

  std::string reason;
  bool moveAside = true;
  if (OpenExisting(reason, moveAside)) return;
  CloseDb();
  values_.Clear();
  if (!moveAside) {
    LogError("prefs: cannot open {} ({}); preferences will not be kept this session",
             path_.string(), reason);
    return;
  }
  MoveAside(reason);
}

// The values are read once and the file is closed again: nothing in this
// session may write it, and a damaged file is only left where it is.
void SqlitePreferenceStore::OpenReadOnly() {
  notKeptReported_ = true;  // the caller has said that nothing is kept
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path_, ec))) return;
  int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  std::string reason;
  if (code != SQLITE_OK) {
    reason = ErrorText(db_);
  } else {
    int appId = 0;
    if (!QueryInt(db_, "PRAGMA application_id", appId, code))
      reason = ErrorText(db_);
    else if (appId != kApplicationId)
      reason = "not a preference store of this game";
    else
      LoadValues(reason);
  }
  CloseDb();
  if (!reason.empty()) {
    values_.Clear();
    LogWarning("prefs: cannot read {} ({}); starting with empty preferences", path_.string(), reason);
  }
}

// A new store is built under a temporary name and renamed into place once
// its schema is committed, so the real path only ever holds a complete store
// and an empty file there can only be damage from outside.
bool SqlitePreferenceStore::CreateFresh() {
  fs::path temp = WithSuffix(path_, kCreatingSuffix);
  RemoveWithSidecars(temp);

  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
  if (code == SQLITE_OK) code = sqlite3_exec(db, CreateSchemaSql().c_str(), nullptr, nullptr, nullptr);
  std::string error = code == SQLITE_OK ? "" : ErrorText(db);
  sqlite3_close_v2(db);

  std::error_code ec;
  if (code == SQLITE_OK) {
    fs::rename(temp, path_, ec);
    if (ec) error = ec.message();
  }
  if (code != SQLITE_OK || ec) {
    RemoveWithSidecars(temp);
    LogError("prefs: cannot create {} ({}); preferences will not be kept this session",
             path_.string(), error);
    return false;
  }
  SyncDirectory(path_.parent_path());
  return true;
}

bool SqlitePreferenceStore::OpenExisting(std::string& reason, bool& moveAside) {
  std::error_code ec;
  auto status = fs::status(path_, ec);
  if (ec || !fs::is_regular_file(status)) {
    reason = ec ? ec.message() : "not a regular file";
    return false;
  }
  auto size = fs::file_size(path_, ec);
  if (!ec && size == 0) {
    reason = "empty file";
    return false;
  }

  int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (code != SQLITE_OK) {
    reason = ErrorText(db_);
    moveAside = !IsTransient(code);
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);

  // integrity_check reads every page: it finds a file that is not a
  // database, a truncated one, and damaged b-trees, and rolls back a journal
  // that a crash left behind. Unlike quick_check it also compares the key
  // index with the table: a store whose index went stale passes every other
  // check, and saving through it damages the file so that the next start
  // throws the save away. The store is a few pages, so the cost is nothing.
  sqlite3_stmt* raw = nullptr;
  code = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &raw, nullptr);
  Statement check(raw);
  if (code == SQLITE_OK) code = sqlite3_step(check.get());
  if (code != SQLITE_ROW) {
    reason = ErrorText(db_);
    moveAside = !IsTransient(code);
    return false;
  }
  const unsigned char* verdictText = sqlite3_column_text(check.get(), 0);
  std::string verdict = verdictText ? reinterpret_cast<const char*>(verdictText) : "";
  if (verdict != "ok") {
    reason = "integrity check failed: " + verdict;
    return false;
  }
  check.reset();

  int appId = 0, version = 0;
  if (!QueryInt(db_, "PRAGMA application_id", appId, code) ||
      !QueryInt(db_, "PRAGMA user_version", version, code)) {
    reason = ErrorText(db_);
    moveAside = !IsTransient(code);
    return false;
  }
  if (appId != kApplicationId || version != kSchemaVersion) {
    reason = fmt::format("wrong schema: application id {:#x}, version {}", appId, version);
    return false;
  }

  // The pragma only reads the schema; the statement is fixed text.
  raw = nullptr;
  code = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid",
                            -1, &raw, nullptr);
  Statement columns(raw);
  std::string layout;
  while (code == SQLITE_OK && sqlite3_step(columns.get()) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(columns.get(), 0);
    layout += name ? reinterpret_cast<const char*>(name) : "?";
    layout += sqlite3_column_int(columns.get(), 1) ? "* " : " ";
  }
  if (layout != "key* value ") {
    reason = layout.empty() ? "wrong schema: no prefs table"
                            : "wrong schema: prefs columns are " + layout;
    return false;
  }
  columns.reset();

  code = sqlite3_exec(db_, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr,
                      nullptr, nullptr);
  if (code != SQLITE_OK) {
    reason = ErrorText(db_);
    moveAside = !IsTransient(code);
    return false;
  }
  if (!PrepareStatements()) {
    reason = ErrorText(db_);
    return false;
  }
  return LoadValues(reason);
}

bool SqlitePreferenceStore::PrepareStatements() {
  auto prepare = [this](const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return code == SQLITE_OK;
  };
  return prepare("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", upsert_) &&
         prepare("DELETE FROM prefs WHERE key = ?1", erase_) &&
         prepare("DELETE FROM prefs", eraseAll_);
}

bool SqlitePreferenceStore::LoadValues(std::string& reason) {
  sqlite3_stmt* raw = nullptr;
  int code = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &raw, nullptr);
  Statement select(raw);
  int skipped = 0;
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    if ((code = sqlite3_step(select.get())) != SQLITE_ROW) break;
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    std::string key(keyText ? keyText : "", sqlite3_column_bytes(select.get(), 0));
    switch (sqlite3_column_type(select.get(), 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(select.get(), 1);
        if (v < INT_MIN || v > INT_MAX) {
          ++skipped;
          break;
        }
        values_.Set(key, static_cast<int>(v));
        break;
      }
      case SQLITE_FLOAT:
        values_.Set(key, static_cast<float>(sqlite3_column_double(select.get(), 1)));
        break;
      case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
        values_.Set(key, std::string(text ? text : "", sqlite3_column_bytes(select.get(), 1)));
        break;
      }
      default:
        ++skipped;
    }
  }
  if (code != SQLITE_DONE) {
    reason = ErrorText(db_);
    return false;
  }
  if (skipped)
    LogWarning("prefs: {} ignored {} value(s) of a type the game does not store",
               path_.string(), skipped);
  return true;
}

void SqlitePreferenceStore::MoveAside(const std::string& reason) {
  std::string stamp = FormatUtcCompact(std::chrono::system_clock::now());
  fs::path aside = WithSuffix(path_, ".corrupt-" + stamp);
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
    aside = WithSuffix(path_, fmt::format(".corrupt-{}-{}", stamp, n));

  fs::rename(path_, aside, ec);
  if (ec) {
    LogError(
        "prefs: {} is not a usable preference store ({}) and could not be moved to {} ({}); "
        "preferences will not be kept this session",
        path_.string(), reason, aside.string(), ec.message());
    return;
  }
  // A journal left beside a damaged file belongs to it, not to the new store.
  for (const char* suffix : kSidecarSuffixes) {
    fs::path sidecar = WithSuffix(path_, suffix);
    if (fs::exists(fs::symlink_status(sidecar, ec))) fs::rename(sidecar, WithSuffix(aside, suffix), ec);
  }
  LogError("prefs: {} is not a usable preference store ({}); moved it to {} and starting with "
           "empty preferences",
           path_.string(), reason, aside.string());

  bool unused = true;
  std::string again;
  if (!CreateFresh()) return;
  if (!OpenExisting(again, unused)) {
    CloseDb();
    values_.Clear();
    LogError("prefs: cannot open the new store {} ({}); preferences will not be kept this session",
             path_.string(), again);
  }
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  return values_.GetInt(key, defaultValue);
}
float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return values_.GetFloat(key, defaultValue);
}
std::string SqlitePreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
  return values_.GetString(key, defaultValue);
}

void SqlitePreferenceStore::Set(std::string_view key, PrefValue value) {
  if (!values_.Set(key, value)) return;
  auto it = pending_.find(key);
  if (it == pending_.end())
    pending_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void SqlitePreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const { return values_.Has(key); }

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  values_.Erase(key);
  auto it = pending_.find(key);
  if (it == pending_.end())
    pending_.emplace(std::string(key), std::nullopt);
  else
    it->second.reset();
}

void SqlitePreferenceStore::DeleteAll() {
  values_.Clear();
  pending_.clear();
  clearAll_ = true;
}

std::vector<std::pair<std::string, PrefValue>> SqlitePreferenceStore::All() const {
  return values_.All();
}

bool SqlitePreferenceStore::Save() {
  if (!HasUnsavedChanges()) return true;
  if (!db_) {
    if (!notKeptReported_)
      LogError("prefs: not saved: {} could not be opened this session; changes are kept until the "
               "game closes",
               path_.string());
    notKeptReported_ = true;
    return false;
  }

  auto run = [](sqlite3_stmt* statement) {
    int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE;
  };
  auto bindText = [](sqlite3_stmt* statement, int index, std::string_view text) {
    assert(text.size() <= static_cast<size_t>(INT_MAX));
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC) == SQLITE_OK;
  };

  // One transaction for the whole save: all of it lands, or none of it.
  bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  std::string error = ok ? "" : ErrorText(db_);
  if (ok && clearAll_) ok = run(eraseAll_.get());
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const auto& [key, value] = *it;
    if (!value) {
      ok = bindText(erase_.get(), 1, key) && run(erase_.get());
      continue;
    }
    sqlite3_stmt* s = upsert_.get();
    ok = bindText(s, 1, key);
    if (ok) {
      if (const int* i = std::get_if<int>(&*value))
        ok = sqlite3_bind_int(s, 2, *i) == SQLITE_OK;
      else if (const float* f = std::get_if<float>(&*value))
        ok = sqlite3_bind_double(s, 2, *f) == SQLITE_OK;
      else
        ok = bindText(s, 2, std::get<std::string>(*value));
    }
    ok = ok && run(s);
  }
  if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    if (error.empty()) error = ErrorText(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // The game saves at every checkpoint: a full disk is told once, not at each.
    if (failedSaves_++ == 0)
      LogError("prefs: could not save {} ({}); the changes stay in memory and the file keeps the "
               "last save",
               path_.string(), error);
    return false;
  }
  if (failedSaves_ > 0)
    LogInfo("prefs: saved {} again after {} failed save(s)", path_.string(), failedSaves_);
  failedSaves_ = 0;
  pending_.clear();
  clearAll_ = false;
  return true;
}

bool SqlitePreferenceStore::LimitPages(int pages) {
  if (!db_) return false;
  std::string sql = fmt::format("PRAGMA max_page_count={}", pages);
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// ---------------------------------------------------------------------------
// Where the game keeps its files

fs::path DefaultDataDir() {
  fs::path base;
  // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    std::string homeDir = home && *home ? home : "";
    if (homeDir.empty()) {
      if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) {
      LogError("prefs: neither XDG_DATA_HOME nor HOME is set; keeping data in {}",
               (fs::current_path() / "hidden-atlas").string());
      base = fs::current_path();
    } else {
      base = fs::path(homeDir) / ".local" / "share";
    }
  }
  fs::path dir = base / "hidden-atlas";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) LogError("prefs: cannot create the data directory {} ({})", dir.string(), ec.message());
  return dir;
}

std::unique_ptr<SqlitePreferenceStore> OpenPreferenceStore(const fs::path& dataDir) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec)
    LogError("prefs: cannot create the data directory {} ({})", dataDir.string(), ec.message());
  return std::make_unique<SqlitePreferenceStore>(dataDir / "prefs.sqlite");
}

}  // namespace eng
