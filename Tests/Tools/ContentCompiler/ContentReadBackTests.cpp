// Compiled content read back in the same process through the engine's own
// readers: the persistent manager, the resource manager, the built-in
// resource table and the bundle loader.
#include "Classes/EngineRegistration.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/FilesThreadsJobs/WebStreams/FileStream.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/IDCollector.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/TextAsset.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Player/AssetBundleLoading.h"
#include "Runtime/Player/AssetBundleUnloading.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/AssetBundleManager.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/ObjectBuffers.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tools/ContentCompiler/ContentCompiler.h"
#include "Tools/SampleData/Scripts/SampleScripts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The script class the read-back is checked on.
namespace Game
{
// The smallest record that is stored. Its constructor value 3 is not zero, so a field kept at its
// constructor value can be told from one that was merely cleared.
class ReadBackRecord : public System::Object
{
    ZELKOR_CLASS(ReadBackRecord, System::Object)
public:
    void Ctor()
    {
        Object::Ctor();
        depth = 3;
    }
    int32_t depth;
};

// The behaviour that most tests here compile and read back. Its fields cover a number, a string, a
// nested record, a list of references and a renamed field, and Ctor gives each a recognisable
// value that must survive when a source leaves the field out.
class T : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(T, OrvexEngine::ZelkorBehaviour)
public:
    void Ctor()
    {
        ZelkorBehaviour::Ctor();
        a = 7;
        b = -1.0f;
        c = ZSTR("made");
        record = zelkor::New<ReadBackRecord>();
        others = zelkor::New<System::Collections::Generic::List<OrvexEngine::Object*>>();
        renamed = 11;
    }
    int32_t a;
    float b;
    System::String* c;
    ReadBackRecord* record;
    System::Collections::Generic::List<OrvexEngine::Object*>* others;
    // Must stay the last field, right after others, here and in the registration below: the
    // reference cycle test finds the list by counting bytes back from the end of the object's
    // data, and takes this int as the final four.
    int32_t renamed;
};

// A list of records whose records hold lists and a record.
class ReadBackEntry : public System::Object
{
    ZELKOR_CLASS(ReadBackEntry, System::Object)
public:
    // Sets values, inner, weight and editable. The label, parts, target and targets are left
    // unset, so the tests look at them only where a source gives them or where a null is expected.
    void Ctor()
    {
        Object::Ctor();
        values = zelkor::New<System::Collections::Generic::List<float>>();
        inner = zelkor::New<ReadBackRecord>();
        weight = 5;
        editable = true;
    }
    System::String* label;
    System::Collections::Generic::List<float>* values;
    ReadBackRecord* inner;
    System::Collections::Generic::List<ReadBackRecord*>* parts;
    // A single reference, read through Get, while targets below holds plain pointers in a list.
    // Both ways of holding a reference are checked by the test on references inside records.
    zelkor::EngineRef<OrvexEngine::Object> target;
    System::Collections::Generic::List<OrvexEngine::Object*>* targets;
    int32_t weight;
    bool editable;
};

// Holds the list of records under test. The list exists from the constructor on, and its elements
// come from the source.
class ReadBackEntries : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ReadBackEntries, OrvexEngine::ZelkorBehaviour)
public:
    void Ctor()
    {
        ZelkorBehaviour::Ctor();
        entries = zelkor::New<System::Collections::Generic::List<ReadBackEntry*>>();
    }
    System::Collections::Generic::List<ReadBackEntry*>* entries;
};

// A list of records of a class not marked serializable: the field is left
// out of the stored layout.
class UnstoredRecord : public System::Object
{
    ZELKOR_CLASS(UnstoredRecord, System::Object)
public:
    int32_t depth;
};

// Has one field that is stored, count, and one that is not, records, so a test can tell a key that
// is refused for its field from a class that fails altogether.
class UnstoredHolder : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UnstoredHolder, OrvexEngine::ZelkorBehaviour)
public:
    System::Collections::Generic::List<UnstoredRecord*>* records;
    int32_t count;
};
} // namespace Game

// This registration does not call Serializable, and that is what the unstored field test rests on.
// Adding the call would make the records list storable and its expected error disappear.
ZELKOR_REGISTER_CLASS(Game::UnstoredRecord, "Game", "UnstoredRecord", "OrvexSampleScripts")
{
    ZELKOR_FIELD(depth, Public);
}
ZELKOR_REGISTER_CLASS(Game::UnstoredHolder, "Game", "UnstoredHolder", "OrvexSampleScripts")
{
    ZELKOR_FIELD(records, Public);
    ZELKOR_FIELD(count, Public);
}
ZELKOR_REGISTER_CLASS(Game::ReadBackEntry, "Game", "ReadBackEntry", "OrvexSampleScripts")
{
    // Needed for the entries list to be stored, since a list of records whose class is not marked
    // serializable is left out of the layout.
    b.Serializable();
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(values, Public);
    ZELKOR_FIELD(inner, Public);
    ZELKOR_FIELD(parts, Public);
    ZELKOR_FIELD(target, Public);
    ZELKOR_FIELD(targets, Public);
    ZELKOR_FIELD(weight, Public);
    ZELKOR_FIELD(editable, Public);
}
ZELKOR_REGISTER_CLASS(Game::ReadBackEntries, "Game", "ReadBackEntries", "OrvexSampleScripts")
{
    ZELKOR_FIELD(entries, Public);
}
ZELKOR_REGISTER_CLASS(Game::ReadBackRecord, "Game", "ReadBackRecord", "OrvexSampleScripts")
{
    b.Serializable();
    ZELKOR_FIELD(depth, Public);
}
ZELKOR_REGISTER_CLASS(Game::T, "Game", "T", "OrvexSampleScripts")
{
    ZELKOR_FIELD(a, Public);
    ZELKOR_FIELD(b, Public);
    ZELKOR_FIELD(c, Public);
    ZELKOR_FIELD(record, Public);
    ZELKOR_FIELD(others, Public);
    // Lets a source written with the key "oldName" still fill this field.
    ZELKOR_FIELD(renamed, Public).Attribute<OrvexEngine::FormerlySerializedAsAttribute>("oldName");
}

namespace
{
// The local IDs and classes a compiled file lists.
std::vector<std::pair<int64_t, int>> Listed(const std::string& file)
{
    // The manager fills two arrays in step, and index i of both describes one object; they are
    // joined into pairs that are easier to loop over. The pairs keep the order of the file, which
    // the asset file test compares position by position. The file is asked for by its bare name,
    // so Compile must have redirected that name first.
    dynamic_array<int64_t> localIDs(kMemTempAlloc);
    dynamic_array<int> classIDs(kMemTempAlloc);
    GetPersistentManager()->ListLocalIDsAndClasses(file, localIDs, classIDs);
    std::vector<std::pair<int64_t, int>> listed;
    for (size_t i = 0; i < localIDs.size(); ++i)
        listed.push_back({localIDs[i], classIDs[i]});
    return listed;
}

// The engine as the compiler command runs it, once for the suite.
class ContentReadBackTest : public ::testing::Test
{
protected:
    // The engine is started once and stays up through the whole suite, so each test has to undo
    // what it loaded; TearDown does that.
    static void SetUpTestSuite()
    {
        StartEngine();
        MakeScriptManager();
    }
    static void StartEngine()
    {
        // The engine's start-up reports the script classes this program lacks.
        ConsoleCapture quiet;
        static const char* argv[] = {"test_tools"};
        RuntimeInitialize();
        RegisterEngineSubsystems("/tmp", 1, argv);
        // The output type and the persistent manager are set up before InitializeEngine, so both
        // are in place when the engine comes up.
        AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
        CreatePersistentManager();
        InitializeEngine();
    }
    // The script manager opens the scripts' assembly, as the player's does
    // from its stored list.
    static void MakeScriptManager()
    {
        ZelkorManager* scripts = GetZelkorManagerPtr();
        // Keeps a manager that is already there and creates one only when the slot is empty.
        // Compile calls this after each successful run, so both cases occur.
        if (scripts == nullptr)
        {
            scripts = static_cast<ZelkorManager*>(CreateGameManager(kClassIDZelkorManager));
            SetGameManager(kZelkorManager, scripts);
        }
        ASSERT_NE(scripts, nullptr);
        scripts->SetAssemblyNames({EngineString(OrvexSample::kSampleScriptsAssembly)});
        scripts->WakeAfterLoad(kAwakeMadeInCode);
    }
    // Takes things down in the reverse order of StartEngine: the engine, then the persistent
    // manager, then the runtime.
    static void TearDownTestSuite()
    {
        CleanupEngine();
        DestroyPersistentManager();
        RuntimeCleanup();
    }

