// The compiler's hook for objects made in code (the sample writer adds the
// sample's blocks not yet moved to sources through it): what it sees of the
// filled sources, and that what it adds is written with them.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tools/ContentCompiler/ContentCompiler.h"
#include "Tools/SampleData/SampleData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
class ContentPlanTest : public ::testing::Test
{
protected:
    void SetUp() override { BringUpObjectModel(); }
    void TearDown() override { TearDownObjectModel(); }
};

GameObject* Named(const ContentPlannedFile& file, const std::string& name)
{
    for (Object* object : file.objects)
    {
        if (auto* gameObject = dynamic_cast<GameObject*>(object); gameObject != nullptr && name == gameObject->GetName())
            return gameObject;
    }
    return nullptr;
}

// Filling a game object's or a component's fields must leave what their
// transfers read through temporaries (the name, the links between them) as
// the compiler made it.
TEST_F(ContentPlanTest, FilledGameObjectsKeepTheirNamesAndTheirComponentsLinks)
{
    const ContentFiles sources = {{"scenes/main.json", R"({"roots": [{
        "name": "Mover", "m_Layer": 3,
        "components": [{"class": "Transform", "m_LocalPosition": [1, 2, 3]}],
        "children": [{"name": "Child", "m_IsActive": true}]}]})"}};
    ContentCompileOptions options;
    int checkedObjects = 0;
    options.beforeWrite = [&](ContentPlan& plan, std::string*) -> bool
    {
        struct Case
        {
            const char* name;
            int layer;
            bool active;
        };
        for (const Case& c : {Case{"Mover", 3, false}, Case{"Child", 0, true}})
        {
            GameObject* gameObject = Named(plan.files[0], c.name);
            if (gameObject == nullptr)
            {
                ADD_FAILURE() << c.name << " is not planned";
                continue;
            }
            EXPECT_EQ(gameObject->GetLayer(), uint32_t(c.layer)) << c.name;
            EXPECT_EQ(gameObject->IsSelfActive(), c.active) << c.name;
            EXPECT_EQ(gameObject->GetComponentCount(), 1u) << c.name;
            Transform* transform = gameObject->GetTransform();
            EXPECT_TRUE(transform != nullptr && transform->GetGameObjectPtr() == gameObject) << c.name;
            ++checkedObjects;
        }
        GameObject* mover = Named(plan.files[0], "Mover");
        if (mover != nullptr)
        {
            EXPECT_EQ(mover->GetTransform()->GetLocalPosition(), Vector3f(1, 2, 3));
            EXPECT_EQ(mover->GetTransform()->GetChildrenCount(), 1u);
        }
        return true;
    };
    std::map<std::string, std::string> output;
    std::string error;
    ASSERT_TRUE(CompileContent(sources, options, output, &error)) << error;
    EXPECT_EQ(checkedObjects, 2);
}

// Giving a field its default value writes the same bytes as leaving it out:
// filling must not reset what the transfer reads through temporaries.
TEST_F(ContentPlanTest, FieldsGivenAtTheirDefaultsWriteTheSameBytesAsNone)
{
    auto compile = [](const std::string& root)
    {
        std::map<std::string, std::string> output;
        std::string error;
        EXPECT_TRUE(CompileContent({{"scenes/main.json", R"({"roots": [)" + root + "]}"}}, {}, output, &error))
            << error;
        return output["mainData"];
    };
    const std::string plain = compile(R"({"name": "Box", "children": [{"name": "Lid"}]})");
    ASSERT_FALSE(plain.empty());
    for (const char* root : {
             R"({"name": "Box", "m_Layer": 0, "children": [{"name": "Lid"}]})",
             R"({"name": "Box", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, 0]}],
                 "children": [{"name": "Lid"}]})",
             R"({"name": "Box", "children": [{"name": "Lid", "components": [{"class": "Transform",
                 "m_LocalScale": [1, 1, 1]}]}]})",
         })
        EXPECT_TRUE(compile(root) == plain) << root;
}

// What the hook adds is laid out and written with the compiled objects, its
// objects live until the hook's release, and its failure fails the compile
// with its reason.
TEST_F(ContentPlanTest, ObjectsMadeInCodeAreWrittenOrTheirFailureFailsTheCompile)
{
    struct Case
    {
        const char* label;
        bool fail;
    };
    for (const Case& c : {Case{"adds", false}, Case{"fails", true}})
    {
        SCOPED_TRACE(c.label);
        const ContentFiles sources = {{"scenes/main.json", R"({"roots": [{"name": "Compiled"}]})"}};
        ContentCompileOptions options;
        int made = 0;
        bool aliveAtRelease = false;
        options.beforeWrite = [&](ContentPlan& plan, std::string* error)
        {
            GameObject* gameObject = NewSampleGameObject("MadeInCode");
            if (gameObject == nullptr)
                return false;
            made = gameObject->GetInstanceID();
            plan.files[0].objects.push_back(gameObject);
            plan.files[0].objects.push_back(gameObject->GetTransform());
            plan.extraFiles["beside.txt"] = "bytes";
            if (c.fail)
                *error = "the code-made block broke";
            return !c.fail;
        };
        options.release = [&]
        {
            Object* object = FindLiveObject(made);
            aliveAtRelease = object != nullptr && Named(ContentPlannedFile{"", {object}}, "Compiled") == nullptr;
            if (object != nullptr)
                DestroyObjectHighLevel(object);
        };
        std::map<std::string, std::string> output;
        std::string error;
        const bool compiled = CompileContent(sources, options, output, &error);
        EXPECT_TRUE(aliveAtRelease);
        EXPECT_EQ(FindLiveObject(made), nullptr);
        if (c.fail)
        {
            EXPECT_FALSE(compiled);
            EXPECT_EQ(error, "the code-made block broke");
            EXPECT_TRUE(output.empty());
            continue;
        }
        ASSERT_TRUE(compiled) << error;
        const std::string& mainData = output["mainData"];
        EXPECT_NE(mainData.find("Compiled"), std::string::npos);
        EXPECT_NE(mainData.find("MadeInCode"), std::string::npos);
        EXPECT_EQ(output["beside.txt"], "bytes");
    }
}
} // namespace
