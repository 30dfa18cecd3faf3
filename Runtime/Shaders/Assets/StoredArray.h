#pragma once
// A list of elements stored under another container's type name ("map",
// "set"): for containers whose stored order or duplicate rule differs from
// the standard ones'. Made on the stack around the list for one transfer.
#include <vector>

struct StoredMapName
{
    static constexpr const char* kName = "map";
};
struct StoredSetName
{
    static constexpr const char* kName = "set";
};

template <class Element, class Name> struct StoredArray
{
    std::vector<Element>* elements = nullptr;

    static const char* GetTypeString() { return Name::kName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(*elements);
    }
};

template <class Name, class Element, class TransferFunction>
void TransferStoredArray(std::vector<Element>& elements, const char* name, TransferFunction& transfer)
{
    StoredArray<Element, Name> stored{&elements};
    transfer.Transfer(stored, name);
}