    void SetUp() override
    {
        char pattern[] = "/tmp/orvex-readback-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_Folder = made;
    }
    // Works in three passes: collect the IDs of what was loaded from the test's files, destroy
    // those objects, then close the files and drop their IDs. Collecting has to come first,
    // because the last pass forgets the link between a file and its objects.
    void TearDown() override
    {
        // Whatever the test loaded goes, and the next compile's files open
        // afresh under the same names.
        PersistentManager& persistent = *GetPersistentManager();
        // Every file a compile of the test wrote, not only the last one's.
        std::vector<std::string> paths{BuiltInResourceTable::kDefaultResourcesPath};
        paths.insert(paths.end(), m_Written.begin(), m_Written.end());
        for (const std::string& path : paths)
        {
            InstanceIDSet ids;
            persistent.CollectLoadedInstanceIDs(path, ids);
            for (int id : ids)
                m_Loaded.push_back(id);
        }
        for (const int id : m_Loaded)
        {
            // An ID may be listed several times, by Load, by a test and by the pass above. After
            // the first destruction the lookup gives null, so an object is not destroyed twice.
            if (Object* live = FindLiveObject(id))
                DestroyObjectHighLevel(live);
        }
        for (const std::string& path : paths)
        {
            // Without this the next test, which compiles to the same bare names, could still be
            // answered from this test's files and IDs.
            persistent.CloseFile(path, true);
            persistent.ForgetFileIDs(path);
        }
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }

    // Compiles the sources into the test's folder; the error, empty when
    // it compiled.
    std::string Compile(const ContentFiles& sources, const ContentCompileOptions& options = {})
    {
        std::string error;
        // Cleared first, so a failed compile does not leave the files of an earlier one to be
        // mistaken for its own.
        m_Output.clear();
        // Returns before a folder is written or a name is redirected, so after a failure the names
        // still lead to the last good compile.
        if (!CompileContent(sources, options, m_Output, &error))
            return error;
        // Each successful compile gets a folder of its own, Data0, Data1 and so on. A second
        // compile in one test thus does not overwrite files that the persistent manager may still
        // have open from the first.
        const fs::path data = m_Folder / ("Data" + std::to_string(m_Compiles++));
        EXPECT_TRUE(WriteContentFolder(m_Output, data.string(), &error)) << error;
        // Files name each other by their bare names, as inside the Data folder.
        for (const auto& [name, bytes] : m_Output)
        {
            GetPersistentManager()->SetPathRedirect(name, (data / name).string());
            m_Written.insert(name);
        }
        m_Data = data;
        // A compile whose own script manager hosted the scripts leaves none.
        MakeScriptManager();
        // Scripts first, as the player's preload does: a behaviour binds
        // to its script's class while it is read.
        for (const auto& [localID, classID] : Listed("sharedassets0.assets"))
            Load("sharedassets0.assets", localID);
        return {};
    }

    // Gets an object by its place in a file, reading it if it is not loaded yet, and notes it for
    // TearDown. It returns null when there is none. Loading the same place twice gives the same
    // object, so tests call it freely to compare instance IDs.
    Object* Load(const std::string& file, int64_t localID)
    {
        const int id = GetPersistentManager()->InstanceIDForPathAndLocalID(file, localID);
        Object* object = PPtr<Object>::FromInstanceID(id).Dereference();
        if (object != nullptr)
            m_Loaded.push_back(object->GetInstanceID());
        return object;
    }

    fs::path m_Folder;
    // The folder of the latest successful compile. Tests need it to redirect the built-in
    // resources, which the engine asks for under a path and not a bare name.
    fs::path m_Data;
    // The latest compile's files by relative path, the same bytes that were written to the folder.
    std::map<std::string, std::string> m_Output;
    // Names gathered over all compiles of the test, where m_Output holds only the last.
    std::set<std::string> m_Written;
    std::vector<int> m_Loaded;
    // Counts the successful compiles and numbers their folders.
    int m_Compiles = 0;
};

// The cast goes through void* and checks nothing, so the caller must know that the object's script
// is a T. A null object gives null, which lets the result of Load be passed straight in.
Game::T* ScriptOf(Object* object)
{
    // A behaviour's script object is the object's scripting counterpart.
    return object != nullptr ? static_cast<Game::T*>(static_cast<void*>(object->GetCachedScriptingObject())) : nullptr;
}

// One source gives only b, the other only the former name of renamed. The fields they leave out
// must hold what Ctor sets, such as 7 for a and "made" for c, and not zeros or nulls.
TEST_F(ContentReadBackTest, ScriptFieldsReadBackWithGivenValuesAndTheRestAtConstructorValues)
{
    ASSERT_EQ(Compile({{"resources/Given.json", "{\"script\": \"T\", \"b\": 2.5}"},
                       {"resources/Renamed.json", "{\"script\": \"T\", \"oldName\": 4}"}}),
              "");
    // Resources in path order: Given at 1, Renamed at 2.
    Game::T* given = ScriptOf(Load("resources.assets", 1));
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->a, 7);
    EXPECT_EQ(given->b, 2.5f);
    ASSERT_NE(given->c, nullptr);
    EXPECT_EQ(given->c->ToUtf8(), "made");
    ASSERT_NE(given->record, nullptr);
    EXPECT_EQ(given->record->depth, 3);
    ASSERT_NE(given->others, nullptr);
    EXPECT_EQ(given->others->get_Count(), 0);
    // The former name was not used in this source, so the constructor's 11 stays.
    EXPECT_EQ(given->renamed, 11);

    Game::T* renamed = ScriptOf(Load("resources.assets", 2));
    ASSERT_NE(renamed, nullptr);
    // The key "oldName" reached the renamed field.
    EXPECT_EQ(renamed->renamed, 4);
    EXPECT_EQ(renamed->a, 7);
}

// Objects given the same keys share one partial layout: each still reads
// back its own values, through a nested record and a former name.
TEST_F(ContentReadBackTest, ObjectsOfOneKeyShapeEachReadBackTheirOwnValues)
{
    ContentFiles sources;
    // The three sources have the same keys in the same order and differ in their values alone. For
    // i = 1 they give b 1.5, depth 11 and oldName 21.
    for (int i = 0; i < 3; ++i)
    {
        sources["resources/S" + std::to_string(i) + ".json"] = "{\"script\": \"T\", \"b\": " + std::to_string(i) +
                                                               ".5, \"record\": {\"depth\": " + std::to_string(10 + i) +
                                                               "}, \"oldName\": " + std::to_string(20 + i) + "}";
    }
    ASSERT_EQ(Compile(sources), "");
    for (int i = 0; i < 3; ++i)
    {
        // S0, S1 and S2 are stored in path order from local ID 1, hence i + 1.
        Game::T* script = ScriptOf(Load("resources.assets", i + 1));
        ASSERT_NE(script, nullptr);
        // The one field left out of the shared layout still comes from the constructor in each
        // object.
        EXPECT_EQ(script->a, 7);
        EXPECT_EQ(script->b, float(i) + 0.5f);
        ASSERT_NE(script->record, nullptr);
        EXPECT_EQ(script->record->depth, 10 + i);
        EXPECT_EQ(script->renamed, 20 + i);
    }
}

// Reads every object of the four serialized files and writes it again with the engine's own
// writer. The result must equal the stored bytes, so the compiler's layout and the engine's cannot
// drift apart unnoticed.
TEST_F(ContentReadBackTest, EveryWrittenObjectReadsBackAndWritesItsStoredBytesAgain)
{
    ContentFiles sources;
    std::string error;
    ASSERT_TRUE(ReadContentTree((fs::path(ORVEX_CONTENT_FIXTURES) / "scene").string(), sources, &error)) << error;
    ASSERT_EQ(Compile(sources), "");
    PersistentManager& persistent = *GetPersistentManager();
    size_t checked = 0;
    for (const char* file : {"mainData", "sharedassets0.assets", "resources.assets", "orvex default resources"})
    {
        SCOPED_TRACE(file);
        ASSERT_EQ(m_Output.count(file), 1u);
        const std::string& bytes = m_Output.at(file);
        // The built-in file is named by its reference path inside the data.
        const std::string path =
            std::strcmp(file, "orvex default resources") == 0 ? "library/orvex default resources" : file;
        // Compile redirected the bare file name only, so this longer path needs a redirect of its
        // own.
        if (path != file)
            persistent.SetPathRedirect(path, (m_Data / file).string());
        ASSERT_FALSE(Listed(path).empty());
        SerializedFileView* view = persistent.GetFileAtPath(path);
        ASSERT_NE(view, nullptr);
        // Tells the manager which file the objects are being written for, so that their references
        // come out relative to it, as they do in the stored bytes. It is reset to -1 after each
        // file.
        persistent.SetWritingFileIndex(persistent.PathToIndex(path, false));
        for (const SerializedObjectEntry& entry : view->GetObjects())
        {
            // As read, before waking (a font remakes its texture when it wakes).
            const int id = persistent.InstanceIDForPathAndLocalID(path, entry.localID);
            // Compile has already loaded the objects of sharedassets0.assets, so those are found
            // alive; the others are read here.
            Object* object = FindLiveObject(id);
            if (object == nullptr)
                object = persistent.LoadAndReadObject(id);
            ASSERT_NE(object, nullptr) << entry.localID;
            dynamic_array<uint8_t> again(kMemTempAlloc);
            WriteObjectToBuffer(*object, again, kOptionSerializedFile | OptionFileReferences);
            // The entry's offsets come from the file on disk, but they fit these bytes too,
            // because the file was written from them.
            const std::string stored = bytes.substr(entry.dataStart, entry.dataSize);
            // Compared as a condition so that a failure prints the class and local ID and not
            // binary data.
            EXPECT_TRUE(std::string(again.begin(), again.end()) == stored)
                << object->GetClassName() << " at " << entry.localID;
            ++checked;
        }
        persistent.SetWritingFileIndex(-1);
    }
    // The objects read above without waking are still pending; this completes them before TearDown
    // destroys them.
    persistent.IntegratePendingObjects();
    // Guards against a pass in which the loops found next to nothing to compare.
    EXPECT_GT(checked, 20u);
}

