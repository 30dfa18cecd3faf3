#pragma once
// Shared pieces of the transfer tests: plain structures with routines,
// writing and reading them through memory, and byte literals.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <unistd.h>

using Bytes = dynamic_array<uint8_t>;

inline Bytes MakeBytes(std::initializer_list<int> values)
{
    Bytes bytes;
    for (int value : values)
        bytes.push_back(uint8_t(value));
    return bytes;
}

inline std::string HexOf(const Bytes& bytes)
{
    std::string text;
    char digits[4];
    for (uint8_t byte : bytes)
    {
        std::snprintf(digits, sizeof(digits), "%02x ", byte);
        text += digits;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

// A reference as the transfer kinds see it, until the engine's own exists.
struct TestReference
{
    int instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferObjectReference(instanceID);
    }
};

// Runs a routine (a callable taking the transfer) with the stream writer.
template <class Routine> Bytes WriteWith(Routine routine, uint32_t options = 0)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(options);
    transfer.GetCachedWriter().InitWrite(sink);
    routine(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template <class T> Bytes WriteObject(T& object, uint32_t options = 0)
{
    return WriteWith([&](StreamWriteTransfer& transfer) { object.Transfer(transfer); }, options);
}

// Reads [position, position + length) (default: all) with a stream reader;
// the end position, or size_t(-1) when the read failed.
template <class Reader, class Routine>
size_t ReadWith(Bytes& bytes, Routine routine, uint32_t options = 0, size_t position = 0, size_t length = size_t(-1))
{
    MemoryCacheReader source(bytes);
    Reader transfer(options, kMemDefault);
    transfer.GetCachedReader().InitRead(source, position, length == size_t(-1) ? bytes.size() - position : length);
    routine(transfer);
    const size_t end = transfer.GetCachedReader().EndRead();
    return transfer.DidReadFail() ? size_t(-1) : end;
}

template <class T, class Reader = StreamReadTransfer> size_t ReadObject(T& object, Bytes& bytes, uint32_t options = 0)
{
    return ReadWith<Reader>(
        bytes, [&](Reader& transfer) { object.Transfer(transfer); }, options);
}

template <class T> void GenerateTree(T& object, TypeTree& tree, uint32_t options = 0)
{
    TypeTreeTransfer transfer(tree, options, &object, sizeof(object));
    transfer.Transfer(object, "Base");
}

// The process's file system for the life of the object.
struct ScopedFileSystem
{
    ScopedFileSystem() { CreateFileSystem(); }
    ~ScopedFileSystem() { DestroyFileSystem(); }
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;
};

// A file under /tmp removed with the object.
class TemporaryFile
{
public:
    explicit TemporaryFile(const Bytes& contents)
    {
        char pattern[] = "/tmp/orvex-serialization-XXXXXX";
        const int descriptor = ::mkstemp(pattern);
        m_Path = pattern;
        if (descriptor >= 0)
        {
            if (!contents.empty() && ::write(descriptor, contents.data(), contents.size()) != ssize_t(contents.size()))
                m_Path.clear();
            ::close(descriptor);
        }
    }
    ~TemporaryFile()
    {
        if (!m_Path.empty())
            ::unlink(m_Path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// Bytes 0, 1, 2, ... (mod 251, so block edges never repeat a pattern).
inline Bytes PatternBytes(size_t count)
{
    Bytes bytes;
    for (size_t i = 0; i < count; ++i)
        bytes.push_back(uint8_t(i % 251));
    return bytes;
}
