#include "Game/Services/Core/FileUtil.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/PathUtil.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

ZELKOR_REGISTER_ENUM(Dravik::FileResult, "Dravik", "FileResult", "Game")
{
    b.Value("Ok", Dravik::FileResult::Ok);
    b.Value("FileNotFound", Dravik::FileResult::FileNotFound);
    b.Value("DirectoryNotFound", Dravik::FileResult::DirectoryNotFound);
    b.Value("StorageFull", Dravik::FileResult::StorageFull);
    b.Value("AccessDenied", Dravik::FileResult::AccessDenied);
    b.Value("Failed", Dravik::FileResult::Failed);
}

ZELKOR_REGISTER_CLASS(Dravik::FileUtil, "Dravik", "FileUtil", "Game")
{
    b.Sealed();
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_STATIC_FIELD(lastText, Private);
    ZELKOR_STATIC_FIELD(lastBytes, Private);
    ZELKOR_METHOD(FileExists);
    ZELKOR_METHOD(DirectoryExists);
    ZELKOR_METHOD(WriteFile);
    ZELKOR_METHOD(WriteBytes);
    ZELKOR_METHOD(CopyFile);
    ZELKOR_METHOD(MoveFile);
    ZELKOR_METHOD(DeleteFile);
    ZELKOR_METHOD(DeleteDirectory);
    ZELKOR_METHOD(HasFreeSpace);
}

ZELKOR_REGISTER_CLASS(Dravik::EncodingUtil, "Dravik", "EncodingUtil", "Game")
{
    b.Sealed();
}

namespace Dravik
{

System::String* FileUtil::logTag = ZSTR("FileUtil");
System::String* FileUtil::lastText;
System::Array<uint8_t>* FileUtil::lastBytes;

namespace
{

// A platform file failure of one kind, with its full text.
enum class FailureKind
{
    FileNotFound,
    DirectoryNotFound,
    InputOutput,
    AccessDenied,
};

struct FileFailure
{
    FailureKind kind;
    std::string text;
};

constexpr const char* kStorageFullMarker = "No space left on device";

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

[[noreturn]] void Fail(int error, const std::string& path)
{
    // Out of space is reported with the marker whatever the errno spelling.
    const std::string reason = error == ENOSPC || error == EDQUOT ? kStorageFullMarker : std::strerror(error);
    switch (error)
    {
    case ENOENT:
    {
        const std::string parent = std::filesystem::path(path).parent_path().string();
        if (parent.empty() || IsDirectory(parent))
            throw FileFailure{FailureKind::FileNotFound, "FileNotFoundException: Could not find file '" + path + "'"};
        throw FileFailure{FailureKind::DirectoryNotFound,
                          "DirectoryNotFoundException: Could not find a part of the path '" + path + "'"};
    }
    case EACCES:
    case EPERM:
    case EROFS:
        throw FileFailure{FailureKind::AccessDenied,
                          "UnauthorizedAccessException: Access to the path '" + path + "' is denied (" + reason + ")"};
    default:
        throw FileFailure{FailureKind::InputOutput, "IOException: " + reason + " : '" + path + "'"};
    }
}

FileResult InputOutputResult(const std::string& text)
{
    return text.find(kStorageFullMarker) != std::string::npos ? FileResult::StorageFull : FileResult::Failed;
}

void LogFailure(const std::string& text)
{
    // The text carries a path, which may hold braces: never use it as the format.
    DravikLog::LogError(FileUtil::logTag, ZSTR("{0}"), System::String::New(text));
}

// Closes on every path out; EINTR-safe writes (the collector stops threads with signals).
class FileHandle
{
public:
    FileHandle(const std::string& path, int flags) : m_Path(path)
    {
        do
            m_Fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
        while (m_Fd < 0 && errno == EINTR);
        if (m_Fd < 0)
            Fail(errno, path);
    }
    ~FileHandle()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int Fd() const { return m_Fd; }
    // The file's length now, 0 when it cannot be told.
    off_t Size() const
    {
        struct stat info
        {
        };
        return ::fstat(m_Fd, &info) == 0 ? info.st_size : 0;
    }

    void Write(const uint8_t* data, size_t length)
    {
        while (length > 0)
        {
            const ssize_t written = ::write(m_Fd, data, length);
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                Fail(errno, m_Path);
            }
            data += written;
            length -= static_cast<size_t>(written);
        }
    }

