#pragma once
// The shader assets over the null device (or a GLES one a test makes), the
// object model up with their classes, and the built-in resources file the
// data writer makes: the error and clear shaders load from it on first use.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"
#include "Tools/SampleData/BuiltinResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<ExtraClass> ShaderAssetClasses()
{
    return {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
            ClassOf<Texture2D>(),
            ClassOf<TextAsset>(),
            ClassOf<Shader>(),
            ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass),
            ClassOf<ScriptMapper>(),
            ClassOf<ShaderVariantCollection>()};
}

class ShaderAssetEnvironment
{
public:
    // device null: a null device of its own; more classes for tests of the
    // engine parts that draw with these shaders.
    explicit ShaderAssetEnvironment(GfxDevice* device = nullptr, const std::vector<ExtraClass>& moreClasses = {})
    {
        m_OwnDevice = device == nullptr;
        m_Device = device != nullptr ? device : ORVEX_NEW(kMemGfxDevice, GfxDeviceNull);
        SetGfxDevice(m_Device);
        CreateFileSystem();
        std::vector<ExtraClass> classes = ShaderAssetClasses();
        classes.insert(classes.end(), moreClasses.begin(), moreClasses.end());
        BringUpObjectModel(classes);
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        Shading::CleanupShaderTags();
        Shading::InitShaderTags();
        CreateShaderPassContext();
        InstallShaderNameLookup();
        Shading::InitShaderRuntime();
    }
    ~ShaderAssetEnvironment()
    {
        CleanupBuiltinTextures();
        Shader::CleanupShaderSystem();
        GetBuiltInResourceTable().Cleanup();
        if (PersistentManager* persistent = GetPersistentManager())
            persistent->ForgetFileReferences();
        SetGameManager(kScriptMapper, nullptr);
        TearDownObjectModel();
        DestroyShaderPassContext();
        DestroyFileSystem();
        SetGfxDevice(nullptr);
        if (m_OwnDevice)
            ORVEX_DELETE(kMemGfxDevice, m_Device);
    }
    ShaderAssetEnvironment(const ShaderAssetEnvironment&) = delete;
    ShaderAssetEnvironment& operator=(const ShaderAssetEnvironment&) = delete;

    // The built-in resources written and registered; the error shader
    // becomes the default runtime shader.
    bool LoadBuiltins()
    {
        const std::string path = m_Folder.Folder() + "/orvex default resources";
        if (!WriteBuiltinResources(path))
            return false;
        GetPersistentManager()->SetPathRedirect("library/orvex default resources", path);
        GetBuiltInResourceTable().Fill();
        return Shader::GetErrorShader() != nullptr;
    }

    static Shader* MakeShader(const std::string& text)
    {
        Shader* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
        shader->Reset();
        shader->SetScriptText(text.data(), text.size());
        return shader;
    }

    ScriptMapper* MakeScriptMapper()
    {
        ScriptMapper* mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
        SetGameManager(kScriptMapper, mapper);
        return mapper;
    }

    GfxDevice& Device() { return *m_Device; }
    const std::string& Folder() const { return m_Folder.Folder(); }

private:
    GfxDevice* m_Device = nullptr;
    bool m_OwnDevice = false;
    TemporaryDataRoot m_Folder;
};

// A shader text with one pass of two empty programs (the null device takes
// any text), the given properties, tags and pass body.
inline std::string SimpleShader(const std::string& name, const std::string& properties = "",
                                const std::string& passBody = "", const std::string& subShaderBody = "")
{
    return "Shader \"" + name + "\" { Properties { " + properties + " } SubShader { " + subShaderBody + " Pass { " +
           passBody +
           " Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { SubProgram { \"!!GLES3\" } } } } }";
}

// "name type" per node, in order.
inline std::string DescribeTree(const TypeTree& tree)
{
    std::string text;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        text += std::string(node.Name()) + " " + node.Type() + "\n";
    }
    return text;
}

// An object's stored form through its virtual transfer, as files store it.
inline Bytes WriteStored(Object& object, uint32_t options = 0)
{
    return WriteWith([&](StreamWriteTransfer& transfer) { object.VirtualTransfer(transfer); }, options);
}
inline size_t ReadStored(Object& object, Bytes& bytes, uint32_t options = 0)
{
    return ReadWith<StreamReadTransfer>(
        bytes, [&](StreamReadTransfer& transfer) { object.VirtualTransfer(transfer); }, options);
}
inline std::string DescribeObjectTree(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    return DescribeTree(tree);
}
