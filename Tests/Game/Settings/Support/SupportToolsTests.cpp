// Support codes and the files beside the save: the code encoding, the code
// table and its actions, the support line of the configuration script, the
// save backup and the note files.
#include "Game/Settings/Support/SupportTools.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Config/ConfigScriptRunner.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/OS/DataRoot.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/Social/Social.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stdlib.h>

namespace
{

using namespace Quenmoor;
using Dravik::FileUtil;
using System::String;
namespace fs = std::filesystem;

// Runs the support service on real files in a temporary folder made for each test. The fixture
// points the persistent data path at that folder before it makes the GameDataManager, so the save
// path, and the backup and note paths derived from it, lie there. Age shifts file times, which
// lets the backup rule be tested without waiting. Table gives the encoded codes that
// FromDictionary has to load before TryCode can match one; the script test brings the same table
// in through a script line. ReadText gives an empty string for a file that cannot be opened.
std::string ReadText(String* path)
{
    std::ifstream in(path->ToUtf8());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SupportToolsTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // mkdtemp writes the final name over the X characters, so this must be a writable array;
        // root is taken from it afterwards.
        char pattern[] = "/tmp/orvex-support-XXXXXX";
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with an unset save path.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        Quenmoor::DeviceSettings::persistentDataPath = String::New(root.string());
        GameDataManager::instance = zelkor::New<GameDataManager>();
        savePath = GameDataManager::instance->GetSaveFilePath();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        GameTest::TearDown();
    }
    // The temporary stream is closed at the end of the statement, so the text and the file time
    // are in place when the next call looks at them.
    static void Write(String* path, const char* text) { std::ofstream(path->ToUtf8(), std::ios::trunc) << text; }
    static void Age(String* path, int seconds)
    {
        fs::last_write_time(path->ToUtf8(), fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
    }
    // A table with every action's code, encoded.
    static Dravik::JsonObject* Table()
    {
        auto* table = Dravik::JsonObject::New();
        const char* codes[] = {"mail-0", "mail-1", "clear-2", "next-3", "dev-4"};
        for (int32_t i = 0; i < 5; ++i)
            table->Add(SupportTools::GetCodeKey(i), SupportTools::Encode(String::New(codes[i])));
        return table;
    }

    fs::path root;
    String* savePath;
};

TEST_F(SupportToolsTest, DecodingAnEncodedTextGivesItBackAlsoAbove255)
{
    for (String* text : {ZSTR("support"), ZSTR(""), String::FromUtf16(u"\u00e9t\u00e9 \u4e2d\u6587 \uffff")})
    {
        String* encoded = SupportTools::Encode(text);
        EXPECT_NE(encoded->ToUtf8().find('['), std::string::npos);
        EXPECT_TRUE(String::Equals(SupportTools::Decode(encoded), text)) << text->ToUtf8();
    }
    EXPECT_FALSE(String::Equals(SupportTools::Encode(ZSTR("abc")), ZSTR("abc")));
    // A text element among the numbers makes the whole result null.
    EXPECT_EQ(SupportTools::Decode(ZSTR("[1, \"x\"]")), nullptr);
}

TEST_F(SupportToolsTest, GetCodeKeyGivesTheKeysInsideTheTableAndTheActionNameOutside)
{
    EXPECT_EQ(SupportTools::GetCodeKey(0)->ToUtf8(), "supportMail");
    EXPECT_EQ(SupportTools::GetCodeKey(3)->ToUtf8(), "supportNextCheck");
    EXPECT_EQ(SupportTools::GetCodeKey(4)->ToUtf8(), "supportDeveloper");
    EXPECT_EQ(SupportTools::GetCodeKey(7)->ToUtf8(), "7");
    EXPECT_EQ(SupportTools::GetCodeKey(-1)->ToUtf8(), "-1");
}

TEST_F(SupportToolsTest, TheTableNeedsEveryCodeAndMatchesOnlyEncodedForms)
{
    SupportTools* tools = SupportTools::GetInstance();
    // The table is still empty, so even a code that Table() contains is refused.
    EXPECT_FALSE(SupportTools::TryCode(ZSTR("next-3")));
    EXPECT_TRUE(tools->FromDictionary(Table()));
    auto* partial = Table();
    partial->Remove(SupportTools::GetCodeKey(1));
    // A missing code makes the load return false, but the other four are kept in place of the
    // earlier five: false does not mean that the table is unchanged.
    EXPECT_FALSE(tools->FromDictionary(partial));
    EXPECT_EQ(tools->codes->get_Count(), 4);
    EXPECT_FALSE(SupportTools::TryCode(ZSTR("unknown")));
    EXPECT_EQ(tools->ToDictionary()->Count(), 4);
}

TEST_F(SupportToolsTest, TheNextCheckCodeStoresNowPlus25Hours)
{
    SupportTools::GetInstance()->FromDictionary(Table());
    // Taken before the code runs, so the measured span is 25 hours plus the short run time. 25 *
    // 60 is 1500 minutes, and one minute either way is allowed.
    System::DateTime before = System::DateTime::get_Now();
    EXPECT_TRUE(SupportTools::TryCode(ZSTR("next-3")));
    int64_t binary =
        System::Int64::Parse(OrvexEngine::PlayerPrefs::GetStringOrEmpty(ConfigScriptRunner::NextCheckKey()));
    int64_t minutes =
        (System::DateTime::FromBinary(binary).get_Ticks() - before.get_Ticks()) / System::TimeSpan::kTicksPerMinute;
    EXPECT_GE(minutes, 25 * 60 - 1);
    EXPECT_LE(minutes, 25 * 60 + 1);
    OrvexEngine::PlayerPrefs::DeleteKey(ConfigScriptRunner::NextCheckKey());
}

TEST_F(SupportToolsTest, TheMailCodeAttachesTheFilesThatExist)
{
    SupportTools::GetInstance()->FromDictionary(Table());
    Write(savePath, "{}");
    fakescene::Get().reachability = 1;
    // The plug-in attaches only files under the data root: the test's save is in its own folder.
    const std::string dataRoot = PlatformGetDataRoot();
    PlatformSetDataRoot(std::filesystem::path(savePath->ToUtf8()).parent_path().string());
    EXPECT_TRUE(SupportTools::TryCode(ZSTR("mail-1")));
    // Put back before the first ASSERT, which would leave the test on failure and keep the changed
    // root.
    PlatformSetDataRoot(dataRoot);
    const std::optional<social::MailDraft> draft = social::OpenMailComposer();
    ASSERT_TRUE(draft);
    ASSERT_GE(draft->attachments.size(), 1u);
    EXPECT_EQ(draft->attachments[0].fileName, savePath->ToUtf8());
    // No backup was written in this test, so its path must not appear among the attachments.
    for (const social::MailAttachment& attachment : draft->attachments)
        EXPECT_NE(attachment.fileName, SupportTools::BackupPath(savePath)->ToUtf8());
    social::Reset();
}

// The configuration script runs at start-up, before anything else has asked
// for the service: its support line makes it.
TEST_F(SupportToolsTest, TheSupportLineFillsTheTableOnlyWhenItsConditionsRead)
{
    // Removes any instance, so that the non-null check below proves that the script line made one.
    SupportTools::ResetForTests();
    std::string table = Dravik::Json::Serialize(Table(), false)->ToUtf8();
    EXPECT_EQ(ConfigScriptRunner::GetInstance()->RunScript(String::New("1;Support;{};{};" + table)), 0);
    ASSERT_NE(SupportTools::instance, nullptr);
    EXPECT_EQ(SupportTools::instance->codes->get_Count(), 5);
    // An unreadable requirement succeeds without a change: the run's start
    // cleared the table.
    EXPECT_EQ(ConfigScriptRunner::GetInstance()->RunScript(String::New("2;Support;x;{};" + table)), 0);
    EXPECT_EQ(SupportTools::instance->codes->get_Count(), 0);
    // Without the table field the run gives a nonzero code, instead of being passed over like the
    // unreadable requirement.
    EXPECT_EQ(ConfigScriptRunner::GetInstance()->RunScript(ZSTR("3;Support;{};{}")), 1243);
}

TEST_F(SupportToolsTest, TheBackupIsNotRewrittenWhileNewerThanTheSave)
{
    String* backup = SupportTools::BackupPath(savePath);
    // The first backup is made now, from a save 100 seconds old. The second save is 50 seconds
    // old, still older than that backup, so nothing is copied. Once the backup is 200 seconds old
    // the save is the newer one and is copied.
    Write(savePath, "first");
    Age(savePath, 100);
    SupportTools::BackupSave();
    EXPECT_EQ(ReadText(backup), "first");
    Write(savePath, "second");
    Age(savePath, 50);
    SupportTools::BackupSave();
    EXPECT_EQ(ReadText(backup), "first");
    Age(backup, 200);
    SupportTools::BackupSave();
    EXPECT_EQ(ReadText(backup), "second");
    // The copy is built in a ".tmp" file beside the backup, which must be gone once the copy is in
    // place.
    EXPECT_FALSE(fs::exists(backup->ToUtf8() + ".tmp"));
}

TEST_F(SupportToolsTest, ABackupThatCannotBeCopiedKeepsTheOldOne)
{
    String* backup = SupportTools::BackupPath(savePath);
    Write(backup, "old");
    // Makes the backup older than the save, so BackupSave does try to copy; a fresh backup would
    // pass without reaching the failure.
    Age(backup, 500);
    // The temporary copy's place is taken by a folder: the copy fails.
    fs::create_directories(backup->ToUtf8() + ".tmp/blocked");
    Write(savePath, "new");
    SupportTools::BackupSave();
    EXPECT_EQ(ReadText(backup), "old");
    fs::remove_all(backup->ToUtf8() + ".tmp");
}

TEST_F(SupportToolsTest, ASecondNoteReplacesTheFirst)
{
    SupportTools::WriteNoteA(ZSTR("first note"));
    SupportTools::WriteNoteA(ZSTR("second note"));
    std::string text = ReadText(SupportTools::NoteAPath(savePath));
    EXPECT_EQ(text.find("first note"), std::string::npos);
    EXPECT_NE(text.find("second note"), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Nothing without a message or a data manager.
    SupportTools::WriteNoteA(ZSTR(""));
    EXPECT_NE(ReadText(SupportTools::NoteAPath(savePath)).find("second note"), std::string::npos);
}

} // namespace
