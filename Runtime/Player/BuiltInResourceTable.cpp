/*
 * Maps a name and class ID to an instance ID in the default resources file, and turns that into an
 * object on request. Fill registers the fixed list and sorts it once; Find relies on that order
 * for its binary search and goes from the entry to the object by instance ID. Until Fill has run,
 * and again after Cleanup, Find gives up at once on names outside a short list. One table, reached
 * through GetBuiltInResourceTable, is shared by its callers.
 */
#include "Runtime/Player/BuiltInResourceTable.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr int kMaterial = 21;
constexpr int kTexture2D = 28;
constexpr int kMesh = 43;
constexpr int kShader = 48;
constexpr int kZelkorBehaviour = 114;
constexpr int kZelkorScript = 115;
constexpr int kFont = 128;

struct Registration
{
    // Names the object within the resources file; together with the file's path it yields the
    // instance ID.
    int64_t localID;
    const char* name;
    // Part of the key, since a name alone is not unique: Arial.ttf is listed three times, as
    // material, font and texture.
    int classID;
};

// In registration order.
constexpr Registration kResources[] = {
    {17, "Internal-ErrorShader.shader", kShader},
    {62, "Camera-DepthNormalTexture.shader", kShader},
    {64, "Internal-PrePassCollectShadows.shader", kShader},
    {65, "Internal-CombineDepthNormals.shader", kShader},
    {66, "Internal-BlitCopy.shader", kShader},
    {68, "Internal-Clear.shader", kShader},
    {69, "Internal-Colored.shader", kShader},
    {102, "Internal-Flare.shader", kShader},
    {105, "Internal-Halo.shader", kShader},
    {111, "Internal-BlitScaleCopy.shader", kShader},
    {10001, "Soft.psd", kTexture2D},
    {9000, "Internal-GUITextureClip.shader", kShader},
    {9001, "Internal-GUITextureClipText.shader", kShader},
    {9002, "Internal-GUITexture.shader", kShader},
    {9003, "Internal-GUITextureBlit.shader", kShader},
    {10100, "Arial.ttf", kMaterial},
    {10101, "Font.shader", kShader},
    {10102, "Arial.ttf", kFont},
    {10103, "Arial.ttf", kTexture2D},
    {10202, "Cube.fbx", kMesh},
    {10206, "New-Cylinder.fbx", kMesh},
    {10207, "New-Sphere.fbx", kMesh},
    {10208, "New-Capsule.fbx", kMesh},
    {10209, "New-Plane.fbx", kMesh},
    {10210, "Quad.fbx", kMesh},
    {10211, "icosphere.fbx", kMesh},
    {10212, "icosahedron.fbx", kMesh},
    {10213, "pyramid.fbx", kMesh},
    {10200, "Sphere.fbx", kMesh},
    {10203, "Cylinder.fbx", kMesh},
    {10204, "Plane.fbx", kMesh},
    {10205, "Capsule.fbx", kMesh},
    {10401, "EscToExit_back.png", kTexture2D},
    {10402, "EscToExit_text.png", kTexture2D},
    {10411, "WarningSign.psd", kTexture2D},
    {10753, "Sprites-Default.shader", kShader},
    {10754, "Sprites-Default.mat", kMaterial},
    {11000, "GameSkin/GameSkin.guiskin", kZelkorBehaviour},
    {11001, "GameSkin/box.png", kTexture2D},
    {11002, "GameSkin/button active.png", kTexture2D},
    {11003, "GameSkin/button hover.png", kTexture2D},
    {11004, "GameSkin/button on hover.png", kTexture2D},
    {11005, "GameSkin/button on.png", kTexture2D},
    {11006, "GameSkin/button.png", kTexture2D},
    {11007, "GameSkin/horizontal scrollbar thumb.png", kTexture2D},
    {11008, "GameSkin/horizontal scrollbar.png", kTexture2D},
    {11009, "GameSkin/horizontalslider.png", kTexture2D},
    {11010, "GameSkin/slider thumb active.png", kTexture2D},
    {11011, "GameSkin/slider thumb.png", kTexture2D},
    {11012, "GameSkin/slidert humb hover.png", kTexture2D},
    {11013, "GameSkin/toggle active.png", kTexture2D},
    {11014, "GameSkin/toggle hover.png", kTexture2D},
    {11015, "GameSkin/toggle on hover.png", kTexture2D},
    {11016, "GameSkin/toggle on.png", kTexture2D},
    {11017, "GameSkin/toggle on active.png", kTexture2D},
    {11018, "GameSkin/toggle.png", kTexture2D},
    {11019, "GameSkin/vertical scrollbar thumb.png", kTexture2D},
    {11020, "GameSkin/vertical scrollbar.png", kTexture2D},
    {11021, "GameSkin/verticalslider.png", kTexture2D},
    {11022, "GameSkin/window on.png", kTexture2D},
    {11023, "GameSkin/window.png", kTexture2D},
    {11024, "GameSkin/textfield.png", kTexture2D},
    {11025, "GameSkin/textfield on.png", kTexture2D},
    {11026, "GameSkin/textfield hover.png", kTexture2D},
    {11998, "DeveloperConsole", kZelkorScript},
    {11999, "UserAuthorizationDialog", kZelkorScript},
    {12001, "GUISkin", kZelkorScript},
};

