#pragma once
// Pieces shared by sounds and channels: the intrusive lists, the tagged user
// data the kit carries back to us, the main-thread check and kit-error logs.
#include "Platform/AudioKit/AudioKit.h"

#include <cstdint>

class Object;

// A circular doubly linked intrusive list; the head lives in the owner and
// walks go from the first node to the last.
template <class T> struct SoundListNode
{
    SoundListNode* prev = this;
    SoundListNode* next = this;
    T* data = nullptr;

    explicit SoundListNode(T* owner = nullptr) : data(owner) {}
    SoundListNode(const SoundListNode&) = delete;
    SoundListNode& operator=(const SoundListNode&) = delete;
    ~SoundListNode() { Unlink(); }

    bool IsInList() const { return next != this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
};

template <class T> struct SoundList
{
    SoundListNode<T> head;

    bool empty() const { return !head.IsInList(); }
    // Moving a node into a list first takes it out of any other.
    void push_back(SoundListNode<T>& node)
    {
        node.Unlink();
        node.prev = head.prev;
        node.next = &head;
        head.prev->next = &node;
        head.prev = &node;
    }
    SoundListNode<T>* first() { return head.next; }
    SoundListNode<T>* end() { return &head; }
    T* front() { return empty() ? nullptr : head.next->data; }
};

// Kit user data on every kit sound and channel we own: a type tag (the
// CRC-32 of a fixed string per type), the owner and the string.
struct SoundUserDataGeneric
{
    uint32_t tag = 0;
    void* object = nullptr;
    const char* tagString = nullptr;
};

uint32_t SoundInstanceUserDataTag();
uint32_t SoundChannelUserDataTag();
const char* SoundInstanceUserDataString();
const char* SoundChannelUserDataString();

// Logs "Function %s may only be called from main thread!" and answers false
// off the main thread; callers then fail without touching their lists.
bool CheckMainThread(const char* signature);

// Logs "%s(%d) : Error executing %s (%s)" for a failing kit call.
void LogKitError(AudioKit::Result result, const char* file, int line, const char* callText,
                 const Object* context = nullptr);
#define SOUND_KIT_CHECK(call, text, context)                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        const AudioKit::Result kitResult_ = (call);                                                                    \
        if (kitResult_ != AudioKit::OK)                                                                                \
            LogKitError(kitResult_, __FILE__, __LINE__, text, context);                                                \
    } while (0)
