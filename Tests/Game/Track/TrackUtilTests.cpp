// The track utilities' searches below a root and their sampled paths, and
// the pacing log's file: off by default, one line per fork, turn and blocker,
// the averages past its distance, and a new numbered file beside an old one.
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/PacingLog.h"
#include "Game/Track/TrackUtil.h"
#include "Game/Track/TutorialPacing.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Settings/Quality/QualityEngineFake.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using OrvexEngine::GameObject;
using OrvexEngine::Vector3;
using Quenmoor::PacingLog;
using Quenmoor::TrackUtil;
using System::String;

// The cast drops the function's type, so nothing checks that its signature fits the call it is
// registered for; the two must be kept in step by hand.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// Keyed by address, so TrackUtilTest clears it before each test: a new object at a reused address
// would otherwise inherit an old tag.
std::map<GameObject*, std::string> g_Tags;

String* GetTag(GameObject* self)
{
    auto found = g_Tags.find(self);
    // Looks up with find rather than the index operator, so asking for a tag adds no entry.
    return String::New(found == g_Tags.end() ? "Untagged" : found->second);
}

// Both fixtures call this; the flag lets whichever runs first in the process do the registration.
void InstallCalls()
{
    static bool s_Added = false;
    if (s_Added)
        return;
    s_Added = true;
    Add("OrvexEngine.GameObject::get_tag", &GetTag);
}

// Keeps the list's order, which the tests compare too. The list must not be null.
std::vector<std::string> Names(TrackUtil::ObjectList* list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        names.push_back(fakehierarchy::NameOf((*list)[i].Get()));
    return names;
}

class TrackUtilTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        trackworld::TrackTest::SetUp();
        InstallCalls();
        g_Tags.clear();
    }
};

TEST_F(TrackUtilTest, FindChildrenMatchesNamesIgnoringCaseAndTagsExactlyBelowTheRoot)
{
    GameObject* root = fakehierarchy::Make("lamp root");
    GameObject* first = fakehierarchy::Make("LampPost", root);
    GameObject* bench = fakehierarchy::Make("Bench", root);
    GameObject* nested = fakehierarchy::Make("old_lamppost", bench);
    GameObject* off = fakehierarchy::Make("LAMPPOST off", root);
    // Switched off to show that the searches also return inactive objects.
    fakehierarchy::NodeOf(off).activeSelf = false;
    fakehierarchy::Make("Sign", root);

    TrackUtil::ObjectList* list = nullptr;
    // The text may stand anywhere in the name. The matches come depth first: "old_lamppost" under
    // Bench precedes Bench's sibling "LAMPPOST off", although Bench itself does not match.
    TrackUtil::FindChildrenByName(ZSTR("lampPOST"), root->get_transform(), list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"LampPost", "old_lamppost", "LAMPPOST off"}));

    // An empty root, no root or no name empty the list handed in.
    TrackUtil::ObjectList* kept = list;
    // LampPost would match "lamp" itself, so the empty result also shows that the root of a search
    // is not tested.
    TrackUtil::FindChildrenByName(ZSTR("lamp"), first->get_transform(), list);
    EXPECT_EQ(list, kept);
    EXPECT_TRUE(Names(list).empty());
    // Fills the list again, so that the search without a root has something to empty.
    TrackUtil::FindChildrenByName(ZSTR("Lamp"), root->get_transform(), list);
    TrackUtil::FindChildrenByName(ZSTR("Lamp"), nullptr, list);
    EXPECT_TRUE(Names(list).empty());
    TrackUtil::FindChildrenByName(String::Empty(), root->get_transform(), list);
    EXPECT_TRUE(Names(list).empty());

    g_Tags[nested] = "Light";
    g_Tags[off] = "Light";
    // Differs from the searched tag in case alone and must stay out of the result.
    g_Tags[first] = "light";
    TrackUtil::FindChildrenByTag(ZSTR("Light"), root->get_transform(), list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"old_lamppost", "LAMPPOST off"}));
}

