#pragma once
// PrefabSet: the downloadable record of one prefab set, naming the bundle
// (by its base name) whose set entry is worn at its attach point; a set with
// record id k owns set entry index k. PrefabSetManifest: its manifests.
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Services/Content/RemoteDataTable.h"

namespace Quenmoor
{

class PrefabSetManifest : public Dravik::ContentManifest
{
    ZELKOR_CLASS(PrefabSetManifest, Dravik::ContentManifest)

    void Ctor();
    void Ctor(Dravik::JsonObject* dictionary);
};

class PrefabSet : public Dravik::RemoteDataTable
{
    ZELKOR_CLASS(PrefabSet, Dravik::RemoteDataTable)

    using String = System::String;

    void Ctor();
    // Nothing more than the defaults when the text is no JSON object.
    void Ctor(String* json);
    void Ctor(Dravik::JsonObject* dictionary);

    // False when the text is no JSON object.
    static bool FromJson(PrefabSet* set, String* json);
    String* ToJson();
    Dravik::JsonObject* ToDictionary() override;
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    String* GetTypeFolder() override;
    int32_t GetFormatVersion() override;
    Dravik::VersionNumber* GetMinimumVersion() override;
    Dravik::ContentManifest* CreateManifest(Dravik::JsonObject* dictionary) override;

    // True for record id -1; otherwise whether the placement table shows
    // the set on the item.
    bool IsCompatible(int32_t itemId);
    // The set's bundle: its name and the content manager's bundle suffix.
    String* GetBundleFileName();

    static String* RecordIdKey();
    static String* TitleKey();
    static String* AttachPointKey();
    static String* FormatVersionText();

    int32_t recordId;
    String* title;
    AttachPoint attachPoint;
};

} // namespace Quenmoor
