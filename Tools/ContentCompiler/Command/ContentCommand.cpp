// Compiles a content tree into a Data folder:
//   orvex_content SOURCE FOLDER [--contract FILE] [--incremental]
// --reverse-walk reads each source folder in reverse order (the output must
// not change). --contract: lines "Resources/path ClassName" the game loads; each must be
// compiled with that class. --incremental: nothing is written when the
// folder's stamp (a hash of the sources and of this program) is current.
// Every class the player registers is registered here too.
#include "Classes/EngineRegistration.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <gc/gc.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Lies inside the written folder and is replaced along with it. A compile without --incremental
// writes no stamp, so the next incremental run compiles again.
constexpr const char* kStampFile = "content.stamp";

// Takes the running hash and returns the new one, so calls chain. Without the closing step, the
// pieces "ab", "c" and "a", "bc" would give the same hash.
uint64_t Hash(uint64_t hash, const std::string& bytes)
{
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    // Separates one piece from the next.
    return (hash ^ 0xff) * 1099511628211ull;
}

// A file that cannot be opened gives an empty string. The stamp check relies on this: a missing
// stamp file never equals a computed stamp, which has 17 characters.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string StampOf(const ContentFiles& sources, const std::string& contract)
{
    uint64_t hash = 14695981039346656037ull;
    // Path and bytes both count, so renaming a source makes the folder stale too.
    for (const auto& [path, bytes] : sources)
        hash = Hash(Hash(hash, path), bytes);
    hash = Hash(hash, contract);
    // The running program's own file on Linux, so a rebuilt compiler does not accept the output of
    // the one before it.
    hash = Hash(hash, ReadFile("/proc/self/exe"));
    char text[32];
    std::snprintf(text, sizeof(text), "%016llx\n", static_cast<unsigned long long>(hash));
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();
    const char* source = nullptr;
    const char* folder = nullptr;
    const char* contractPath = nullptr;
    bool incremental = false;
    bool reverseWalk = false;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i)
    {
        // A trailing --contract without a value fails this test, reaches the '-' test below and
        // ends as a usage error.
        if (std::strcmp(argv[i], "--contract") == 0 && i + 1 < argc)
            contractPath = argv[++i];
        else if (std::strcmp(argv[i], "--incremental") == 0)
            incremental = true;
        else if (std::strcmp(argv[i], "--reverse-walk") == 0)
            reverseWalk = true;
        else if (argv[i][0] == '-')
            usage = true;
        else if (source == nullptr)
            source = argv[i];
        else if (folder == nullptr)
            folder = argv[i];
        else
            usage = true;
    }
    if (usage || source == nullptr || folder == nullptr)
    {
        std::fprintf(stderr, "usage: orvex_content SOURCE FOLDER [--contract FILE] [--incremental] [--reverse-walk]\n");
        // Usage errors exit with 2, failed compiles with 1.
        return 2;
    }

    std::string error;
    ContentFiles sources;
    if (!ReadContentTree(source, sources, &error, reverseWalk))
    {
        std::fprintf(stderr, "orvex_content: %s\n", error.c_str());
        return 1;
    }
    ContentCompileOptions options;
    std::string contractText;
    if (contractPath != nullptr)
    {
        std::ifstream in(contractPath);
        if (!in)
        {
            std::fprintf(stderr, "orvex_content: cannot read %s\n", contractPath);
            return 1;
        }
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
        {
            // Added before comments and blank lines are skipped, so any edit of the contract
            // changes the stamp.
            contractText += line + "\n";
            std::istringstream fields(line);
            std::string path, className, extra;
            if (!(fields >> path) || path[0] == '#')
                continue;
            // Exactly two fields pass: a missing class name or a third word is an error.
            if (!(fields >> className) || (fields >> extra))
            {
                std::fprintf(stderr, "%s:%d: a contract line is \"path ClassName\"\n", contractPath, number);
                return 1;
            }
            options.contract.push_back({path, className});
        }
    }
    const std::string stamp = StampOf(sources, contractText);
    const std::string stampPath = std::string(folder) + "/" + kStampFile;
    // The tree and the contract have been read by now, so a malformed contract line is reported
    // even when the folder is current. The engine has not been started yet.
    if (incremental && ReadFile(stampPath) == stamp)
    {
        // Current: only the stamp's time moves, so the build stops asking.
        std::error_code ignored;
        std::filesystem::last_write_time(stampPath, std::filesystem::file_time_type::clock::now(), ignored);
        return 0;
    }

    RuntimeInitialize();
    RegisterEngineSubsystems(folder, argc, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();
    std::map<std::string, std::string> output;
    // The objects are made and destroyed within this call, so the engine can be shut down right
    // after it; output holds plain bytes.
    const bool compiled = CompileContent(sources, options, output, &error);
    CleanupEngine();
    DestroyPersistentManager();
    RuntimeCleanup();
    if (compiled && incremental)
        output[kStampFile] = stamp;
    // The folder is touched only after a successful compile, so a failed one leaves the previous
    // content in place.
    if (!compiled || !WriteContentFolder(output, folder, &error))
    {
        std::fprintf(stderr, "orvex_content: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
