/*
 * Checks the content compiler at three depths: the JSON reader called on text, CompileContent
 * called on sources held in memory, and the compiler command run as a child process on folders.
 * The command tests go through Compile and RunCommand, which hand back the exit code and the
 * printed output, and then judge the written folder by its raw bytes. ContentCommandTest gives
 * each of them a temporary folder that holds changed sources as well as results. One test goes a
 * step further and starts the player on what was compiled.
 */
#include "Tools/ContentCompiler/ContentSource.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Reads in binary so that comparisons see the exact bytes, line ends included. A file that cannot
// be opened gives an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Creates the missing parent folders and replaces a file that is already there. The stream closes
// on return, so a command started afterwards sees the whole text.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every file of a folder, by relative path.
std::map<std::string, std::string> ReadFolder(const fs::path& folder)
{
    // Keyed by path with forward slashes and sorted, so comparing two of these maps with ==
    // compares both the names and the contents of two folders.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        // Folders themselves are not recorded, so an empty one does not show up in a comparison.
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = ReadFile(entry.path());
    }
    return files;
}

// What a finished command left: its exit code, or -1 when it could not be started or did not exit
// normally, and its output and error text merged in one string.
struct RunResult
{
    int status;
    std::string output;
};

// Runs the line through the shell, so callers must quote what the shell would otherwise split or
// expand.
RunResult RunCommand(const std::string& command)
{
    RunResult result{-1, {}};
    // Errors go to the standard error stream, which popen does not capture by itself; the
    // redirection brings them into the same pipe.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    // Reads until the pipe ends before closing it. Closing earlier would cut off a child that is
    // still writing.
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // pclose returns a packed wait status, not the exit code. A child killed by a signal becomes
    // -1, so a crash cannot pass for the exit code 1 that the failure tests expect.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes keep spaces and shell characters in a path literal. The path itself must hold no
// single quote, which would end the quoting.
std::string Quote(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// The extra text is appended unquoted so that it can carry several arguments, as in --contract
// followed by a path; a caller quotes any path inside it.
RunResult Compile(const fs::path& source, const fs::path& folder, const std::string& extra = {})
{
    return RunCommand(std::string(ORVEX_CONTENT_COMMAND) + " " + Quote(source) + " " + Quote(folder) + " " + extra);
}

// Shared by the tests and read in place. A test that needs to change a source copies the tree into
// its own folder first.
const fs::path kSceneFixture = fs::path(ORVEX_CONTENT_FIXTURES) / "scene";

// Owns one temporary folder per test, since gtest builds a new fixture object for each. Sources,
// output folders and contract files live side by side under it.
class ContentCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X characters in place.
        char pattern[] = "/tmp/orvex-content-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an empty
        // folder path.
        ASSERT_NE(made, nullptr);
        m_Folder = made;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn a passing test into a failing one.
        fs::remove_all(m_Folder, ignored);
    }

    fs::path m_Folder;
};

TEST(ContentSourceTest, KeepsKeyOrderCommentsAndTheLineOfEveryValue)
{
    const std::string text = "// leading comment\n"
                             "{\n"
                             "  \"z\": 1, /* inline */\n"
                             "  \"a\": [true,\n"
                             "         \"s\"],\n"
                             "  \"big\": 18446744073709551615,\n"
                             "  \"f\": -2.5\n"
                             "}\n";
    ContentValue value;
    std::string error;
    ASSERT_TRUE(ParseContentSource(text, "t.json", value, &error)) << error;
    // Fatal, because the checks below index into the members.
    ASSERT_EQ(value.members.size(), 4u);
    EXPECT_EQ(value.members[0].first, "z");
    EXPECT_EQ(value.members[1].first, "a");
    EXPECT_EQ(value.line, 2);
    EXPECT_EQ(value.Find("z")->line, 3);
    EXPECT_EQ(value.Find("z")->integer, 1);
    EXPECT_EQ(value.Find("a")->items[1].line, 5);
    EXPECT_EQ(value.Find("a")->items[1].text, "s");
    // 18446744073709551615 is the largest unsigned 64-bit number and does not fit a signed one, so
    // the value must be kept as Unsigned and not rounded to a double.
    EXPECT_EQ(value.Find("big")->kind, ContentValue::Kind::Unsigned);
    EXPECT_EQ(value.Find("f")->AsDouble(), -2.5);
}