    std::string ReadAll()
    {
        std::string content;
        struct stat info
        {
        };
        if (::fstat(m_Fd, &info) == 0 && S_ISDIR(info.st_mode))
            Fail(EISDIR, m_Path);
        if (info.st_size > 0)
            content.reserve(static_cast<size_t>(info.st_size));
        char buffer[65536];
        for (;;)
        {
            const ssize_t got = ::read(m_Fd, buffer, sizeof(buffer));
            if (got < 0)
            {
                if (errno == EINTR)
                    continue;
                Fail(errno, m_Path);
            }
            if (got == 0)
                break;
            content.append(buffer, static_cast<size_t>(got));
        }
        return content;
    }

    // A close can be the first to report a full device.
    void Close()
    {
        const int fd = m_Fd;
        m_Fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
            Fail(errno, m_Path);
    }

private:
    std::string m_Path;
    int m_Fd = -1;
};

std::string Utf8Path(System::String* path)
{
    return PathUtil::NormalizePath(path)->ToUtf8();
}

void WriteAll(const std::string& path, const uint8_t* data, size_t length, size_t chunk)
{
    FileHandle file(path, O_WRONLY | O_CREAT | O_TRUNC);
    for (size_t done = 0; done < length; done += chunk)
        file.Write(data + done, std::min(chunk, length - done));
    file.Close();
}

std::string ReadWhole(const std::string& path)
{
    FileHandle file(path, O_RDONLY);
    return file.ReadAll();
}

} // namespace

System::String* FileUtil::FileResultName(FileResult result)
{
    switch (result)
    {
    case FileResult::Ok:
        return ZSTR("Ok");
    case FileResult::FileNotFound:
        return ZSTR("FileNotFound");
    case FileResult::DirectoryNotFound:
        return ZSTR("DirectoryNotFound");
    case FileResult::StorageFull:
        return ZSTR("StorageFull");
    case FileResult::AccessDenied:
        return ZSTR("AccessDenied");
    case FileResult::Failed:
        return ZSTR("Failed");
    }
    return System::String::New(std::to_string(static_cast<int32_t>(result)));
}

System::String* FileUtil::StorageFullMarker()
{
    return ZSTR("No space left on device");
}

System::String* FileUtil::ProbeFileName()
{
    return ZSTR("freespace.probe");
}

bool FileUtil::FileExists(System::String* path)
{
    struct stat info;
    const std::string p = Utf8Path(path);
    return ::stat(p.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FileUtil::DirectoryExists(System::String* path)
{
    return IsDirectory(Utf8Path(path));
}

FileResult FileUtil::EnsureDirectory(System::String* path)
{
    System::String* directory = System::IO::Path::GetDirectoryName(path);
    if (!directory || directory->get_Length() == 0)
        return FileResult::Ok;
    const std::string folder = directory->ToUtf8();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error)
        return FileResult::Ok;
    const int code = error.value();
    if (code == EACCES || code == EPERM || code == EROFS)
        return FileResult::AccessDenied;
    // Every other failure to make the folder (a file in the way, a full
    // device) is an input/output failure.
    const std::string reason = code == ENOSPC || code == EDQUOT ? kStorageFullMarker : std::strerror(code);
    const std::string text = "IOException: " + reason + " : '" + folder + "'";
    LogFailure(text);
    return InputOutputResult(text);
}

FileResult FileUtil::Run(System::String* path, bool ensureDirectory, FileOperation operation)
{
    try
    {
        if (ensureDirectory)
        {
            const FileResult made = EnsureDirectory(path);
            if (made != FileResult::Ok)
                return made;
        }
        if (!operation)
            zelkor::Raise<System::NullReferenceException>();
        operation();
        return FileResult::Ok;
    }
    catch (const FileFailure& failure)
    {
        LogFailure(failure.text);
        switch (failure.kind)
        {
        case FailureKind::FileNotFound:
            return FileResult::FileNotFound;
        case FailureKind::DirectoryNotFound:
            return FileResult::DirectoryNotFound;
        case FailureKind::InputOutput:
            return InputOutputResult(failure.text);
        case FailureKind::AccessDenied:
            return FileResult::AccessDenied;
        }
        return FileResult::Failed;
    }
    catch (const zelkor::ScriptException& e)
    {
        System::Exception* exception = e.Exception();
        LogFailure(exception ? exception->ToString()->ToUtf8() : std::string("Exception"));
        return FileResult::Failed;
    }
    catch (const std::exception& e)
    {
        LogFailure(e.what());
        return FileResult::Failed;
    }
}

FileResult FileUtil::WriteFile(System::String* path, System::String* text)
{
    System::String* normalized = PathUtil::NormalizePath(path);
    auto work = [&]
    {
        const std::string utf8 = text ? text->ToUtf8() : std::string();
        WriteAll(normalized->ToUtf8(), reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), utf8.size() + 1);
    };
    return Run(normalized, true, work);
}

