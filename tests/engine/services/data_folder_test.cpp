// The data folder: what each kind of path comes to, one holder at a time,
// and a holder that dies lets go without anyone clearing up after it.
#include "engine/services/data_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using testing_support::MakeUnwritable;
using testing_support::MakeWritable;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Turns a state into text so that a failed comparison prints a word; "?" is returned for a value
// outside the four states.
const char* Name(DataFolder::State s) {
  switch (s) {
    case DataFolder::State::Locked: return "Locked";
    case DataFolder::State::ReadOnly: return "ReadOnly";
    case DataFolder::State::InUse: return "InUse";
    case DataFolder::State::NotAFolder: return "NotAFolder";
  }
  return "?";
}

TEST(DataFolder, EachKindOfPathComesToItsState) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  fs::create_directories(dir / "fixed");
  fs::create_directories(dir / "fixed-with-lock");
  // The lock file has to be written before the folder loses its write permission. It covers a
  // folder where the lock file can be found although nothing new can be created.
  WriteFile(dir / "fixed-with-lock" / "instance.lock", "");
  struct Case {
    const char* name;
    fs::path path;
    DataFolder::State expected;
    const char* reason;  // in the reason; "" for none
  };
  const Case cases[] = {
      {"missing, with missing parents", dir / "a" / "b", DataFolder::State::Locked, ""},
      {"a file", dir / "file", DataFolder::State::NotAFolder, "is a file, not a folder"},
      {"below a file", dir / "file" / "sub", DataFolder::State::NotAFolder, "cannot be created"},
      {"unwritable", dir / "fixed", DataFolder::State::ReadOnly, "cannot be written"},
      {"unwritable, lock file there", dir / "fixed-with-lock", DataFolder::State::ReadOnly, "cannot be written"},
      {"missing in an unwritable folder", dir / "fixed" / "sub", DataFolder::State::ReadOnly, "cannot be created"},
  };
  // If either folder stays writable, the ReadOnly rows are passed over in the loop while the other
  // rows still run.
  const bool unwritable = MakeUnwritable(dir / "fixed") && MakeUnwritable(dir / "fixed-with-lock");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!unwritable && c.expected == DataFolder::State::ReadOnly) continue;
    // The holder lives for one iteration, so its lock is gone before the next row.
    DataFolder folder(c.path);
    EXPECT_STREQ(Name(folder.state()), Name(c.expected)) << folder.reason();
    if (*c.reason)
      EXPECT_NE(folder.reason().find(c.reason), std::string::npos)
          << "expected '" << c.reason << "' in '" << folder.reason() << "'";
    else
      EXPECT_EQ(folder.reason(), "");
    if (c.expected == DataFolder::State::Locked) {
      EXPECT_TRUE(fs::is_directory(c.path));
      EXPECT_EQ(ReadFile(c.path / "instance.lock"), std::to_string(getpid()) + "\n") << "the lock names its holder";
    }
  }
  // On POSIX systems, removing entries needs write permission on their folder, so it is given back
  // before the temporary directory goes out of scope.
  MakeWritable(dir / "fixed");
  MakeWritable(dir / "fixed-with-lock");
  if (!unwritable) GTEST_SKIP() << "no way to make a folder unwritable here; the read-only cases were not run";
}

TEST(DataFolder, OneHolderAtATimeAndTheLockGoesWithItsHolder) {
  TempDir dir;
  {
    DataFolder first(dir.path());
    ASSERT_EQ(first.state(), DataFolder::State::Locked);
    // Both holders are in the same process, so the lock must also exclude a second one there.
    // POSIX fcntl record locks belong to the process and would let it through.
    DataFolder second(dir.path());
    EXPECT_STREQ(Name(second.state()), "InUse");
    EXPECT_NE(second.reason().find("process " + std::to_string(getpid())), std::string::npos) << second.reason();
  }
  DataFolder again(dir.path());
  EXPECT_STREQ(Name(again.state()), "Locked") << "the holder went, so its lock did";
}

TEST(DataFolder, AKilledHolderLeavesTheFolderFreeAndALockFileBehindThatMeansNothing) {
  TempDir dir;
  // The pipe tells the parent when the child has tried to take the lock; opening the folder
  // earlier would race with the child.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    DataFolder held(dir.path());
    char ok = held.state() == DataFolder::State::Locked ? 'y' : 'n';
    // _exit ends the child without running destructors or exit handlers, so it never cleans up the
    // temporary directory the parent is still using.
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  // With the parent's write end closed, a child that dies before reporting makes read return 0 and
  // fail the assertion; otherwise read would block forever.
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  ASSERT_EQ(ok, 'y');
  {
    DataFolder busy(dir.path());
    EXPECT_STREQ(Name(busy.state()), "InUse");
    EXPECT_NE(busy.reason().find("process " + std::to_string(pid)), std::string::npos) << busy.reason();
  }
  kill(pid, SIGKILL);
  // kill only sends the signal. Waiting until the child has ended ensures the kernel has closed
  // its files and dropped its lock before the folder is opened again.
  waitpid(pid, nullptr, 0);
  // The leftover file still exists when the folder is locked again below, so its presence alone
  // must not count as being in use.
  EXPECT_TRUE(fs::exists(dir / "instance.lock"));
  DataFolder after(dir.path());
  EXPECT_STREQ(Name(after.state()), "Locked");
}

}  // namespace
}  // namespace eng