// The direct reader takes most sources and hands the rest to the library's
// reader: either way the values, lines and errors are the library's.
TEST(ContentSourceTest, TheDirectReaderGivesWhatTheLibraryGives)
{
    // Good and bad texts mixed: comments, both kinds of line end, escapes, a byte order mark,
    // invalid UTF-8, broken numbers and brackets. The long number list crosses the limits on
    // purpose: 9223372036854775807 is the last signed 64-bit value, 18446744073709551615 the last
    // unsigned one, and 1e400 is too large for a double. The text with a zero byte gives its
    // length, 7, because a plain C string would end at that byte.
    const std::string cases[] = {
        "{\n\"a\":\n  1,\r\n \"b\" :[ \"x\",\n{\"c\": null}\n,false ] }",
        "  // c\n/* a\nb */ [1, -1, 0, -0, 1.5, -0.0, 1e3, 1E-2, 2.5e+1, 9223372036854775807, 9223372036854775808,"
        " -9223372036854775808, -9223372036854775809, 18446744073709551615, 18446744073709551616, 1e400] //x",
        "\"esc \\\" \\\\ \\/ \\b \\f \\n \\r \\t\"",
        "\"\\u00e9 \\ud83d\\ude00\"",
        "\"caf\xc3\xa9\"",
        "\"bad \xff\"",
        "\xef\xbb\xbf{\"bom\": 1}",
        "{\"k\": [ ] , \"o\": { } }\n\n",
        "[1 2]",
        "[1,]",
        "{\"a\" 1}",
        "{\"a\": 1,}",
        "01",
        "-",
        "1.",
        "1e",
        ".5",
        "+1",
        "tru",
        "nul",
        "[true false]",
        "{\"a\": 1, \"a\": 2}",
        "\"a\nb\"",
        "/* open",
        "/x",
        "[1] 2",
        "",
        "   ",
        "[\"\\x\"]",
        "{1: 2}",
        "[1]// tail\r\n",
        "7",
        std::string("[\"a\0b\"]", 7),
        std::string(kContentMaxDepth, '[') + std::string(kContentMaxDepth, ']'),
        std::string(kContentMaxDepth + 1, '[') + std::string(kContentMaxDepth + 1, ']'),
    };
    for (const std::string& text : cases)
    {
        ContentValue direct;
        ContentValue library;
        std::string directError;
        std::string libraryError;
        // Both readers get the same file name, since it is part of the error text compared below.
        const bool directParsed = ParseContentSource(text, "t.json", direct, &directError);
        const bool libraryParsed = ParseContentSourceThroughLibrary(text, "t.json", library, &libraryError);
        EXPECT_EQ(directParsed, libraryParsed) << text.substr(0, 60);
        // Compared also when both refuse the text, so the value left behind by a failed parse has
        // to match too. The printed text is cut to 60 characters because the nesting cases run to
        // hundreds of brackets.
        EXPECT_TRUE(direct == library) << text.substr(0, 60);
        EXPECT_EQ(directError, libraryError) << text.substr(0, 60);
    }
}