// The sample count is segments x 3 x subdivisions + 1. Three inner points make two segments: 2 x 3
// x 1 + 1 = 7, and 2 x 3 x 2 + 1 = 13. Subdivisions below 1 count as 1.
TEST_F(TrackUtilTest, SmoothPathSamplesThreeStepsPerSegmentThroughTheInnerPoints)
{
    GameObject* holder = fakehierarchy::Make("Piece");
    fakehierarchy::NodeOf(holder).localPosition = Vector3(10, 0, 0);
    auto* controls = TrackUtil::PointArray::New(3);
    (*controls)[0] = Vector3(0, 0, 0);
    (*controls)[1] = Vector3(0, 0, 5);
    (*controls)[2] = Vector3(0, 0, 10);
    struct Case
    {
        int32_t subdivisions;
        int32_t samples;
    };
    for (const Case& c : {Case{1, 7}, Case{0, 7}, Case{-3, 7}, Case{2, 13}})
    {
        TrackUtil::PointList* points = TrackUtil::PointList::New();
        // An entry already in the list, to show that samples are appended after it and that the
        // jump from it is not measured.
        points->Add(Vector3(-1, -1, -1));
        auto* values = TrackUtil::ValueList::New();
        float length = -1.0f;
        // The two outer points are given in world space, already at x 10, while the controls are
        // local and get the holder's offset. Together they run evenly through z -5, 0, 5, 10 and
        // 15, and only the stretch from 0 to 10 is sampled.
        TrackUtil::SmoothPath(holder->get_transform(), Vector3(10, 0, -5), Vector3(10, 0, 15), controls, points, values,
                              c.subdivisions, length);
        ASSERT_EQ(points->get_Count(), 1 + c.samples) << c.subdivisions;
        EXPECT_EQ(values->get_Count(), c.samples);
        EXPECT_EQ((*points)[0], Vector3(-1, -1, -1));
        // Evenly spaced controls on a line: the curve is the line, through
        // the transformed inner points.
        EXPECT_EQ((*points)[1], Vector3(10, 0, 0));
        // The entry at index 0 shifts everything by one: with 7 samples the middle one is at 1 + 3
        // = 4, and the last at 7.
        EXPECT_EQ((*points)[1 + c.samples / 2], Vector3(10, 0, 5));
        EXPECT_EQ((*points)[c.samples], Vector3(10, 0, 10));
        EXPECT_NEAR(length, 10.0f, 1e-4f);
    }

    // With a single control point there is no segment: nothing to sample.
    TrackUtil::PointList* none = nullptr;
    float length = -1.0f;
    auto* one = TrackUtil::PointArray::New(1);
    // The point list is created when null is handed in, the value list may be null, and the length
    // is set to 0 rather than left at -1.
    TrackUtil::SmoothPath(holder->get_transform(), Vector3(), Vector3(), one, none, nullptr, 1, length);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->get_Count(), 0);
    EXPECT_EQ(length, 0.0f);
    // A long path grows the control array past its first size.
    auto* many = TrackUtil::PointArray::New(80);
    for (int32_t i = 0; i < 80; ++i)
        (*many)[i] = Vector3(0, 0, static_cast<float>(i));
    TrackUtil::SmoothPath(holder->get_transform(), Vector3(10, 0, -1), Vector3(10, 0, 80), many, none, nullptr, 1,
                          length);
    // 82 is the 80 controls plus the two outer points. The 79 segments between the controls take
    // three steps each, so 3 x 82 - 9 = 237, plus the closing point: 238. The list was still empty
    // before this call.
    EXPECT_EQ(none->get_Count(), (3 * 82 - 9) + 1);
    // The tolerance is wider than above because the length is summed over 237 short steps.
    EXPECT_NEAR(length, 79.0f, 1e-3f);
}

TEST_F(TrackUtilTest, TransformAndCopyPathAppendAndMeasureOnlyWhatTheyAdd)
{
    GameObject* holder = fakehierarchy::Make("Piece");
    fakehierarchy::NodeOf(holder).localPosition = Vector3(0, 2, 0);
    auto* points = TrackUtil::PointList::New();
    points->Add(Vector3(0, 0, 0));
    points->Add(Vector3(3, 0, 0));
    points->Add(Vector3(3, 0, 4));
    TrackUtil::PointList* result = TrackUtil::PointList::New();
    // Far from the path, so measuring from it would show at once in the length.
    result->Add(Vector3(100, 0, 0));
    float length = 0.0f;
    TrackUtil::TransformPath(holder->get_transform(), points, result, length);
    ASSERT_EQ(result->get_Count(), 4);
    EXPECT_EQ((*result)[1], Vector3(0, 2, 0));
    EXPECT_EQ((*result)[3], Vector3(3, 2, 4));
    // 3 along x and 4 along z; the holder's lift of 2 moves all points alike and changes no
    // length.
    EXPECT_FLOAT_EQ(length, 7.0f);
    TrackUtil::PointList* copy = nullptr;
    // The length still holds 7 from the call before and must be replaced; adding to it would give
    // 14. The source points were not moved by TransformPath, so the copy has y 0.
    TrackUtil::CopyPath(points, copy, length);
    ASSERT_EQ(copy->get_Count(), 3);
    EXPECT_EQ((*copy)[2], Vector3(3, 0, 4));
    EXPECT_FLOAT_EQ(length, 7.0f);
}

