#pragma once
// CatalogueObject: the component on a prefab that describes one purchasable
// entry (typically a character): its id, texts, price tiers, variants, set
// entries and a picture downloaded on demand through the image cache.
#include "Game/Content/Catalogue/CatalogueItem.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace OrvexEngine
{
class Texture2D;
}

namespace Quenmoor
{

class CatalogueVariant final : public System::Object
{
    ZELKOR_CLASS(CatalogueVariant, System::Object)

    void Ctor();
    void Refresh() {}
    static System::String* variantDefaultName();

    System::Object* variantKey;
    System::String* variantName;
    // The model prefab itself: content refers to another asset of a bundle
    // by its game object.
    zelkor::EngineRef<OrvexEngine::GameObject> variantModel;
    PriceInfo::PriceList* variantPrices;
};

class CatalogueObject : public CatalogueItem
{
    ZELKOR_CLASS(CatalogueObject, CatalogueItem)

    using String = System::String;
    using LoadedHandler = System::Delegate<void(int32_t)>;
    using ProgressHandler = System::Delegate<void(int32_t, float)>;
    using FailedHandler = System::Delegate<void(int32_t, String*)>;

    void Ctor();

    CatalogueVariant* FindVariant(System::Object* key);
    bool ContainsSetEntry(int32_t setId);
    bool IsAvailable();
    void ParseAllDates();
    // A missing or unsafe image name is logged and nothing is requested.
    void RequestImage();
    void RequestFile();
    void OnImageProgress(String* url, float progress);
    void OnImageLoaded(String* url);
    void OnImageFailed(String* url, String* message);
    // "characters/<imageName>"; null when the name is missing or unsafe.
    String* GetImagePath();

    static void add_ImageLoaded(LoadedHandler* handler);
    static void remove_ImageLoaded(LoadedHandler* handler);
    static void add_ImageProgress(ProgressHandler* handler);
    static void remove_ImageProgress(ProgressHandler* handler);
    static void add_ImageFailed(FailedHandler* handler);
    static void remove_ImageFailed(FailedHandler* handler);
    static void ResetForTests();

    // Points the image cache at the catalogue's pictures: the folder shipped
    // with the game, the downloaded ones under the player's data and the
    // server's image address (empty: nothing is downloaded).
    static void ConfigureImageCache(String* serverUrl);
    // The folder of the pictures below both roots.
    static String* imageFolderName();

    static String* catalogueObjectTag();
    static String* characters();
    static String* missingImageName();
    static String* unsafeImageName();

    int32_t catalogueId;
    int32_t requiredItemId;
    System::Collections::Generic::List<CatalogueVariant*>* variants;
    float factor;
    SetEntry* defaultSetEntry;
    System::Collections::Generic::List<SetPlacement*>* objectPlacements;
    System::Collections::Generic::List<SetEntry*>* setEntries;
    System::Collections::Generic::List<int32_t>* idList;
    bool notCached;
    bool loadFailed;
    bool imageFlag;
    float loadProgress;
    String* displayName;
    String* descriptionText;
    int32_t requestCount;
    String* imageName;
    OrvexEngine::Texture2D* image;

    static System::Event<void(int32_t)> imageLoaded;
    static System::Event<void(int32_t, float)> imageProgress;
    static System::Event<void(int32_t, String*)> imageFailed;

private:
    // Logs and returns null when the name is missing or unsafe.
    String* CheckedImagePath();
};

} // namespace Quenmoor
