#pragma once
// Visits only the object references of an object, handing each instance ID
// with its accumulated meta flags to a functor and, with write-back, storing
// the answer. Other fields are not touched.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Serialization/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialization/Transfer/SerializeTraits.h"
#include "Runtime/Serialization/Transfer/TransferBase.h"

class PPtrRemapTransfer : public TransferBase
{
public:
    PPtrRemapTransfer(uint32_t options, bool writeBack);

    static constexpr bool IsRemapPPtrTransfer() { return true; }

    // Told, while set, where each visited reference is stored, of each
    // direct link (a pointer field passed on as a reference just after) and
    // of each list walked: the unused-asset collector learns from one
    // object where a class keeps its references.
    class Observer
    {
    public:
        virtual void ObjectReference(const int& instanceID) = 0;
        virtual void ObjectLink(const void* field) = 0;
        virtual void List() = 0;

    protected:
        ~Observer() = default;
    };
    void SetObserver(Observer* observer) { m_Observer = observer; }
    void NoteObjectLink(const void* field)
    {
        if (m_Observer != nullptr)
            m_Observer->ObjectLink(field);
    }

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    bool IsWritingBack() const { return m_WriteBack; }

    // Pushes (flags OR current) and makes it current.
    void PushMetaFlag(TransferMetaFlags metaFlags);
    void PopMetaFlag();
    TransferMetaFlags GetCurrentMetaFlags() const { return m_CurrentMetaFlags; }
    size_t GetMetaFlagDepth() const { return m_MetaFlags.size(); }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        if constexpr (SerializeTraits<T>::kMightContainReferences)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    template <class T> void TransferBasicData(T&) {}

    template <class Container> void TransferSTLStyleArray(Container& data)
    {
        if constexpr (SerializeTraits<typename Container::value_type>::kMightContainReferences)
        {
            if (m_Observer != nullptr)
                m_Observer->List();
            for (auto& element : data)
                Transfer(element, "data");
        }
    }

    void Align() {}
    void TransferTypelessData(uint32_t&, const char*, TransferMetaFlags = kNoTransferMetaFlags) {}
    void TransferTypelessDataBytes(uint32_t, const void*) {}

    // The functor's answer for the reference, stored with write-back.
    void TransferObjectReference(int& instanceID)
    {
        if (m_Observer != nullptr)
            m_Observer->ObjectReference(instanceID);
        const int translated = m_Functor->TranslateID(instanceID, m_CurrentMetaFlags);
        if (m_WriteBack)
            instanceID = translated;
    }

private:
    GenerateIDFunctor* m_Functor = nullptr;
    Observer* m_Observer = nullptr;
    dynamic_array<uint32_t> m_MetaFlags;
    TransferMetaFlags m_CurrentMetaFlags = 0;
    bool m_WriteBack;
};
