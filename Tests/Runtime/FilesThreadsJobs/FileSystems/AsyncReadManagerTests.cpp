/*
 * Exercises the asynchronous read manager: a caller fills in a command, queues it with Request,
 * then waits for it or polls its status until it is no longer pending. The fixture keeps a manager
 * instance running during a test, and its helpers turn one queued command into a blocking call
 * that answers the final status. Several tests unlink a file after reading it, so that a later
 * read succeeds just through a handle the manager kept open; this makes its cache visible from
 * outside. Other tests use a manager object without a thread, where the waiting caller does the
 * work in a known order.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/AsyncReadManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/LocalFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/FilesThreadsJobs/FileSystems/FileSystemTestSupport.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace
{
// Byte i is (7i + 13 * seed + 1) mod 251, so seed 0 starts 1, 8, 15 and seed 3 starts 40, 47, 54.
// The sequence repeats after 251 bytes, a prime, so two reads whose offsets differ by a power of
// two give different bytes and a wrong offset shows up.
std::string Pattern(size_t size, int seed = 0)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + size_t(seed) * 13 + 1) % 251);
    return bytes;
}

// A local handler for paths holding "gated": each read waits until the
// test opens the gate, so a command can be held while the thread has it.
class GatedHandler : public LocalFileSystemPosix
{
public:
    bool CanHandlePath(const char* path) override { return std::strstr(path, "gated") != nullptr; }
    const char* GetName() const override { return "Gated"; }
    bool ReadAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, void* buffer, uint64_t* bytesRead) override
    {
        // Signalled before blocking, so the test learns that the read has begun. The other way
        // round, the test would wait for entered and this thread for the gate, and neither would
        // go on.
        entered.Signal();
        gate.WaitForSignal();
        return LocalFileSystemPosix::ReadAt(entry, offset, length, buffer, bytesRead);
    }

    Semaphore entered;
    // A ReadAt call takes one signal, so a test must signal as often as gated reads are made.
    Semaphore gate;
};

// Holds the manager instance during one test. It is created after the base SetUp and destroyed
// before the base TearDown, so its thread and cached files do not outlast what the base fixture
// sets up.
class AsyncReads : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        AsyncReadManager::Create();
        m_Manager = AsyncReadManager::GetInstance();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the pointer without checking it.
        ASSERT_NE(m_Manager, nullptr);
    }
    void TearDown() override
    {
        AsyncReadManager::Destroy();
        FileSystemTest::TearDown();
    }

    // Reads and waits; the bytes are in out.
    int Read(const std::string& path, uint64_t offset, uint64_t size, std::string* out = nullptr)
    {
        // Filled with 0xEE so that bytes the manager left alone differ from the zeros expected
        // where a file has no data.
        std::string bytes(size, '\xEE');
        AsyncReadCommand command;
        command.fileName = path.c_str();
        command.buffer = bytes.data();
        command.offset = offset;
        command.size = size;
        m_Manager->Request(command);
        // The command holds bare pointers into path and bytes, and the manager writes the status
        // into the command itself. All three must stay alive until it completes, so the wait has
        // to come before this function returns.
        m_Manager->WaitForCompletion(command);
        // Copied after a failure too, because tests check what a failed read leaves in the buffer.
        if (out != nullptr)
            *out = bytes;
        return command.status;
    }

    // kind is a plain int, so a test can pass a value that is no known kind. path may be null when
    // the kind closes all files.
    int Close(const char* path, int kind)
    {
        AsyncReadCommand command;
        command.fileName = path;
        command.kind = kind;
        m_Manager->Request(command);
        m_Manager->WaitForCompletion(command);
        return command.status;
    }

    // Borrowed: TearDown ends the instance through Destroy, not through this pointer. A test that
    // destroys the instance itself must create another and store it here.
    AsyncReadManager* m_Manager = nullptr;
};

// Atomic because the signal handler adds to it on the waiting thread while the test polls it from
// its own.
std::atomic<int> g_Interruptions{0};
void CountInterruption(int)
{
    g_Interruptions.fetch_add(1);
}
} // namespace

TEST_F(AsyncReads, ReadsRangesAndFailsShortReadsWithoutClosingTheFile)
{
    const std::string contents = Pattern(1000);
    WriteTextFile(Temp("data"), contents);
    std::string bytes;
    EXPECT_EQ(Read(Temp("data"), 200, 100, &bytes), AsyncReadCommand::kReadDone);
    EXPECT_EQ(bytes, contents.substr(200, 100));

    // Fewer bytes than asked: failed, and what the file lacks reads as zeros.
    EXPECT_EQ(Read(Temp("data"), 950, 100, &bytes), AsyncReadCommand::kReadFailed);
    EXPECT_EQ(bytes, contents.substr(950) + std::string(50, '\0'));
    // Offset 1000 is the end of the 1000-byte file, so none of the requested bytes exist. That
    // counts as a short read, not as an empty success.
    EXPECT_EQ(Read(Temp("data"), 1000, 1), AsyncReadCommand::kReadFailed);

    // Still open: an unlinked file stays readable through its open handle.
    ASSERT_EQ(::unlink(Temp("data").c_str()), 0);
    EXPECT_EQ(Read(Temp("data"), 0, 10, &bytes), AsyncReadCommand::kReadDone);
    EXPECT_EQ(bytes, contents.substr(0, 10));

    ConsoleCapture console;
    EXPECT_EQ(Read(Temp("missing"), 0, 4, &bytes), AsyncReadCommand::kReadFailed);
    EXPECT_EQ(console.CountOf("Could not open file " + Temp("missing") + " for read"), 1u);
    // Read starts from a fresh 0xEE buffer, so these zeros show that the manager clears the buffer
    // even when the file could not be opened.
    EXPECT_EQ(bytes, std::string(4, '\0'));
}

// The cache holds five files. After the first loop the order of use is 0, 1, 2, 3, 4; reading
// file0 again makes it 1, 2, 3, 4, 0, and opening file5 then pushes out file1. Without the extra
// read, eviction by age of opening would give the same result as eviction by last use.
TEST_F(AsyncReads, ASixthPathEvictsTheLeastRecentlyUsedFile)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
    {
        paths.push_back(Temp("file" + std::to_string(i)));
        // Seeded with the index, so a read served from another file's handle would return the
        // wrong bytes.
        WriteTextFile(paths.back(), Pattern(64, i));
    }
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Read(paths[i], 0, 8), AsyncReadCommand::kReadDone);
    // file0 used again: file1 is now the least recently used.
    ASSERT_EQ(Read(paths[0], 8, 8), AsyncReadCommand::kReadDone);
    ASSERT_EQ(Read(paths[5], 0, 8), AsyncReadCommand::kReadDone);

    // With the files gone from disk only the cached ones still read.
    for (const std::string& path : paths)
        ASSERT_EQ(::unlink(path.c_str()), 0);
    ConsoleCapture console;
    for (int i : {0, 2, 3, 4, 5})
    {
        std::string bytes;
        EXPECT_EQ(Read(paths[i], 16, 8, &bytes), AsyncReadCommand::kReadDone) << paths[i];
        EXPECT_EQ(bytes, Pattern(64, i).substr(16, 8));
    }
    // The evicted file needs a new open, which fails on the unlinked path. The logged message
    // shows that an open was really tried.
    EXPECT_EQ(Read(paths[1], 0, 8), AsyncReadCommand::kReadFailed);
    EXPECT_EQ(console.CountOf("Could not open file " + paths[1] + " for read"), 1u);
}

TEST_F(AsyncReads, CloseCommandsCloseOneOrAllCachedFiles)
{
    WriteTextFile(Temp("a"), "aaaa");
    WriteTextFile(Temp("b"), "bbbb");
    WriteTextFile(Temp("c"), "cccc");
    // Nothing open under this path: done all the same.
    EXPECT_EQ(Close(Temp("a").c_str(), AsyncReadCommand::kKindCloseFile), AsyncReadCommand::kReadDone);
    for (const char* name : {"a", "b", "c"})
        ASSERT_EQ(Read(Temp(name), 0, 4), AsyncReadCommand::kReadDone);
    // From here a successful read means the handle is still cached, and a failed one means it was
    // closed.
    for (const char* name : {"a", "b", "c"})
        ASSERT_EQ(::unlink(Temp(name).c_str()), 0);

    ConsoleCapture console;
    EXPECT_EQ(Close(Temp("a").c_str(), AsyncReadCommand::kKindCloseFile), AsyncReadCommand::kReadDone);
    EXPECT_EQ(Read(Temp("a"), 0, 4), AsyncReadCommand::kReadFailed);
    EXPECT_EQ(Read(Temp("b"), 0, 4), AsyncReadCommand::kReadDone);
    // Nothing is waited for here, so the close must take effect before the read that follows is
    // handled.
    m_Manager->CloseCachedFile(Temp("b").c_str());
    EXPECT_EQ(Read(Temp("b"), 0, 4), AsyncReadCommand::kReadFailed);
    EXPECT_EQ(Read(Temp("c"), 0, 4), AsyncReadCommand::kReadDone);
    // This kind takes no path. The read of c just above shows that closing a and b left c open.
    EXPECT_EQ(Close(nullptr, AsyncReadCommand::kKindCloseAllFiles), AsyncReadCommand::kReadDone);
    EXPECT_EQ(Read(Temp("c"), 0, 4), AsyncReadCommand::kReadFailed);
    // A command of an unknown kind completes as failed instead of staying pending, so its waiter
    // is released.
    EXPECT_EQ(Close(Temp("c").c_str(), 7), AsyncReadCommand::kReadFailed);
}

TEST_F(AsyncReads, WaitsReturnAtOnceUnlessTheCommandIsPending)
{
    AsyncReadCommand never;
    EXPECT_EQ(never.status.load(), AsyncReadCommand::kReadNeverQueued);
    EXPECT_EQ(never.kind, AsyncReadCommand::kKindRead);
    m_Manager->WaitForCompletion(never);
    EXPECT_EQ(never.status.load(), AsyncReadCommand::kReadNeverQueued);
    // A manager without a thread answers the same.
    AsyncReadManager idle;
    idle.WaitForCompletion(never);

    WriteTextFile(Temp("data"), "abcdef");
    AsyncReadCommand command;
    char buffer[3];
    command.fileName = nullptr;
    command.buffer = buffer;
    command.size = 3;
    const std::string path = Temp("data");
    command.fileName = path.c_str();
    m_Manager->Request(command);
    m_Manager->WaitForCompletion(command);
    EXPECT_EQ(command.status.load(), AsyncReadCommand::kReadDone);
    // The command is already done, so this returns at once. If each wait used up one completion
    // signal, the second would block for good.
    m_Manager->WaitForCompletion(command);
    // Queued again after it completed.
    command.offset = 3;
    // Request must set the status back to pending, or the wait below would return on the old
    // result before the new read ran. Name, buffer and size are carried over from the first use.
    m_Manager->Request(command);
    m_Manager->WaitForCompletion(command);
    EXPECT_EQ(command.status.load(), AsyncReadCommand::kReadDone);
    EXPECT_EQ(std::string(buffer, 3), "def");
}

// With the thread idle (here: none at all) a waiter handles the queue up to
// its own command, in queue order, and leaves what follows queued.
TEST_F(AsyncReads, AWaiterHandlesTheQueueUpToItsCommandInOrder)
{
    WriteTextFile(Temp("a"), "aaaa");
    WriteTextFile(Temp("b"), "bbbb");
    const std::string a = Temp("a");
    const std::string b = Temp("b");
    AsyncReadManager idle;
    char bytes[4][4] = {};
    AsyncReadCommand commands[5];
    const char* paths[5] = {a.c_str(), a.c_str(), a.c_str(), a.c_str(), b.c_str()};
    for (int i = 0; i < 5; ++i)
    {
        commands[i].fileName = paths[i];
        // Commands 3 and 4 share bytes[3]. Command 3 is meant to fail and command 4 runs after it,
        // so "bbbb" is what ends up there.
        commands[i].buffer = bytes[i < 3 ? i : 3];
        commands[i].size = 4;
    }
    commands[2].kind = AsyncReadCommand::kKindCloseFile;
    // a is cached, then gone from disk: only its cached handle reads it.
    idle.Request(commands[0]);
    idle.WaitForCompletion(commands[0]);
    ASSERT_EQ(commands[0].status.load(), AsyncReadCommand::kReadDone);
    ASSERT_EQ(::unlink(a.c_str()), 0);

    for (int i = 1; i < 5; ++i)
        idle.Request(commands[i]);
    ConsoleCapture console;
    // The queue holds read a, close a, read a, read b, and this wait handles the first three. The
    // first read uses the cached handle, the close drops it, and the next read cannot open the
    // unlinked file. Reordering reads around the close would change these results.
    idle.WaitForCompletion(commands[3]);
    EXPECT_EQ(commands[1].status.load(), AsyncReadCommand::kReadDone) << "read before the close";
    EXPECT_EQ(commands[2].status.load(), AsyncReadCommand::kReadDone);
    EXPECT_EQ(commands[3].status.load(), AsyncReadCommand::kReadFailed) << "read after the close";
    EXPECT_EQ(commands[4].status.load(), AsyncReadCommand::kReadPending);
    // Queued behind what is left: waiting on it reads both, in order.
    std::memset(bytes[0], 0, 4);
    // The finished command 0 is reused for b. Its buffer was cleared just before, so "bbbb" in it
    // can come only from this second read.
    commands[0].fileName = b.c_str();
    idle.Request(commands[0]);
    idle.WaitForCompletion(commands[0]);
    EXPECT_EQ(commands[4].status.load(), AsyncReadCommand::kReadDone);
    EXPECT_EQ(commands[0].status.load(), AsyncReadCommand::kReadDone);
    EXPECT_EQ(std::string(bytes[1], 4), "aaaa");
    EXPECT_EQ(std::string(bytes[3], 4), "bbbb");
    EXPECT_EQ(std::string(bytes[0], 4), "bbbb");
    // The queue is empty again: a new command is the only one taken.
    commands[1].fileName = b.c_str();
    idle.Request(commands[1]);
    idle.WaitForCompletion(commands[1]);
    EXPECT_EQ(commands[1].status.load(), AsyncReadCommand::kReadDone);
}

TEST_F(AsyncReads, ACommandStaysPendingWhileTheThreadReadsItAndInterruptedWaitsGoOn)
{
    GatedHandler gated;
    // The handler lives on this stack frame, so it must be unmounted before the test returns. If
    // another handler took the path, entered would not be signalled and the test would hang below.
    GetFileSystem().MountHandler(&gated);
    WriteTextFile(Temp("gated"), "0123456789");
    const std::string path = Temp("gated");
    char buffer[4] = {};
    AsyncReadCommand command;
    command.fileName = path.c_str();
    command.buffer = buffer;
    command.size = 4;
    command.offset = 6;
    m_Manager->Request(command);
    // Past this point the thread holds the command, so a waiter cannot take it from the queue and
    // handle it itself; it has to block.
    gated.entered.WaitForSignal();
    EXPECT_EQ(command.status.load(), AsyncReadCommand::kReadPending);

    struct sigaction action
    {
    };
    action.sa_handler = &CountInterruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: the wait sees EINTR
    struct sigaction previous
    {
    };
    // The default action of SIGUSR2 ends the process. The handler must therefore be in place
    // before the first pthread_kill, and the previous one is put back after the waiter thread has
    // ended.
    sigaction(SIGUSR2, &action, &previous);
    struct Waiter
    {
        AsyncReadManager* manager;
        AsyncReadCommand* command;
        std::atomic<bool> waiting{false};
        // Stays -1 until WaitForCompletion returns, then holds the status seen. A value other than
        // -1 during the signal rounds means that an interruption ended the wait early.
        std::atomic<int> seen{-1};
        pthread_t handle{};
    } waiter{m_Manager, &command};
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            Waiter* w = static_cast<Waiter*>(data);
            w->handle = pthread_self();
            // Stored after handle, so once the test sees true it can pass a valid thread id to
            // pthread_kill.
            w->waiting.store(true);
            w->manager->WaitForCompletion(*w->command);
            w->seen.store(w->command->status);
            return nullptr;
        },
        &waiter);
    while (!waiter.waiting.load())
        sched_yield();
    // waiting is set just before the call, so the first signal may arrive before the thread
    // blocks. Repeating the round makes it likely that a signal hits the wait itself.
    for (int round = 0; round < 3; ++round)
    {
        // Read before the signal is sent. Read afterwards, it might already include this round's
        // interruption, and the loop below would not end.
        const int before = g_Interruptions.load();
        pthread_kill(waiter.handle, SIGUSR2);
        while (g_Interruptions.load() == before)
            sched_yield();
        EXPECT_EQ(waiter.seen.load(), -1);
    }
    gated.gate.Signal();
    thread.WaitForExit();
    sigaction(SIGUSR2, &previous, nullptr);
    EXPECT_EQ(waiter.seen.load(), AsyncReadCommand::kReadDone);
    EXPECT_EQ(std::string(buffer, 4), "6789");

    // Close the gated file before its handler goes.
    m_Manager->CloseCachedFile(path.c_str());
    GetFileSystem().UnmountHandler(&gated);
}

TEST_F(AsyncReads, OffsetsPastFourGibibytesReadTheRightBytes)
{
    const std::string path = Temp("large");
    // This is 4294967396, and its low 32 bits are 100. The sparse file holds zeros at offset 100,
    // so a cut offset would return zeros in place of the marker.
    const uint64_t far = (uint64_t(1) << 32) + 100;
    const int descriptor = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(descriptor, 0);
    // Sparse: only the marker's page takes room.
    const bool made =
        ::ftruncate(descriptor, off_t(far + 4096)) == 0 && ::pwrite(descriptor, "FAR!", 4, off_t(far)) == 4;
    ::close(descriptor);
    // Tested after the close, because the skip returns from the test and would leave the
    // descriptor open.
    if (!made)
        GTEST_SKIP() << "no room for a sparse 4 GiB file here";
    std::string bytes;
    EXPECT_EQ(Read(path, far, 4, &bytes), AsyncReadCommand::kReadDone);
    EXPECT_EQ(bytes, "FAR!");
    // What a cut 32-bit offset would have read.
    EXPECT_EQ(Read(path, 100, 4, &bytes), AsyncReadCommand::kReadDone);
    EXPECT_EQ(bytes, std::string(4, '\0'));
}

TEST_F(AsyncReads, ReadsGoThroughTheFileSystemsAndServeManyThreads)
{
    GetFileSystem().MountMemoryFileSystem();
    const std::string contents = Pattern(64 * 1024);
    {
        FileAccessor writer;
        uint64_t written = 0;
        ASSERT_TRUE(writer.Open("mem:/bundle/data", kFileWrite));
        ASSERT_TRUE(writer.Write(contents.size(), contents.data(), &written));
        // Closed before the readers start, since a memory file open for writing cannot be read.
        ASSERT_TRUE(writer.Close());
    }
    WriteTextFile(Temp("local"), contents);

    struct Reader
    {
        AsyncReadManager* manager;
        std::string path;
        std::string contents;
        std::atomic<int> wrong{0};
    };
    // Two threads read the memory file and two the local one, all through one manager. The
    // upper-case path must reach the same memory file, so names there are matched without regard
    // to case.
    Reader readers[4] = {{m_Manager, "mem:/bundle/data", contents, {}},
                         {m_Manager, Temp("local"), contents, {}},
                         {m_Manager, "mem:/BUNDLE/data", contents, {}},
                         {m_Manager, Temp("local"), contents, {}}};
    Thread threads[4];
    for (int i = 0; i < 4; ++i)
    {
        threads[i].Run(
            [](void* data) -> void*
            {
                Reader* r = static_cast<Reader*>(data);
                // Sixteen commands queued at once, then polled or waited.
                AsyncReadCommand commands[16];
                std::vector<std::string> buffers(16, std::string(4096, '\0'));
                for (int k = 0; k < 16; ++k)
                {
                    commands[k].fileName = r->path.c_str();
                    commands[k].buffer = buffers[k].data();
                    commands[k].size = 4096;
                    // Offsets run backwards: k = 0 reads the last block at 61440 and k = 15 reads
                    // offset 0. Bytes delivered to the wrong command would not match.
                    commands[k].offset = uint64_t(15 - k) * 4096;
                    r->manager->Request(commands[k]);
                }
                for (int k = 0; k < 16; ++k)
                {
                    // Even commands are waited for and odd ones polled, so completion has to reach
                    // a blocked waiter and also show in the status alone.
                    if (k % 2 == 0)
                        r->manager->WaitForCompletion(commands[k]);
                    else
                        while (commands[k].status == AsyncReadCommand::kReadPending)
                            sched_yield();
                    if (commands[k].status != AsyncReadCommand::kReadDone ||
                        buffers[k] != r->contents.substr(size_t(15 - k) * 4096, 4096))
                        r->wrong.fetch_add(1);
                }
                return nullptr;
            },
            &readers[i]);
    }
    for (Thread& thread : threads)
        thread.WaitForExit();
    for (const Reader& reader : readers)
        EXPECT_EQ(reader.wrong.load(), 0) << reader.path;
}

// Nobody waits: the thread alone must notice each request, whether it
// still watches the queue after the previous one or has gone to sleep. A
// lost wake-up hangs here.
TEST_F(AsyncReads, PolledRequestsOneAfterAnotherAreAllRead)
{
    const std::string contents = Pattern(64 * 256, 3);
    WriteTextFile(Temp("polled"), contents);
    const std::string path = Temp("polled");
    char buffer[64];
    // One command and one buffer serve all the rounds. That works because a round ends with the
    // command no longer pending.
    AsyncReadCommand command;
    int wrong = 0;
    for (int round = 0; round < 500; ++round)
    {
        // 37 and 256 share no factor, so 256 rounds in a row visit each block once, out of file
        // order: 0, 37, 74, and in round 7, 259 mod 256 = 3.
        const uint64_t block = uint64_t(round * 37 % 256);
        command.fileName = path.c_str();
        command.buffer = buffer;
        command.size = sizeof(buffer);
        command.offset = block * sizeof(buffer);
        m_Manager->Request(command);
        // The acquire load makes the bytes stored before the final status visible here, so the
        // buffer may be compared once the loop ends.
        while (command.status.load(std::memory_order_acquire) == AsyncReadCommand::kReadPending)
            sched_yield();
        if (command.status.load() != AsyncReadCommand::kReadDone ||
            std::string(buffer, sizeof(buffer)) != contents.substr(size_t(block) * sizeof(buffer), sizeof(buffer)))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(AsyncReads, ReadsGoToTheInstalledManagerThenTheInstanceThenAnImmediateOne)
{
    EXPECT_EQ(&GetAsyncReadManager(), m_Manager);
    AsyncReadManager installed;
    SetAsyncReadManager(&installed);
    EXPECT_EQ(&GetAsyncReadManager(), &installed);
    // Null uninstalls it. This must happen while the local object is alive, or later callers would
    // be handed a dead manager.
    SetAsyncReadManager(nullptr);
    AsyncReadManager::Destroy();
    EXPECT_EQ(AsyncReadManager::GetInstance(), nullptr);

    // Without an instance reads complete inside Request.
    WriteTextFile(Temp("data"), "xyz");
    AsyncReadManager& immediate = GetAsyncReadManager();
    EXPECT_NE(&immediate, m_Manager);
    const std::string path = Temp("data");
    char buffer[3];
    AsyncReadCommand command;
    command.fileName = path.c_str();
    command.buffer = buffer;
    command.size = 3;
    immediate.Request(command);
    // Checked without a wait, so the read must have finished by the time Request returned.
    EXPECT_EQ(command.status.load(), AsyncReadCommand::kReadDone);
    EXPECT_EQ(std::string(buffer, 3), "xyz");
    // Closed by hand, as this manager is not the instance that TearDown destroys.
    immediate.CloseCachedFile(path.c_str());
    // Gives TearDown an instance to destroy and replaces the stale pointer in the fixture.
    AsyncReadManager::Create();
    m_Manager = AsyncReadManager::GetInstance();
}
