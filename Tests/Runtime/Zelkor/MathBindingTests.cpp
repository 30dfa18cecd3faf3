#include "BridgeTestSupport.h"

#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/Zelkor/MathBindings.h"
#include "ScriptingAPI/Math/LayerMask.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

namespace {

using OrvexEngine::LayerMask;

class LayerMaskTest : public bridgetest::BridgeTest
{
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        SetGameManager(kTagManager, CreateGameManager(TagManager::kClassID));
        ASSERT_NE(GetTagManager(), nullptr);
    }
};

TEST_F(LayerMaskTest, NamesAndNumbersGoThroughTheTagManager)
{
    GetTagManager()->RegisterLayer(9, "Coins");
    EXPECT_EQ(LayerMask::NameToLayer(System::String::New("Coins")), 9);
    EXPECT_EQ(LayerMask::NameToLayer(System::String::New("No such layer")), -1);
    EXPECT_EQ(LayerMask::NameToLayer(nullptr), -1);
    EXPECT_EQ(LayerMask::LayerToName(9)->ToUtf8(), "Coins");
    EXPECT_EQ(LayerMask::LayerToName(0)->ToUtf8(), "Default");

    int32_t mask = LayerMask::GetMask(System::Array<System::String*>::New(
        {System::String::New("Default"), System::String::New("Nope"), System::String::New("Coins")}));
    EXPECT_EQ(mask, (1 << 0) | (1 << 9));
    EXPECT_THROW(LayerMask::GetMask(nullptr), zelkor::Thrown<System::NullReferenceException>);
    LayerMask fromInt = 12;
    EXPECT_EQ(static_cast<int32_t>(fromInt), 12);
}

TEST_F(LayerMaskTest, ALayerOutOfBoundsIsLoggedAndGivesEmpty)
{
    for (int32_t layer : {32, -1})
    {
        ConsoleCapture console;
        EXPECT_EQ(LayerMask::LayerToName(layer)->ToUtf8(), "") << layer;
        EXPECT_NE(console.Text().find("Layer index out of bounds"), std::string::npos) << layer;
    }
}

} // namespace