TEST(ContentSourceTest, BadTextGivesOneErrorWithFileAndLine)
{
    // Both texts are well-formed JSON and differ by one level, so the depth limit alone decides
    // which is refused.
    const std::string deep = std::string(kContentMaxDepth + 1, '[') + std::string(kContentMaxDepth + 1, ']');
    const std::string atLimit = std::string(kContentMaxDepth, '[') + std::string(kContentMaxDepth, ']');
    struct Case
    {
        std::string text;
        std::string expected; // prefix of the error; empty: parses
    };
    const Case cases[] = {
        {"{\n\"a\": 1,\n\"b\": }\n", "t.json:3: "},
        {"{\n\"a\": 1\n", "t.json:2: "},
        {"{\"a\": 1,\n \"a\": 2}", "t.json:2: duplicate key \"a\""},
        {"\n\n" + deep, "t.json:3: nesting deeper than 256"},
        {atLimit, ""},
        {"", "t.json:1: "},
        {"{} trailing", "t.json:1: "},
    };
    for (const Case& c : cases)
    {
        ContentValue value;
        std::string error;
        const bool parsed = ParseContentSource(c.text, "t.json", value, &error);
        // An empty expectation stands for a text that must parse.
        EXPECT_EQ(parsed, c.expected.empty()) << c.text.substr(0, 40);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the message is left open, as some of it is the JSON library's wording.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

TEST(ContentGeneratorTest, AGeneratorWhoseClassIsNotRegisteredFailsNamingTheClass)
{
    // Meshes only: the clip generators' classes are missing.
    BringUpObjectModel({ClassOf<Mesh>()});
    struct Case
    {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"{\"generate\": \"audio.silent\", \"seconds\": 0.5}",
         "resources/G.json:1: generator audio.silent makes a AudioClip, which is not registered"},
        {"{\"generate\": \"animation.transform\", \"keys\": [[0, 0, 0, 0]]}",
         "resources/G.json:1: generator animation.transform makes a AnimationClip, which is not registered"},
        {"{\"generate\": \"mesh.box\"}", ""},
    };
    for (const Case& c : cases)
    {
        std::map<std::string, std::string> output;
        std::string error;
        const bool compiled = CompileContent({{"resources/G.json", c.source}}, {}, output, &error);
        if (*c.expected == 0)
        {
            // Past the generator: whatever else this bare engine lacks.
            EXPECT_EQ(error.find("not registered"), std::string::npos) << error;
            continue;
        }
        EXPECT_FALSE(compiled);
        EXPECT_EQ(error, c.expected);
    }
    // The loop uses only non-fatal checks, so this cleanup is reached after a failing case too and
    // the object model does not leak into the next test.
    GetPersistentManager()->ForgetFileReferences();
    TearDownObjectModel();
}

// Compiles one tree twice, the second time walking the folders in reverse, and compares the
// results file by file. Output that depended on the order of the walk would differ here.
TEST_F(ContentCommandTest, SameSourcesGiveTheSameBytesWhateverTheWalkOrder)
{
    const RunResult first = Compile(kSceneFixture, m_Folder / "a");
    ASSERT_EQ(first.status, 0) << first.output;
    const RunResult second = Compile(kSceneFixture, m_Folder / "b", "--reverse-walk");
    ASSERT_EQ(second.status, 0) << second.output;
    const auto a = ReadFolder(m_Folder / "a");
    const auto b = ReadFolder(m_Folder / "b");
    // Equal counts, together with finding each name of the first in the second, mean that both
    // folders hold the same set of names.
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a)
    {
        ASSERT_EQ(b.count(name), 1u) << name;
        // Compared inside EXPECT_TRUE so that a failure prints the file's name and not two binary
        // files.
        EXPECT_TRUE(bytes == b.at(name)) << name;
    }
    for (const char* expected :
         {"mainData", "sharedassets0.assets", "resources.assets", "orvex default resources", "Raw/data.bin"})
        EXPECT_EQ(a.count(expected), 1u) << expected;
    // Nothing but the Data folder is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Folder), fs::directory_iterator()), 2);
}

TEST_F(ContentCommandTest, RawFilesTextsAndResourceKeysLandAsGiven)
{
    const RunResult result = Compile(kSceneFixture, m_Folder / "Data");
    ASSERT_EQ(result.status, 0) << result.output;
    const auto files = ReadFolder(m_Folder / "Data");
    EXPECT_TRUE(files.at("Raw/data.bin") == ReadFile(kSceneFixture / "raw/data.bin"));
    // The text asset holds exactly its source's bytes, line ends and all.
    EXPECT_NE(files.at("resources.assets").find(ReadFile(kSceneFixture / "text/Messages/Hello.txt")),
              std::string::npos);
    // Resource keys are stored lower-case only.
    const std::string& main = files.at("mainData");
    // The keys are looked for as plain bytes in mainData, which is enough to tell how they are
    // spelled without reading the file's objects.
    for (const char* key : {"sounds/tick", "clips/slide", "props/crate", "messages/hello"})
        EXPECT_NE(main.find(key), std::string::npos) << key;
    // One key in its source spelling must be absent, which rules out that both spellings are
    // stored.
    EXPECT_EQ(main.find("Sounds/Tick"), std::string::npos);
    // The silent clip's bank sits beside the data.
    EXPECT_EQ(files.count("Sounds_Tick.bank"), 1u);
}

