#pragma once
// FileUtil: the services' guarded file access. Every operation normalises its
// path and turns the platform's file failures into a FileResult and one
// error line; no file failure reaches the caller. EncodingUtil measures a
// text before it is written.
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <type_traits>
#include <utility>

namespace Dravik
{

enum class FileResult : int32_t
{
    Ok = 0,
    FileNotFound = 1,
    DirectoryNotFound = 2,
    StorageFull = 3,
    AccessDenied = 4,
    Failed = 5,
};

// The guarded work of one call: a reference to a callable on the caller's
// stack (so script references it captures stay visible to the collector).
class FileOperation
{
public:
    FileOperation() = default;
    FileOperation(std::nullptr_t) {}
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FileOperation>) FileOperation(F& callable)
        : m_Callable(&callable), m_Invoke([](void* c) { (*static_cast<F*>(c))(); })
    {
    }
    explicit operator bool() const { return m_Invoke != nullptr; }
    void operator()() const { m_Invoke(m_Callable); }

private:
    void* m_Callable = nullptr;
    void (*m_Invoke)(void*) = nullptr;
};

class FileUtil final : public System::Object
{
    ZELKOR_CLASS(FileUtil, System::Object)

    static bool FileExists(System::String* path);
    static bool DirectoryExists(System::String* path);
    static FileResult WriteFile(System::String* path, System::String* text);
    static FileResult WriteBytes(System::String* path, System::Array<uint8_t>* bytes);
    // A failed read hands back the empty text (null bytes), never an earlier
    // read's; lastText and lastBytes keep the last successful read.
    static FileResult ReadFile(System::String* path, System::String*& text);
    static FileResult ReadBytes(System::String* path, System::Array<uint8_t>*& bytes);
    // Destination first.
    static FileResult CopyFile(System::String* destination, System::String* source);
    // Renames source over destination in one step (the destination's folder
    // is made when missing): a reader sees the old file or the new one,
    // never a part of either.
    static FileResult MoveFile(System::String* destination, System::String* source);
    static FileResult DeleteFile(System::String* path);
    static FileResult DeleteDirectory(System::String* path);
    // Reserves the bytes in the persistent-data folder, so a sparse length
    // does not count as room.
    static bool HasFreeSpace(int64_t byteCount);
    static FileResult Run(System::String* path, bool ensureDirectory, FileOperation operation);
    static FileResult EnsureDirectory(System::String* path);

    static System::String* FileResultName(FileResult result);
    // Found in every failure text of a device without free space.
    static System::String* StorageFullMarker();
    static System::String* ProbeFileName();

    static System::String* logTag;
    static System::String* lastText;
    static System::Array<uint8_t>* lastBytes;

    static void ResetForTests();
};

class EncodingUtil final : public System::Object
{
    ZELKOR_CLASS(EncodingUtil, System::Object)

    // False for null (count unchanged); lone surrogates count as the three
    // bytes of the replacement character, as the encoder writes them.
    static bool TryGetUtf8ByteCount(System::String* text, int32_t& count);
    static bool TryGetUtf8ByteCountAlt(System::String* text, int32_t& count);
    // The UTF-8 encoding of text (no byte-order mark; lone surrogates as the
    // replacement character). False for null, bytes unchanged.
    static bool TryGetUtf8Bytes(System::String* text, System::Array<uint8_t>*& bytes);
};

} // namespace Dravik

ZELKOR_ENUM(Dravik::FileResult);
