// The collection interfaces of the core library (non-generic, as the engine
// and the platform conversions reach them by method name).
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace System
{

class IDisposable : public zelkor::Interface
{
    ZELKOR_INTERFACE(IDisposable)
    virtual void Dispose() = 0;
};

namespace Collections
{

class IEnumerator : public zelkor::Interface
{
    ZELKOR_INTERFACE(IEnumerator)
    virtual bool MoveNext() = 0;
    virtual Object* get_Current() = 0;
    virtual void Reset() = 0;
};

class IEnumerable : public zelkor::Interface
{
    ZELKOR_INTERFACE(IEnumerable)
    virtual IEnumerator* GetEnumerator() = 0;
};

class ICollection : public IEnumerable
{
    ZELKOR_INTERFACE(ICollection)
    virtual int32_t get_Count() = 0;
};

class IList : public ICollection
{
    ZELKOR_INTERFACE(IList)
    virtual Object* get_Item(int32_t index) = 0;
    virtual void set_Item(int32_t index, Object* value) = 0;
    virtual int32_t Add(Object* value) = 0;
    virtual bool Contains(Object* value) = 0;
    virtual int32_t IndexOf(Object* value) = 0;
    virtual void Insert(int32_t index, Object* value) = 0;
    virtual void Remove(Object* value) = 0;
    virtual void RemoveAt(int32_t index) = 0;
    virtual void Clear() = 0;
};

// One entry of a non-generic dictionary.
struct DictionaryEntry
{
    Object* m_Key;
    Object* m_Value;
    Object* get_Key() const { return m_Key; }
    Object* get_Value() const { return m_Value; }
};

class IDictionaryEnumerator : public IEnumerator
{
    ZELKOR_INTERFACE(IDictionaryEnumerator)
    virtual Object* get_Key() = 0;
    virtual Object* get_Value() = 0;
    virtual DictionaryEntry get_Entry() = 0;
};

class IDictionary : public ICollection
{
    ZELKOR_INTERFACE(IDictionary)
    virtual Object* get_Item(Object* key) = 0;
    virtual void set_Item(Object* key, Object* value) = 0;
    virtual void Add(Object* key, Object* value) = 0;
    virtual bool Contains(Object* key) = 0;
    virtual void Remove(Object* key) = 0;
    virtual void Clear() = 0;
    IDictionaryEnumerator* GetEnumerator() override = 0;
};

} // namespace Collections
} // namespace System

ZELKOR_VALUE_TYPE(System::Collections::DictionaryEntry);
