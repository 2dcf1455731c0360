// The folder lock: another process finds it busy; the kernel releases it
// when the holder dies; taken again by the same process it holds.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/FolderLock.h"
#include "support/Files.h"

namespace {

using engine::FolderLockResult;

TEST(FolderLock, HeldByOneProcessBusyForAnotherAndFreedWhenItsHolderDies) {
    testsupport::TempDir dir{"lock"};
    const std::string file = dir.file("/forest.lock");
    // A child takes it and is killed while holding it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const char ok = engine::lockForProcess(file) == FolderLockResult::Held ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    std::string why;
    EXPECT_EQ(engine::lockForProcess(file, &why), FolderLockResult::Busy);
    EXPECT_FALSE(why.empty());
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(engine::lockForProcess(file), FolderLockResult::Held) << "the dead holder's lock is gone";
    EXPECT_EQ(engine::lockForProcess(file), FolderLockResult::Held) << "taking it again is a no-op";
    EXPECT_EQ(engine::lockForProcess(dir.path() + "/./forest.lock"), FolderLockResult::Held)
        << "also under another spelling of its path";
    EXPECT_EQ(engine::lockForProcess(dir.file("/missing/forest.lock"), &why), FolderLockResult::Unlockable);
}

}  // namespace
