#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Transform.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct LoggedEntry
{
    std::string message;
    int type;
};
std::vector<LoggedEntry> s_Logged;

void RecordEntry(const char* message, const char*, int type)
{
    s_Logged.push_back(LoggedEntry{message, type});
}

// The log's entries while it lives; the console stays quiet.
class EntryRecorder
{
public:
    EntryRecorder()
    {
        s_Logged.clear();
        SetLogEntryHandler(&RecordEntry, false);
    }
    ~EntryRecorder() { SetLogEntryHandler(nullptr, false); }

private:
    ConsoleCapture m_Quiet;
};

struct DrawnLine
{
    OrvexEngine::Vector3 start, end;
    float duration;
    bool depthTest;
};
DrawnLine s_Line;

void RecordLine(OrvexEngine::Vector3& start, OrvexEngine::Vector3& end, OrvexEngine::Color&, float duration,
                bool depthTest)
{
    s_Line = DrawnLine{start, end, duration, depthTest};
}
} // namespace

TEST(DebugApi, MessageFormsLogTheirLevelAndNullRules)
{
    using OrvexEngine::Debug;
    EntryRecorder recorder;
    Debug::Log(nullptr);
    Debug::LogError(ZSTR("broken"));
    Debug::Log(zelkor::New<System::Exception>(ZSTR("boxed")));
    ASSERT_EQ(s_Logged.size(), 3u);
    EXPECT_EQ(s_Logged[0].message, Debug::kNullText);
    EXPECT_EQ(s_Logged[0].type, kLogTypeLog);
    EXPECT_EQ(s_Logged[1].type, kLogTypeError);
    // Any object logs its text form.
    EXPECT_NE(s_Logged[2].message.find("boxed"), std::string::npos);

    s_Logged.clear();
    EXPECT_THROW(Debug::LogWarning(nullptr), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(Debug::LogWarningWithContext(nullptr, nullptr), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(Debug::LogErrorWithContext(nullptr, nullptr), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_TRUE(s_Logged.empty());
}

TEST(DebugApi, DirectionLinesEndAtStartPlusDirection)
{
    using OrvexEngine::Vector3;
    zelkor_add_internal_call("OrvexEngine.Debug::INTERNAL_CALL_DrawLine", reinterpret_cast<const void*>(&RecordLine));
    OrvexEngine::Debug::DrawDirectionLine(Vector3(1, 2, 3), Vector3(1, 0, 0), OrvexEngine::Color(1, 0, 0, 1));
    EXPECT_EQ(s_Line.end.x, 2.0f);
    EXPECT_EQ(s_Line.end.y, 2.0f);
    EXPECT_EQ(s_Line.end.z, 3.0f);
    EXPECT_EQ(s_Line.start.x, 1.0f);
    EXPECT_EQ(s_Line.duration, 0.0f);
    EXPECT_TRUE(s_Line.depthTest);

    OrvexEngine::Debug::DrawDirectionLineTimed(Vector3(0, 0, 0), Vector3(0, -1, 0), OrvexEngine::Color(), 2.5f, false);
    EXPECT_EQ(s_Line.end.y, -1.0f);
    EXPECT_EQ(s_Line.duration, 2.5f);
    EXPECT_FALSE(s_Line.depthTest);
}

TEST(DebugApi, ReparentingARectTransformThroughParentWarnsOnce)
{
    EntryRecorder recorder;
    auto* rect =
        reinterpret_cast<OrvexEngine::RectTransform*>(zelkor_object_new(zelkor::ClassOf<OrvexEngine::RectTransform>()));
    // No engine object behind it: the move itself is refused after the warning.
    EXPECT_THROW(rect->set_parent(nullptr), zelkor::Thrown<System::NullReferenceException>);
    ASSERT_EQ(s_Logged.size(), 1u);
    EXPECT_EQ(s_Logged[0].message, OrvexEngine::Transform::kRectTransformParentWarning);
    EXPECT_EQ(s_Logged[0].type, kLogTypeWarning);

    // A plain transform says nothing.
    s_Logged.clear();
    auto* plain =
        reinterpret_cast<OrvexEngine::Transform*>(zelkor_object_new(zelkor::ClassOf<OrvexEngine::Transform>()));
    EXPECT_THROW(plain->set_parent(nullptr), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_TRUE(s_Logged.empty());
}