FileResult FileUtil::WriteBytes(System::String* path, System::Array<uint8_t>* bytes)
{
    System::String* normalized = PathUtil::NormalizePath(path);
    auto work = [&]
    {
        const std::string file = normalized->ToUtf8();
        if (!bytes)
        {
            // The file is created before the null bytes fail the write.
            FileHandle(file, O_WRONLY | O_CREAT | O_TRUNC).Close();
            zelkor::Raise<System::ArgumentNullException>("Value cannot be null. (Parameter 'bytes')");
        }
        WriteAll(file, bytes->Data(), static_cast<size_t>(bytes->get_Length()), 8192);
    };
    return Run(normalized, true, work);
}

FileResult FileUtil::ReadFile(System::String* path, System::String*& text)
{
    System::String* normalized = PathUtil::NormalizePath(path);
    auto work = [&]
    {
        std::string content = ReadWhole(normalized->ToUtf8());
        // A byte-order mark is not part of the text.
        if (content.size() >= 3 && content.compare(0, 3, "\xEF\xBB\xBF") == 0)
            content.erase(0, 3);
        lastText = System::String::New(std::string_view(content));
    };
    const FileResult result = Run(normalized, false, work);
    text = result == FileResult::Ok ? lastText : System::String::Empty();
    return result;
}

FileResult FileUtil::ReadBytes(System::String* path, System::Array<uint8_t>*& bytes)
{
    System::String* normalized = PathUtil::NormalizePath(path);
    auto work = [&]
    {
        const auto tooLong = [&] {
            return FileFailure{FailureKind::InputOutput, "IOException: file too long : '" + normalized->ToUtf8() + "'"};
        };
        FileHandle file(normalized->ToUtf8(), O_RDONLY);
        // Refused before it is read: a huge file would be held whole first.
        if (file.Size() > static_cast<off_t>(INT32_MAX))
            throw tooLong();
        const std::string content = file.ReadAll();
        if (content.size() > static_cast<size_t>(INT32_MAX))
            throw tooLong();
        auto* read = System::Array<uint8_t>::New(static_cast<int32_t>(content.size()));
        if (!content.empty())
            std::memcpy(read->Data(), content.data(), content.size());
        lastBytes = read;
    };
    const FileResult result = Run(normalized, false, work);
    bytes = result == FileResult::Ok ? lastBytes : nullptr;
    return result;
}

FileResult FileUtil::CopyFile(System::String* destination, System::String* source)
{
    System::String* target = PathUtil::NormalizePath(destination);
    System::String* from = PathUtil::NormalizePath(source);
    auto work = [&]
    {
        const std::string fromPath = from->ToUtf8();
        const std::string targetPath = target->ToUtf8();
        FileHandle in(fromPath, O_RDONLY);
        const std::string content = in.ReadAll();
        WriteAll(targetPath, reinterpret_cast<const uint8_t*>(content.data()), content.size(), 65536);
        // Normal attributes: readable and writable by the owner again.
        ::chmod(targetPath.c_str(), 0644);
    };
    return Run(target, true, work);
}

FileResult FileUtil::MoveFile(System::String* destination, System::String* source)
{
    System::String* target = PathUtil::NormalizePath(destination);
    System::String* from = PathUtil::NormalizePath(source);
    auto work = [&]
    {
        const std::string fromPath = from->ToUtf8();
        const std::string targetPath = target->ToUtf8();
        if (IsDirectory(fromPath))
            Fail(EISDIR, fromPath);
        if (::rename(fromPath.c_str(), targetPath.c_str()) != 0)
        {
            const int error = errno;
            // A missing source is reported as such, not as the destination's failure.
            Fail(error, error == ENOENT && ::access(fromPath.c_str(), F_OK) != 0 ? fromPath : targetPath);
        }
    };
    return Run(target, true, work);
}

