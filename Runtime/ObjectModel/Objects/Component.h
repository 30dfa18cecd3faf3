#pragma once
// Anything attached to a game object: transforms, renderers, behaviours,
// colliders and so on.
#include "Runtime/ObjectModel/Objects/EditorExtension.h"

class GameObject;
struct MessageData;
struct MessageIdentifier;

// Marks an object as reachable for the unused-asset walk.
using MarkObjectFunction = void (*)(Object* object, void* userData);

class Component : public EditorExtension
{
    ORVEX_OBJECT_CLASS(Component, EditorExtension, kClassIDComponent)
public:
    Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode), m_GameObject(nullptr) {}

    void WakeAfterLoad(AwakeFromLoadMode mode) override { (void)mode; }
    // A game object that does not list this component gets it back.
    void CheckConsistency() override;
    // The game object's name, or the class name when detached.
    const char* GetName() const override;
    void SetName(const char* name) override;

    // The message kinds this component wants delivered (supported-message
    // bits, GameObject.h).
    virtual uint32_t GetSupportedMessages() { return 0; }
    // The game object's combined mask changed.
    virtual void SupportedMessagesDidChange(uint32_t mask) { (void)mask; }
    // Destruction of the game object has begun.
    virtual void WillDestroyComponent() {}
    // The component stops being active in the hierarchy.
    virtual void Deactivate(DeactivateOperation operation) { (void)operation; }

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }

    // Delivers to the game object's components; nothing when detached.
    void ForwardMessageToGameObject(const MessageIdentifier& message, MessageData& data);
    void MarkDependencies(MarkObjectFunction mark, void* userData);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    friend class GameObject;
    GameObject* m_GameObject;
};
