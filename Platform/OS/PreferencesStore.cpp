/*
 * Keeps typed key-value pairs in a map and moves them between memory and a checksummed binary
 * file. Getters, setters, deletions and Synchronize take the mutex and call EnsureLoadedLocked,
 * which reads the file on first use or after the data root has moved. Edits touch just the map and
 * set m_Dirty; Synchronize encodes the whole map and hands the bytes to ReplaceFileAtomically. The
 * Append helpers and Reader are two halves of one encoding and must change together.
 */
#include "Platform/OS/PreferencesStore.h"

#include "Platform/OS/DataRoot.h"
#include "Platform/OS/OSReport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// File layout, little-endian:
//   "OrvexPrf", u32 version, u32 entry count,
//   entries: u8 type, u32 key length, key bytes, then the value:
//            string: u32 length and bytes; int: i32; float: its 32 bits,
//   u32 CRC-32 of everything before it.
namespace
{
const char kMagic[8] = {'O', 'r', 'v', 'e', 'x', 'P', 'r', 'f'};

// The standard reflected CRC-32; sizes are bounded by kMaxFileSize.
uint32_t Crc32(const char* data, size_t size)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data), uInt(size)));
}

// Refuses an empty part, "." and "..", so the text of the path cannot climb out of the data root.
// A zero byte is refused because c_str() would cut the path there. For "a/b.prefs" (9 characters)
// the parts start at 0 and 2; start then becomes 10 and the loop ends.
bool IsValidRelativePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

void AppendU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

void AppendText(std::string& out, const std::string& text)
{
    AppendU32(out, uint32_t(text.size()));
    out += text;
}

// Forward cursor over bytes it does not own; the buffer must outlive it. A failed ReadText may
// already have consumed its length field, so callers stop at the first failure, as LoadFile does.
class Reader
{
public:
    Reader(const char* data, size_t size) : m_Data(data), m_Remaining(size) {}

    bool ReadU8(uint8_t& value)
    {
        if (m_Remaining < 1)
            return false;
        value = uint8_t(*m_Data++);
        --m_Remaining;
        return true;
    }
    bool ReadU32(uint32_t& value)
    {
        if (m_Remaining < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(uint8_t(m_Data[i])) << (8 * i);
        m_Data += 4;
        m_Remaining -= 4;
        return true;
    }
    bool ReadText(std::string& text)
    {
        uint32_t length;
        // ReadU32 has already taken its 4 bytes off m_Remaining, so the length is compared with
        // what really follows; a corrupt length fails here, before any allocation.
        if (!ReadU32(length) || length > m_Remaining)
            return false;
        text.assign(m_Data, length);
        m_Data += length;
        m_Remaining -= length;
        return true;
    }
    size_t Remaining() const { return m_Remaining; }

private:
    const char* m_Data;
    size_t m_Remaining;
};

bool ReadWholeFile(const std::string& path, std::string& contents, bool& missing)
{
    missing = false;
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        missing = errno == ENOENT || errno == ENOTDIR;
        return false;
    }
    struct stat st;
    // Opening a directory for reading succeeds, so the type is checked on the open descriptor. The
    // size cap comes before the resize and bounds the memory used.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= PreferencesStore::kMaxFileSize;
    if (ok)
    {
        contents.resize(size_t(st.st_size));
        size_t done = 0;
        while (ok && done < contents.size())
        {
            const ssize_t got = ::read(fd, contents.data() + done, contents.size() - done);
            // read may deliver less than asked. Zero means the file ended before the size fstat
            // gave, which counts as failure; an interrupted call is repeated.
            if (got > 0)
                done += size_t(got);
            else if (got == 0 || errno != EINTR)
                ok = false;
        }
    }
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size())
    {
        const ssize_t put = ::write(fd, data.data() + done, data.size() - done);
        if (put > 0)
            done += size_t(put);
        else if (put < 0 && errno != EINTR)
            return false;
    }
    return true;
}