FileResult FileUtil::DeleteFile(System::String* path)
{
    System::String* normalized = PathUtil::NormalizePath(path);
    auto work = [&]
    {
        const std::string file = normalized->ToUtf8();
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
            Fail(errno, file);
    };
    return Run(normalized, false, work);
}

FileResult FileUtil::DeleteDirectory(System::String* path)
{
    System::String* normalized = PathUtil::NormalizePath(path);
    auto work = [&]
    {
        const std::string folder = normalized->ToUtf8();
        if (!IsDirectory(folder))
            return;
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        if (error)
            Fail(error.value(), folder);
    };
    return Run(normalized, false, work);
}

bool FileUtil::HasFreeSpace(int64_t byteCount)
{
    System::String* probe = PathUtil::NormalizePath(
        System::IO::Path::Combine(OrvexEngine::Application::get_persistentDataPath(), ProbeFileName()));
    const std::string probePath = probe->ToUtf8();
    auto work = [&]
    {
        if (byteCount < 0)
            zelkor::Raise<System::ArgumentOutOfRangeException>("Non-negative number required.");
        FileHandle file(probePath, O_WRONLY | O_CREAT | O_TRUNC);
        // Reserved blocks, not a sparse length: a hole proves nothing about room.
        if (byteCount > 0)
        {
            const int error = ::posix_fallocate(file.Fd(), 0, static_cast<off_t>(byteCount));
            if (error != 0)
                Fail(error, probePath);
        }
        file.Close();
    };
    const FileResult result = Run(probe, true, work);
    if (result != FileResult::Ok)
    {
        DravikLog::LogError(logTag, ZSTR("Free-space probe failed: {0}"), FileResultName(result));
        ::unlink(probePath.c_str());
        return false;
    }
    struct stat info;
    if (::stat(probePath.c_str(), &info) != 0)
    {
        DravikLog::LogError(logTag, ZSTR("Free-space probe file is missing"));
        return false;
    }
    ::unlink(probePath.c_str());
    return static_cast<int64_t>(info.st_size) >= byteCount;
}

void FileUtil::ResetForTests()
{
    lastText = nullptr;
    lastBytes = nullptr;
}

namespace
{

bool CountUtf8(System::String* text, int32_t& count)
{
    if (!text)
        return false;
    const std::u16string_view units = text->View();
    int64_t bytes = 0;
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t unit = units[i];
        if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                 units[i + 1] <= 0xDFFF)
        {
            bytes += 4;
            ++i;
        }
        else
            bytes += 3;
    }
    if (bytes > INT32_MAX)
    {
        count = 0;
        return false;
    }
    count = static_cast<int32_t>(bytes);
    return true;
}

} // namespace

bool EncodingUtil::TryGetUtf8ByteCount(System::String* text, int32_t& count)
{
    return CountUtf8(text, count);
}

bool EncodingUtil::TryGetUtf8ByteCountAlt(System::String* text, int32_t& count)
{
    return CountUtf8(text, count);
}

bool EncodingUtil::TryGetUtf8Bytes(System::String* text, System::Array<uint8_t>*& bytes)
{
    int32_t count = 0;
    if (!CountUtf8(text, count))
        return false;
    // Encoded here: a lone surrogate becomes the replacement character, so
    // the bytes are always valid UTF-8 and match TryGetUtf8ByteCount.
    auto* out = System::Array<uint8_t>::New(count);
    uint8_t* at = out->Data();
    const std::u16string_view units = text->View();
    for (size_t i = 0; i < units.size(); ++i)
    {
        uint32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x80)
            *at++ = static_cast<uint8_t>(code);
        else if (code < 0x800)
        {
            *at++ = static_cast<uint8_t>(0xC0 | (code >> 6));
            *at++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            *at++ = static_cast<uint8_t>(0xE0 | (code >> 12));
            *at++ = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
            *at++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
        }
        else
        {
            *at++ = static_cast<uint8_t>(0xF0 | (code >> 18));
            *at++ = static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F));
            *at++ = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
            *at++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
        }
    }
    bytes = out;
    return true;
}

} // namespace Dravik
