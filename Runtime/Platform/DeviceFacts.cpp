/*
 * Answers what the device is: the system's name and release, its model, a generation number for
 * that model, and a random identifier kept on disk. The answers are filled in on first request
 * into one shared record and served from there, with one mutex held while a getter checks, fills
 * and returns. The getters hand out references into that record, which lives as long as the
 * process, so a reference taken before a test reset shows the new value after the next read. The
 * random filler and the model table touch no shared state.
 */
#include "Runtime/Platform/Platform.h"

#include "Platform/OS/DataRoot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
// The flags tell "not read yet" from "read but empty". The identifier needs no flag, because a
// valid one is never empty.
struct DeviceFacts
{
    std::mutex mutex;
    bool unameRead = false;
    std::string systemName, systemVersion, machine;
    bool modelRead = false;
    std::string model;
    std::string identifier;
};

DeviceFacts& Facts()
{
    static DeviceFacts facts;
    return facts;
}

// The caller must already hold facts.mutex; it is not recursive, so locking it again here would
// deadlock. A failed uname leaves the strings as they were and still sets the flag, so it is not
// retried.
void ReadUnameLocked(DeviceFacts& facts)
{
    if (facts.unameRead)
        return;
    struct utsname names;
    if (::uname(&names) == 0)
    {
        facts.systemName = names.sysname;
        facts.systemVersion = names.release;
        facts.machine = names.machine;
    }
    facts.unameRead = true;
}

// Counts digits, not bytes: 16 random bytes at two digits each.
constexpr size_t kIdentifierDigits = 32;
constexpr char kIdentifierFile[] = "/Library/DeviceIdentifier";

// Accepts just what NewIdentifier produces; uppercase digits are refused.
bool IsIdentifier(const std::string& text)
{
    if (text.size() != kIdentifierDigits)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// A missing, unreadable or malformed file gives an empty string, which GetDeviceIdentifier takes
// as the cue to make a new identifier.
std::string ReadIdentifierFile(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        // The two spare bytes leave room for a line ending and expose overlong text: 32 digits and
        // a newline read as 33 bytes and strip to 32, while 40 digits read as 34 and fail the
        // length check.
        char buffer[kIdentifierDigits + 2] = {};
        const size_t got = std::fread(buffer, 1, sizeof(buffer), file);
        std::fclose(file);
        text.assign(buffer, got);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
    }
    return IsIdentifier(text) ? text : std::string();
}

