#include "Platform/OS/AssertionHandler.h"

#include <cstdio>

namespace
{
AssertionHandlerFunction s_Handler = nullptr;

void DefaultHandler(const AssertionFailureRecord& record)
{
    std::fprintf(stderr, "*** Assertion failure in %s, %s:%d\n*** %s\n", record.method.c_str(), record.file.c_str(),
                 record.line, record.message.c_str());
    std::fflush(stderr);
    throw AssertionFailure(record);
}
} // namespace

void SetCurrentAssertionHandler(AssertionHandlerFunction handler)
{
    s_Handler = handler;
}

void HandleAssertionFailure(const char* method, const void* object, const char* file, int line,
                            const std::string& message)
{
    AssertionFailureRecord record;
    record.method = method != nullptr ? method : "";
    record.object = object;
    record.file = file != nullptr ? file : "<Unknown File>";
    record.line = line;
    record.message = message;
    (s_Handler != nullptr ? s_Handler : &DefaultHandler)(record);
}
