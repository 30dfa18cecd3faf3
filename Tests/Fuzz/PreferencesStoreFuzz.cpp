// The preferences file is read back from the data root, where anything may
// have replaced it: any bytes read as a usable (possibly empty) store.
#include "Platform/OS/DataRoot.h"
#include "Platform/OS/PreferencesStore.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Each input becomes the whole content of one preferences file under a temporary data root; a
// store built on it is then queried by key and must still accept a write. Seeds go the other way:
// a store writes the file and its bytes are read back. Both directions share this one file name,
// so each write replaces what the last one left.
const char kFile[] = "Library/Preferences/Fuzz.prefs";
std::string g_Folder;

void WriteFileBytes(const uint8_t* data, size_t size)
{
    // Built only to learn the path; the store under test has to be constructed after this function
    // has written the bytes.
    PreferencesStore probe(kFile);
    const std::string path = probe.GetFilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Truncation keeps the tail of a longer earlier input out of a shorter one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<uint8_t> ReadFileBytes()
{
    PreferencesStore probe(kFile);
    std::ifstream in(probe.GetFilePath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RemoveFolder()
{
    // The error_code overload reports failure without a filesystem exception, which would
    // terminate the process if it left an exit handler.
    std::error_code ignored;
    std::filesystem::remove_all(g_Folder, ignored);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/orvex-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        std::abort();
    // mkdtemp has replaced the X characters in place, so pattern now holds the real folder name.
    g_Folder = pattern;
    PlatformSetDataRoot(g_Folder + "/root");
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const auto add = [&](auto fill)
    {
        {
            PreferencesStore store(kFile);
            // Drops the values of the previous seed, which used the same file.
            store.DeleteAll();
            fill(store);
            store.Synchronize();
        }
        OrvexFuzzAddSeed(corpus, ReadFileBytes());
    };
    add([](PreferencesStore&) {});
    add([](PreferencesStore& s) { s.SetInt("level", 7); });
    add(
        [](PreferencesStore& s)
        {
            s.SetString("name", "runner");
            s.SetFloat("volume", 0.75f);
            s.SetInt("coins", -12);
            s.SetString("", std::string(300, 'x'));
        });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFileBytes(data, size);
    PreferencesStore store(kFile);
    // Whatever was read must answer consistently and stay writable.
    for (const char* key : {"level", "name", "volume", "coins", ""})
    {
        switch (store.GetType(key))
        {
        case PreferencesStore::kValueString:
            (void)store.GetString(key);
            break;
        case PreferencesStore::kValueInt:
            (void)store.GetInt(key);
            break;
        case PreferencesStore::kValueFloat:
            (void)store.GetFloat(key);
            break;
        default:
            break;
        }
    }
    // The input may have stored "level" as another type; the integer must still read back as 1.
    store.SetInt("level", 1);
    if (!store.Synchronize() || store.GetInt("level") != 1)
        std::abort();
    return 0;
}