bool SyncDescriptor(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// Creates the folders of relativePath's parent below the data root.
bool EnsureParentFolders(const std::string& root, const std::string& relativePath)
{
    if (!PlatformEnsureDataRoot())
        return false;
    std::string folder = root;
    size_t start = 0;
    // Each slash ends one folder name: "Library/Preferences/UserDefaults.prefs" creates Library,
    // then Library/Preferences, and leaves the file name alone. mkdir makes a single level, hence
    // outermost first.
    for (size_t slash = relativePath.find('/'); slash != std::string::npos; slash = relativePath.find('/', start))
    {
        folder += "/" + relativePath.substr(start, slash - start);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        start = slash + 1;
    }
    // EEXIST also comes back when a plain file has that name, so the last folder is checked to be
    // a directory.
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Temporary file beside the target, flushed to disk, then renamed over it.
bool ReplaceFileAtomically(const std::string& path, const std::string& contents)
{
    // rename cannot cross file systems, so the temporary file sits in the target's folder.
    // mkostemp overwrites the X's in place, after which the string holds the real name.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Flushed before the rename, or a crash could leave the final name on incomplete data.
    bool ok = WriteAll(fd, contents) && SyncDescriptor(fd);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::string folder = path.substr(0, path.rfind('/'));
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        SyncDescriptor(folderFd);
        ::close(folderFd);
    }
    return true;
}
} // namespace

// m_ValidPath tests the member, not the moved-from parameter. That works because the class
// declares m_RelativePath first, and members are initialised in declaration order.
PreferencesStore::PreferencesStore(std::string relativePath)
    : m_RelativePath(std::move(relativePath)), m_ValidPath(IsValidRelativePath(m_RelativePath)), m_Loaded(false),
      m_Dirty(false)
{
}

std::string PreferencesStore::GetFilePath() const
{
    return m_ValidPath ? PlatformGetDataRoot() + "/" + m_RelativePath : std::string();
}

// The caller holds m_Mutex. m_Loaded is set before reading, so a missing or damaged file is not
// tried again until Reload or a new data root. When the root has moved, the old values go, unsaved
// changes included. An invalid relative path gives an empty path that matches on later calls, so
// values set in memory survive.
void PreferencesStore::EnsureLoadedLocked()
{
    const std::string path = GetFilePath();
    if (m_Loaded && path == m_LoadedPath)
        return;
    m_Values.clear();
    m_Dirty = false;
    m_Loaded = true;
    m_LoadedPath = path;
    if (path.empty())
        return;
    Values values;
    if (LoadFile(path, values))
        m_Values.swap(values);
}

bool PreferencesStore::LoadFile(const std::string& path, Values& values)
{
    std::string contents;
    bool missing = false;
    if (!ReadWholeFile(path, contents, missing))
    {
        if (!missing)
            ReportFromOS(OSReportKind::kWarning,
                         "Could not read the preferences file '" + path + "'; starting with empty preferences.");
        return false;
    }

    Reader reader(contents.data(), contents.size());
    // The smallest file is 8 magic bytes plus 4 each for version, count and CRC, 20 in all, which
    // is what an empty store writes. The size test goes first because the steps below subtract
    // from it.
    bool ok = contents.size() >= sizeof(kMagic) + 12 && std::memcmp(contents.data(), kMagic, sizeof(kMagic)) == 0;
    if (ok)
    {
        uint32_t stored = 0;
        Reader(contents.data() + contents.size() - 4, 4).ReadU32(stored);
        ok = Crc32(contents.data(), contents.size() - 4) == stored;
    }
    uint32_t version = 0, count = 0;
    if (ok)
    {
        reader = Reader(contents.data() + sizeof(kMagic), contents.size() - sizeof(kMagic) - 4);
        ok = reader.ReadU32(version) && version == kFormatVersion && reader.ReadU32(count);
    }
    // The reader ends where the CRC begins. A count above the real number of entries fails when it
    // runs dry; one below leaves bytes for the check after the loop. A repeated key takes the
    // later value.
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        uint8_t type = 0;
        std::string key;
        Value value{kValueNone, 0, 0.0f, std::string()};
        uint32_t bits = 0;
        ok = reader.ReadU8(type) && reader.ReadText(key);
        if (!ok)
            break;
        switch (type)
        {
        case kValueString:
            ok = reader.ReadText(value.text);
            break;
        case kValueInt:
            ok = reader.ReadU32(bits);
            value.intValue = int32_t(bits);
            break;
        case kValueFloat:
            ok = reader.ReadU32(bits);
            std::memcpy(&value.floatValue, &bits, sizeof(bits));
            break;
        default:
            ok = false;
            break;
        }
        value.type = ValueType(type);
        if (ok)
            values[key] = std::move(value);
    }
    ok = ok && reader.Remaining() == 0;
    if (!ok)
    {
        values.clear();
        ReportFromOS(OSReportKind::kWarning,
                     "The preferences file '" + path + "' is damaged; starting with empty preferences.");
    }
    return ok;
}

