/*
 * Checks how LocalNotificationPayload is filled from a parsed JSON object and written back to one.
 * TryCreate makes a new record, while FromDictionary updates an existing one, so what a missing
 * key does is checked for both. SetUserData adds entries from code. The last test sends a full
 * record through JSON text and compares the two serialized forms.
 */
#include "Game/Services/Core/Json.h"
#include "Game/Services/Notifications/LocalNotificationRequest.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"

#include <gtest/gtest.h>

namespace
{

using namespace Dravik;
using System::String;

String* S(const char* text)
{
    return String::New(text);
}

JsonObject* Read(const char* json)
{
    return Json::DeserializeDictionary(S(json));
}

TEST(NotificationPayload, AnEmptyObjectGivesEmptyTextsKindZeroAndNoEntries)
{
    // Starts as null so that the refused call can be seen to leave it that way.
    LocalNotificationPayload* payload = nullptr;
    EXPECT_FALSE(LocalNotificationPayload::TryCreate(nullptr, payload));
    EXPECT_EQ(payload, nullptr);
    ASSERT_TRUE(LocalNotificationPayload::TryCreate(Read("{}"), payload));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->Name->ToUtf8(), "");
    EXPECT_EQ(payload->Body->ToUtf8(), "");
    EXPECT_EQ(payload->Tag->ToUtf8(), "");
    EXPECT_EQ(payload->Kind, 0);
    EXPECT_EQ(payload->UserInfo->Count(), 0);
    // A new record has kind -1, so the 0 above was set by reading the object: a missing kind is
    // read as 0 and does not keep the default.
    EXPECT_EQ(zelkor::New<LocalNotificationPayload>()->Kind, -1);
}

TEST(NotificationPayload, UserDataThatIsNoObjectReadsAsNoneAndTheRecordStillWritesItself)
{
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetSystemLogCapture(true);
    auto* payload = zelkor::New<LocalNotificationPayload>();
    payload->SetUserData(zelkor::New<LocalNotificationPayload::TextDictionary>());
    // The "u" value is a text and not an object. The entries end up empty but not null, and a
    // single warning is logged.
    payload->FromDictionary(Read("{\"n\": \"x\", \"u\": \"text\"}"));
    ASSERT_NE(payload->UserInfo, nullptr);
    EXPECT_EQ(payload->UserInfo->Count(), 0);
    const auto lines = DravikPlugins::TakeSystemLogEntries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Warning"), std::string::npos) << lines[0];
    JsonObject* written = payload->ToDictionary();
    ASSERT_NE(written, nullptr);
    // Even without entries the key is written with an object as its value.
    EXPECT_NE(zelkor::As<JsonObject>(written->Get(NotificationKeys::UserInfoKey())), nullptr);
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(true);

    // An absent key keeps the entries; a present object replaces them, its
    // values as texts.
    payload->UserInfo->set_Item(S("keep"), S("1"));
    payload->FromDictionary(Read("{}"));
    EXPECT_EQ(payload->UserInfo->Count(), 1);
    payload->FromDictionary(Read("{\"u\": {\"a\": 5, \"b\": true, \"c\": null}}"));
    // The entries are a, b and c; had "keep" been merged in, there would be four. A JSON null
    // still counts as an entry, with an empty text.
    EXPECT_EQ(payload->UserInfo->Count(), 3);
    EXPECT_EQ(payload->UserInfo->get_Item(S("a"))->ToUtf8(), "5");
    EXPECT_EQ(payload->UserInfo->get_Item(S("c"))->ToUtf8(), "");
}

TEST(NotificationPayload, SetUserDataMergesAndRoundTripsThroughJson)
{
    auto* payload = zelkor::New<LocalNotificationPayload>();
    EXPECT_FALSE(payload->SetUserData(nullptr));
    payload->UserInfo->set_Item(S("offer"), S("old"));
    auto* entries = zelkor::New<LocalNotificationPayload::TextDictionary>();
    entries->set_Item(S("offer"), S("new"));
    entries->set_Item(S("extra"), S("1"));
    EXPECT_TRUE(payload->SetUserData(entries));
    EXPECT_EQ(payload->UserInfo->get_Item(S("offer"))->ToUtf8(), "new");
    // Without a dictionary SetUserData makes one, so the count is 2: "offer" and "extra".
    payload->UserInfo = nullptr;
    EXPECT_TRUE(payload->SetUserData(entries));
    EXPECT_EQ(payload->UserInfo->Count(), 2);

    payload->Name = S("n");
    payload->Body = S("b");
    payload->Tag = S("t");
    payload->Kind = 7;
    LocalNotificationPayload* read = nullptr;
    ASSERT_TRUE(LocalNotificationPayload::TryCreate(
        Json::DeserializeDictionary(Json::Serialize(payload->ToDictionary(), false)), read));
    // Comparing the serialized texts covers all the written fields at once, including the user
    // entries.
    EXPECT_EQ(Json::Serialize(read->ToDictionary(), false)->ToUtf8(),
              Json::Serialize(payload->ToDictionary(), false)->ToUtf8());
}

} // namespace
