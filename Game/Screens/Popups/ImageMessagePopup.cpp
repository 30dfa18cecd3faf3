/*
 * Fills a popup with texts, a picture of one of three kinds and its buttons, and closes it on a
 * press. Each Show method hides the other kinds of picture and points the content frame at its
 * own. Setting the buttons stores their callbacks and clears pressTaken, which then lets one press
 * through. That press, or Cancel, starts a coroutine that waits a frame, resets the content, hides
 * the popup and runs the callback. Answers about a remote image arrive separately and count only
 * while their URL equals pendingImageUrl.
 */
#include "Game/Screens/Popups/ImageMessagePopup.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Screens/Popups/PopupButtons.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UISpriteRecord.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Texture.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ImageMessagePopup, "", "ImageMessagePopup", "Game")
{
    using Quenmoor::ImageMessagePopup;
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(bodyFrame, Public);
    ZELKOR_FIELD(upperTextLabel, Public);
    ZELKOR_FIELD(lowerTextLabel, Public);
    ZELKOR_FIELD(imageSprite, Public);
    ZELKOR_FIELD(defaultAtlas, Public).NotSerialized();
    ZELKOR_FIELD(downloadProgressBar, Public);
    ZELKOR_FIELD(imageTexture, Public);
    ZELKOR_FIELD(defaultImageWidth, Public);
    ZELKOR_FIELD(defaultImageHeight, Public);
    ZELKOR_FIELD(contentInstance, Public).NotSerialized();
    ZELKOR_FIELD(contentFrame, Public);
    ZELKOR_FIELD(singleButton, Public);
    ZELKOR_FIELD(singleCallback, Public).NotSerialized();
    ZELKOR_FIELD(leftButton, Public);
    ZELKOR_FIELD(leftCallback, Public).NotSerialized();
    ZELKOR_FIELD(rightButton, Public);
    ZELKOR_FIELD(rightCallback, Public).NotSerialized();
    ZELKOR_FIELD(cancelButtonIndex, Public);
    ZELKOR_FIELD(progressFade, Public).NotSerialized();
    ZELKOR_FIELD(pendingImageUrl, Public).NotSerialized();
    ZELKOR_FIELD(matchTextureSize, Public);
    ZELKOR_FIELD(pressTaken, Private).NotSerialized();
    ZELKOR_METHOD(Wake);
    ZELKOR_METHOD(ResetContent);
    ZELKOR_METHOD(ShowSprite);
    ZELKOR_METHOD(ShowRemoteImage);
    ZELKOR_METHOD(ShowPrefab);
    ZELKOR_METHOD(SetBodyTexts);
    ZELKOR_METHOD(SetSingleButton);
    ZELKOR_METHOD(SetTwoButtons);
    ZELKOR_METHOD(FillOneButton);
    ZELKOR_METHOD(FillTwoButtons);
    ZELKOR_METHOD(RefreshButtonLabels);
    ZELKOR_METHOD(HideButtons);
    ZELKOR_METHOD(ClearCallbacks);
    ZELKOR_METHOD(RefreshLayout);
    ZELKOR_METHOD(OnSinglePressed);
    ZELKOR_METHOD(OnLeftPressed);
    ZELKOR_METHOD(OnRightPressed);
    ZELKOR_METHOD(Cancel);
    ZELKOR_METHOD(OnImageProgress);
    ZELKOR_METHOD(OnImageLoaded);
    ZELKOR_METHOD(OnImageFailed);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Object;
using System::String;

namespace
{
template <class T> bool Live(T* object)
{
    return Object::op_Implicit(object);
}

template <class T> void SetShown(T* component, bool shown)
{
    if (Live(component))
        UITools::SetActive(component->get_gameObject(), shown);
}

template <class T> void AnchorTo(UIAnchoredRect* frame, T* target)
{
    if (Live(frame) && Live(target))
        frame->SetAnchor(target->get_transform());
}
} // namespace

void ImageMessagePopup::Ctor()
{
    ScreenBase::Ctor();
    defaultImageWidth = 128;
    defaultImageHeight = 128;
    // Matches a popup with one button; each button fill overwrites it with its own index.
    cancelButtonIndex = kCancelSingle;
    matchTextureSize = true;
}

void ImageMessagePopup::Wake()
{
    ResetContent();
    // The bar is hidden until a download: its fade is looked for among
    // inactive children too.
    if (downloadProgressBar)
        if (auto* fades = downloadProgressBar->get_gameObject()->GetComponentsInChildren<TweenAlpha>(true);
            fades && fades->Length() > 0)
            progressFade = (*fades)[0];
    // Remembered before ShowSprite can replace the atlas, so a later call without a live atlas can
    // come back to this one.
    if (imageSprite)
        defaultAtlas = imageSprite->get_atlas();
}

// Runs on waking and on closing. It leaves the texts, the callbacks and pressTaken alone;
// CloseAfterFrame relies on that, because it reads the callback after this reset.
void ImageMessagePopup::ResetContent()
{
    HideButton(singleButton.Get());
    HideButton(leftButton.Get());
    HideButton(rightButton.Get());
    if (contentInstance)
    {
        UITools::Destroy(contentInstance.Get());
        contentInstance = nullptr;
    }
    if (imageSprite)
    {
        // ShowSprite and OnImageLoaded may have resized the widgets to fit an earlier picture, so
        // the default size is put back for the next one.
        imageSprite->set_width(defaultImageWidth);
        imageSprite->set_height(defaultImageHeight);
    }
    if (imageTexture)
    {
        imageTexture->set_width(defaultImageWidth);
        imageTexture->set_height(defaultImageHeight);
    }
    // The cache has no cancel: forgetting the URL makes this popup's handlers
    // ignore whatever the old request still answers.
    pendingImageUrl = nullptr;
}

void ImageMessagePopup::ShowSprite(UIAtlas* atlas, String* spriteName, bool snap)
{
    if (contentInstance)
        contentInstance->SetActive(false);
    SetShown(imageTexture.Get(), false);
    SetShown(downloadProgressBar.Get(), false);
    SetShown(imageSprite.Get(), true);
    if (imageSprite)
    {
        // Without a live atlas the default is set again, not left to whatever atlas the previous
        // call chose.
        imageSprite->set_atlas(Live(atlas) ? atlas : defaultAtlas.Get());
        imageSprite->set_spriteName(spriteName);
        // Snapping takes the size of the atlas record: a record 200 wide and 90 high makes the
        // widget 200 by 90. If no record is found, the widget keeps the size it had.
        if (snap)
            if (UISpriteRecord* record = imageSprite->GetAtlasSprite())
            {
                imageSprite->set_height(record->height);
                imageSprite->set_width(record->width);
            }
    }
    AnchorTo(contentFrame.Get(), imageSprite.Get());
    RefreshLayout();
}

void ImageMessagePopup::ShowRemoteImage(String* url, bool requestFlag, bool matchSize)
{
    // Set before the request goes out, so an answer that came during the RequestImage call itself
    // would still pass IsPending.
    pendingImageUrl = url;
    matchTextureSize = matchSize;
    if (contentInstance)
        contentInstance->SetActive(false);
    SetShown(imageSprite.Get(), false);
    SetShown(imageTexture.Get(), true);
    // Clears the previous picture, which would otherwise stay visible while the new one loads.
    if (imageTexture)
        imageTexture->set_mainTexture(nullptr);
    if (downloadProgressBar)
        downloadProgressBar->set_value(kLeastProgress);
    SetShown(downloadProgressBar.Get(), true);
    if (progressFade)
    {
        // Rewinding first makes the fade start over for each download, even if an earlier one had
        // already finished it.
        progressFade->Rewind();
        progressFade->PlayForward();
    }
    GameDataManager* manager = GameDataManager::GetInstance();
    // Progress travels through ResultHandler and failure through ProgressHandler, so go by the
    // bound method, not the handler type, when changing these arguments.
    Dravik::RemoteImageCache::RequestImage(
        url, requestFlag, Live(manager) && manager->imageRequestFlag, false,
        Dravik::RemoteImageCache::ResultHandler::Bind<&ImageMessagePopup::OnImageProgress>(this),
        Dravik::RemoteImageCache::LoadedHandler::Bind<&ImageMessagePopup::OnImageLoaded>(this),
        Dravik::RemoteImageCache::ProgressHandler::Bind<&ImageMessagePopup::OnImageFailed>(this));
    // The layout is not refreshed here; OnImageLoaded does that once the picture has its final
    // size.
    AnchorTo(contentFrame.Get(), imageTexture.Get());
}

void ImageMessagePopup::ShowPrefab(GameObject* prefab)
{
    // The old preview goes before the prefab is checked. A call without a live prefab therefore
    // removes the preview, then returns with the sprite, texture and bar as they were.
    if (contentInstance)
    {
        UITools::Destroy(contentInstance.Get());
        contentInstance = nullptr;
    }
    GameObject* parent = contentFrame ? contentFrame->get_gameObject() : nullptr;
    GameObject* instance = Live(prefab) ? UITools::AddChild(parent, prefab) : nullptr;
    if (!Live(instance))
        return;
    contentInstance = instance;
    UITools::SetLayerRecursively(instance, kPreviewLayer);
    SetShown(imageSprite.Get(), false);
    SetShown(imageTexture.Get(), false);
    SetShown(downloadProgressBar.Get(), false);
    // The frame now follows the instance, so it has to be anchored again by the next Show call
    // after the instance is destroyed.
    if (contentFrame)
        contentFrame->SetAnchor(instance->get_transform());
    RefreshLayout();
}

void ImageMessagePopup::SetBodyTexts(String* upper, String* lower)
{
    if (upperTextLabel)
        upperTextLabel->set_text(upper);
    if (lowerTextLabel)
        lowerTextLabel->set_text(lower);
    if (!bodyFrame)
        return;
    // An empty text gives its edge to the picture's frame; the offsets stay.
    auto edgeTarget = [this](String* text, UILabel* label) -> OrvexEngine::Transform*
    {
        UIAnchoredRect* frame = contentFrame.Get();
        if (String::IsNullOrEmpty(text))
            return Live(frame) ? frame->get_transform() : nullptr;
        return Live(label) ? label->get_transform() : nullptr;
    };
    // With an empty upper text and a filled lower one, the top edge follows the content frame and
    // the bottom edge follows the lower label. Both targets are set before the single rebind that
    // applies them.
    bodyFrame->topEdge->targetTransform = edgeTarget(upper, upperTextLabel.Get());
    bodyFrame->bottomEdge->targetTransform = edgeTarget(lower, lowerTextLabel.Get());
    bodyFrame->RebindAnchors();
}

// Does not touch the left and right buttons. When switching from a fill with two buttons, call
// ResetContent or HideButtons first, or they stay as they were.
void ImageMessagePopup::SetSingleButton(String* label, Callback* callback, int32_t cancelIndex)
{
    cancelButtonIndex = cancelIndex;
    // Arms the popup again: after one press, further presses are dropped until a button fill
    // clears this flag.
    pressTaken = false;
    // The button is bound to the popup's own handler, not to the caller's callback, so that
    // closing comes first and the callback is looked up later.
    SetupButton(singleButton.Get(), label, Callback::Bind<&ImageMessagePopup::OnSinglePressed>(this), kContentText);
    singleCallback = callback;
    RefreshButtonLabels();
}

void ImageMessagePopup::SetTwoButtons(String* leftLabel, Callback* left, String* rightLabel, Callback* right,
                                      int32_t cancelIndex)
{
    cancelButtonIndex = cancelIndex;
    pressTaken = false;
    SetupButton(leftButton.Get(), leftLabel, Callback::Bind<&ImageMessagePopup::OnLeftPressed>(this), kContentText);
    SetupButton(rightButton.Get(), rightLabel, Callback::Bind<&ImageMessagePopup::OnRightPressed>(this), kContentText);
    leftCallback = left;
    rightCallback = right;
    RefreshButtonLabels();
}

// Sets texts and button only; the picture is a separate step through one of the Show methods.
void ImageMessagePopup::FillOneButton(String* title, String* upper, String* lower, String* label, Callback* callback,
                                      int32_t cancelIndex)
{
    if (titleLabel)
        titleLabel->set_text(title);
    SetBodyTexts(upper, lower);
    SetSingleButton(label, callback, cancelIndex);
}

void ImageMessagePopup::FillTwoButtons(String* title, String* upper, String* lower, String* leftLabel, Callback* left,
                                       String* rightLabel, Callback* right, int32_t cancelIndex)
{
    if (titleLabel)
        titleLabel->set_text(title);
    SetBodyTexts(upper, lower);
    SetTwoButtons(leftLabel, left, rightLabel, right, cancelIndex);
}

void ImageMessagePopup::RefreshButtonLabels()
{
    MarkButtonLabelChanged(leftButton.Get());
    MarkButtonLabelChanged(singleButton.Get());
    MarkButtonLabelChanged(rightButton.Get());
}

void ImageMessagePopup::HideButtons()
{
    HideButton(singleButton.Get());
    HideButton(leftButton.Get());
    HideButton(rightButton.Get());
}

// Clearing between a press and the end of its one frame wait still closes the popup, but runs
// nothing.
void ImageMessagePopup::ClearCallbacks()
{
    singleCallback = nullptr;
    leftCallback = nullptr;
    rightCallback = nullptr;
}

void ImageMessagePopup::RefreshLayout()
{
    if (upperTextLabel)
        upperTextLabel->RebindAnchors();
}

void ImageMessagePopup::OnSinglePressed()
{
    StartClosing(Slot::Single);
}

void ImageMessagePopup::OnLeftPressed()
{
    StartClosing(Slot::Left);
}

void ImageMessagePopup::OnRightPressed()
{
    StartClosing(Slot::Right);
}

// Acts as a press of the button named by cancelButtonIndex, callback included: index 1 closes
// through the right slot. The index is not compared with the buttons filled, so the caller must
// pass a matching one. A value outside 0 to 2, such as -1, makes Cancel do nothing and the popup
// stays open.
void ImageMessagePopup::Cancel()
{
    switch (cancelButtonIndex)
    {
    case kCancelLeft:
        StartClosing(Slot::Left);
        break;
    case kCancelRight:
        StartClosing(Slot::Right);
        break;
    case kCancelSingle:
        StartClosing(Slot::Single);
        break;
    default:
        break;
    }
}

ImageMessagePopup::Callback* ImageMessagePopup::CallbackOf(Slot slot)
{
    switch (slot)
    {
    case Slot::Left:
        return leftCallback;
    case Slot::Right:
        return rightCallback;
    case Slot::Single:
        break;
    }
    return singleCallback;
}

void ImageMessagePopup::StartClosing(Slot slot)
{
    // The popup always hides on a press: one press per fill, or a second tap
    // in the same frame would run the callback twice.
    if (pressTaken)
    {
        Dravik::DravikLog::LogInfo(ZSTR("ImageMessagePopup"), ZSTR("A second press before the popup hid was dropped"));
        return;
    }
    pressTaken = true;
    // Passes the slot and not the callback, so a callback replaced during the wait is the one that
    // runs.
    StartCoroutine(CloseAfterFrame(this, slot));
}

System::Collections::IEnumerator* ImageMessagePopup::CloseAfterFrame(ImageMessagePopup* popup, Slot slot)
{
    co_yield nullptr;
    // Reset and hide come before the callback because the callback may fill and show this same
    // popup again; in the other order that new content would be wiped and hidden at once.
    popup->ResetContent();
    UITools::SetActive(popup->get_gameObject(), false);
    // A null callback is allowed and means the button just closes the popup.
    if (Callback* callback = popup->CallbackOf(slot))
        callback->Invoke();
}

bool ImageMessagePopup::IsPending(String* url)
{
    // The null test keeps a null URL from matching after ResetContent has cleared the pending one.
    // The comparison is by text, so two requests for the same URL are not told apart.
    return pendingImageUrl && String::Equals(url, pendingImageUrl);
}

void ImageMessagePopup::OnImageProgress(String* url, float fraction)
{
    if (!IsPending(url) || !downloadProgressBar)
        return;
    if (!zelkor::NotNull(downloadProgressBar->get_gameObject())->get_activeInHierarchy())
        return;
    // The first real progress ends the fade at once, so the bar is fully visible as soon as it has
    // something to show.
    if (fraction > 0.0f && progressFade)
        progressFade->set_value(1.0f);
    // Only the lower end is limited: 0.004 becomes 0.01, while 0.5 passes unchanged.
    downloadProgressBar->set_value(fraction > kLeastProgress ? fraction : kLeastProgress);
}

void ImageMessagePopup::OnImageLoaded(String* url)
{
    if (!IsPending(url))
        return;
    if (downloadProgressBar)
        downloadProgressBar->set_value(1.0f);
    SetShown(downloadProgressBar.Get(), false);
    if (imageTexture)
    {
        // The answer carries only the URL, so the texture itself is fetched from the cache. If
        // that gives no live texture, the widget's picture is empty and its size stays.
        OrvexEngine::Texture2D* texture = Dravik::RemoteImageCache::GetCached(url);
        imageTexture->set_mainTexture(texture);
        if (matchTextureSize && Live(texture))
        {
            imageTexture->set_height(texture->get_height());
            imageTexture->set_width(texture->get_width());
        }
    }
    // Comes after the resize, so the anchors are worked out from the new size.
    RefreshLayout();
}

// The error text is ignored. A failed download only removes the picture and the bar; texts and
// buttons stay, so the popup can still be answered.
void ImageMessagePopup::OnImageFailed(String* url, String*)
{
    if (!IsPending(url))
        return;
    SetShown(downloadProgressBar.Get(), false);
    SetShown(imageTexture.Get(), false);
}

} // namespace Quenmoor