PreferencesStore::ValueType PreferencesStore::GetType(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    EnsureLoadedLocked();
    const auto found = m_Values.find(key);
    return found != m_Values.end() ? found->second.type : kValueNone;
}

std::string PreferencesStore::GetString(const std::string& key, const std::string& defaultValue)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    EnsureLoadedLocked();
    const auto found = m_Values.find(key);
    return found != m_Values.end() && found->second.type == kValueString ? found->second.text : defaultValue;
}

int32_t PreferencesStore::GetInt(const std::string& key, int32_t defaultValue)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    EnsureLoadedLocked();
    const auto found = m_Values.find(key);
    return found != m_Values.end() && found->second.type == kValueInt ? found->second.intValue : defaultValue;
}

// No conversion between types: after SetInt("volume", 3), GetFloat("volume", 1.0f) gives 1.0.
float PreferencesStore::GetFloat(const std::string& key, float defaultValue)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    EnsureLoadedLocked();
    const auto found = m_Values.find(key);
    return found != m_Values.end() && found->second.type == kValueFloat ? found->second.floatValue : defaultValue;
}

// Loading comes first; a value put in before it would be wiped when the later load clears the map.
// The old entry is replaced whole, so a key can change its type.
void PreferencesStore::SetLocked(const std::string& key, Value value)
{
    EnsureLoadedLocked();
    m_Values[key] = std::move(value);
    m_Dirty = true;
}

void PreferencesStore::SetString(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetLocked(key, Value{kValueString, 0, 0.0f, value});
}

void PreferencesStore::SetInt(const std::string& key, int32_t value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetLocked(key, Value{kValueInt, value, 0.0f, std::string()});
}

void PreferencesStore::SetFloat(const std::string& key, float value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetLocked(key, Value{kValueFloat, 0, value, std::string()});
}

void PreferencesStore::DeleteKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    EnsureLoadedLocked();
    if (m_Values.erase(key) != 0)
        m_Dirty = true;
}

void PreferencesStore::DeleteAll()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    EnsureLoadedLocked();
    if (!m_Values.empty())
        m_Dirty = true;
    m_Values.clear();
}

// The mutex stays held through encoding, fsync and rename, so other callers wait for the disk. If
// the data root has moved, EnsureLoadedLocked clears m_Dirty and nothing is written.
bool PreferencesStore::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    EnsureLoadedLocked();
    if (!m_Dirty)
        return true;
    if (m_LoadedPath.empty())
        return false;

    std::string contents(kMagic, sizeof(kMagic));
    AppendU32(contents, kFormatVersion);
    AppendU32(contents, uint32_t(m_Values.size()));
    for (const auto& [key, value] : m_Values)
    {
        contents.push_back(char(value.type));
        AppendText(contents, key);
        uint32_t bits = 0;
        switch (value.type)
        {
        case kValueString:
            AppendText(contents, value.text);
            break;
        case kValueInt:
            AppendU32(contents, uint32_t(value.intValue));
            break;
        case kValueFloat:
            std::memcpy(&bits, &value.floatValue, sizeof(bits));
            AppendU32(contents, bits);
            break;
        default:
            break;
        }
    }
    AppendU32(contents, Crc32(contents.data(), contents.size()));

    // GetFilePath joined root, slash and relative path; taking them apart again keeps to the root
    // the values were loaded from. "/data/a/b.prefs" has 15 characters; minus 9 and 1 that leaves
    // "/data".
    const std::string root = m_LoadedPath.substr(0, m_LoadedPath.size() - m_RelativePath.size() - 1);
    if (contents.size() > kMaxFileSize || !EnsureParentFolders(root, m_RelativePath) ||
        !ReplaceFileAtomically(m_LoadedPath, contents))
    {
        ReportFromOS(OSReportKind::kError, "Could not write the preferences file '" + m_LoadedPath + "'.");
        return false;
    }
    m_Dirty = false;
    return true;
}

void PreferencesStore::Reload()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Loaded = false;
    m_Dirty = false;
    m_Values.clear();
}

// Built on the first call, once even with several threads; the file is read at first access, not
// here.
PreferencesStore& GetStandardUserDefaults()
{
    static PreferencesStore store("Library/Preferences/UserDefaults.prefs");
    return store;
}
