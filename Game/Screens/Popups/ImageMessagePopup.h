#pragma once
// ImageMessagePopup: a message box with a title, two body texts, a picture
// (an atlas sprite, an image the remote image cache downloads, or a preview
// instantiated from a prefab) and one button or two. A press closes the
// popup one frame later, always, and then runs the button's callback as it
// stands at that moment.
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class TweenAlpha;
class UIAnchoredRect;
class UIAtlas;
class UIAtlasSprite;
class UIFillBar;
class UILabel;
class UIPressButton;
class UITextureWidget;

class ImageMessagePopup : public ScreenBase
{
    ZELKOR_CLASS(ImageMessagePopup, ScreenBase)

    static constexpr int32_t kCancelLeft = 0;
    static constexpr int32_t kCancelRight = 1;
    static constexpr int32_t kCancelSingle = 2;
    // Layer of a prefab preview.
    static constexpr int32_t kPreviewLayer = 29;
    // The bar's least fill while a picture loads.
    static constexpr float kLeastProgress = 0.01f;

    void Ctor();

    // Once after instantiation: cleared, the fade and the default atlas found.
    void Wake();
    void ResetContent();

    // Picture steps.
    void ShowSprite(UIAtlas* atlas, System::String* spriteName, bool snap);
    void ShowRemoteImage(System::String* url, bool requestFlag, bool matchSize);
    void ShowPrefab(OrvexEngine::GameObject* prefab);

    void SetBodyTexts(System::String* upper, System::String* lower);
    void SetSingleButton(System::String* label, Callback* callback, int32_t cancelIndex);
    void SetTwoButtons(System::String* leftLabel, Callback* left, System::String* rightLabel, Callback* right,
                       int32_t cancelIndex);
    void FillOneButton(System::String* title, System::String* upper, System::String* lower, System::String* label,
                       Callback* callback, int32_t cancelIndex);
    void FillTwoButtons(System::String* title, System::String* upper, System::String* lower, System::String* leftLabel,
                        Callback* left, System::String* rightLabel, Callback* right, int32_t cancelIndex);
    void RefreshButtonLabels();
    void HideButtons();
    void ClearCallbacks();
    void RefreshLayout();

    void OnSinglePressed();
    void OnLeftPressed();
    void OnRightPressed();
    virtual void Cancel();

    // The remote image cache's answers; each ignores a URL other than the
    // pending one (a request of an earlier fill).
    void OnImageProgress(System::String* url, float fraction);
    void OnImageLoaded(System::String* url);
    void OnImageFailed(System::String* url, System::String* error);

    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UIAnchoredRect> bodyFrame;
    zelkor::EngineRef<UILabel> upperTextLabel;
    zelkor::EngineRef<UILabel> lowerTextLabel;
    zelkor::EngineRef<UIAtlasSprite> imageSprite;
    zelkor::EngineRef<UIAtlas> defaultAtlas;
    zelkor::EngineRef<UIFillBar> downloadProgressBar;
    zelkor::EngineRef<UITextureWidget> imageTexture;
    int32_t defaultImageWidth;
    int32_t defaultImageHeight;
    zelkor::EngineRef<OrvexEngine::GameObject> contentInstance;
    zelkor::EngineRef<UIAnchoredRect> contentFrame;
    zelkor::EngineRef<UIPressButton> singleButton;
    Callback* singleCallback;
    zelkor::EngineRef<UIPressButton> leftButton;
    Callback* leftCallback;
    zelkor::EngineRef<UIPressButton> rightButton;
    Callback* rightCallback;
    int32_t cancelButtonIndex;
    zelkor::EngineRef<TweenAlpha> progressFade;
    System::String* pendingImageUrl;
    bool matchTextureSize;
    // Set by the press a fill answers; the next fill clears it.
    bool pressTaken;

private:
    // Which button's callback a closing reads when it resumes.
    enum class Slot : int32_t
    {
        Single,
        Left,
        Right,
    };
    Callback* CallbackOf(Slot slot);
    void StartClosing(Slot slot);
    static System::Collections::IEnumerator* CloseAfterFrame(ImageMessagePopup* popup, Slot slot);
    bool IsPending(System::String* url);
};

} // namespace Quenmoor
