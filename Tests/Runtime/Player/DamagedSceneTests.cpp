// Scenes from damaged data files, loaded, run and shut down as the player
// does: whatever links a file holds, the hierarchy that wakes has links
// that agree, and the clean-up reads no object destroyed before. Each input
// is replayed many times in one process: the batch-delete thread frees
// memory on its own time, so a single run can miss a read of it.
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Player/PlayerTestData.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
constexpr int kReplays = 20;
const char kNotAChild[] = "CheckConsistency: Transform is not a child of its parent; the transform is detached from it";

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

size_t CountIn(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

double s_Now = 0.0;

// Every live transform: its father lists it, its children name it as their
// father, and its father chain ends.
void ExpectLinksAgree()
{
    dynamic_array<Object*> transforms;
    Object::FindObjectsOfType(kClassIDTransform, transforms, false);
    for (Object* object : transforms)
    {
        const Transform& t = *static_cast<Transform*>(object);
        if (const Transform* father = t.GetParent())
        {
            bool listed = false;
            for (uint32_t i = 0; i < father->GetChildrenCount(); ++i)
                listed = listed || father->GetChild(i) == &t;
            EXPECT_TRUE(listed) << "a transform its father does not list";
        }
        for (uint32_t i = 0; i < t.GetChildrenCount(); ++i)
        {
            ASSERT_NE(t.GetChild(i), nullptr);
            EXPECT_EQ(t.GetChild(i)->GetParent(), &t);
        }
        size_t steps = 0;
        for (const Transform* up = t.GetParent(); up != nullptr && steps <= transforms.size(); up = up->GetParent())
            ++steps;
        EXPECT_LE(steps, transforms.size()) << "a father chain loops";
    }
}

// The harness's own round (Tests/Fuzz/PlayerDataFuzz.cpp): start-up on the
// folder, the first scene, three frames, clean-up; the console text of the
// load. The runtime is started once; the object system and the scene
// registry come back for every later round.
class DamagedSceneTest : public ::testing::Test
{
protected:
    std::string Round(const std::string& folder)
    {
        if (m_Rounds++ == 0)
        {
            RuntimeInitialize();
            SetTimeSinceStartupSource([] { return s_Now; });
        }
        else
        {
            InitializeObjectSystem();
            CreateSceneRegistry();
        }
        s_Now = 0.0;
        std::string console;
        {
            ConsoleCapture capture;
            const bool started = PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics();
            EXPECT_TRUE(started) << capture.Text();
            if (started)
                LoadFirstScene();
            console = capture.Text();
        }
        ExpectLinksAgree();
        {
            ConsoleCapture quiet;
            for (int frame = 1; frame <= 3; ++frame)
            {
                s_Now = frame / 60.0;
                PlayerLoop(false, true, nullptr);
            }
            PlayerCleanup(true);
        }
        DestroySceneRegistry();
        CleanupObjectSystem();
        return console;
    }

    TemporaryDataRoot data;

private:
    int m_Rounds = 0;
};

TEST_F(DamagedSceneTest, TheHarnessInputWithAnUnresolvedChildTransformLoadsAndShutsDownCleanly)
{
    RunInChildProcess(
        [&]
        {
            // The harness input: a selector byte (0: the rest is "mainData"),
            // then the file; the shared assets are the clean sample's.
            const Bytes input = ReadFile(std::string(ORVEX_FUZZ_CORPUS_DIR) + "/PlayerData/unresolved-child-transform");
            ASSERT_GT(input.size(), 1u);
            ASSERT_EQ(input[0] & 1, 0);
            WriteDataFolder(data.Folder());
            WriteFile(data.Folder() + "/mainData", Bytes(input.begin() + 1, input.end()));
            for (int round = 0; round < kReplays && !::testing::Test::HasFailure(); ++round)
            {
                const std::string console = Round(data.Folder());
                // Its transforms name each other as fathers, listed by
                // neither: each pair becomes two roots.
                EXPECT_GE(CountIn(console, kNotAChild), 1u) << console;
                EXPECT_GE(CountIn(console, "CheckConsistency: Transform child can't be loaded"), 1u);
            }
        });
}

// The stored layout of a transform with file references: the game object
// (file ID, path ID), rotation, position and scale, the child count and
// children, then the father.
struct StoredTransform
{
    int64_t localID;
    size_t fatherAt; // the father's path ID
    int64_t father;
};

std::vector<StoredTransform> StoredTransforms(const Bytes& file)
{
    std::vector<StoredTransform> found;
    BringUpObjectModel();
    {
        SerializedFileView view;
        EXPECT_EQ(view.OpenForReadingFromMemory(file.data(), file.size(), 0), 0);
        for (const SerializedObjectEntry& entry : view.GetObjects())
        {
            if (entry.classID != kClassIDTransform)
                continue;
            uint32_t children = 0;
            std::memcpy(&children, file.data() + entry.dataStart + 52, 4);
            const size_t fatherAt = entry.dataStart + 56 + 12 * size_t(children) + 4;
            EXPECT_EQ(entry.dataSize, 56 + 12 * children + 12) << "the layout above";
            int64_t father = 0;
            std::memcpy(&father, file.data() + fatherAt, 8);
            found.push_back(StoredTransform{entry.localID, fatherAt, father});
        }
    }
    TearDownObjectModel();
    return found;
}

TEST_F(DamagedSceneTest, AFatherReferenceChangedInOneByteLeavesTheChildARoot)
{
    RunInChildProcess(
        [&]
        {
            // Objects 0 and 2 are roots with objects 1 and 3 below them.
            WriteDataFolder(data.Folder());
            Bytes mainData = ReadFile(data.Folder() + "/mainData");
            const std::vector<StoredTransform> transforms = StoredTransforms(mainData);
            ASSERT_EQ(transforms.size(), 4u);
            ASSERT_EQ(transforms[1].father, transforms[0].localID);
            ASSERT_EQ(transforms[3].father, transforms[2].localID);
            // Object 1's father becomes object 3, which does not list it,
            // while object 0 still does.
            ASSERT_EQ(transforms[1].father >> 8, transforms[3].localID >> 8) << "one byte apart";
            mainData[transforms[1].fatherAt] = uint8_t(transforms[3].localID);
            WriteFile(data.Folder() + "/mainData", mainData);

            for (int round = 0; round < kReplays && !::testing::Test::HasFailure(); ++round)
            {
                const std::string console = Round(data.Folder());
                EXPECT_EQ(CountIn(console, kNotAChild), 1u) << console;
                EXPECT_EQ(CountIn(console, "CheckConsistency: Transform child has another parent"), 1u);
            }
        });
}
} // namespace