TEST_F(ContentReadBackTest, ResourcesBuiltInsAndTextsAreFoundWhereTheEngineLooks)
{
    ContentFiles sources;
    std::string error;
    ASSERT_TRUE(ReadContentTree((fs::path(ORVEX_CONTENT_FIXTURES) / "scene").string(), sources, &error)) << error;
    ContentCompileOptions options;
    // The game's envelope around every text, made by its own code.
    options.textHook = [](const std::string& path, const std::string& bytes)
    { return "<" + path + ">" + bytes + "</>"; };
    ASSERT_EQ(Compile(sources, options), "");

    ResourceManager* resources = nullptr;
    // The resource manager is found by its class, so the test does not depend on its local ID in
    // mainData.
    for (const auto& [localID, classID] : Listed("mainData"))
    {
        if (classID == kClassIDResourceManager)
            resources = dynamic_cast<ResourceManager*>(Load("mainData", localID));
    }
    ASSERT_NE(resources, nullptr);
    // Stored lower-case, found whatever the query's case.
    const auto tick = resources->GetPathRange("Sounds/Tick");
    // The range is a pair of iterators, equal when no resource has the path. This must hold before
    // the first one is dereferenced.
    ASSERT_NE(tick.first, tick.second);
    EXPECT_EQ(tick.first->first, "sounds/tick");
    Object* clip = tick.first->second.Dereference();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsDerivedFromClass(AudioClip::kClassID));
    EXPECT_FLOAT_EQ(static_cast<AudioClip*>(clip)->GetLengthSeconds(), 0.5f);

    const auto hello = resources->GetPathRange("messages/hello");
    ASSERT_NE(hello.first, hello.second);
    auto* text = dynamic_cast<TextAsset*>(hello.first->second.Dereference());
    ASSERT_NE(text, nullptr);
    const std::string source = sources.at("text/Messages/Hello.txt");
    // Built from pointer and size, so the comparison covers the whole stored text and would not
    // stop at a zero byte.
    EXPECT_EQ(std::string(text->GetScriptText().c_str(), text->GetScriptText().size()),
              "<Messages/Hello>" + source + "</>");

    // The keyframed clip lasts as long as its last key.
    const auto slide = resources->GetPathRange("Clips/Slide");
    ASSERT_NE(slide.first, slide.second);
    auto* animationClip = dynamic_cast<AnimationClip*>(slide.first->second.Dereference());
    ASSERT_NE(animationClip, nullptr);
    // The clip's length is read through the state that an Animation component makes for it, so a
    // game object is put together by hand to carry one. It belongs to no file and is destroyed by
    // the test itself.
    auto* holder = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    holder->Reset();
    AddComponentToGameObject(*holder, kClassIDTransform);
    auto* animation = static_cast<Animation*>(AddComponentToGameObject(*holder, Animation::kClassID));
    ASSERT_NE(animation, nullptr);
    animation->AddClip(animationClip, "slide");
    AnimationState* state = animation->GetState("slide");
    ASSERT_NE(state, nullptr);
    // The state reports 0.8 seconds, which is the time of the clip's last key.
    EXPECT_FLOAT_EQ(state->GetLength(), 0.8f);
    DestroyObjectHighLevel(holder);

    // The built-in table answers the object written at its fixed local ID.
    const std::string builtIn = BuiltInResourceTable::kDefaultResourcesPath;
    // The table looks in the default resources path, which must lead to this compile's file before
    // Fill is called.
    GetPersistentManager()->SetPathRedirect(builtIn, (m_Data / "orvex default resources").string());
    BuiltInResourceTable table;
    table.Fill();
    Object* errorShader = table.Find(48, "Internal-ErrorShader.shader");
    ASSERT_NE(errorShader, nullptr);
    // Found through the table and not through Load, so it is noted here for TearDown.
    m_Loaded.push_back(errorShader->GetInstanceID());
    // Local ID 17 is the place of the error shader. The test on asset file mistakes relies on the
    // same number when it tries to take a place that is already used.
    EXPECT_EQ(errorShader->GetInstanceID(), GetPersistentManager()->InstanceIDForPathAndLocalID(builtIn, 17));
    table.Cleanup();
}

TEST_F(ContentReadBackTest, AReferenceCycleIsStoredBothWaysAndLoadsEachObjectOnce)
{
    // A is stored at local ID 1 and B at 2, and each lists the other. Neither can be written after
    // everything it refers to, so one of the two references always points forward.
    ASSERT_EQ(Compile({{"resources/A.json", "{\"script\": \"T\", \"others\": [\"@B\"]}"},
                       {"resources/B.json", "{\"script\": \"T\", \"others\": [\"@A\"]}"}}),
              "");
    // Each one's list ends its data but for the int after it: (file 0, the
    // other's path ID).
    const std::string& file = m_Output.at("resources.assets");
    // Opened on the compiled bytes, apart from the persistent manager, to look at what is stored
    // before anything is loaded. The view is given up through ReleaseReference and not with
    // delete.
    SerializedFileView* view = new SerializedFileView;
    ASSERT_EQ(view->OpenForReadingFromMemory(file.data(), file.size(), 0), 0);
    ASSERT_EQ(view->GetObjects().size(), 2u);
    for (const SerializedObjectEntry& entry : view->GetObjects())
    {
        int32_t count = 0, fileID = -1;
        int64_t pathID = 0;
        const char* end = file.data() + entry.dataStart + entry.dataSize;
        // The last 20 bytes are the list's count (4), the file ID (4), the path ID (8) and the int
        // renamed (4), so the count starts at end - 20, the file ID at end - 16 and the path ID at
        // end - 12. memcpy is used because these places need not be aligned.
        std::memcpy(&count, end - 20, 4);
        std::memcpy(&fileID, end - 16, 4);
        std::memcpy(&pathID, end - 12, 8);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(fileID, 0);
        // With the local IDs 1 and 2, 3 minus one of them is the other.
        EXPECT_EQ(pathID, 3 - entry.localID);
    }
    view->ReleaseReference();

    // Loaded together, each is made once and neither load runs away.
    PersistentManager& persistent = *GetPersistentManager();
    ProgressTally tally;
    dynamic_array<int> ids(kMemTempAlloc);
    persistent.Lock();
    // Loads all objects of the file in one call, with the manager locked around it. The objects
    // are integrated after the unlock and can be looked at only then.
    persistent.LoadFileObjects("resources.assets", nullptr, ids, -1, false, tally);
    persistent.Unlock();
    persistent.IntegratePendingObjects();
    ASSERT_EQ(ids.size(), 2u);
    // Two different IDs for two objects: following the cycle did not make a second copy of either.
    EXPECT_NE(ids[0], ids[1]);
    for (int64_t localID : {1, 2})
    {
        const int id = persistent.InstanceIDForPathAndLocalID("resources.assets", localID);
        EXPECT_TRUE(id == ids[0] || id == ids[1]);
        // Looked up among the live objects without loading, so what is checked is what the single
        // load above produced.
        Game::T* script = ScriptOf(FindLiveObject(id));
        ASSERT_NE(script, nullptr);
        ASSERT_EQ(script->others->get_Count(), 1);
        // The other one, whichever of the two was read first.
        OrvexEngine::Object* other = (*script->others)[0];
        ASSERT_NE(other, nullptr) << localID;
        EXPECT_EQ(other->GetInstanceID(), persistent.InstanceIDForPathAndLocalID("resources.assets", 3 - localID));
    }
}

