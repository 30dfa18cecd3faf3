// The shader keywords and the warm-up over the real engine (the OpenGL ES 3
// device, headless): the mode sets in the engine's global keywords, and the
// scene's warm-up drawing each listed variant once before a run.
#include "Game/GameRegistration.h"
#include "Game/Settings/Quality/ShaderKeywordController.h"
#include "Game/Settings/Quality/ShaderWarmup.h"

#include "Libraries/Plugins/iOS/DravikUtilities.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Shader.h"

#include "Tests/Game/Engine/Quality/QualityEngineSuite.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::ShaderKeywordController;

bool GlobalOn(System::String* keyword)
{
    return GetShaderPassContext()->keywords.IsEnabled(GetShaderKeywordIndex(keyword->ToUtf8()));
}

// A collection of the error shader with the variant of the keywords.
ShaderVariantCollection* MakeCollection(const char* keywords)
{
    auto* collection = static_cast<ShaderVariantCollection*>(
        Produce(kClassIDShaderVariantCollection, 0, kMemBaseObject, kCreateObjectInsertLocked));
    ShaderKeywordSet set;
    set.FromString(keywords);
    collection->AddVariant(Shader::GetErrorShader(), set, Shading::kLightModeAlways);
    return collection;
}
api::ShaderVariantCollection* ScriptOf(ShaderVariantCollection* collection)
{
    return static_cast<api::ShaderVariantCollection*>(ToZelkor(GetOrCreateScriptObjectOf(collection)));
}

using qualityengine::QualityEngineTest;

TEST_F(QualityEngineTest, KeywordsTheModeSetsSwitchTheEnginesGlobalKeywords)
{
    ShaderKeywordController::SetKeyword1(true);
    ShaderKeywordController::SetMode(5);
    EXPECT_TRUE(GlobalOn(ShaderKeywordController::Keyword1()));
    EXPECT_TRUE(GlobalOn(ShaderKeywordController::Keyword2()));
    EXPECT_TRUE(GlobalOn(ShaderKeywordController::Keyword5()));
    EXPECT_FALSE(GlobalOn(ShaderKeywordController::Keyword3()));
    EXPECT_FALSE(GlobalOn(ShaderKeywordController::Keyword4()));

    api::Shader::EnableKeyword(ShaderKeywordController::Keyword3());
    ShaderKeywordController::SetMode(0);
    for (System::String* keyword : {ShaderKeywordController::Keyword2(), ShaderKeywordController::Keyword3(),
                                    ShaderKeywordController::Keyword4(), ShaderKeywordController::Keyword5()})
        EXPECT_FALSE(GlobalOn(keyword)) << keyword->ToUtf8();
    EXPECT_TRUE(GlobalOn(ShaderKeywordController::Keyword1()));
    ShaderKeywordController::SetKeyword1(false);
    EXPECT_FALSE(GlobalOn(ShaderKeywordController::Keyword1()));

    ShaderKeywordController::SetKeyword(Quenmoor::ShaderKeywordName::QM_LIGHTNING_ON, true);
    EXPECT_TRUE(GlobalOn(ZSTR("QM_LIGHTNING_ON")));
    ShaderKeywordController::SetKeyword(Quenmoor::ShaderKeywordName::QM_LIGHTNING_ON, false);
    EXPECT_FALSE(GlobalOn(ZSTR("QM_LIGHTNING_ON")));
}

TEST_F(QualityEngineTest, KeywordsTheWarmUpDrawsEachColdVariantOnceAndLeavesTheGlobalKeywords)
{
    ShaderVariantCollection* night = MakeCollection("QM_LIGHT_MODE_NIGHT");
    ShaderVariantCollection* day = MakeCollection("QM_LIGHT_MODE_DAY QM_RIM_LIGHT");
    ShaderKeywordController::SetMode(5);
    const ShaderKeywordSet before = GetShaderPassContext()->keywords;

    auto* object = zelkor::New<api::GameObject>(ZSTR("Warmup"));
    auto* warmup = object->AddComponent<Quenmoor::ShaderWarmup>();
    warmup->collections->Add(ScriptOf(night));
    warmup->collections->Add(nullptr);
    warmup->collections->Add(ScriptOf(day));
    warmup->Start();
    EXPECT_TRUE(night->IsWarmedUp());
    EXPECT_TRUE(day->IsWarmedUp());
    EXPECT_EQ(night->GetWarmUpDrawCount(), 1);
    EXPECT_EQ(day->GetWarmUpDrawCount(), 1);
    EXPECT_EQ(GetShaderPassContext()->keywords, before);

    ShaderVariantCollection* later = MakeCollection("QM_SOFT_SHADOW");
    auto* off = zelkor::New<api::GameObject>(ZSTR("Off"))->AddComponent<Quenmoor::ShaderWarmup>();
    off->warmUpOnStart = false;
    off->collections->Add(ScriptOf(later));
    off->Start();
    EXPECT_FALSE(later->IsWarmedUp());
    warmup->collections->Add(ScriptOf(later));
    warmup->Start();
    EXPECT_TRUE(later->IsWarmedUp());
    EXPECT_EQ(night->GetWarmUpDrawCount(), 1);
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());
}

} // namespace
