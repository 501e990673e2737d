// The folder the game keeps its files in (the preference store, the
// analytics log), held by one running game at a time.
//
// Two games on one folder would each save their own copy of the progress
// over the other's, and nobody would be told, so a game locks the folder
// for its whole life: an exclusive flock on the file "instance.lock" in it,
// which also names the holder's process id. The kernel drops the lock with
// the process, so a game that was killed leaves nothing behind to clear.
#pragma once

#include <filesystem>
#include <string>

namespace eng {

class DataFolder {
 public:
  enum class State {
    Locked,      // ours: the store may be opened and saved
    ReadOnly,    // cannot be created or written: play without keeping anything
    InUse,       // another running game holds it
    NotAFolder,  // the path names something that is not a folder
  };

  // Creates `dir` (and its parents) when missing and takes its lock; never
  // throws. The lock is held until the object goes away.
  explicit DataFolder(std::filesystem::path dir);
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  State state() const { return state_; }
  // Why the folder is not Locked, to follow its path in a message ("cannot be
  // written (...)"); empty when it is.
  const std::string& reason() const { return reason_; }

 private:
  std::filesystem::path dir_;
  State state_ = State::Locked;
  std::string reason_;
  int fd_ = -1;
};

}  // namespace eng
