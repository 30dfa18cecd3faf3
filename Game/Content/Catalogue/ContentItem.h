#pragma once
// ContentItem: the downloadable description of one catalogue object: the id
// it fills, whether it is offered, its cost, texts, remote image, the feature
// and data version it needs. Older downloads use another key set, still read.
#include "Game/Data/CurrencyKind.h"
#include "Game/Services/Content/RemoteDataTable.h"

namespace Quenmoor
{

class ContentItemManifest : public Dravik::ContentManifest
{
    ZELKOR_CLASS(ContentItemManifest, Dravik::ContentManifest)

    void Ctor();
    void Ctor(Dravik::JsonObject* dictionary);
};

class ContentItem : public Dravik::RemoteDataTable
{
    ZELKOR_CLASS(ContentItem, Dravik::RemoteDataTable)

    using String = System::String;
    template <class T> using List = System::Collections::Generic::List<T>;

    void Ctor();
    void Ctor(Dravik::JsonObject* dictionary);
    void Ctor(String* json);

    Dravik::JsonObject* ToDictionary() override;
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    String* GetTypeFolder() override;
    int32_t GetFormatVersion() override;
    Dravik::VersionNumber* GetMinimumVersion() override;
    Dravik::ContentManifest* CreateManifest(Dravik::JsonObject* dictionary) override;
    // A damaged downloaded file list keeps the list there was, logged.
    void ReadManifests(Dravik::JsonObject* dictionary) override;

    static bool FromJson(ContentItem* item, String* json);
    String* ToJson();
    bool IsValid() { return contentId != -1; }
    bool HasRequiredFeature();
    bool IsUsable(bool checkFeature);
    static String* GetRemoteFolder();
    static int32_t GetStaticFlag() { return 1; }
    static String* logTag();

    int32_t contentId;
    int32_t requiredId;
    bool enabled;
    CurrencyKind costCurrency;
    int32_t cost;
    String* statusText;
    List<String*>* fileListA;
    List<String*>* fileListB;
    String* subFolder;
    bool listed;
    String* extraText;
    String* featureKey;
    String* title;
    String* details;
    String* auxText;
    String* imageFile;
    List<int32_t>* linkedIds;
};

} // namespace Quenmoor
