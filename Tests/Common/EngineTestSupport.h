#pragma once
// Helpers for tests of the engine's process-wide state: console capture, the message log and
// isolation in a child process.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

// Collects everything written to the console while it exists; nothing
// reaches standard output meanwhile. Engine threads print at any time (a
// worker announcing itself as it starts): the capture ends only once no
// thread is inside its handler.
class ConsoleCapture
{
public:
    struct Entry
    {
        int type;
        std::string text;
    };

    ConsoleCapture()
    {
        {
            std::lock_guard<std::mutex> lock(CurrentMutex());
            Current() = this;
        }
        SetConsoleHandler(&Handler);
    }
    ~ConsoleCapture()
    {
        SetConsoleHandler(nullptr);
        std::lock_guard<std::mutex> lock(CurrentMutex());
        Current() = nullptr;
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<Entry> Entries() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Entries;
    }

    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::string all;
        for (const Entry& entry : m_Entries)
            all += entry.text;
        return all;
    }

    size_t CountOf(const std::string& needle) const
    {
        const std::string all = Text();
        size_t count = 0;
        for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1))
            ++count;
        return count;
    }

    // The value a handler returns: 1 also prints to standard output.
    void SetHandlerResult(int result) { m_Result = result; }

private:
    static ConsoleCapture*& Current()
    {
        static ConsoleCapture* current = nullptr;
        return current;
    }
    // Held while a handler uses the current capture and while one is set or
    // taken away.
    static std::mutex& CurrentMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    static int Handler(int type, const char* format, va_list arguments)
    {
        std::lock_guard<std::mutex> current(CurrentMutex());
        ConsoleCapture* self = Current();
        if (self == nullptr)
            return 1;
        va_list copy;
        va_copy(copy, arguments);
        const int length = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        std::string text(length > 0 ? size_t(length) : 0, '\0');
        if (length > 0)
            std::vsnprintf(text.data(), text.size() + 1, format, arguments);
        std::lock_guard<std::mutex> lock(self->m_Mutex);
        self->m_Entries.push_back(Entry{type, text});
        return self->m_Result;
    }

    mutable std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
    int m_Result = 0;
};

// Every message logged while it lives, one per line, taken through the
// log preprocessor (before the console sees it). Engine threads log at any
// time, so the text is guarded.
struct MessageLog
{
    static std::string Text()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Storage();
    }
    static void Capture(const char* message, std::string&, std::string&, int, std::string&, int&, int, const Object*)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Storage() += message;
        Storage() += "\n";
    }
    MessageLog()
    {
        {
            std::lock_guard<std::mutex> lock(Mutex());
            Storage().clear();
        }
        SetLogPreprocessor(&Capture);
    }
    ~MessageLog() { SetLogPreprocessor(nullptr); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    static std::string& Storage()
    {
        static std::string text;
        return text;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
};

// Runs body in a fresh copy of the test program, so that set-up and
// tear-down of process-wide state leave the other tests alone. The child
// prints its failures to standard error (which the parent shows) and exits
// with 1 when there were any.
inline void ExitChildProcess()
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i)
    {
        const ::testing::TestPartResult& part = result->GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                         part.message());
    }
    std::fflush(nullptr);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

template <class Body> void RunInChildProcess(Body body)
{
    EXPECT_EXIT(
        {
            body();
            ExitChildProcess();
        },
        ::testing::ExitedWithCode(0), "");
}