// ---- The pacing log ----

class PacingLogTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        trackworld::TrackTest::SetUp();
        InstallCalls();
        // A preference left by an earlier test would switch the log on.
        qualityfake::Get().preferences.clear();
        // The process id and the test's name keep tests that run side by side out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("orvex_pacing_log_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers would break the checks that no folder is made and that numbering starts at the
        // plain name. This overload throws if the removal fails, so the test does not go on with
        // old files.
        fs::remove_all(folder);
        PacingLog::Directory = String::New(folder.string());
        controller = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
        runner = fakehierarchy::Make("Runner")->AddComponent<Quenmoor::RunnerController>();
        runner->speed = 12.5f;
        controller->runner = runner;
        Quenmoor::GameRegistry::gameController = controller;
    }
    void TearDown() override
    {
        trackworld::TrackTest::TearDown();
        // With an error code the removal does not throw, so a folder that can't be deleted doesn't
        // fail a finished test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // A piece 10 long of the shape after previous.
    Quenmoor::TrackPiece* Piece(trackworld::Shape shape, Quenmoor::TrackPiece* previous)
    {
        // The id is raised before use, so a test's first piece is "piece 1" and the second "piece
        // 2", the names the expected lines contain. The count restarts because each test gets a
        // new fixture object.
        auto* piece =
            trackworld::MakePiece("piece", {{{0, 0, 0}, {0, 0, 10}}}, trackworld::MakeDefinition(1, ++pieceId, shape));
        piece->SetPrevious(previous);
        return piece;
    }

    // A file that can't be opened gives no lines, so a size check fails instead of the read.
    std::vector<std::string> Lines(const fs::path& file) const
    {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        std::error_code ignored;
        // With the error code, a folder that does not exist yields an empty list instead of an
        // exception.
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified. Sorted, "pacing.txt" comes before "pacing1.txt" because
        // the dot sorts before digits.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
    Quenmoor::QMGameRunner* controller = nullptr;
    Quenmoor::RunnerController* runner = nullptr;
    int32_t pieceId = 0;
};

TEST_F(PacingLogTest, NothingIsWrittenWhileThePreferenceIsOffOrMissing)
{
    // A turn, because a plain piece writes no line even with the log on and would prove nothing
    // here.
    Quenmoor::TrackPiece* turn = Piece(trackworld::TurnA, nullptr);
    PacingLog::LogPiece(turn);
    qualityfake::Get().preferences[PacingLog::PreferenceKey()->ToUtf8()] = 0;
    PacingLog::LogPiece(turn);
    PacingLog::Enabled = true; // the preference is read again on every piece
    PacingLog::LogPiece(turn);
    PacingLog::WriteSummary();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(PacingLog::TurnCount, 0);
    EXPECT_EQ(PacingLog::FilePath, nullptr);
}

TEST_F(PacingLogTest, ForksTurnsAndBlockersEachWriteALineAndTheLimitWritesTheAverages)
{
    qualityfake::Get().preferences[PacingLog::PreferenceKey()->ToUtf8()] = 1;
    Quenmoor::TrackPiece* start = Piece(trackworld::Plain, nullptr);
    runner->currentPiece = start;
    // The distances since the last turn and blocker are read from the piece before the logged one,
    // so they are set on start for the turn and on turn for the blocker.
    start->DistanceSinceTurn = 30.0f;
    start->DistanceSinceBlocker = 8.0f;
    controller->runTime = 2.0f;
    Quenmoor::TrackPiece* turn = Piece(trackworld::TurnA, start);
    PacingLog::LogPiece(turn);
    controller->runTime = 5.0f;
    Quenmoor::TrackPiece* blocker = Piece(trackworld::BlockerA, turn);
    turn->DistanceSinceBlocker = 18.0f;
    PacingLog::LogPiece(blocker);
    // A plain piece adds neither a line nor a count.
    PacingLog::LogPiece(Piece(trackworld::Plain, blocker));
    EXPECT_EQ(PacingLog::TurnCount, 1);
    EXPECT_EQ(PacingLog::BlockerCount, 1);
    ASSERT_EQ(Files(), (std::vector<std::string>{"pacing.txt"}));
    std::vector<std::string> lines = Lines(folder / "pacing.txt");
    ASSERT_EQ(lines.size(), 3u);
    // In order: run time, kind, name, distance, speed, then time and distance since the last of
    // that kind. The distance is the 10 of start; for the blocker it is start and turn, 20. With
    // no earlier blocker, its interval is the whole run time of 5.
    EXPECT_EQ(lines[1], "2;turn;piece 2;10;12.5;2;30");
    EXPECT_EQ(lines[2], "5;blocker;piece 3;20;12.5;5;18");

    PacingLog::DistanceLimit = 15.0f;
    // Three pieces of 10 lie before this turn, and 30 is past the limit of 15. The turn gets no
    // line and is not counted: the summary still says one turn.
    PacingLog::LogPiece(Piece(trackworld::TurnA, blocker));
    EXPECT_TRUE(PacingLog::Closed);
    lines = Lines(folder / "pacing.txt");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[3], "----");
    EXPECT_EQ(lines[5], "forks: 0, interval 0, distance 0");
    EXPECT_EQ(lines[6], "turns: 1, interval 2, distance 30");
    EXPECT_EQ(lines[7], "blockers: 1, interval 5, distance 18");
    // The plain mean of the two averages: (0 + 2) / 2 = 1 and (0 + 30) / 2 = 15. Weighting by the
    // counts would give 2 and 30.
    EXPECT_EQ(lines[8], "forks and turns: 1, interval 1, distance 15");
    // Closed: nothing more until a reset.
    PacingLog::LogPiece(Piece(trackworld::TurnA, start));
    PacingLog::WriteSummary();
    EXPECT_EQ(Lines(folder / "pacing.txt").size(), 9u);
}

