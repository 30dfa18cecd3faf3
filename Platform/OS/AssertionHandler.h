#pragma once
// The platform's assertion handler: programming errors of the shell (a
// start step run twice, a retired override point) are reported here with
// the method, the object, the source file and line. The default handler
// prints the failure to standard error and throws AssertionFailure, so a
// test catches it and a program that does not ends at once.
#include <stdexcept>
#include <string>

struct AssertionFailureRecord
{
    std::string method;
    const void* object = nullptr;
    std::string file;
    int line = 0;
    std::string message;
};

class AssertionFailure : public std::logic_error
{
public:
    explicit AssertionFailure(const AssertionFailureRecord& record) : std::logic_error(record.message), m_Record(record)
    {
    }
    const AssertionFailureRecord& GetRecord() const { return m_Record; }

private:
    AssertionFailureRecord m_Record;
};

using AssertionHandlerFunction = void (*)(const AssertionFailureRecord& record);
// Null restores the default handler.
void SetCurrentAssertionHandler(AssertionHandlerFunction handler);
// A null file becomes "<Unknown File>".
void HandleAssertionFailure(const char* method, const void* object, const char* file, int line,
                            const std::string& message);
