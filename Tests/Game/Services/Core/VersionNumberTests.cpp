/*
 * Pins down how version texts are read, printed and compared, and how a range decides whether it
 * holds a version. Two readers are covered: the strict one answers a part that is no number with
 * -1 everywhere and a log line, the lenient one throws. The fixture turns log capture on for each
 * test, and its helpers build a version from text and read its four parts back. Comparisons and
 * ranges then depend on whether a version counts as valid.
 */
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

#include <array>

using Dravik::VersionNumber;
using Dravik::VersionRange;

namespace
{

class VersionTest : public ::testing::Test
{
protected:
    void SetUp() override { DravikPlugins::SetSystemLogCapture(true); }
    void TearDown() override { DravikPlugins::SetSystemLogCapture(false); }
    // Taking the entries also empties the capture, which lets StrictParse count the lines of each
    // case separately.
    static std::vector<std::string> Lines() { return DravikPlugins::TakeSystemLogEntries(); }
    static std::array<int32_t, 4> Parts(VersionNumber* v)
    {
        return {v->GetComponent(0), v->GetComponent(1), v->GetComponent(2), v->GetComponent(3)};
    }
    // Null text goes in as a null string and not as an empty one, because the two read
    // differently: null gives four zeros, "" gives four times -1.
    static VersionNumber* V(const char* text)
    {
        return zelkor::New<VersionNumber>(text ? System::String::New(text) : nullptr);
    }
};

TEST_F(VersionTest, StrictParse)
{
    struct Case
    {
        const char* text;
        std::array<int32_t, 4> parts;
        size_t errorLines;
    };
    // Empty parts are skipped, so "1..2" reads as 1, 2 and "..." leaves zeros. Blanks and a plus
    // sign around a number are accepted, and text after a space, as in "9.3 (13F69)", is dropped.
    // Five parts are refused quietly with zeros. 4294967296 is 2^32, too large for an int32_t, so
    // it fails like a letter does. "-1" is a readable number and logs nothing.
    const Case cases[] = {
        {nullptr, {0, 0, 0, 0}, 0},     {"", {-1, -1, -1, -1}, 0},           {"1.2.3.4.5", {0, 0, 0, 0}, 0},
        {"...", {0, 0, 0, 0}, 0},       {"1..2", {1, 2, 0, 0}, 0},           {"1.2.3.4", {1, 2, 3, 4}, 0},
        {" 10 . +2", {10, 2, 0, 0}, 0}, {"9.3 (13F69)", {9, 3, 0, 0}, 0},    {"1.x.3", {-1, -1, -1, -1}, 1},
        {"1.2b", {-1, -1, -1, -1}, 1},  {"4294967296", {-1, -1, -1, -1}, 1}, {"1.-1", {1, -1, 0, 0}, 0},
    };
    for (const Case& c : cases)
    {
        VersionNumber* v = V(c.text);
        EXPECT_EQ(Parts(v), c.parts) << (c.text ? c.text : "null");
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), c.errorLines) << (c.text ? c.text : "null");
        if (!lines.empty())
        {
            EXPECT_EQ(lines[0].rfind("[DeviceInfo]-Error-", 0), 0u) << lines[0];
        }
    }
    // All zeros and a negative part both make a version invalid; a single 1 in the last place is
    // enough to make it valid.
    EXPECT_FALSE(V(nullptr)->IsValid());
    EXPECT_FALSE(V("")->IsValid());
    EXPECT_FALSE(V("1.-1")->IsValid());
    EXPECT_TRUE(V("0.0.0.1")->IsValid());
}