// Feeds a whole archive into a new stream in one call and waits until it is taken in. The stream
// comes back retained, and the caller must release it once the bundle read from it is unloaded.
WebStream* StreamOf(const std::string& archive)
{
    const uint32_t version[4] = {};
    auto* stream = new WebStream(std::string(), version, 0);
    stream->Retain();
    EXPECT_TRUE(stream->FeedData(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), true));
    stream->WaitAndUpdate();
    EXPECT_FALSE(stream->HasError()) << stream->GetError();
    return stream;
}

TEST_F(ContentReadBackTest, AShippedBundleMatchesItsRowLoadsAndPassesTheTypeHashCheck)
{
    ContentFiles sources;
    std::string error;
    ASSERT_TRUE(ReadContentTree((fs::path(ORVEX_CONTENT_FIXTURES) / "bundle").string(), sources, &error)) << error;
    ASSERT_EQ(Compile(sources), "");
    ASSERT_EQ(m_Output.count("Raw/iOS/packs/2/pack/3/pack.bundle"), 1u);
    const std::string archive = m_Output.at("Raw/iOS/packs/2/pack/3/pack.bundle");
    // The checksum is taken over the archive as shipped. The row in Raw/data.txt must carry this
    // number and the archive's size, so a row written before the archive was final would not
    // match.
    const uint32_t crc = CRC32Finish(CRC32Update(CRC32Begin(), archive.data(), archive.size()));
    EXPECT_NE(m_Output.at("Raw/data.txt")
                  .find("1;packs;{\"name\": \"pack\", \"kind\": 0, \"crc\": " + std::to_string(crc) +
                        ", \"size\": " + std::to_string(archive.size()) + "}\n"),
              std::string::npos)
        << m_Output.at("Raw/data.txt");

    // The compiled build settings are the ones the check compares with.
    BuildSettings* settings = nullptr;
    for (const auto& [localID, classID] : Listed("mainData"))
    {
        if (classID == kClassIDBuildSettings)
            settings = dynamic_cast<BuildSettings*>(Load("mainData", localID));
    }
    ASSERT_NE(settings, nullptr);
    GameManager* previous = GetGameManagerIfExists(kBuildSettings);
    // The type hash check reads the current build settings, so the compiled ones take their place
    // for this test. The previous ones are put back at the end, before TearDown destroys these.
    SetGameManager(kBuildSettings, settings);

    // The bundle's material uses a shader of the built-in resources, so their path has to lead to
    // this compile's file before the bundle is loaded.
    GetPersistentManager()->SetPathRedirect(BuiltInResourceTable::kDefaultResourcesPath,
                                            (m_Data / "orvex default resources").string());
    WebStream* stream = StreamOf(archive);
    AssetBundle* bundle = nullptr;
    {
        // Captures the loader's messages, so that a failed load is reported with its reason.
        ConsoleCapture console;
        bundle = LoadBundleFromArchive(stream, "pack", true);
        EXPECT_NE(bundle, nullptr) << console.Text();
    }
    std::vector<FileStreamEntry> entries = stream->GetFileStream()->GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    // The name under which the bundle's file is mounted: a prefix derived from the entry's name,
    // then the name itself. The hash check is asked about this path, not about a file on disk.
    const std::string path = GetArchivePathPrefix(entries[0].name) + entries[0].name;
    if (bundle != nullptr)
    {
        auto* runner = dynamic_cast<GameObject*>(bundle->GetMainAsset());
        ASSERT_NE(runner, nullptr);
        EXPECT_STREQ(runner->GetName(), "Runner");
        // Fatal because index 2, the script, is read next; the cast after it is unchecked and
        // relies on that position.
        ASSERT_EQ(runner->GetComponentCount(), 3u);
        auto* counter = static_cast<OrvexSample::ParticleHitCounter*>(
            static_cast<void*>(runner->GetComponentPtrAtIndex(2)->GetCachedScriptingObject()));
        ASSERT_NE(counter, nullptr);
        // The value 3 is stored in the bundle's copy of the script, so the script's fields were
        // read along with its class.
        EXPECT_EQ(counter->hits, 3);
        EXPECT_NE(bundle->LoadAsset("models/rock", Mesh::kClassID), nullptr);
        auto* material = dynamic_cast<Material*>(bundle->LoadAsset("materials/rock", Material::kClassID));
        ASSERT_NE(material, nullptr);
        // Its shader is the one of the built-in resources, which the bundle
        // references in the player's own file.
        EXPECT_NE(material->GetShader(), nullptr);
        std::string message;
        EXPECT_TRUE(CheckTypeHashes(path, "pack", message)) << message;
        // The check compares for real: a class or a script recorded otherwise fails it.
        const BuildSettings::ClassHashMap classes = settings->runtimeClassHashes;
        const BuildSettings::ScriptHashMap scripts = settings->scriptHashes;
        settings->runtimeClassHashes[kClassIDAssetBundle] = Hash128();
        EXPECT_FALSE(CheckTypeHashes(path, "pack", message));
        EXPECT_NE(message.find("contains run-time classes of incompatible version"), std::string::npos) << message;
        settings->runtimeClassHashes = classes;
        settings->scriptHashes.clear();
        // Emptied so that the text found below was written by the second check.
        message.clear();
        EXPECT_FALSE(CheckTypeHashes(path, "pack", message));
        EXPECT_NE(message.find("references scripts that are not compatible"), std::string::npos) << message;
        settings->scriptHashes = scripts;

        // The same files again cannot load beside the first.
        WebStream* second = StreamOf(archive);
        {
            ConsoleCapture refusal;
            EXPECT_EQ(LoadBundleFromArchive(second, "copy", true), nullptr);
            EXPECT_EQ(refusal.CountOf("The AssetBundle 'copy' can't be loaded because another AssetBundle with the "
                                      "same files are already loaded"),
                      1u);
        }
        second->Release();
        // The bundle goes before the stream it was read from, which is released just below.
        UnloadAssetBundle(*bundle, true);
    }
    stream->Release();
    SetGameManager(kBuildSettings, previous);
}
} // namespace