// Asked for before the table is filled, these still report a miss.
constexpr const char* kNamesLoggedBeforeFill[] = {
    "Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd",
    "UI/UI-Default.shader", "UI/UI-DefaultFont.shader",   "Normal-Diffuse.shader"};

// Orders by name first and by class ID among equal names, so the three Arial.ttf entries stand as
// 21, 28, 128. Sorting and searching must both use this order, or the binary search misses entries
// that are present.
bool EntryLess(const BuiltInResourceTable::Entry& a, const char* name, int classID)
{
    const int order = std::strcmp(a.name, name);
    return order != 0 ? order < 0 : a.classID < classID;
}
} // namespace

// Appends at the end without sorting; Fill sorts once after its last call. The name pointer is
// stored, not the text, so the string must outlive the entry, as the literals in the list do.
int BuiltInResourceTable::Register(int64_t localID, const char* name, int classID)
{
    PersistentManager* persistent = GetPersistentManager();
    // Without a persistent manager the entry is still added, but with ID 0, which Find treats as a
    // miss.
    const int instanceID = persistent != nullptr ? persistent->InstanceIDForPathAndLocalID(m_Path.c_str(), localID) : 0;
    m_Entries.push_back(Entry{name, classID, localID, instanceID});
    return instanceID;
}

// Expects an empty table: entries are only appended, so a second call without Cleanup in between
// would list each resource twice.
void BuiltInResourceTable::Fill()
{
    // Must be set before the loop, because Register builds each instance ID from this path.
    m_Path = kDefaultResourcesPath;
    m_AllNames = true;
    for (const Registration& resource : kResources)
        Register(resource.localID, resource.name, resource.classID);
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const Entry& a, const Entry& b) { return EntryLess(a, b.name, b.classID); });
}

Object* BuiltInResourceTable::Find(int classID, const char* name)
{
    if (name == nullptr)
        return nullptr;
    // While the table is unfilled, a name outside the list returns null silently. A listed one
    // goes on to the search and, finding no entry, reaches the error at the end.
    if (!m_AllNames)
    {
        bool logged = false;
        for (const char* candidate : kNamesLoggedBeforeFill)
            logged |= std::strcmp(candidate, name) == 0;
        if (!logged)
            return nullptr;
    }
    int instanceID = 0;
    // The searched value 0 is only a placeholder; the comparison takes the wanted name and class
    // from the capture. The result is the first entry not less than the key, which may be the end
    // or a different resource, hence the full check that follows.
    auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), 0,
                                  [&](const Entry& entry, int) { return EntryLess(entry, name, classID); });
    if (found != m_Entries.end() && std::strcmp(found->name, name) == 0 && found->classID == classID)
        instanceID = found->instanceID;
    // Having an entry does not mean having an object: the lookup can give null or an object of an
    // unrelated class, and both end in the same error as an unknown name. A class derived from the
    // wanted one is accepted.
    Object* object = instanceID != 0 ? LookupObjectByInstanceID(instanceID) : nullptr;
    if (object != nullptr && object->IsDerivedFromClass(classID))
        return object;
    LogError(std::string("The resource ") + name + " could not be loaded from the resource file!");
    return nullptr;
}

// Looks only for objects that are alive, so a resource nobody asked for is not loaded just to be
// destroyed.
void BuiltInResourceTable::Cleanup()
{
    for (const Entry& entry : m_Entries)
    {
        if (Object* object = FindLiveObject(entry.instanceID))
            DestroyObjectHighLevel(object);
    }
    // Emptying the entries and clearing the flag go together: Find returns to its unfilled
    // behaviour, and Fill can run again without duplicates.
    m_Entries.clear();
    m_AllNames = false;
}

BuiltInResourceTable& GetBuiltInResourceTable()
{
    static BuiltInResourceTable table;
    return table;
}

void InitializeBuiltInResourceTable()
{
    GetBuiltInResourceTable().Fill();
}