TEST_F(PacingLogTest, ALinesDistanceIsTheRunsDistanceAndThePiecesSinceTheRunnersOne)
{
    qualityfake::Get().preferences[PacingLog::PreferenceKey()->ToUtf8()] = 1;
    controller->runStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
    // The run's 100 plus the 10 of the runner's piece make the 110 expected below.
    controller->runStats->distance = 100.0f;
    Quenmoor::TrackPiece* start = Piece(trackworld::Plain, nullptr);
    runner->currentPiece = start;
    controller->runTime = 2.0f;
    PacingLog::LogPiece(Piece(trackworld::TurnA, start));
    std::vector<std::string> lines = Lines(folder / "pacing.txt");
    ASSERT_EQ(lines.size(), 2u);
    // rfind from position 0 matches at the very start or not at all, so this tests the prefix and
    // leaves the later fields open.
    EXPECT_EQ(lines[1].rfind("2;turn;piece 2;110;", 0), 0u) << lines[1];
}

TEST_F(PacingLogTest, ASecondLogInTheSameFolderIsNumberedBetweenPrefixAndSuffix)
{
    qualityfake::Get().preferences[PacingLog::PreferenceKey()->ToUtf8()] = 1;
    Quenmoor::TrackPiece* start = Piece(trackworld::Plain, nullptr);
    runner->currentPiece = start;
    PacingLog::LogPiece(Piece(trackworld::ForkB, start));
    // Reset lets go of the current file but leaves the log enabled, so the next piece opens a file
    // under the next free number.
    PacingLog::Reset();
    EXPECT_TRUE(PacingLog::Enabled);
    PacingLog::LogPiece(Piece(trackworld::ForkB, start));
    PacingLog::Reset();
    PacingLog::LogPiece(Piece(trackworld::ForkB, start));
    EXPECT_EQ(Files(), (std::vector<std::string>{"pacing.txt", "pacing1.txt", "pacing2.txt"}));
    EXPECT_EQ(PacingLog::FilePath->ToUtf8(), (folder / "pacing2.txt").string());
    // The heading and one fork: each log starts its own file rather than adding to the one before.
    EXPECT_EQ(Lines(folder / "pacing1.txt").size(), 2u);
    // Without a runner or a game controller nothing is logged.
    controller->runner = nullptr;
    PacingLog::LogPiece(Piece(trackworld::ForkB, start));
    Quenmoor::GameRegistry::gameController = nullptr;
    PacingLog::LogPiece(Piece(trackworld::ForkB, start));
    // The count restarts with each Reset, so 1 is the fork logged into the third file; the two
    // pieces after it left no trace.
    EXPECT_EQ(PacingLog::ForkCount, 1);
}

} // namespace
