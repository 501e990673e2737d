// Player preferences: small typed values (settings, progress flags, the last
// level played) that must survive between runs of the game.
//
// Every value has one of three types. A getter only answers for its own
// type: GetInt on a key that holds a float or a string returns the caller's
// default, and a Set of another type replaces both value and type. Sets and
// deletions live in memory until Save(), which writes all of them at once, so
// a crash never leaves half of one save on disk.
//
// Nothing saves implicitly, not even the destructor: the game calls Save() on
// quit and at its checkpoints. A store that is dropped unsaved loses what was
// set since the last Save(), which is what a crash would do too, so code is
// never written to rely on a save the crash path would not get.
//
// Not thread-safe: one store is used from the game's main thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

using PrefValue = std::variant<int, float, std::string>;

// Overriders repeat the interface's defaults so that a call through either
// type means the same.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  // The int under `key`, or `defaultValue` if the key is missing or not an int.
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  // The float under `key`, or `defaultValue` if the key is missing or not a float.
  virtual float GetFloat(std::string_view key, float defaultValue = 0) const = 0;
  // The string under `key`, or `defaultValue` if the key is missing or not a string.
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;

  // Sets `key` in memory, replacing any value of any type; kept by Save().
  virtual void SetInt(std::string_view key, int value) = 0;
  // As SetInt; a NaN is refused with a warning because it cannot be stored.
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  // True when `key` holds a value of any type (saved or not).
  virtual bool HasKey(std::string_view key) const = 0;
  // Removes `key` in memory; the removal is written by Save().
  virtual void DeleteKey(std::string_view key) = 0;
  // Removes every key in memory; written by Save().
  virtual void DeleteAll() = 0;

  // Writes every change since the last Save() at once; false (with one error
  // line) when nothing could be written, and the changes stay pending.
  virtual bool Save() = 0;

  // Every key with its value, sorted by key (byte order), e.g. for a JSON dump.
  virtual std::vector<std::pair<std::string, PrefValue>> All() const = 0;
};

// Typed values in memory with the same get/set rules as the real store;
// shared by both implementations below.
class PrefValueMap {
 public:
  int GetInt(std::string_view key, int defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  // False (with a warning) when the value cannot be kept, e.g. a NaN float.
  bool Set(std::string_view key, PrefValue value);
  bool Has(std::string_view key) const;
  bool Erase(std::string_view key);
  void Clear() { values_.clear(); }
  std::vector<std::pair<std::string, PrefValue>> All() const;

 private:
  std::map<std::string, PrefValue, std::less<>> values_;
};

// Keeps everything in memory: the store Services answers with until the
// application installs the real one (tools, benchmarks, tests), and the one
// tests install. Save() takes a snapshot, and DiscardUnsaved() goes back to
// it, as a crash and restart would.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Save() override;
  std::vector<std::pair<std::string, PrefValue>> All() const override;

  // Number of Save() calls so far.
  int saveCount() const { return saveCount_; }
  // Values as of the last Save().
  std::vector<std::pair<std::string, PrefValue>> Saved() const { return saved_.All(); }
  // Drops every change since the last Save().
  void DiscardUnsaved() { current_ = saved_; }

 private:
  PrefValueMap current_;
  PrefValueMap saved_;
  int saveCount_ = 0;
};

// The desktop store: one SQLite file. A file that is not a usable store (not
// a database, damaged, or some other program's database) is moved aside to
// "<name>.corrupt-<UTC time>" with one error line naming both paths, and the
// game starts with empty preferences. If the file cannot be opened or
// created at all, the store still works in memory and the first Save()
// reports it in one line. A save that fails (a full disk) keeps the changes
// in memory and the file as it was; one line tells of the first failure and
// one of the next save that works again.
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  enum class Access {
    ReadWrite,
    // Reads what the file holds and never writes it, not even to create
    // it: for a folder the game may not write in.
    ReadOnly,
  };
  // Opens or creates the store at `path`; never throws and never fails hard.
  explicit SqlitePreferenceStore(std::filesystem::path path, Access access = Access::ReadWrite);
  // Closes the file WITHOUT saving: unsaved changes are dropped.
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Save() override;
  std::vector<std::pair<std::string, PrefValue>> All() const override;

  const std::filesystem::path& path() const { return path_; }
  // False when the store runs in memory only because the file could not be used.
  bool persistent() const { return db_ != nullptr; }
  // True when changes are waiting for Save().
  bool HasUnsavedChanges() const { return clearAll_ || !pending_.empty(); }
  // Caps the file at `pages` database pages, so that a save that needs more
  // fails as on a full disk; for tests. False when the store is not open.
  bool LimitPages(int pages);

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

  void Open();
  void OpenReadOnly();
  bool OpenExisting(std::string& reason, bool& moveAside);
  bool CreateFresh();
  bool PrepareStatements();
  bool LoadValues(std::string& reason);
  void CloseDb();
  void MoveAside(const std::string& reason);
  void Set(std::string_view key, PrefValue value);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  Statement upsert_, erase_, eraseAll_;
  PrefValueMap values_;
  // Changes since the last successful Save(): a value to write, or nullopt to delete.
  std::map<std::string, std::optional<PrefValue>, std::less<>> pending_;
  bool clearAll_ = false;
  bool notKeptReported_ = false;  // the one line of a store that cannot save was written
  int failedSaves_ = 0;           // saves that failed since the last one that worked
};

// $XDG_DATA_HOME/hidden-atlas, or ~/.local/share/hidden-atlas when it is not
// set; the directory is created (one error line if that fails).
std::filesystem::path DefaultDataDir();

// Creates `dataDir` if needed and opens dataDir/"prefs.sqlite".
std::unique_ptr<SqlitePreferenceStore> OpenPreferenceStore(const std::filesystem::path& dataDir);

}  // namespace eng