// Temporary file, fsync, rename: a crash leaves the old file or the new one.
bool WriteIdentifierFile(const std::string& path, const std::string& identifier)
{
    // Kept beside the target so that the rename stays within one file system, where it replaces
    // the old file in one step.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string text = identifier + "\n";
    size_t written = 0;
    while (written < text.size())
    {
        // A write may take only part of the text, so the loop goes on from what was accepted and
        // retries when a signal interrupts it.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += size_t(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an empty or partial file.
    const bool synced = written == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string NewIdentifier()
{
    unsigned char bytes[kIdentifierDigits / 2];
    PlatformFillRandom(bytes, sizeof(bytes));
    std::string text;
    char pair[3];
    for (unsigned char byte : bytes)
    {
        // Padded to two digits so that the length is fixed: byte 10 gives "0a". The third char of
        // pair holds the terminator.
        std::snprintf(pair, sizeof(pair), "%02x", byte);
        text += pair;
    }
    return text;
}

// The number after the comma of a model name ("iPad4,7" gives 7), -1 without.
int NumberAfterComma(const std::string& model)
{
    const size_t comma = model.find(',');
    if (comma == std::string::npos || comma + 1 >= model.size())
        return -1;
    return std::atoi(model.c_str() + comma + 1);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare clamps to the text's length, so a text shorter than the prefix simply does not
    // match.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}
} // namespace

void PlatformFillRandom(unsigned char* bytes, size_t count)
{
    size_t filled = 0;
    while (filled < count)
    {
        const ssize_t got = ::getrandom(bytes + filled, count - filled, 0);
        if (got > 0)
            filled += size_t(got);
        else if (got < 0 && errno != EINTR)
            break;
    }
    // Continues from filled, so bytes the kernel already delivered are kept.
    if (filled < count)
    {
        // Kernels without getrandom: the library's device source.
        std::random_device device;
        for (; filled < count; ++filled)
            bytes[filled] = static_cast<unsigned char>(device());
    }
}

const std::string& GetSystemName()
{
    DeviceFacts& facts = Facts();
    std::lock_guard<std::mutex> lock(facts.mutex);
    ReadUnameLocked(facts);
    return facts.systemName;
}

const std::string& GetSystemVersion()
{
    DeviceFacts& facts = Facts();
    std::lock_guard<std::mutex> lock(facts.mutex);
    ReadUnameLocked(facts);
    return facts.systemVersion;
}

const std::string& GetDeviceModel()
{
    DeviceFacts& facts = Facts();
    std::lock_guard<std::mutex> lock(facts.mutex);
    if (!facts.modelRead)
    {
        ReadUnameLocked(facts);
        const char* setting = std::getenv("ORVEX_DEVICE_MODEL");
        // An empty environment setting counts as unset, and the machine name from uname is used.
        facts.model = setting != nullptr && setting[0] != '\0' ? std::string(setting) : facts.machine;
        facts.modelRead = true;
    }
    return facts.model;
}

// Prefixes mostly include the comma, so "iPhone3," does not match "iPhone30,1". Where one family
// spans several generations the number after the comma decides: "iPad4,5" gives n = 5 and so 20,
// "iPad4,8" gives 23.
int DeviceGenerationFromModel(const std::string& model)
{
    const int n = NumberAfterComma(model);
    if (model == "iPhone2,1")
        return 3;
    if (StartsWith(model, "iPhone3,"))
        return 8;
    if (StartsWith(model, "iPhone4,"))
        return 11;
    if (StartsWith(model, "iPhone5,"))
        return n <= 2 ? 13 : 17;
    if (StartsWith(model, "iPhone6,"))
        return 18;
    if (StartsWith(model, "iPhone7,2"))
        return 21;
    if (StartsWith(model, "iPhone7,1"))
        return 22;
    if (StartsWith(model, "iPhone8,1"))
        return 25;
    if (StartsWith(model, "iPhone8,2"))
        return 26;
    if (model == "iPod4,1")
        return 9;
    if (StartsWith(model, "iPod5,"))
        return 14;
    if (StartsWith(model, "iPad2,"))
        return n <= 4 ? 10 : 15;
    if (StartsWith(model, "iPad3,"))
        return n <= 3 ? 12 : 16;
    if (StartsWith(model, "iPad4,"))
        return n < 4 ? 19 : (n <= 6 ? 20 : 23);
    if (StartsWith(model, "iPad5,") && n >= 3)
        return 24;
    if (StartsWith(model, "iPad6,") && (n == 7 || n == 8))
        return 27;
    if (StartsWith(model, "iPad6,") && (n == 3 || n == 4))
        return 28;
    // The bare family names must come last, since they are prefixes of the entries above. They
    // catch models without an entry: "iPad6,11" passes both iPad6 tests and gives 10002. Any other
    // text gives 0.
    if (StartsWith(model, "iPhone"))
        return 10001;
    if (StartsWith(model, "iPad"))
        return 10002;
    if (StartsWith(model, "iPod"))
        return 10003;
    return 0;
}

int GetDeviceGeneration()
{
    return DeviceGenerationFromModel(GetDeviceModel());
}

// The file is read and written under the lock, so two threads making the first call cannot
// generate two different identifiers.
const std::string& GetDeviceIdentifier()
{
    DeviceFacts& facts = Facts();
    std::lock_guard<std::mutex> lock(facts.mutex);
    if (!facts.identifier.empty())
        return facts.identifier;
    const std::string root = PlatformGetDataRoot();
    const std::string path = root + kIdentifierFile;
    facts.identifier = ReadIdentifierFile(path);
    if (facts.identifier.empty())
    {
        facts.identifier = NewIdentifier();
        // Without a writable data root the identifier lasts for this run only.
        if (CreateFolderWithParents(root + "/Library", 0700))
            WriteIdentifierFile(path, facts.identifier);
    }
    return facts.identifier;
}

// Clearing the flags is enough for the uname facts and the model, which are overwritten on the
// next read; this also makes a changed ORVEX_DEVICE_MODEL take effect.
void ResetDeviceFactsForTests()
{
    DeviceFacts& facts = Facts();
    std::lock_guard<std::mutex> lock(facts.mutex);
    facts.unameRead = false;
    facts.modelRead = false;
    facts.identifier.clear();
}