TEST_F(ContentCommandTest, CompiledSceneBootsInThePlayer)
{
    const fs::path data = m_Folder / "Data";
    const RunResult compiled = Compile(kSceneFixture, data);
    ASSERT_EQ(compiled.status, 0) << compiled.output;
    const RunResult run =
        RunCommand(std::string(ORVEX_PLAYER_COMMAND) + " --data " + Quote(data) + " --frames 5 --renderer null");
    // The exit code alone would also be 0 for a player that ran five frames without a scene, so
    // the log line is checked as well.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("First scene loaded: "), std::string::npos) << run.output;
    // The built-in resources are where the player looks for them.
    EXPECT_EQ(run.output.find("could not be loaded from the resource file"), std::string::npos) << run.output;
}

// Compiles the good fixture once, then one broken tree after another into the same output folder.
// Each must exit with 1, print one error at the right place and leave the good result untouched.
TEST_F(ContentCommandTest, BadSourcesFailWithFileAndLineAndLeaveThePreviousFolder)
{
    struct Case
    {
        const char* file;
        const char* text;
        const char* expected;
    };
    // The newline inside each text decides the line that is expected, so it must stay where it is
    // when a case is edited. 4294967296 is one more than an unsigned 32-bit field can hold.
    const Case cases[] = {
        {"resources/a.json", "{\"class\": \"Material\",\n \"m_Name\": }", "resources/a.json:2: "},
        {"resources/a.json", "{\"class\": \"Material\",\n \"m_Nope\": 1}",
         "resources/a.json:2: unknown key \"m_Nope\" for class Material"},
        {"scenes/main.json", "{\"roots\": [{\"name\": \"A\",\n \"m_Layer\": 4294967296}]}",
         "scenes/main.json:2: number out of range for field \"m_Layer\""},
        // The second object of a key shape is encoded from the first's layout.
        {"scenes/main.json",
         "{\"roots\": [{\"name\": \"A\", \"m_Layer\": 1},\n{\"name\": \"B\", \"m_Layer\": 4294967296}]}",
         "scenes/main.json:2: number out of range for field \"m_Layer\""},
        {"scenes/main.json",
         "{\"roots\": [{\"name\": \"A\", \"components\": [{\"class\": \"MeshFilter\", \"m_Mesh\": null}]},\n"
         "{\"name\": \"B\", \"components\": [{\"class\": \"MeshFilter\", \"m_Mesh\": \"@Nowhere\"}]}]}",
         "scenes/main.json:2: dangling reference \"@Nowhere\""},
        {"scenes/main.json",
         "{\"roots\": [{\"name\": \"A\", \"components\": [\n{\"class\": \"MeshFilter\", \"m_Mesh\": \"@Nowhere\"}]}]}",
         "scenes/main.json:2: dangling reference \"@Nowhere\""},
        {"scenes/main.json",
         "{\"roots\": [{\"name\": \"A\", \"components\": [\n{\"class\": \"MeshFilter\", \"m_Mesh\": \"#A\"}]}]}",
         "scenes/main.json:2: \"#A\" is a GameObject, not a Mesh"},
        {"resources/b.json", "{\n\"generate\": \"mesh.nothing\"}", "resources/b.json:2: unknown generator"},
        {"resources/b.json", "{\"generate\": \"texture.solid\",\n \"size\": [0, 4], \"color\": [0, 0, 0, 0]}",
         "resources/b.json:2: "},
        {"scenes/main.json",
         "{\"roots\": [{\"name\": \"A\", \"components\": [\n{\"script\": \"ParticleHitCounter\", \"nope\": 1}]}]}",
         "scenes/main.json:2: unknown key \"nope\" for class ParticleHitCounter"},
        {"scenes/main.json", "{\"roots\": [{\"name\": \"A\", \"components\": [\n{\"script\": \"NoSuchScript\"}]}]}",
         "scenes/main.json:2: unknown script class \"NoSuchScript\""},
        {"scenes/main.json",
         "{\"roots\": [{\"name\": \"A\", \"components\": [\n{\"script\": \"ParticleHitCounter\", \"hits\": 2.5}]}]}",
         "scenes/main.json:2: field \"hits\" (int) wants an integer"},
        {"managers/NoSuchManager.json", "{}", "managers/NoSuchManager.json:1: no global manager"},
        {"resources/a.json", "{\"class\": \"Transform\"}", "resources/a.json:1: \"Transform\" is not an asset class"},
    };
    const fs::path data = m_Folder / "Data";
    ASSERT_EQ(Compile(kSceneFixture, data).status, 0);
    const auto before = ReadFolder(data);
    for (const Case& c : cases)
    {
        const fs::path source = m_Folder / "src";
        // Removes the previous case's file; otherwise its error could be the one that is reported.
        fs::remove_all(source);
        WriteFile(source / c.file, c.text);
        const RunResult result = Compile(source, data);
        EXPECT_EQ(result.status, 1) << c.text;
        EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output;
        // One error, whatever the engine's start-up logs around it.
        size_t errors = 0;
        // Counts the command's own message prefix. Each search starts one character after the last
        // hit, so the loop moves on and ends at the first miss.
        for (size_t at = result.output.find("orvex_content: "); at != std::string::npos;
             at = result.output.find("orvex_content: ", at + 1))
            ++errors;
        EXPECT_EQ(errors, 1u) << result.output;
    }
    // Checked once after all cases, so a single case that touched the folder is enough to fail it.
    EXPECT_TRUE(ReadFolder(data) == before);
}

