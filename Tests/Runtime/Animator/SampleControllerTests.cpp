// The sample data's "SampleController" as the sample-data program writes
// it into "sharedassets0.assets": read back from the file, its states and
// parameter named through its name table.
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Animator/AnimatorTestSupport.h"
#include "Tools/SampleData/Demo/DemoScene.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace animatortest;

namespace
{
// Adds the controller classes to those the base fixture registers, then brings up the type
// converters and the animator runtime on top of the base set-up.
class SampleControllerTest : public AnimatorAssetTest
{
protected:
    void AddClasses(std::vector<ExtraClass>& classes) override
    {
        classes.push_back(ClassOf<RuntimeAnimatorController>());
        classes.push_back(ClassOf<AnimatorController>(&AnimatorController::InitializeClass));
    }
    void SetUp() override
    {
        AnimatorAssetTest::SetUp();
        RegisterBasicTypeConverters();
        animrt::InitializeAnimatorRuntime();
    }
};
} // namespace

TEST_F(SampleControllerTest, TheSampleDataHoldsTheIdleAndWalkController)
{
    TemporaryDataRoot root;
    const std::string data = root.Folder() + "/Data";
    // The single quotes keep a path with spaces as one shell word. Only standard output is thrown
    // away, so what the program writes to standard error still shows in the test's output.
    const std::string command = std::string("'") + ORVEX_SAMPLE_DATA_PROGRAM + "' '" + data + "' > /dev/null";
    // A command that fails gives a non-zero value, which ends the test before it looks for a file
    // that may not have been written.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(data + "/sharedassets0.assets", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that did not open yields no bytes, which the next check catches.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    SerializedFileView* view = new SerializedFileView;
    ASSERT_EQ(view->OpenForReadingFromMemory(bytes.data(), bytes.size(), 0), 0);

    int found = 0;
    // The loop goes on after a match, so a second controller would raise `found` to 2 and fail the
    // last check.
    for (const SerializedObjectEntry& entry : view->GetObjects())
    {
        if (entry.classID != kClassIDAnimatorController)
            continue;
        ++found;
        auto* controller = NewObject<AnimatorController>();
        view->ReadObjectData(entry.localID, true, true, *controller);
        EXPECT_STREQ(controller->GetName(), SampleDemo::kSampleController);
        const animrt::ControllerConstant* constant = controller->GetControllerConstant();
        ASSERT_NE(constant, nullptr);
        // Asserted rather than expected, because the array access below relies on the count.
        ASSERT_EQ(constant->m_LayerCount, 1u);
        const animrt::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
        ASSERT_EQ(machine.m_StateConstantCount, 2u);
        std::vector<std::string> names;
        for (uint32_t s = 0; s < 2; ++s)
        {
            const animrt::StateConstant& state = *animrt::GetState(machine, s);
            names.push_back(controller->StringFromID(state.m_NameID).c_str());
            uint32_t count = 0;
            const auto* transitions = animrt::GetTransitions(machine, &state, count);
            ASSERT_EQ(count, 1u);
            // With two states, 1 - s is the other one: state 0 has to lead to 1, and state 1 back
            // to 0.
            EXPECT_EQ(transitions[0]->m_DestinationState, 1u - s);
            EXPECT_EQ(controller->StringFromID(transitions[0]->m_ConditionConstantArray[0]->m_EventID),
                      SampleDemo::kMovingParameter);
        }
        // Order counts here: idle has to be state 0 and walk state 1.
        EXPECT_EQ(names, (std::vector<std::string>{SampleDemo::kIdleState, SampleDemo::kWalkState}));
        ASSERT_EQ(constant->m_Values->m_Count, 1u);
        EXPECT_EQ(constant->m_Values->m_ValueArray[0].m_Type, uint32_t(animrt::kBoolType));
        EXPECT_EQ(controller->GetAnimationClips().size(), 2u);
    }
    // Without this count a file holding no controller would pass, since none of the checks in the
    // loop would run.
    EXPECT_EQ(found, 1);
    view->ReleaseReference();
}
