// The stored forms of a type tree, blob and recursive, in either byte
// order: any bytes give a refused tree or one that can be walked.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
int Silent(int, const char*, va_list)
{
    return 0;
}

// The first byte picks the form, the version and the byte order.
constexpr int kVersions[] = {2, 3, 9, 11};

// Visits nodes by index rather than by following links, so the loop ends after NodeCount steps
// even if the links form a ring, and nodes that no link reaches are still checked.
void Walk(const TypeTree& tree)
{
    size_t names = 0;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        TypeTreeIterator node(&tree, i);
        // Taking the length reads each string up to its terminator, so a name that points outside
        // the string data is touched here and not just fetched.
        names += std::strlen(node.Name()) + std::strlen(node.Type());
        (void)node.Parent();
        (void)node.FirstChild();
    }
    (void)names;
    (void)IsSameLayout(tree.Root(), tree.Root());
    (void)FindFieldByPath(tree.Root(), "m_Component.Array.data");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The seeds produce a real game object and transform, which needs the object model running
    // first.
    BringUpObjectModel();
    SetConsoleHandler(&Silent);
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 20000;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    Object* transform = AddComponentToGameObject(*gameObject, kClassIDTransform);
    for (Object* object : {static_cast<Object*>(gameObject), transform})
    {
        TypeTree tree;
        GenerateTypeTree(*object, tree, 0);
        // Selectors 0 and 1 are the blob form, and 2 to 9 take the four versions in pairs, odd
        // ones swapped. Selector 7 gives (7 - 2) / 2 = 2, so version 9 in swapped order. Another
        // version in the table means raising the 10 here and in the target by two.
        for (uint8_t selector = 0; selector < 10; ++selector)
        {
            dynamic_array<uint8_t, 1> bytes;
            bytes.push_back(selector);
            const bool swap = (selector & 1) != 0;
            if (selector < 2)
                WriteTypeTreeBlob(tree, bytes, swap);
            else
                WriteTypeTreeRecursive(tree, bytes, kVersions[(selector - 2) / 2], swap);
            OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
        }
    }
    DestroyObjectHighLevel(gameObject, true);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The remainder maps any byte to a valid case, so 27 acts as 7 and the version index stays
    // within 0 to 3. The seeds' selectors are below 10 and keep their meaning.
    const uint8_t selector = data[0] % 10;
    const bool swap = (selector & 1) != 0;
    const uint8_t* cursor = data + 1;
    const uint8_t* end = data + size;
    TypeTree tree;
    const bool read = selector < 2 ? ReadTypeTreeBlob(tree, cursor, end, swap)
                                   : ReadTypeTreeRecursive(tree, cursor, end, kVersions[(selector - 2) / 2], swap);
    if (read)
    {
        // An accepted tree must leave the cursor between the byte after the selector and the end.
        // Stopping exactly at the end is fine, since the tree may fill the input. After a refusal
        // the cursor is not checked and the tree is not walked.
        if (cursor < data + 1 || cursor > end)
            std::abort();
        Walk(tree);
    }
    return 0;
}