// Asset files of their own, scripts placed among their assets, the scene's
// preload list, references to the built-in resources and an object added to
// them, and the generators whose links are made once every object exists.
TEST_F(ContentReadBackTest, AssetFilesPreloadListAndBuiltInReferencesLandWhereTheSceneLooks)
{
    ContentFiles sources;
    std::string error;
    ASSERT_TRUE(ReadContentTree((fs::path(ORVEX_CONTENT_FIXTURES) / "assetfiles").string(), sources, &error)) << error;
    ASSERT_EQ(Compile(sources), "");

    // The PreloadData first, the script no file places (the skin's), then
    // the file's objects in source order, the placed script among them.
    const std::vector<int> sharedClasses = {kClassIDPreloadData,
                                            kClassIDZelkorScript,
                                            kClassIDZelkorScript,
                                            AudioClip::kClassID,
                                            AnimationClip::kClassID,
                                            AnimationClip::kClassID,
                                            AnimatorController::kClassID,
                                            Avatar::kClassID,
                                            AnimationClip::kClassID,
                                            kClassIDFont,
                                            Texture2D::kClassID,
                                            Sprite::kClassID,
                                            kClassIDMaterial};
    const auto shared = Listed("sharedassets0.assets");
    // Fatal, because the loop below indexes both lists with the same i.
    ASSERT_EQ(shared.size(), sharedClasses.size());
    for (size_t i = 0; i < shared.size(); ++i)
    {
        EXPECT_EQ(shared[i].first, int64_t(i + 1));
        EXPECT_EQ(shared[i].second, sharedClasses[i]) << "at " << i + 1;
    }
    auto* preload = dynamic_cast<PreloadData*>(Load("sharedassets0.assets", 1));
    auto* tone = dynamic_cast<AudioClip*>(Load("sharedassets0.assets", 4));
    // The checker lives in another asset file, so the preload list, the sprite and the lightmap
    // settings that name it all test references between files.
    auto* checker = dynamic_cast<Texture2D*>(Load("textures.assets", 1));
    ASSERT_TRUE(preload != nullptr && tone != nullptr && checker != nullptr);
    // The unplaced script, then the scene's list.
    ASSERT_EQ(preload->m_Assets.size(), 3u);
    // References are compared by instance ID, which shows that they lead to the very object loaded
    // from the file and not to an equal copy.
    EXPECT_EQ(preload->m_Assets[0].GetInstanceID(), Load("sharedassets0.assets", 2)->GetInstanceID());
    EXPECT_EQ(preload->m_Assets[1].GetInstanceID(), tone->GetInstanceID());
    EXPECT_EQ(preload->m_Assets[2].GetInstanceID(), checker->GetInstanceID());

    // The tone streams from its own bank beside the data.
    EXPECT_FLOAT_EQ(tone->GetLengthSeconds(), 0.25f);
    ASSERT_EQ(m_Output.count("tone.resource"), 1u);
    EXPECT_EQ(tone->m_Resource.m_Source, "tone.resource");
    // The clip's stored size covers the whole bank file, so the bank holds nothing but this tone.
    EXPECT_EQ(tone->m_Resource.m_Size, m_Output.at("tone.resource").size());

    // Links made after every object: the font to the texture declared after
    // it, the sprite to the texture of another file, sized by it.
    auto* font = dynamic_cast<TextRenderingPrivate::Font*>(Load("sharedassets0.assets", 10));
    auto* fontTexture = Load("sharedassets0.assets", 11);
    auto* sprite = dynamic_cast<Sprite*>(Load("sharedassets0.assets", 12));
    ASSERT_TRUE(font != nullptr && fontTexture != nullptr && sprite != nullptr);
    EXPECT_EQ(font->GetTexturePPtr().GetInstanceID(), fontTexture->GetInstanceID());
    // The sprite and the texture are in different files, so this link crosses from
    // sharedassets0.assets to textures.assets.
    EXPECT_EQ(sprite->GetRenderData().texture.GetInstanceID(), checker->GetInstanceID());
    EXPECT_EQ(sprite->GetRect().width, 4.0f);
    EXPECT_EQ(sprite->GetBorder(), Vector4f(1, 1, 1, 1));
    auto* controller = dynamic_cast<AnimatorController*>(Load("sharedassets0.assets", 7));
    ASSERT_NE(controller, nullptr);
    // The controller has two clips; the clip it was made over must stand before it in the source,
    // as the test on mistakes checks.
    EXPECT_EQ(controller->GetAnimationClips().size(), 2u);
    auto* turn = dynamic_cast<AnimationClip*>(Load("sharedassets0.assets", 9));
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->GetRotationCurves().size(), 1u);
    auto* bender = dynamic_cast<Mesh*>(Load("meshes.assets", 2));
    ASSERT_NE(bender, nullptr);
    EXPECT_EQ(bender->GetBindPoses().size(), 2u);

    // The renderers' materials: the file's own and the built-in one by name.
    auto* tinted = dynamic_cast<Material*>(Load("sharedassets0.assets", 13));
    ASSERT_NE(tinted, nullptr);
    // The shader is not built here, so the saved properties hold the colour.
    const auto saved = tinted->GetSavedProperties().m_Colors.find(FastPropertyName("_Color"));
    ASSERT_NE(saved, tinted->GetSavedProperties().m_Colors.end());
    const ColorRGBAf color = saved->second;
    // The expected numbers are exact in binary floating point, so they can be compared without a
    // tolerance.
    EXPECT_EQ(std::vector<float>({color.r, color.g, color.b, color.a}), std::vector<float>({1, 0.5f, 0.25f, 1}));
    std::vector<int> materials;
    // Collected in the order of mainData, so the comparison below also fixes which renderer has
    // which material. GetMaterial gives an instance ID, which means the built-in material need not
    // be loaded yet.
    for (const auto& [localID, classID] : Listed("mainData"))
    {
        if (classID == kClassIDMeshRenderer)
            materials.push_back(static_cast<Renderer*>(Load("mainData", localID))->GetMaterial(0));
    }
    const std::string builtIn = BuiltInResourceTable::kDefaultResourcesPath;
    GetPersistentManager()->SetPathRedirect(builtIn, (m_Data / "orvex default resources").string());
    BuiltInResourceTable table;
    table.Fill();
    Object* spritesDefault = table.Find(kClassIDMaterial, "Sprites-Default.mat");
    ASSERT_NE(spritesDefault, nullptr);
    // Found by name in the table, so it is noted by hand for TearDown, as Load would have done.
    m_Loaded.push_back(spritesDefault->GetInstanceID());
    EXPECT_EQ(materials, (std::vector<int>{tinted->GetInstanceID(), spritesDefault->GetInstanceID()}));
    // A component brought along by another (the particle system's renderer)
    // is stored once, after it, filled from the source; the render settings
    // name the scene's light, the lightmap settings the checker.
    std::vector<int> sparksClasses;
    RenderSettings* settings = nullptr;
    LightmapSettings* lightmaps = nullptr;
    for (const auto& [localID, classID] : Listed("mainData"))
    {
        if (classID == kClassIDRenderSettings)
            settings = dynamic_cast<RenderSettings*>(Load("mainData", localID));
        if (classID == kClassIDLightmapSettings)
            lightmaps = dynamic_cast<LightmapSettings*>(Load("mainData", localID));
        auto* gameObject =
            classID == kClassIDGameObject ? dynamic_cast<GameObject*>(Load("mainData", localID)) : nullptr;
        // The conditions stand in the loop header so that other classes and game objects of
        // another name simply give no rounds. The name is tested before the count is used.
        for (uint32_t i = 0; gameObject != nullptr && std::string(gameObject->GetName()) == "Sparks" &&
                             i < gameObject->GetComponentCount();
             ++i)
            sparksClasses.push_back(gameObject->GetComponentPtrAtIndex(i)->GetClassID());
        if (classID == kClassIDParticleSystemRenderer)
        {
            EXPECT_EQ(static_cast<ParticleSystemRenderer*>(Load("mainData", localID))->GetRenderMode(), 1);
        }
    }
    // The renderer appears once and directly after the particle system that brought it along,
    // although the source fills it separately. The box collider follows as the last component.
    EXPECT_EQ(sparksClasses, (std::vector<int>{kClassIDTransform, kClassIDParticleSystem,
                                               kClassIDParticleSystemRenderer, kClassIDBoxCollider}));
    ASSERT_TRUE(settings != nullptr && lightmaps != nullptr);
    // The light is reached through the settings' own reference, so the link from one scene object
    // to another is followed and not just present.
    Object* sun = settings->m_Sun.Dereference();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->GetClassID(), kClassIDLight);
    ASSERT_EQ(lightmaps->m_Lightmaps.size(), 1u);
    EXPECT_EQ(lightmaps->m_Lightmaps[0].m_Lightmap.GetInstanceID(), checker->GetInstanceID());
    // The skin added at its own local ID, beside the fixed ones.
    bool skinListed = false;
    // Goes through the whole list and remembers a hit: the local ID and the class must belong to
    // the same entry.
    for (const auto& [localID, classID] : Listed(builtIn))
        skinListed = skinListed || (localID == 11000 && classID == kClassIDZelkorBehaviour);
    EXPECT_TRUE(skinListed);
    table.Cleanup();
}

TEST_F(ContentReadBackTest, AssetFileMistakesFailNamingFileAndLine)
{
    // A valid texture source, used where the case needs a harmless asset and the mistake lies in
    // its name.
    const std::string texture = R"({"generate": "texture.solid", "size": [1, 1], "color": [0, 0, 0, 255]})";
    const struct
    {
        const char* name;
        ContentFiles sources;
        const char* expected;
    } cases[] = {
        {"an asset named like a resource",
         {{"resources/Dot.json", texture}, {"assets/textures.assets.json", "{\n\"Dot\": " + texture + "}"}},
         "assets/textures.assets.json:2: the asset name \"Dot\" is already a resource"},
        {"a local ID outside the built-in resources",
         {{"assets/textures.assets.json", R"({"Dot": {"class": "Material", "localID": 5}})"}},
         "gives its \"localID\", and only it"},
        {"a built-in local ID already taken",
         {{"assets/builtin.json", "{\"Twice\": {\"class\": \"Material\",\n \"localID\": 17}}"}},
         "assets/builtin.json:2: \"localID\" is a positive whole number no other built-in resource has"},
        {"a script placed twice",
         {{"assets/sharedassets0.assets.json",
           R"({"A": {"scriptAsset": "SampleCounter"}, "B": {"scriptAsset": "SampleCounter"}})"}},
         "the script SampleCounter is placed twice"},
        {"a preload entry naming nothing",
         {{"scenes/main.json", "{\"preload\": [\n\"@Nothing\"]}"}},
         "scenes/main.json:2: \"preload\" lists \"@\" references to assets, not \"@Nothing\""},
        {"the main data as an asset file", {{"assets/mainData.json", "{}"}}, "assets/mainData.json:1: "},
        {"a controller over a clip declared after it",
         {{"assets/sharedassets0.assets.json",
           R"({"C": {"generate": "animator.sample", "clips": ["@Later"], "states": ["S"], "parameter": "p"},
               "Later": {"generate": "animation.muscle", "frames": [[0], [1]]}})"}},
         "\"@Later\" is no animation clip made before this one"},
    };
    // Compile returns an empty string on success, in which nothing can be found, so a mistake that
    // compiles fails its case. The second Compile, in the message, runs only when the check has
    // failed.
    for (const auto& c : cases)
        EXPECT_NE(Compile(c.sources).find(c.expected), std::string::npos) << c.name << ": " << Compile(c.sources);
}

