/*
 * Checks the text format in which plug-ins exchange lists and dictionaries, the ownership of the C
 * strings they return, and the road of a reply from a worker thread to a script. The list tests
 * are plain calls. The reply test needs the engine that replyworld sets up, and it processes the
 * send-message queue by hand in place of a frame.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSAlert.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Runtime/Zelkor/SendMessageQueue.h"
#include "Tests/Libraries/Plugins/iOS/ReplyWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{

using DravikPlugins::PluginDictionary;
using Items = std::vector<std::string>;

// A text with n separators gives n + 1 items, so empty text is one empty item and a lone separator
// gives two.
TEST(PluginListTest, SplittingKeepsEveryEmptyItem)
{
    const struct
    {
        const char* text;
        Items items;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a<!--!><!--!>b", {"a", "", "b"}},
        {"<!--!>", {"", ""}},
        {"a<!--!>", {"a", ""}},
        {"<!--!>b", {"", "b"}},
        // Fragments of the separator are plain text.
        {"a<!--!b<!--!>c<!--", {"a<!--!b", "c<!--"}},
        {"<!--!<!--!>>", {"<!--!", ">"}},
    };
    // In the last case a partial separator runs straight into a full one, and the search still has
    // to find the full one at offset 5.
    for (const auto& c : cases)
        EXPECT_EQ(DravikPlugins::SplitPluginList(c.text), c.items) << c.text;
    EXPECT_EQ(DravikPlugins::SplitPluginList(static_cast<const char*>(nullptr)), Items{""});
}

TEST(PluginListTest, KeyValueListsAreReadInPairsOrRefused)
{
    // Items alternate between key and value, so an odd count is refused. Empty text is one item
    // and falls under the same rule.
    EXPECT_EQ(DravikPlugins::SplitPluginDictionary("k<!--!>v"), (PluginDictionary{{"k", "v"}}));
    // A repeated key keeps its last value.
    EXPECT_EQ(DravikPlugins::SplitPluginDictionary("k<!--!>1<!--!>k<!--!>2"), (PluginDictionary{{"k", "2"}}));
    EXPECT_EQ(DravikPlugins::SplitPluginDictionary("a<!--!><!--!><!--!>b"), (PluginDictionary{{"a", ""}, {"", "b"}}));
    for (const char* odd : {"", "k", "k<!--!>v<!--!>w"})
        EXPECT_FALSE(DravikPlugins::SplitPluginDictionary(odd).has_value()) << odd;
}

TEST(PluginListTest, JoiningAndSplittingAreInverse)
{
    // An empty list could not make the round trip, because empty text splits into one empty item.
    for (const Items& items : {Items{""}, Items{"a", "", "b"}, Items{"", ""}, Items{std::string(100000, 'x'), "y"}})
        EXPECT_EQ(DravikPlugins::SplitPluginList(DravikPlugins::JoinPluginList(items)), items);
    EXPECT_EQ(DravikPlugins::JoinPluginList({"a", "b", "c"}), "a<!--!>b<!--!>c");
}

TEST(PluginListTest, StringResultsAreFreshCopiesTheCallerFrees)
{
    const std::string text = "value";
    char* copy = DravikPlugins::CopyResult(text);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text.c_str());
    EXPECT_STREQ(copy, "value");
    std::free(copy);
    char* empty = DravikPlugins::CopyResult("");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    std::free(empty);
    // Null gives null here, whereas the empty string above gives a real allocation that must be
    // freed.
    EXPECT_EQ(DravikPlugins::DuplicateCString(nullptr), nullptr);
    EXPECT_EQ(DravikPlugins::CopyToCString(std::nullopt), nullptr);
    char* duplicate = DravikPlugins::DuplicateCString("abc");
    EXPECT_STREQ(duplicate, "abc");
    std::free(duplicate);
}

TEST(PluginReplyTest, AReplyFromAWorkerThreadReachesItsComponentInALaterFrame)
{
    replyworld::EnsureWorld();
    // Messages left by earlier tests are delivered before the counter is cleared; otherwise they
    // would spoil the counts below.
    SendMessageQueue::ProcessSendMessageQueue();
    replyworld::ResetReceived();
    systemui::Reset();
    // Without a sink, replies take the normal way through the send-message queue.
    DravikPlugins::SetReplySink(nullptr);
    // The platform answers the alert on a worker thread while the bridge runs.
    DravikOSAlert_Show("T", "M", "Yes<!--!>No");
    std::thread worker([] { systemui::PickAlertButton(0); });
    worker.join();
    EXPECT_EQ(replyworld::ReceivedCount(), 0);
    EXPECT_EQ(SendMessageQueue::PendingCount(), 1u);
    SendMessageQueue::ProcessSendMessageQueue(); // the frame's step
    EXPECT_EQ(replyworld::ReceivedCount(), 1);
    // The argument is the index of the button and its title, joined by the list separator.
    EXPECT_EQ(replyworld::LastArgument(), "0<!--!>Yes");
    EXPECT_EQ(SendMessageQueue::PendingCount(), 0u);
    systemui::Reset();

    std::vector<std::string> seen;
    DravikPlugins::SetReplySink(
        [&seen](const std::string& object, const std::string& method, const std::string& argument)
        { seen.push_back(object + " " + method + " " + argument); });
    std::thread sinkWorker([] { DravikPlugins::PostReply("Obj", "Method", ""); });
    sinkWorker.join();
    // The sink refers to the local vector, so it has to be removed before that vector goes out of
    // scope.
    DravikPlugins::SetReplySink(nullptr);
    EXPECT_EQ(seen, Items{"Obj Method "});
}

} // namespace
