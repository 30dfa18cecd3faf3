// Game objects, transforms and RectTransforms read from data, as a scene's
// objects are: whatever the bytes, reading, resolving the references, the
// repairs and wake-ups after a load, some walks over the result and the
// destruction end without a crash, a hang or objects left behind. Every
// input is woken twice over: once with every object's consistency check
// first, once as the player wakes a loaded scene, where the transforms'
// own wake-ups must repair their links (the game objects are still
// checked: their component lists have no other repair).
//
// An input is a run of records, one object each: its class ID (game object,
// transform or RectTransform; others are skipped), the byte count and the
// object's stream-write bytes. Record i becomes the object with instance ID
// kFirstID + 2i, so the references the bytes hold (instance IDs, as a
// stream without file references stores them) name the input's objects.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace
{
constexpr int kFirstID = 40000;
constexpr size_t kMaxRecords = 16;

using Bytes = dynamic_array<uint8_t>;

bool IsReadClass(int classID)
{
    return classID == kClassIDGameObject || classID == kClassIDTransform || classID == kClassIDRectTransform;
}

int RecordID(size_t index)
{
    return kFirstID + 2 * int(index);
}

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

uint32_t ReadU32(const uint8_t* data)
{
    uint32_t value;
    std::memcpy(&value, data, 4);
    return value;
}

// Every object alive that was not alive before: what a load left behind.
void DestroyAllBut(const std::set<int>& kept)
{
    dynamic_array<int> live;
    Object::FindObjectIDsOfType(kClassIDObject, live, false);
    ObjectCreationLock lock;
    for (int instanceID : live)
    {
        if (kept.count(instanceID) == 0)
            DestroyObjectLocked(FindLiveObject(instanceID));
    }
}

std::set<int> LiveIDs()
{
    dynamic_array<int> live;
    Object::FindObjectIDsOfType(kClassIDObject, live, false);
    return std::set<int>(live.begin(), live.end());
}

// Seeds: small hierarchies made in code with the record IDs, written with
// the engine's stream write.
class SeedBuilder
{
public:
    GameObject& Node(const char* name, Transform* parent, bool rect)
    {
        GameObject& gameObject = *static_cast<GameObject*>(Make(kClassIDGameObject));
        gameObject.Reset();
        gameObject.SetName(name);
        Transform& transform = *static_cast<Transform*>(Make(rect ? kClassIDRectTransform : kClassIDTransform));
        transform.Reset();
        gameObject.AddComponentInternal(&transform);
        gameObject.WakeAfterLoad(kAwakeMadeInCode);
        gameObject.Activate();
        if (parent != nullptr)
            transform.SetParent(parent, kLocalValuesStay);
        return gameObject;
    }

    Transform& LooseTransform()
    {
        Transform& transform = *static_cast<Transform*>(Make(kClassIDTransform));
        transform.Reset();
        return transform;
    }

    std::vector<uint8_t> Write()
    {
        std::vector<uint8_t> out;
        for (Object* object : m_Objects)
        {
            Bytes bytes;
            MemoryCacheWriter sink(bytes);
            StreamWriteTransfer transfer(0);
            transfer.GetCachedWriter().InitWrite(sink);
            object->VirtualTransfer(transfer);
            transfer.GetCachedWriter().CompleteWriting();
            AppendU32(out, uint32_t(object->GetClassID()));
            AppendU32(out, bytes.size());
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        return out;
    }

private:
    Object* Make(int classID)
    {
        Object* object = Produce(classID, RecordID(m_Objects.size()), kMemBaseObject, kCreateObjectInsertLocked);
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Object*> m_Objects;
};

// After a destruction no surviving transform may still link to one that
// went (the next walk over it would read freed memory). Only addresses are
// compared, so a dangling link is found before anything follows it.
void CheckNoLinkToDestroyed()
{
    dynamic_array<Object*> live;
    Object::FindObjectsOfType(kClassIDTransform, live, false);
    const std::set<const Object*> alive(live.begin(), live.end());
    for (Object* object : live)
    {
        const Transform& transform = *static_cast<Transform*>(object);
        bool linked = transform.GetParent() == nullptr || alive.count(transform.GetParent()) != 0;
        for (uint32_t i = 0; linked && i < transform.GetChildrenCount(); ++i)
            linked = alive.count(transform.GetChild(i)) != 0;
        if (!linked)
        {
            std::fprintf(stderr, "GameObjectHierarchyFuzz: a surviving transform links to a destroyed one\n");
            std::abort();
        }
    }
}

struct LoadedObject
{
    int instanceID;
    int classID;
};

// A few walks a scene's first frame makes over what was loaded. Objects are
// found by ID: a repair may have destroyed some.
void Exercise(const std::vector<LoadedObject>& loaded)
{
    for (const LoadedObject& entry : loaded)
    {
        Object* object = FindLiveObject(entry.instanceID);
        if (object == nullptr)
            continue;
        if (entry.classID == kClassIDGameObject)
        {
            static_cast<GameObject*>(object)->Activate();
            continue;
        }
        Transform& transform = *static_cast<Transform*>(object);
        Matrix4x4f matrix;
        transform.GetLocalToWorldMatrix(matrix);
        (void)transform.GetPosition();
        (void)transform.GetRoot();
        if (transform.GetParent() == nullptr)
            transform.NotifyChanged(kPositionChanged);
        if (entry.classID == kClassIDRectTransform)
            (void)static_cast<RectTransform&>(transform).GetRect();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GetMemoryManager().AttachThread(0);
    BringUpObjectModel();
    SetConsoleHandler(&QuietConsole);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const std::set<int> before = LiveIDs();
    const auto add = [&](auto build)
    {
        SeedBuilder builder;
        build(builder);
        OrvexFuzzAddSeed(corpus, builder.Write());
        DestroyAllBut(before);
    };
    add(
        [](SeedBuilder& b)
        {
            GameObject& root = b.Node("Root", nullptr, false);
            GameObject& left = b.Node("Left", root.GetTransform(), false);
            b.Node("Right", root.GetTransform(), false);
            b.Node("Leaf", left.GetTransform(), false);
            left.GetTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        });
    add(
        [](SeedBuilder& b)
        {
            GameObject& canvas = b.Node("Canvas", nullptr, true);
            RectTransform& panel =
                static_cast<RectTransform&>(*b.Node("Panel", canvas.GetTransform(), true).GetTransform());
            panel.SetAnchorMin(Vector2f(0.0f, 0.0f));
            panel.SetAnchorMax(Vector2f(1.0f, 1.0f));
            panel.SetSizeDelta(Vector2f(-20.0f, -20.0f));
            b.Node("Plain", &panel, false);
            b.Node("Button", &panel, true);
        });
    add(
        [](SeedBuilder& b)
        {
            GameObject& top = b.Node("Top", nullptr, false);
            b.LooseTransform();
            b.Node("Under", top.GetTransform(), true);
        });
}

namespace
{
void LoadWakeAndDestroy(const uint8_t* data, size_t size, bool checkConsistency)
{
    const std::set<int> before = LiveIDs();

    struct Record
    {
        int classID;
        size_t offset;
        size_t size;
    };
    std::vector<Record> records;
    size_t at = 0;
    while (records.size() < kMaxRecords && size - at >= 8)
    {
        const uint32_t classID = ReadU32(data + at);
        const uint32_t length = ReadU32(data + at + 4);
        at += 8;
        if (length > size - at)
            break;
        records.push_back(Record{int(classID), at, length});
        at += length;
    }

    // All objects exist before any is read, so references resolve.
    std::vector<Object*> objects;
    std::vector<Bytes> pending;
    std::vector<LoadedObject> loaded;
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (!IsReadClass(records[i].classID))
            continue;
        Object* object = Produce(records[i].classID, RecordID(i), kMemBaseObject, kCreateObjectInsertLocked);
        if (object == nullptr)
            continue;
        objects.push_back(object);
        loaded.push_back(LoadedObject{RecordID(i), records[i].classID});
        Bytes bytes;
        bytes.assign(data + records[i].offset, data + records[i].offset + records[i].size);
        pending.push_back(std::move(bytes));
    }
    for (size_t i = 0; i < objects.size(); ++i)
    {
        MemoryCacheReader source(pending[i]);
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, pending[i].size());
        objects[i]->VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
    pending.clear();

    {
        WakeAfterLoadQueue queue(kMemTempAlloc);
        for (Object* object : objects)
            queue.Add(*object);
        if (checkConsistency)
        {
            queue.WakeAll(kAwakeFromLoader, true);
        }
        else
        {
            for (const LoadedObject& entry : loaded)
            {
                if (entry.classID != kClassIDGameObject)
                    continue;
                if (Object* gameObject = FindLiveObject(entry.instanceID))
                    gameObject->CheckConsistency();
            }
            queue.SortAndWakeAll();
        }
    }
    Exercise(loaded);

    // Game objects the way a scene unload destroys them, then whatever is
    // left (loose transforms, components of game objects that lost them).
    for (const LoadedObject& entry : loaded)
    {
        if (entry.classID != kClassIDGameObject)
            continue;
        if (Object* gameObject = FindLiveObject(entry.instanceID))
        {
            DestroyObjectHighLevel(gameObject);
            CheckNoLinkToDestroyed();
        }
    }
    DestroyAllBut(before);
    GetMemoryManager().EndOfFrame(true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadWakeAndDestroy(data, size, true);
    LoadWakeAndDestroy(data, size, false);
    return 0;
}