// Plain files beside the serialized ones: copied as they are, the "res:"
// files under DataAssets/, and a generated movie; a name written twice or an
// unknown file generator fails naming the source.
TEST_F(ContentReadBackTest, PlainFilesLandBesideTheSerializedOnes)
{
    // The source folder decides the place: files/ drops away, dataassets/ becomes DataAssets/, and
    // a file under generated/ loses both the folder and its .json ending, so Clip.mov.json makes
    // Clip.mov.
    ASSERT_EQ(Compile({{"files/replay.txt", "frame 1 tap\n"},
                       {"dataassets/greeting", "hello"},
                       {"generated/Clip.mov.json",
                        R"({"generate": "movie.test", "side": 8, "frames": 2, "framesPerSecond": 2})"}}),
              "");
    EXPECT_EQ(m_Output.at("replay.txt"), "frame 1 tap\n");
    EXPECT_EQ(m_Output.at("DataAssets/greeting"), "hello");
    const std::string& movie = m_Output.at("Clip.mov");
    ASSERT_GT(movie.size(), 8u);
    // A QuickTime file opens with a box made of a 4-byte size and a 4-byte type, so the type is at
    // bytes 4 to 7. The size check above keeps the substr within the data.
    EXPECT_EQ(movie.substr(4, 4), "ftyp");

    // A launch picture: its colour at the edge, the mark in the middle.
    ASSERT_EQ(Compile({{"generated/LaunchImage-700.png.json",
                        R"({"generate": "picture.png", "size": [6, 3], "color": [10, 20, 30, 255],
                            "mark": [200, 210, 220, 255]})"}}),
              "");
    const std::string& png = m_Output.at("LaunchImage-700.png");
    PngDecoder decoder;
    decoder.SetSourceMemory(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    ASSERT_FALSE(decoder.HasError());
    ASSERT_EQ(decoder.GetWidth(), 6);
    ASSERT_EQ(decoder.GetHeight(), 3);
    // Six by three pixels of four bytes each, 72 bytes, with 24 bytes to a row as passed to
    // Decode.
    std::vector<uint8_t> rgba(6 * 3 * 4);
    decoder.Decode(rgba.data(), 6 * 4, false, kTexFormatRGBA32);
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{10, 20, 30, 255}));
    // The pixel in row 1 and column 2: (1 * 6 + 2) * 4 gives byte 32. It lies in the middle row of
    // three, next to the centre, where the mark is drawn.
    const size_t middle = (1 * 6 + 2) * 4;
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + middle, rgba.begin() + middle + 4),
              (std::vector<uint8_t>{200, 210, 220, 255}));
    EXPECT_NE(Compile({{"generated/p.png.json",
                        "{\"generate\": \"picture.png\",\n\"size\": [0, 3], \"color\": [1, 2, 3, 4]}"}})
                  .find("generated/p.png.json:2: "),
              std::string::npos);
    EXPECT_NE(Compile({{"generated/p.png.json",
                        "{\"generate\": \"picture.png\", \"size\": [1, 1], \"color\": [1, 2, 3, 4],\n\"shade\": 1}"}})
                  .find("generated/p.png.json:2: unknown key \"shade\""),
              std::string::npos);

    // The compiler writes a mainData of its own, so a plain file of that name would overwrite it
    // or be overwritten.
    EXPECT_NE(Compile({{"files/mainData", "x"}}).find("files/mainData:1: \"mainData\" is written twice"),
              std::string::npos);
    EXPECT_NE(Compile({{"generated/a.json", "{\n\"generate\": \"movie.none\"}"}})
                  .find("generated/a.json:2: unknown file generator"),
              std::string::npos);
    // Sources given in memory can name any path: none may land outside the folder.
    for (const char* escaping : {"files/../escaped", "raw/../../escaped", "dataassets//escaped"})
    {
        EXPECT_NE(Compile({{escaping, "x"}}).find("is no relative path inside the Data folder"), std::string::npos)
            << escaping;
        // A refused path must leave no output behind, not even the files that were already made.
        EXPECT_TRUE(m_Output.empty()) << escaping;
    }
}

// The compile's own script manager, filled from managers/ZelkorManager.json,
// tells which assemblies' records serialize, as the player's does: here it
// hosts the scripts while it compiles, as in the content command.
// A key naming a field the class has but does not store says why it is
// refused; a key naming no field stays an unknown key.
TEST_F(ContentReadBackTest, AKeyForAFieldLeftOutOfTheStoredLayoutIsNamedAsUnstored)
{
    ZelkorManager* host = GetZelkorManagerPtr();
    ASSERT_NE(host, nullptr);
    // The slot is emptied before the manager is destroyed, so that it does not point to a dead
    // object. With no manager in place the compile has to use the one described by its sources.
    // Compile puts a manager back for later tests.
    SetGameManager(kZelkorManager, nullptr);
    DestroyObjectHighLevel(host);
    const std::string scripts =
        "{\"m_AssemblyNames\": [\"OrvexEngine.dll\", \"" + std::string(OrvexSample::kSampleScriptsAssembly) + "\"]}";
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{\"script\": \"UnstoredHolder\", \"count\": 2,\n \"records\": [{\"depth\": 1}]}",
         "resources/Holder.json:2: field \"records\" of class UnstoredHolder is not stored"},
        {"{\"script\": \"UnstoredHolder\",\n \"recrods\": []}",
         "resources/Holder.json:2: unknown key \"recrods\" for class UnstoredHolder"},
    };
    for (const auto& c : cases)
    {
        const std::string error =
            Compile({{"managers/ZelkorManager.json", scripts}, {"resources/Holder.json", c.text}});
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // The same class compiles with the stored field alone, so the refusals above were caused by
    // the key and not by the class or the manager's source.
    EXPECT_EQ(Compile({{"managers/ZelkorManager.json", scripts},
                       {"resources/Holder.json", "{\"script\": \"UnstoredHolder\", \"count\": 2}"}}),
              "");
}

TEST_F(ContentReadBackTest, AListOfRecordsWithNestedListsAndRecordsReadsBackWithItsValues)
{
    ZelkorManager* host = GetZelkorManagerPtr();
    ASSERT_NE(host, nullptr);
    // As in the unstored field test, the suite's script manager makes way so that the compile uses
    // the one from its sources.
    SetGameManager(kZelkorManager, nullptr);
    DestroyObjectHighLevel(host);
    const std::string scripts =
        "{\"m_AssemblyNames\": [\"OrvexEngine.dll\", \"" + std::string(OrvexSample::kSampleScriptsAssembly) + "\"]}";
    // The two entries differ in shape: the first gives every kind of nested value, while the
    // second has an empty list and no label or parts. Reading one with the other's layout would
    // shift the values that follow.
    ASSERT_EQ(
        Compile({
            {"managers/ZelkorManager.json", scripts},
            {"resources/Entries.json", "{\"script\": \"ReadBackEntries\", \"entries\": [\n"
                                       "  {\"label\": \"first\", \"values\": [1.5, -2], \"inner\": {\"depth\": 9},\n"
                                       "   \"parts\": [{\"depth\": 4}, {\"depth\": 5}]},\n"
                                       "  {\"values\": [], \"inner\": {\"depth\": 6}}]}"},
        }),
        "");
    Object* object = Load("resources.assets", 1);
    ASSERT_NE(object, nullptr);
    // ScriptOf casts to T, so a behaviour of another class needs its own cast from the scripting
    // object.
    auto* script = static_cast<Game::ReadBackEntries*>(static_cast<void*>(object->GetCachedScriptingObject()));
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->entries, nullptr);
    // Fatal, since both elements are read by index below.
    ASSERT_EQ(script->entries->get_Count(), 2);

    Game::ReadBackEntry* first = (*script->entries)[0];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->label, nullptr);
    EXPECT_EQ(first->label->ToUtf8(), "first");
    ASSERT_NE(first->values, nullptr);
    ASSERT_EQ(first->values->get_Count(), 2);
    EXPECT_EQ((*first->values)[0], 1.5f);
    EXPECT_EQ((*first->values)[1], -2.0f);
    ASSERT_NE(first->inner, nullptr);
    EXPECT_EQ(first->inner->depth, 9);
    ASSERT_NE(first->parts, nullptr);
    // A list of records inside a record of a list, the deepest nesting tried here; its two depths,
    // 4 and 5, also show that the order is kept.
    ASSERT_EQ(first->parts->get_Count(), 2);
    ASSERT_NE((*first->parts)[0], nullptr);
    EXPECT_EQ((*first->parts)[0]->depth, 4);
    ASSERT_NE((*first->parts)[1], nullptr);
    EXPECT_EQ((*first->parts)[1]->depth, 5);

    Game::ReadBackEntry* second = (*script->entries)[1];
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->values, nullptr);
    // An empty list in the source comes back as a list with no elements, not as null.
    EXPECT_EQ(second->values->get_Count(), 0);
    ASSERT_NE(second->inner, nullptr);
    EXPECT_EQ(second->inner->depth, 6);
}