TEST_F(VersionTest, LenientParse)
{
    // A letter separates parts just as a dot does, so "7.3.2b4" gives 7, 3, 2, 4.
    EXPECT_EQ(Parts(VersionNumber::CreateLenient(ZSTR("7.3.2b4"))), (std::array<int32_t, 4>{7, 3, 2, 4}));
    EXPECT_EQ(Parts(VersionNumber::CreateLenient(ZSTR("5.6.7f1"))), (std::array<int32_t, 4>{5, 6, 7, 1}));
    EXPECT_EQ(Parts(VersionNumber::CreateLenient(ZSTR("12"))), (std::array<int32_t, 4>{12, 0, 0, 0}));
    EXPECT_THROW(VersionNumber::CreateLenient(nullptr), zelkor::Thrown<System::NullReferenceException>);
    // The letter leaves an empty fourth part here, which is no number. In the next line the 5
    // after the letter would be a fifth part, past the end of the four.
    EXPECT_THROW(VersionNumber::CreateLenient(ZSTR("1.2.3b")), zelkor::Thrown<System::FormatException>);
    EXPECT_THROW(VersionNumber::CreateLenient(ZSTR("1.2.3.4b5")), zelkor::Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(VersionNumber::CreateLenient(ZSTR("x.2")), zelkor::Thrown<System::FormatException>);
    // What was read before the failure stays.
    VersionNumber* v = zelkor::New<VersionNumber>();
    EXPECT_THROW(v->ParseLenient(ZSTR("3.4.x")), zelkor::Thrown<System::FormatException>);
    EXPECT_EQ(Parts(v), (std::array<int32_t, 4>{3, 4, 0, 0}));
    // The lenient reader reports by exception alone and logs nothing.
    EXPECT_TRUE(Lines().empty());
}

TEST_F(VersionTest, ComponentsAndText)
{
    VersionNumber* v = V("1.2.3.4");
    // An index past the end is tolerated: the read gives -1 and the write is dropped. A negative
    // index throws instead.
    EXPECT_EQ(v->GetComponent(4), -1);
    v->SetComponent(4, 9);
    EXPECT_EQ(Parts(v), (std::array<int32_t, 4>{1, 2, 3, 4}));
    EXPECT_THROW(v->GetComponent(-1), zelkor::Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(v->SetComponent(-1, 0), zelkor::Thrown<System::IndexOutOfRangeException>);
    v->set_Build(30);
    EXPECT_EQ(v->get_Build(), 30);
    EXPECT_EQ(v->ToString()->ToUtf8(), "1.2.30.4");
    // A part of -1 prints as nothing but keeps its dot, while four of them print as an empty text
    // without dots.
    v->set_Major(-1);
    EXPECT_EQ(v->ToString()->ToUtf8(), ".2.30.4");
    v->SetAll(-1);
    EXPECT_EQ(v->ToString()->ToUtf8(), "");
    EXPECT_TRUE(v->AllEqual(-1));
}

TEST_F(VersionTest, ComparisonsAreTrueWithAnInvalidSide)
{
    VersionNumber* invalid = V("");
    VersionNumber* zero = V(nullptr);
    VersionNumber* valid = V("1.2");
    for (VersionNumber* a : {invalid, zero, valid})
        for (VersionNumber* b : {invalid, zero, valid})
        {
            // The valid version against itself is left out, since there "greater" and "less" have
            // to be false.
            if (a == valid && b == valid)
                continue;
            EXPECT_TRUE(a->IsEqual(b));
            EXPECT_TRUE(a->IsGreaterThan(b));
            EXPECT_TRUE(a->IsLessThan(b));
            EXPECT_TRUE(a->IsGreaterOrEqual(b));
            EXPECT_TRUE(a->IsLessOrEqual(b));
        }
    // An invalid left side settles the answer before the argument is looked at, so null passes. A
    // valid left side has to read the argument and throws.
    EXPECT_TRUE(invalid->IsEqual(nullptr));
    EXPECT_THROW(valid->IsEqual(nullptr), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(VersionTest, ComparisonsOfValidVersions)
{
    VersionNumber* a = V("1.2.3");
    VersionNumber* same = V("1.2.3.0");
    // Parts compare as numbers: 10 is later than 3, though as text "10" would sort first.
    VersionNumber* later = V("1.2.10");
    // The first differing part decides, so 1 against 0 wins over the three nines behind it.
    VersionNumber* earlierMajorLaterMinor = V("0.9.9.9");
    EXPECT_TRUE(a->IsEqual(same));
    EXPECT_FALSE(a->IsGreaterThan(same));
    EXPECT_FALSE(a->IsLessThan(same));
    EXPECT_TRUE(a->IsGreaterOrEqual(same));
    EXPECT_TRUE(a->IsLessOrEqual(same));
    EXPECT_TRUE(a->IsLessThan(later));
    EXPECT_FALSE(a->IsGreaterThan(later));
    EXPECT_FALSE(a->IsEqual(later));
    EXPECT_TRUE(a->IsGreaterThan(earlierMajorLaterMinor));
    EXPECT_FALSE(a->IsLessOrEqual(earlierMajorLaterMinor));
}

TEST_F(VersionTest, Ranges)
{
    auto range = [](const char* text) { return zelkor::New<VersionRange>(System::String::New(text)); };
    VersionRange* bounded = range("1.0:2.5");
    EXPECT_FALSE(bounded->Contains(V("0.9")));
    EXPECT_TRUE(bounded->Contains(V("1.0")));
    EXPECT_TRUE(bounded->Contains(V("2.5")));
    EXPECT_FALSE(bounded->Contains(V("2.5.0.1")));
    EXPECT_EQ(bounded->ToString()->ToUtf8(), "1.0.0.0:2.5.0.0");

    // Empty text after the colon leaves the upper side open, while the lower bound still holds.
    VersionRange* noUpper = range("1.0:");
    EXPECT_TRUE(noUpper->Contains(V("99")));
    EXPECT_FALSE(noUpper->Contains(V("0.5")));

    // Texts without exactly one colon set no bounds, and such a range takes every valid version
    // tried here. The version itself must still be valid, so the empty and the null one are
    // refused.
    for (const char* unbounded : {"", "1.0", "a:b:c"})
    {
        VersionRange* r = range(unbounded);
        EXPECT_FALSE(r->IsValid()) << unbounded;
        EXPECT_TRUE(r->Contains(V("3.1"))) << unbounded;
        EXPECT_FALSE(r->Contains(V(""))) << unbounded;
        EXPECT_FALSE(r->Contains(V(nullptr))) << unbounded;
    }
    EXPECT_THROW(bounded->Contains(nullptr), zelkor::Thrown<System::NullReferenceException>);

    // A failed parse keeps the bounds.
    EXPECT_FALSE(bounded->Parse(ZSTR("3.0")));
    EXPECT_FALSE(bounded->Parse(nullptr));
    EXPECT_EQ(bounded->ToString()->ToUtf8(), "1.0.0.0:2.5.0.0");
    // The text form reads back.
    EXPECT_EQ(range("1.0.0.0:2.5.0.0")->ToString()->ToUtf8(), "1.0.0.0:2.5.0.0");
    VersionRange* shared = zelkor::New<VersionRange>(V("1"), V("2"));
    EXPECT_TRUE(shared->Contains(V("1.5")));
    (void)Lines();
}

} // namespace
