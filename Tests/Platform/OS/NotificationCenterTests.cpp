/*
 * Checks that a notification center delivers posts by name and sender, in registration order, and
 * that it copes with observers being added and removed while a post is running. Handlers made by
 * the fixture record their tag in heard, so the expected lists prove both who was called and in
 * which order.
 */
#include "Platform/OS/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct CenterTest : ::testing::Test
{
    NotificationCenter center;
    std::vector<std::string> heard;
    // The handler keeps its own copy of the tag, because it runs after Add has returned.
    void Add(const void* observer, const char* name, const void* object, std::string tag)
    {
        center.AddObserver(observer, name, object, [this, tag](const Notification&) { heard.push_back(tag); });
    }
};
} // namespace

TEST_F(CenterTest, DeliversByNameAndSenderInRegistrationOrderWithTheUserInfo)
{
    int a = 0, b = 0, sender = 0, other = 0;
    // A null object matches any sender, while &sender limits the observation to posts from it.
    Add(&a, "N", nullptr, "a-any");
    Add(&b, "N", &sender, "b-sender");
    Add(&a, "N", nullptr, "a-again");
    Add(&b, "M", nullptr, "b-M");
    center.Post("N", &other);
    EXPECT_EQ(heard, (std::vector<std::string>{"a-any", "a-again"}));
    heard.clear();
    center.Post("N", &sender);
    EXPECT_EQ(heard, (std::vector<std::string>{"a-any", "b-sender", "a-again"}));
    heard.clear();
    center.Post("unknown");
    EXPECT_TRUE(heard.empty());

    const std::any info = NotificationDictionary{{"url", std::string("x://y")}};
    const std::any* seen = nullptr;
    const void* seenObject = nullptr;
    std::string seenName;
    center.AddObserver(&a, "U", nullptr,
                       [&](const Notification& n)
                       {
                           seen = n.userInfo;
                           seenObject = n.object;
                           seenName = std::string(n.name);
                       });
    center.Post("U", &sender, &info);
    // Comparing addresses shows that the handler gets the caller's own object and not a copy.
    EXPECT_EQ(seen, &info);
    EXPECT_EQ(seenObject, &sender);
    EXPECT_EQ(seenName, "U");
}

TEST_F(CenterTest, RemovalByObserverOrNameAndChangesDuringAPost)
{
    int a = 0, b = 0, c = 0;
    Add(&a, "N", nullptr, "a");
    Add(&a, "M", nullptr, "aM");
    Add(&b, "N", nullptr, "b");
    center.RemoveObserver(&a, "N", nullptr);
    EXPECT_EQ(center.CountObservations(&a), 1u);
    center.RemoveObserver(&a);
    EXPECT_EQ(center.CountObservations(&a), 0u);

    // A handler that removes the observers of b (one before it, one after)
    // and adds new ones: the later one is skipped at once, the added ones
    // hear only later posts.
    center.AddObserver(&c, "N", nullptr,
                       [this, &b, &c](const Notification&)
                       {
                           heard.push_back("c");
                           center.RemoveObserver(&b);
                           // Sixty-four additions make the list grow in the middle of the post,
                           // which delivery has to survive.
                           for (int i = 0; i < 64; ++i)
                               Add(&c, "N", nullptr, "late");
                       });
    Add(&b, "N", nullptr, "b2");
    heard.clear();
    center.Post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "c"}));
    heard.clear();
    // This removes the handler that makes the changes together with its 64 late observations, so
    // "fresh" is the one left.
    center.RemoveObserver(&c, "N", nullptr);
    Add(&c, "N", nullptr, "fresh");
    center.Post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"fresh"}));
}
