// A whole downloaded archive fed in chunks of varying size, stored or LZMA:
// whatever the bytes, the stream ends (done or failed), unpacks only inside
// its own "mem:/" folder within the memory limit, and leaves nothing behind.
// The same body is then made a download's texture, as WWW.texture does:
// decoded or the placeholder, never a read past it.
#include "Platform/OS/DataRoot.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/WebStreams/FileStream.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Textures/ImageLoading.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/WebStreamWriter/WebStreamWriter.h"

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
std::string g_Folder;

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// The body as a finished download's texture: readable or not by the input.
void LoadAsTexture(const uint8_t* data, size_t size, bool markNonReadable)
{
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeAfterClone, kMemTexture);
    if (texture == nullptr)
        std::abort();
    bool decoded = false;
    if (!LoadImageIntoTexture(*texture, data, size, 0, markNonReadable, &decoded))
        std::abort();
    if (!decoded && (texture->GetDataWidth() != 8 || texture->GetDataHeight() != 8))
        std::abort();
    DestroyOneObject(texture);
}

void CleanUp()
{
    DestroyFileSystem();
    std::error_code ignored;
    std::filesystem::remove_all(g_Folder, ignored);
}

std::vector<WebStreamWriterFile> Files(int variant)
{
    std::vector<WebStreamWriterFile> files;
    for (int i = 0; i <= variant; ++i)
    {
        std::vector<uint8_t> bytes(size_t(i) * 40000 + 5);
        for (size_t j = 0; j < bytes.size(); ++j)
            bytes[j] = uint8_t((j * 7 + size_t(i)) % 13);
        files.push_back({(i == 0 ? "CAB-fuzz/" : "dir/") + std::to_string(i), bytes});
    }
    return files;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/orvex-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        std::abort();
    g_Folder = pattern;
    PlatformSetDataRoot(g_Folder + "/root");
    CreateFileSystem();
    // Mutated sizes may ask for anything: keep each input's memory small.
    SetWebStreamMemoryUnpackLimit(8u << 20);
    SetConsoleHandler(&QuietConsole);
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
    std::atexit(CleanUp);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The compiled content trees' shipped bundles.
    for (const std::vector<uint8_t>& archive : fuzzcontent::BundleArchives())
        OrvexFuzzAddSeed(corpus, archive);
    for (int variant = 0; variant < 3; ++variant)
    {
        for (bool compressed : {false, true})
        {
            WebStreamWriterOptions options;
            options.compressed = compressed;
            options.lzmaLevel = 1;
            options.formatVersion = uint32_t(variant + 1);
            OrvexFuzzAddSeed(corpus, WriteWebStreamArchive(Files(variant), options));
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Chunk sizes follow from the bytes, so every run feeds the same way.
    uint32_t state = uint32_t(size) * 2654435761u;
    for (size_t i = 0; i < size && i < 64; ++i)
        state = state * 31 + data[i];
    const uint32_t version[4] = {0, 0, 0, 0};
    WebStream* stream = new WebStream(std::string(), version, (state & 1) != 0 ? state : 0);
    stream->Retain();
    size_t at = 0;
    do
    {
        state = state * 1103515245u + 12345u;
        const size_t chunk = std::min<size_t>(size - at, 1 + (state >> 8) % 200000);
        if (!stream->FeedData(data + at, chunk, at + chunk == size))
            break;
        at += chunk;
    } while (at < size);
    stream->WaitAndUpdate();
    std::string folder;
    if (FileStream* unpacker = stream->GetFileStream())
    {
        folder = unpacker->GetOutputFolder();
        for (const FileStreamEntry& entry : unpacker->GetEntries())
        {
            if (!entry.path.empty() && (folder.empty() || entry.path.rfind(folder + "/", 0) != 0))
                std::abort();
        }
    }
    stream->Release();
    if (!folder.empty() && FileSystemEntry(folder).Exists())
        std::abort();
    LoadAsTexture(data, size, (state & 2) != 0);
    return 0;
}
