/*
 * Provides the random identifier of this install and the random bytes it is made from. The first
 * request takes the identifier from its file under the data root, or generates one and tries to
 * store it; later requests return the copy in memory. One mutex covers that whole sequence, and
 * the reference returned points into a record that lives as long as the process.
 */
#include "Runtime/Platform/Platform.h"

#include "Platform/OS/DataRoot.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/random.h>
#include <unistd.h>

namespace
{
// An empty identifier means it has not been loaded yet, so no separate flag is kept.
struct DeviceFacts
{
    std::mutex mutex;
    std::string identifier;
};

DeviceFacts& Facts()
{
    static DeviceFacts facts;
    return facts;
}

constexpr size_t kIdentifierDigits = 32;
constexpr char kIdentifierFile[] = "/Library/DeviceIdentifier";

// Checks length and lowercase hexadecimal digits, the form NewIdentifier writes; anything else in
// the file is treated as no identifier.
bool IsIdentifier(const std::string& text)
{
    if (text.size() != kIdentifierDigits)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string ReadIdentifierFile(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        // Two bytes more than the digits: enough for a trailing "\r\n", and enough for a longer
        // run of digits to show up and be refused.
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
    const std::string temporary = path + ".tmp";
    // Truncation drops what an interrupted earlier attempt left behind, and mode 0600 limits a
    // newly created file to its owner.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string text = identifier + "\n";
    size_t written = 0;
    while (written < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += size_t(n);
    }
    // Syncing comes before the rename so that the final name never refers to data that has not
    // reached the disk.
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
    // Two digits are printed per byte, so 16 bytes give the 32 digits.
    unsigned char bytes[kIdentifierDigits / 2];
    PlatformFillRandom(bytes, sizeof(bytes));
    std::string text;
    char pair[3];
    for (unsigned char byte : bytes)
    {
        std::snprintf(pair, sizeof(pair), "%02x", byte);
        text += pair;
    }
    return text;
}

} // namespace

void PlatformFillRandom(unsigned char* bytes, size_t count)
{
    size_t filled = 0;
    while (filled < count)
    {
        // The kernel may deliver fewer bytes than asked for; the loop requests the rest, and an
        // interrupted call is repeated.
        const ssize_t got = ::getrandom(bytes + filled, count - filled, 0);
        if (got > 0)
            filled += size_t(got);
        else if (got < 0 && errno != EINTR)
            break;
    }
    if (filled < count)
    {
        // Kernels without getrandom: the library's device source.
        std::random_device device;
        for (; filled < count; ++filled)
            bytes[filled] = static_cast<unsigned char>(device());
    }
}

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

// Only the copy in memory is dropped; the file stays, so the next call finds the same identifier
// if it had been stored.
void ResetDeviceFactsForTests()
{
    DeviceFacts& facts = Facts();
    std::lock_guard<std::mutex> lock(facts.mutex);
    facts.identifier.clear();
}