// References inside a record that is itself a list's element come back as
// the objects they name, single fields and lists alike, the one to an
// object stored later in the file included.
TEST_F(ContentReadBackTest, ReferencesInsideTheRecordsOfAListReadBackAsTheirObjects)
{
    // Entries is stored at local ID 1 and Other at 2, so the references to Other point forward in
    // the file. One list also holds a null and a reference back to the object that owns it.
    ASSERT_EQ(
        Compile({
            {"resources/Entries.json", "{\"script\": \"ReadBackEntries\", \"entries\": [\n"
                                       "  {\"target\": \"@Other\", \"targets\": [\"@Other\", null, \"@Entries\"]},\n"
                                       "  {\"targets\": [\"@Other\"]}]}"},
            {"resources/Other.json", "{\"script\": \"T\", \"a\": 1}"},
        }),
        "");
    // Only the first is asked for, as a resource load asks: what it names
    // comes in with it, though stored after it.
    PersistentManager& persistent = *GetPersistentManager();
    Object* entries = Load("resources.assets", 1);
    // Looks for the object without loading it. It is there only if reading the first object
    // brought it in, which is the point of the test.
    Object* other = FindLiveObject(persistent.InstanceIDForPathAndLocalID("resources.assets", 2));
    if (other != nullptr)
        m_Loaded.push_back(other->GetInstanceID());
    ASSERT_NE(entries, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(ScriptOf(other), nullptr);
    EXPECT_EQ(ScriptOf(other)->a, 1);
    auto* script = static_cast<Game::ReadBackEntries*>(static_cast<void*>(entries->GetCachedScriptingObject()));
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->entries->get_Count(), 2);
    // Turns a missing object into 0, so that a null reference shows up as a failed comparison and
    // not as a crash.
    auto idOf = [](OrvexEngine::Object* object) { return object != nullptr ? object->GetInstanceID() : 0; };

    Game::ReadBackEntry* first = (*script->entries)[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(idOf(first->target.Get()), other->GetInstanceID());
    ASSERT_NE(first->targets, nullptr);
    ASSERT_EQ(first->targets->get_Count(), 3);
    EXPECT_EQ(idOf((*first->targets)[0]), other->GetInstanceID());
    // The null keeps its place in the list; dropping it would move the third reference to index 1.
    EXPECT_EQ(idOf((*first->targets)[1]), 0);
    // The reference to the owner itself gives the same object again, not a second copy of it.
    EXPECT_EQ(idOf((*first->targets)[2]), entries->GetInstanceID());

    Game::ReadBackEntry* second = (*script->entries)[1];
    ASSERT_NE(second, nullptr);
    // The second element gives no target, so it must be null and not carry over the target of the
    // element before it.
    EXPECT_EQ(idOf(second->target.Get()), 0);
    ASSERT_NE(second->targets, nullptr);
    ASSERT_EQ(second->targets->get_Count(), 1);
    EXPECT_EQ(idOf((*second->targets)[0]), other->GetInstanceID());
}

// A list's element takes, for every field its source leaves out, the value
// its record's constructor gives, nested records and their lists included.
TEST_F(ContentReadBackTest, FieldsLeftOutOfAListsElementKeepTheRecordsConstructorValues)
{
    // Three elements with less and less given: the first sets most fields to values other than the
    // constructor's, the second only its list, and the third nothing. An element that took over
    // leftovers from the one before it would show 2 or 8 where 5 or 3 is expected.
    ASSERT_EQ(Compile({
                  {"resources/Entries.json",
                   "{\"script\": \"ReadBackEntries\", \"entries\": [\n"
                   "  {\"label\": \"given\", \"weight\": 2, \"editable\": false, \"inner\": {\"depth\": 8},\n"
                   "   \"parts\": [{}, {\"depth\": 1}]},\n"
                   "  {\"values\": [4]}, {}]}"},
              }),
              "");
    Object* object = Load("resources.assets", 1);
    ASSERT_NE(object, nullptr);
    auto* script = static_cast<Game::ReadBackEntries*>(static_cast<void*>(object->GetCachedScriptingObject()));
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->entries->get_Count(), 3);

    Game::ReadBackEntry* given = (*script->entries)[0];
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->weight, 2);
    EXPECT_FALSE(given->editable);
    ASSERT_NE(given->inner, nullptr);
    EXPECT_EQ(given->inner->depth, 8);
    ASSERT_NE(given->parts, nullptr);
    ASSERT_EQ(given->parts->get_Count(), 2);
    ASSERT_NE((*given->parts)[0], nullptr);
    // The empty record in parts has no depth in the source, so it gets the 3 of its own
    // constructor, even at this depth of nesting.
    EXPECT_EQ((*given->parts)[0]->depth, 3);
    ASSERT_NE((*given->parts)[1], nullptr);
    EXPECT_EQ((*given->parts)[1]->depth, 1);

    // Both elements leave out weight, editable and inner and must agree on them. They differ in
    // values alone, where the second element gives one number and the third keeps the
    // constructor's empty list.
    for (int i : {1, 2})
    {
        Game::ReadBackEntry* left = (*script->entries)[i];
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->weight, 5) << i;
        EXPECT_TRUE(left->editable) << i;
        ASSERT_NE(left->inner, nullptr);
        EXPECT_EQ(left->inner->depth, 3) << i;
        ASSERT_NE(left->values, nullptr);
        EXPECT_EQ(left->values->get_Count(), i == 1 ? 1 : 0) << i;
    }
}

