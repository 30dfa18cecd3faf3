#pragma once
// A scene object made of components: the component list and its queries,
// activation with the cached active-in-hierarchy state, layers, tags, hide
// flags, the lists of active game objects, the mask of message kinds the
// components want, and the repairs after loading.
#include "Runtime/FilesThreadsJobs/Utilities/Assert.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Objects/ComponentListWrites.h"
#include "Runtime/ObjectModel/Objects/ConstantString.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

class Transform;
class WakeAfterLoadQueue;

// Supported-message bits that components report.
enum SupportedMessageBits : uint32_t
{
    kSupportsCollisionStay = 1,
    kSupportsCollisionEnterExit = 2,
    kSupportsTransformChanged = 8,
    kSupportsWillRenderObject = 16,
    kSupportsAnimatorMove = 64,
    kSupportsAnimatorIK = 128,
    kSupportsCollision2D = 256,
    kSupportsTriggerStay = 512,
};

// Membership of one of the two circular lists of active game objects.
struct GameObjectListNode
{
    GameObjectListNode* previous = nullptr;
    GameObjectListNode* next = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return previous != nullptr; }
};

// The heads of the tagged and untagged lists of active game objects; null
// outside the game-object class's initialisation and clean-up.
const GameObjectListNode* GetActiveGameObjectList(bool tagged);

using MessageHandlerFunction = void (*)(Object* receiver, int messageID, MessageData& data);

class GameObject : public EditorExtension
{
    ORVEX_OBJECT_CLASS(GameObject, EditorExtension, kClassIDGameObject)
public:
    struct ComponentPair
    {
        int classID;
        Component* component;
    };
    using Container = dynamic_array<ComponentPair>;

    static constexpr uint8_t kActiveCacheUnknown = 255;

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    ~GameObject() override;
    // Leaves the active lists.
    void MainThreadCleanup() override;

    // Recomputes the supported-messages mask, then joins the active lists.
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    // Repairs the component list of a loaded game object.
    void CheckConsistency() override;
    // Layer 0, tag 0.
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    // Also passes the flags to every component.
    void SetHideFlags(int flags) override;

    // Class initialisation and clean-up: the active lists (clean-up also
    // drops the message registry).
    static void InitializeClass();
    static void CleanupClass();

    // Component list.
    uint32_t GetComponentCount() const { return m_Component.size(); }
    Component* GetComponentPtrAtIndex(uint32_t index) const
    {
        ORVEX_ASSERT(index < m_Component.size());
        return m_Component[index].component;
    }
    int GetComponentClassIDAtIndex(uint32_t index) const
    {
        ORVEX_ASSERT(index < m_Component.size());
        return m_Component[index].classID;
    }
    // For writing: the list counts as written when it is handed out, so write
    // it before any component search runs.
    Container& GetComponentContainer()
    {
        NoteComponentListWritten();
        return m_Component;
    }
    const Container& GetComponentContainer() const { return m_Component; }
    // The first Transform or RectTransform.
    Transform* GetTransform() const;
    Component* FindComponentExact(int classID) const;
    // The first component of the class or a class derived from it.
    Component* FindComponent(int classID) const;
    int CountDerivedComponents(int classID) const;
    // The first component derived from a class that conflicts with classID.
    Component* FindConflictingComponent(int classID) const;
    int GetComponentIndex(const Component* component) const;

    // Appends, sets the hide flags and the back-link, wakes the component
    // (mode 8 when active, else 0), sends "OnDidAddComponent" and updates
    // the mask.
    void AddComponentInternal(Component* component);
    // Only appends and sets the back-link.
    void AddComponentEntry(Component* component);
    // Neither destroys nor deactivates the component.
    void RemoveComponentAtIndex(uint32_t index);

    // Activation.
    bool IsActive() const;
    bool IsSelfActive() const { return m_IsActive != 0; }
    void Activate();
    void Deactivate(DeactivateOperation operation);
    void SetActive(bool active);
    void ActivateAwakeRecursively(DeactivateOperation operation);
    void TransformParentHasChanged();
    void UpdateActiveListMembership();
    bool IsActivating() const { return m_IsActivating != 0; }

    // Layers, tags, flags.
    uint32_t GetLayer() const { return m_Layer; }
    // Refuses layers outside 0 to 31.
    void SetLayer(int layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateSupportedMessages();
    void WillDestroyGameObject();
    bool IsDestroying() const { return m_IsDestroying != 0; }

    // Keeps one transform, first in the list; false when there were several.
    bool EnsureUniqueTransform(bool keepLatest, bool allowOnPersistent);

    static void CopyStateForClone(const GameObject& source, GameObject& copy);

    // Data version 4.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void MarkDependencies(MarkObjectFunction mark, void* userData);

    // Messages.
    void SendMessageToComponents(const MessageIdentifier& message, MessageData& data);
    void SendMessageToComponents(const MessageIdentifier& message)
    {
        MessageData none;
        SendMessageToComponents(message, none);
    }
    bool WillHandleMessage(const MessageIdentifier& message) const;
    static void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageHandlerFunction handler,
                                       int parameterType);

private:
    static void MergeTransformInto(Transform& kept, Transform& other, bool fullMerge);
    // Loaded component lists may name one component twice over: every other
    // live game object drops its entries of one about to be destroyed.
    void ForgetComponentElsewhere(const Component& gone);
    void ActivateAwakeRecursivelyInternal(DeactivateOperation operation, WakeAfterLoadQueue& queue);
    void ResolveParentsActiveState() const;
    void FinishActivationStep(DeactivateOperation operation, WakeAfterLoadQueue& queue, bool active, bool changed);
    void UnlinkFromActiveList();
    void RemoveDuplicateEntries();
    void RemoveUnloadableEntries();
    void RepairBackLinks();

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    mutable uint8_t m_ActiveCache;
    uint8_t m_IsDestroying;
    uint8_t m_IsActivating;
    uint32_t m_SupportedMessages;
    ConstantString m_Name;
    GameObjectListNode m_ActiveListNode;
};
