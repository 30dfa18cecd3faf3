// The script bridge's stored objects: the script manager, script assets,
// text assets and script behaviours, each through the stream read, the
// byte-swapped read and the converting read (plain or swapped). Input =
// selector byte (object in the low two bits, kind in the next two), then
// for the converting read a blob-form type tree, then the object's data.
// Whatever the bytes, a read ends, and the object wakes and works after it;
// an assembly or class name from the data is only a lookup key.
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdarg>

namespace
{
// Each fuzz input runs one short object life: the selector byte picks a class from this table and
// a read kind, SplitObjectInput parts the type tree from the data, and then come Make, the read,
// the consistency check, the wake, Exercise and destruction. LLVMFuzzerInitialize has to run
// first, as it registers the classes and creates s_Script, which Fill puts into seeds. Seeds use
// the same table order and selector layout as the test entry, so a seed is read back as the class
// it was written from. The manager and script made at start-up stay alive across inputs.
constexpr int kClassIDs[] = {ZelkorManager::kClassID, ZelkorScript::kClassID, TextAsset::kClassID,
                             ZelkorBehaviour::kClassID};

using namespace fuzzobjects;

int Silent(int, const char*, va_list)
{
    return 0;
}

// A constant clock makes runs repeatable: code that asks for the time since start-up gets 1.0 for
// every input, so the same bytes take the same path.
double FrozenClock()
{
    return 1.0;
}

// Reset gives the fields their starting values before a setter or a read touches them. The caller
// owns the result: Seed and the test entry destroy theirs, while the manager and s_Script from
// start-up are kept.
Object* Make(int classID)
{
    Object* object = Produce(classID, 0, kMemBaseObject, kCreateObjectInsertLocked);
    object->Reset();
    return object;
}

// A live script the behaviour seed refers to.
ZelkorScript* s_Script = nullptr;

// The default case is the behaviour, the one class of kClassIDs without a case of its own. A class
// added to the table needs its own case here and in Exercise, or it would be cast to
// ZelkorBehaviour.
void Fill(Object& object)
{
    switch (object.GetClassID())
    {
    case ZelkorManager::kClassID:
    {
        ZelkorManager& manager = static_cast<ZelkorManager&>(object);
        manager.SetAssemblyNames({"OrvexEngine.dll", "Game.dll", ""});
        manager.AddScript(s_Script);
        break;
    }
    case ZelkorScript::kClassID:
        static_cast<ZelkorScript&>(object).SetNames("Player", "Game", "Game.dll");
        static_cast<ZelkorScript&>(object).SetExecutionOrder(-5);
        break;
    case TextAsset::kClassID:
        // The 8 counts the seven characters of the text and its newline, without the terminating
        // null.
        static_cast<TextAsset&>(object).SetScriptText("level 1\n", 8);
        static_cast<TextAsset&>(object).SetPathName("Assets/Levels/One.txt");
        break;
    default:
        static_cast<ZelkorBehaviour&>(object).SetScript(PPtr<ZelkorScript>(s_Script));
        static_cast<ZelkorBehaviour&>(object).SetName("Runner");
        break;
    }
}

// Results are dropped on purpose: no value is right for arbitrary data, so a call passes by
// returning.
void Exercise(Object& object)
{
    switch (object.GetClassID())
    {
    case ZelkorManager::kClassID:
    {
        ZelkorManager& manager = static_cast<ZelkorManager&>(object);
        manager.FindScriptByClassName("Player");
        manager.FindClass("Game.dll", "Game", "Player");
        manager.GetImage(1);
        break;
    }
    case ZelkorScript::kClassID:
        static_cast<ZelkorScript&>(object).RebuildClass();
        static_cast<ZelkorScript&>(object).GetScriptType();
        static_cast<ZelkorScript&>(object).GetDisplayName();
        break;
    case TextAsset::kClassID:
        static_cast<TextAsset&>(object).GetScriptClassName();
        break;
    default:
    {
        ZelkorBehaviour& behaviour = static_cast<ZelkorBehaviour&>(object);
        behaviour.CallUpdateMethod(0);
        behaviour.GetSupportedMessages();
        behaviour.GetName();
        break;
    }
    }
}

std::vector<uint8_t> Seed(int objectIndex, int kind)
{
    Object* object = Make(kClassIDs[objectIndex]);
    Fill(*object);
    // Packs the selector the way the test entry unpacks it. Object 3 with a kind of value 2 gives
    // 3 | (2 << 2) = 11; there 11 & 3 is 3 again and (11 >> 2) & 3 is 2.
    std::vector<uint8_t> input = ObjectSeed(*object, uint8_t(objectIndex | (kind << 2)), kind);
    DestroyObjectHighLevel(object);
    return input;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The handler and the clock go in before the runtime starts, so start-up already runs with
    // both.
    SetConsoleHandler(&Silent);
    SetTimeSinceStartupSource(&FrozenClock);
    static const char* const argv[] = {"fuzz_ZelkorObjects"};
    InitializeScriptRuntime("", "", 1, argv);
    BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<ZelkorScript>(),
                        ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                        ClassOf<ZelkorManager>()});
    RegisterBasicTypeConverters();
    SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
    ZelkorManager* manager = static_cast<ZelkorManager*>(Make(ZelkorManager::kClassID));
    manager->SetAssemblyNames({"OrvexEngine.dll"});
    manager->WakeAfterLoad(kAwakeMadeInCode);
    SetGameManager(kZelkorManager, manager);
    s_Script = static_cast<ZelkorScript*>(Make(ZelkorScript::kClassID));
    s_Script->SetNames("ZelkorBehaviour", "OrvexEngine", "OrvexEngine.dll");
    s_Script->WakeAfterLoad(kAwakeMadeInCode);
    manager->AddScript(s_Script);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Four objects times four kinds make 16 seeds. The 4 has to match the length of kClassIDs.
    for (int object = 0; object < 4; ++object)
        for (int kind : {kStream, kSwappedStream, kConverting, kConvertingSwapped})
            OrvexFuzzAddSeed(corpus, Seed(object, kind));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no selector byte to read.
    if (size == 0)
        return 0;
    // The mask yields 0 to 3, exactly the indexes of kClassIDs, so no bounds check is needed. A
    // fifth class would need a wider mask and a new place for the kind bits.
    const int objectIndex = data[0] & 3;
    const int kind = (data[0] >> 2) & 3;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    // Input that cannot be split is turned away before an object exists, so there is nothing to
    // destroy.
    if (!SplitObjectInput(data, size, kind, tree, bytes))
        return 0;

    Object* object = Make(kClassIDs[objectIndex]);
    ReadObjectWithKind(*object, kind, tree, bytes);
    // Runs between the read and the wake, so waking and Exercise work on what the check leaves
    // behind.
    object->CheckConsistency();
    // A second manager would take over the bridge: only read and query it.
    if (objectIndex != 0)
        object->WakeAfterLoad(kAwakeFromLoader);
    Exercise(*object);
    DestroyObjectHighLevel(object);
    return 0;
}