namespace
{
// The game's own tree, beside the fixtures.
const fs::path kGameContent = fs::path(ORVEX_CONTENT_FIXTURES) / ".." / ".." / ".." / "Content" / "game";

// A missing file gives an empty string and no error, so the test that uses these sources checks
// first that none is empty.
std::string ReadGameSource(const std::string& path)
{
    std::ifstream in(kGameContent / path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The UI kit's shader sources as the game's tree holds them.
ContentFiles KitShaderSources()
{
    // The map's keys are the same paths as in the tree, because the asset source refers to the
    // shader texts by those paths.
    ContentFiles sources;
    for (const char* path :
         {"assets/uikit.assets.json", "shaders/UIKit-Tinted.shader", "shaders/UIKit-Tinted-1.shader",
          "shaders/UIKit-Tinted-2.shader", "shaders/UIKit-Tinted-3.shader", "shaders/UIKit-Tinted-MaskClip.shader"})
        sources[path] = ReadGameSource(path);
    return sources;
}
} // namespace

// The kit's draw calls find their shaders by name: each generated shader is
// in the compiled name map under the name its text gives, stored in its asset
// file. (With no device here they build nothing; the UI kit's engine tests
// draw with them.)
TEST_F(ContentReadBackTest, GeneratedShadersAnswerByTheirNamesInTheCompiledNameMap)
{
    const ContentFiles sources = KitShaderSources();
    // Reports a moved or renamed source by its path here, before the compile would fail on it less
    // clearly.
    for (const auto& [path, text] : sources)
        ASSERT_FALSE(text.empty()) << path;
    ASSERT_EQ(Compile(sources), "");
    ASSERT_EQ(m_Output.count("uikit.assets"), 1u);
    ScriptMapper* mapper = nullptr;
    for (const auto& [localID, classID] : Listed("mainData"))
        if (classID == kClassIDScriptMapper)
            mapper = dynamic_cast<ScriptMapper*>(Load("mainData", localID));
    ASSERT_NE(mapper, nullptr);
    const std::string builtIn = BuiltInResourceTable::kDefaultResourcesPath;
    // The name map lists built-in shaders too, and the last lookup of this test loads one, so
    // their path must lead to this compile's file.
    GetPersistentManager()->SetPathRedirect(builtIn, (m_Data / "orvex default resources").string());
    // The instance IDs of the shaders stored in uikit.assets. A shader found by name must be among
    // them, which shows that the name leads to this file and not to another shader of the same
    // name.
    std::set<int> stored;
    for (const auto& [localID, classID] : Listed("uikit.assets"))
        if (classID == kClassIDShader)
            stored.insert(GetPersistentManager()->InstanceIDForPathAndLocalID("uikit.assets", localID));
    // One for each of the five shader texts; the sixth source is the asset file that lists them.
    EXPECT_EQ(stored.size(), 5u);

    ConsoleCapture quiet;
    for (const char* name : {"UIKit/Tinted", "Hidden/UIKit/Tinted 1", "Hidden/UIKit/Tinted 2", "Hidden/UIKit/Tinted 3",
                             "Hidden/UIKit/Tinted (MaskClip)"})
    {
        Shader* shader = mapper->FindShader(name);
        ASSERT_NE(shader, nullptr) << name;
        m_Loaded.push_back(shader->GetInstanceID());
        // Parsed before the name is asked for, since the name to compare is the one that the
        // shader's text gives.
        shader->ParseIfNeeded();
        EXPECT_EQ(std::string(shader->GetShaderName().c_str()), name);
        EXPECT_EQ(stored.count(shader->GetInstanceID()), 1u) << name;
    }
    // The sources stop at 3, so a lookup that matched on the beginning of a name would be caught
    // here.
    EXPECT_EQ(mapper->FindShader("Hidden/UIKit/Tinted 4"), nullptr);
    // The built-in shaders stay listed beside them.
    EXPECT_NE(mapper->FindShader("UI/Default"), nullptr);
}

TEST_F(ContentReadBackTest, ShaderGeneratorMistakesFailNamingFileAndLine)
{
    // The kit's real shader text, used in the cases where the text is good and the mistake lies in
    // how it is used.
    const std::string text = ReadGameSource("shaders/UIKit-Tinted.shader");
    // Most cases hang on the shader's name, which has to be unique across the built-in and the
    // compiled shaders. Where one text is made twice, resources are taken in path order, so B.json
    // is the one blamed.
    const struct
    {
        const char* name;
        ContentFiles sources;
        const char* expected;
    } cases[] = {
        {"no text at the source path",
         {{"resources/Kit.json", "{\"generate\": \"shader\",\n \"source\": \"shaders/None.shader\"}"}},
         "resources/Kit.json:2: no shader text at \"shaders/None.shader\""},
        {"a source that is no path",
         {{"resources/Kit.json", "{\"generate\": \"shader\", \"source\": 3}"}},
         "\"source\" is the path of a shader text in the tree"},
        {"a text that names no shader",
         {{"shaders/Bad.shader", "Shader {"},
          {"resources/Kit.json", "{\"generate\": \"shader\", \"source\": \"shaders/Bad.shader\"}"}},
         "resources/Kit.json:1: shaders/Bad.shader:"},
        {"a name a built-in shader has",
         {{"shaders/Default.shader", "Shader \"UI/Default\" { SubShader { Pass { } } }"},
          {"resources/Kit.json", "{\"generate\": \"shader\", \"source\": \"shaders/Default.shader\"}"}},
         "resources/Kit.json:1: another shader is already called \"UI/Default\""},
        {"one text made twice",
         {{"shaders/Kit.shader", text},
          {"resources/A.json", "{\"generate\": \"shader\", \"source\": \"shaders/Kit.shader\"}"},
          {"resources/B.json", "{\"generate\": \"shader\", \"source\": \"shaders/Kit.shader\"}"}},
         "resources/B.json:1: another shader is already called \"UIKit/Tinted\""},
        {"a shader in a bundle",
         {{"shaders/Kit.shader", text},
          {"bundles/kit.json", "{\"members\": {\"Kit\": {\"generate\": \"shader\", \"source\": "
                               "\"shaders/Kit.shader\"}}, \"mainAsset\": \"Kit\"}"}},
         "a shader found by name is not a bundle's member"},
    };
    // A set of sources that compiles gives an empty error and so fails its case. The sources are
    // compiled again for the message only after a failure.
    for (const auto& c : cases)
        EXPECT_NE(Compile(c.sources).find(c.expected), std::string::npos) << c.name << ": " << Compile(c.sources);
}

// An atlas page of white and glyph cells: the white cell opaque, a glyph's
// cell partly covered (the character drawn from the installed family) and
// transparent around it, rows counted from the page's top as atlas sprites
// count them, the page clamped; a cell outside the page or a text that is
// not one plain character fails naming the source.
TEST_F(ContentReadBackTest, GlyphPageHoldsWhiteCellsAndCharactersOfTheFamily)
{
    // A cell is x, y, width and height, with the character to draw as an optional fifth item. The
    // first cell has none and is filled white; the second draws a "3" in the right half of the 64
    // by 32 page.
    const std::string page = R"({"Page": {"generate": "texture.glyphs", "size": [64, 32], "family": "Liberation Sans",
        "fontSize": 24, "cells": [[0, 0, 8, 8], [32, 0, 32, 32, "3"]]}})";
    ASSERT_EQ(Compile({{"assets/textures.assets.json", page}}), "");
    auto* texture = dynamic_cast<Texture2D*>(Load("textures.assets", 1));
    ASSERT_NE(texture, nullptr);
    // This source names no wrapMode, so this is the generator's default. The second page below
    // gives 0 and must get it.
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    // Reads one pixel with y counted from the page's top. The texture's rows count from the
    // bottom, so on this page of 32 rows the top row is 31. It also checks that red is full at
    // each pixel read, transparent ones included: coverage shows in the alpha alone.
    auto alpha = [&](int x, int yFromTop)
    {
        ColorRGBA32 c(0, 0, 0, 0);
        EXPECT_TRUE(texture->GetPixels32(x, 31 - yFromTop, 1, 1, 0, &c));
        EXPECT_EQ(c.r, 255);
        return int(c.a);
    };
    // The white cell covers 0 to 7 both ways, so its first and last pixels are opaque and those at
    // 8, one step to the right or down, are already clear.
    EXPECT_EQ(alpha(0, 0), 255);
    EXPECT_EQ(alpha(7, 7), 255);
    EXPECT_EQ(alpha(8, 0), 0);
    EXPECT_EQ(alpha(0, 8), 0);
    // Counts the well covered pixels of the glyph's cell, columns 32 to 63 and rows 0 to 31. The
    // limits are wide because the exact shape depends on the font: more than 20 means that
    // something was drawn, and fewer than half of the 1024 that the cell was not simply filled.
    int covered = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            covered += alpha(x, y) > 128 ? 1 : 0;
    EXPECT_GT(covered, 20);
    EXPECT_LT(covered, 32 * 32 / 2);
    // Two opposite corners of the cell stay clear, so the glyph does not reach into them.
    EXPECT_EQ(alpha(32, 0), 0);
    EXPECT_EQ(alpha(63, 31), 0);

    // A page scrolled past its ends (the prize wheel's reel) asks to repeat.
    const std::string reel = R"({"Reel": {"generate": "texture.glyphs", "size": [8, 16], "family": "Liberation Sans",
        "wrapMode": 0, "cells": [[0, 0, 8, 8, "C"]]}})";
    // Compiled under another file name than the first page, so its texture is loaded from
    // reel.assets.
    ASSERT_EQ(Compile({{"assets/reel.assets.json", reel}}), "");
    auto* repeating = dynamic_cast<Texture2D*>(Load("reel.assets", 1));
    ASSERT_NE(repeating, nullptr);
    EXPECT_EQ(repeating->GetSettings().m_WrapMode, 0);

    // In the first case the cell would end at 60 + 8 = 68 on a page 64 wide. The other two fail on
    // the text: "12" is two characters, and "é" is one letter but not a plain one, taking two
    // bytes in UTF-8.
    const struct
    {
        const char* cells;
        const char* expected;
    } mistakes[] = {
        {R"([[60, 0, 8, 8]])", "inside the page"},
        {R"([[0, 0, 8, 8, "12"]])", "is no single character of"},
        {R"([[0, 0, 8, 8, "é"]])", "is no single character of"},
    };
    for (const auto& m : mistakes)
    {
        const std::string source = std::string(R"({"Page": {"generate": "texture.glyphs", "size": [64, 32],
            "family": "Liberation Sans", "cells": )") +
                                   m.cells + "}}";
        const std::string error = Compile({{"assets/textures.assets.json", source}});
        // The file is checked apart from the reason, and without a line number, as the cells are
        // set into a source that spans several lines.
        EXPECT_NE(error.find("assets/textures.assets.json:"), std::string::npos) << m.cells << ": " << error;
        EXPECT_NE(error.find(m.expected), std::string::npos) << m.cells << ": " << error;
    }
}
