#include "engine/services/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace eng {
namespace fs = std::filesystem;

namespace {

constexpr const char* kLockName = "instance.lock";

bool IsReadOnlyError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The process id the holder wrote into the lock file; 0 when unknown.
long HolderPid(int fd) {
  char text[32] = {};
  ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(text, &end, 10);
  return end != text && pid > 0 ? pid : 0;
}

}  // namespace

DataFolder::DataFolder(fs::path dir) : dir_(std::move(dir)) {
  std::error_code ec;
  auto status = fs::status(dir_, ec);
  if (fs::exists(status) && !fs::is_directory(status)) {
    state_ = State::NotAFolder;
    reason_ = "is a file, not a folder";
    return;
  }
  if (!fs::exists(status)) {
    fs::create_directories(dir_, ec);
    if (ec) {
      // A file in the way of a parent is a wrong path, not a locked disk.
      state_ = ec == std::errc::not_a_directory ? State::NotAFolder : State::ReadOnly;
      reason_ = "cannot be created (" + ec.message() + ")";
      return;
    }
  }

  const fs::path lock = dir_ / kLockName;
  fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // In a folder we may only read, an existing lock file still shows whether
  // a game that can write runs on it.
  if (fd_ < 0 && IsReadOnlyError(errno)) fd_ = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    long pid = HolderPid(fd_);
    state_ = State::InUse;
    reason_ = pid ? fmt::format("process {} holds it", pid) : "another process holds it";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  // Any other failure to lock is a file system without locks: the game
  // plays unguarded there rather than not at all.

  // The store writes its journal beside itself, so what counts is whether a
  // new file can be made here; the lock file may be writable in a folder
  // that is not.
  const fs::path probe = dir_ / fmt::format("{}.probe-{}", kLockName, ::getpid());
  int probeFd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (probeFd < 0) {
    state_ = State::ReadOnly;
    reason_ = std::string("cannot be written (") + std::strerror(errno) + ")";
    return;
  }
  ::close(probeFd);
  ::unlink(probe.c_str());

  // Only the message a second game gives depends on the id; the lock holds without it.
  if (fd_ >= 0) {
    std::string pid = std::to_string(::getpid()) + "\n";
    bool written = ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.data(), pid.size(), 0) > 0;
    static_cast<void>(written);
  }
}

DataFolder::~DataFolder() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

}  // namespace eng