// A prefab given where a component is wanted is that component of the
// prefab's root; a root without one is an error naming the class.
TEST_F(ContentCommandTest, APrefabGivenForAComponentFieldNamesItsRootsComponent)
{
    const fs::path source = m_Folder / "src";
    // Without the recursive option the copy would leave out the contents of the subfolders. The
    // rest of the fixture is needed because the new scene refers to its Props/Crate prefab.
    fs::copy(kSceneFixture, source, fs::copy_options::recursive);
    const fs::path data = m_Folder / "Data";
    WriteFile(source / "scenes/main.json",
              "{\"roots\": [{\"name\": \"A\", \"components\": [{\"class\": \"MeshRenderer\", "
              "\"m_StaticBatchRoot\": \"@Props/Crate\"}]}]}");
    const RunResult named = Compile(source, data);
    EXPECT_EQ(named.status, 0) << named.output;
    WriteFile(source / "scenes/main.json", "{\"roots\": [{\"name\": \"A\", \"components\": [\n"
                                           "{\"class\": \"Canvas\", \"m_Camera\": \"@Props/Crate\"}]}]}");
    const RunResult missing = Compile(source, data);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("scenes/main.json:2: \"@Props/Crate\" has no Camera"), std::string::npos)
        << missing.output;
}

// First two sources whose keys differ only in case, then a contract, a list of the paths and types
// that the game loads, checked against what the sources make.
TEST_F(ContentCommandTest, ResourcesEqualUpToCaseAndContractDriftFail)
{
    const fs::path source = m_Folder / "src";
    // The keys are A/b and a/B, and both become a/b once lowered, so the two would claim one
    // resource. The message must name both source files.
    WriteFile(source / "resources/A/b.json", "{\"generate\": \"mesh.box\"}");
    WriteFile(source / "text/a/B.txt", "x");
    RunResult result = Compile(source, m_Folder / "Data");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("A/b"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("text/a/B.txt"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("resources/A/b.json"), std::string::npos) << result.output;

    // With the clash gone, a failure below can come only from the contract.
    fs::remove(source / "text/a/B.txt");
    // Each contract line is a path and a type. A null expectation means that the compile must
    // succeed.
    const std::pair<const char*, const char*> contracts[] = {
        {"A/b Mesh\n", nullptr},
        {"a/b Mesh\n", nullptr}, // the game's query is lowered, as the loader does
        {"A/b Texture2D\n", "the game loads \"A/b\" as Texture2D, but resources/A/b.json makes a Mesh"},
        {"Missing/One AudioClip\n", "the game loads \"Missing/One\" (AudioClip), which no source provides"},
    };
    for (const auto& [contract, expected] : contracts)
    {
        WriteFile(m_Folder / "contract.txt", contract);
        // The contract lies beside the source folder and not in it, so it is not taken for a
        // source.
        result = Compile(source, m_Folder / "Data", "--contract " + Quote(m_Folder / "contract.txt"));
        EXPECT_EQ(result.status, expected == nullptr ? 0 : 1) << contract << result.output;
        if (expected != nullptr)
        {
            EXPECT_NE(result.output.find(expected), std::string::npos) << result.output;
        }
    }
}

// A shipped bundle holds a copy of each resource it reaches: the copy of a
// clip reads the resource's bank, and only a different clip under the same
// bank name is refused.
TEST_F(ContentCommandTest, ABundlesCopyOfAResourcesClipSharesItsBankAndADifferentOneFails)
{
    const fs::path source = m_Folder / "src";
    fs::copy(kSceneFixture, source, fs::copy_options::recursive);
    const std::string clip = "{\"generate\": \"audio.tone\", \"seconds\": 0.5, \"rate\": 8000, \"hertz\": 55}";
    // Rewrites the bundle around the given member, so the two halves of the test differ only in
    // that clip. Its key is the resource's key, which makes both ask for the same bank name.
    auto bundle = [&](const std::string& member)
    {
        WriteFile(source / "bundles/storm.json",
                  "{\"members\": {\"Sounds/Thunder\": " + member + "}, \"mainAsset\": \"Sounds/Thunder\"}");
    };
    WriteFile(source / "resources/Sounds/Thunder.json", clip);
    bundle(clip);
    const fs::path data = m_Folder / "Data";
    const RunResult shared = Compile(source, data);
    ASSERT_EQ(shared.status, 0) << shared.output;
    // The clip in the bundle has the same text as the resource, and the bank they share is there.
    EXPECT_EQ(ReadFolder(data).count("Sounds_Thunder.bank"), 1u);

    // 60 hertz against the resource's 55 makes another sound under the same key, which one bank
    // file cannot hold.
    bundle("{\"generate\": \"audio.tone\", \"seconds\": 0.5, \"rate\": 8000, \"hertz\": 60}");
    const RunResult clash = Compile(source, data);
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.output.find("a clip needs a bank file of its own beside the data"), std::string::npos)
        << clash.output;
}

TEST_F(ContentCommandTest, IncrementalRunRewritesNothingUntilASourceChanges)
{
    const fs::path source = m_Folder / "src";
    fs::copy(kSceneFixture, source, fs::copy_options::recursive);
    const fs::path data = m_Folder / "Data";
    ASSERT_EQ(Compile(source, data, "--incremental").status, 0);
    struct stat first
    {
    };
    // Makes sure that the first run did write its data, so the second run has something to leave
    // alone.
    ASSERT_EQ(::stat((data / "mainData").c_str(), &first), 0);
    // Marks the folder: a rewrite would replace it.
    WriteFile(data / "marker", "kept");
    ASSERT_EQ(Compile(source, data, "--incremental").status, 0);
    EXPECT_TRUE(fs::exists(data / "marker"));

    WriteFile(source / "text/Messages/Hello.txt", "changed");
    ASSERT_EQ(Compile(source, data, "--incremental").status, 0);
    // The folder is replaced as a whole when a source changes, so a file that the compiler did not
    // write is gone afterwards.
    EXPECT_FALSE(fs::exists(data / "marker"));
    EXPECT_NE(ReadFile(data / "resources.assets").find("changed"), std::string::npos);
}
} // namespace
