#pragma once
// The interstitial network's script-side client: one InterstitialAd per ad
// unit over the interstitial plug-in, loaded with an AdRequest (keywords and
// extras). The plug-in's outcomes reach the component on
// "DravikInterstitialsManager", which raises them on the ad they name.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Dravik
{

class AdRequest final : public System::Object
{
    ZELKOR_CLASS(AdRequest, System::Object)

    void Ctor();

    System::Collections::Generic::List<System::String*>* keywords;
    System::Collections::Generic::List<System::String*>* extraKeys;
    System::Collections::Generic::List<System::String*>* extraValues;
};

class AdRequestBuilder final : public System::Object
{
    ZELKOR_CLASS(AdRequestBuilder, System::Object)

    void Ctor();
    AdRequestBuilder* AddKeyword(System::String* keyword);
    AdRequestBuilder* AddExtra(System::String* key, System::String* value);
    AdRequest* Build();

    AdRequest* request;
};

class InterstitialAd final : public System::Object
{
    ZELKOR_CLASS(InterstitialAd, System::Object)

    using Plain = System::Event<void()>;

    void Ctor(System::String* adUnitId);
    // False when the plug-in refuses (a load under way, a destroyed ad).
    bool LoadAd(AdRequest* request);
    bool IsLoaded();
    // False when the ad is not loaded.
    bool Show();
    void Destroy();

    System::String* adUnitId;
    int32_t handle;

    Plain AdLoaded;
    System::Event<void(System::String*)> AdFailedToLoad;
    Plain AdOpening;
    Plain AdClosed;
    Plain AdLeftApplication;
};

class InterstitialAdsListener final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(InterstitialAdsListener, OrvexEngine::ZelkorBehaviour)

public:
    using String = System::String;

    void Ctor();
    static InterstitialAdsListener* get_Instance();
    static void Register(InterstitialAd* ad);
    static void Unregister(InterstitialAd* ad);

    // The plug-in's delegates run when asked, once a frame.
    void Update();

    // The plug-in's messages, delivered by name.
    void OnInterstitialLoaded(String* text);
    void OnInterstitialFailedToLoad(String* text);
    void OnInterstitialOpening(String* text);
    void OnInterstitialClosed(String* text);
    void OnInterstitialLeftApplication(String* text);

    static void ResetForTests();

    // Live ads by handle; kept when the component is remade.
    static System::Collections::Generic::Dictionary<int32_t, InterstitialAd*>* ads;

    static zelkor::EngineRef<InterstitialAdsListener> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;

private:
    // The ad a message names; null for text that is no live handle.
    InterstitialAd* AdOf(String* text);
};

} // namespace Dravik
