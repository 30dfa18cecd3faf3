// UITools: the interface sound with its volume preference, byte files in
// the persistent data folder, the clipboard and broadcasting to every
// object.
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/UIKit/Internal/EffectsVolumeSource.h"
#include "Game/UIKit/Internal/UITools.h"

#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/Graphics/Camera.h"

namespace Quenmoor
{

using Dravik::FileResult;
using Dravik::FileUtil;
using OrvexEngine::AudioClip;
using OrvexEngine::AudioListener;
using OrvexEngine::AudioSource;
using OrvexEngine::GameObject;
using OrvexEngine::Object;

zelkor::EngineRef<AudioListener> UITools::audioListener;
bool UITools::uiSoundVolumeLoaded = false;
float UITools::uiSoundVolumeValue = 1.0f;
float UITools::lastSoundTime = 0.0f;
AudioClip* UITools::lastSoundClip = nullptr;

namespace
{

// Kept through ResetSoundForTests: the game sets it once.
const EffectsVolumeSource* effectsVolumeSource = nullptr;

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

bool Hears(AudioListener* listener)
{
    return Live(listener) && listener->get_enabled() && listener->get_gameObject()->get_activeInHierarchy();
}

// Tries the cached listener, then a search of the scene, then adds a listener to the main camera
// or, without one, to the first live camera. Null when there is no camera. A listener added to an
// inactive camera can't hear, which is why PlayUiSound tests the result again.
AudioListener* FindListener()
{
    if (Hears(UITools::audioListener.Get()))
        return UITools::audioListener.Get();
    if (System::Array<AudioListener*>* all = OrvexEngine::Object::FindObjectsOfType<AudioListener>())
        for (AudioListener* listener : *all)
            if (Hears(listener))
                return listener;
    OrvexEngine::Camera* camera = OrvexEngine::Camera::get_main();
    if (!Live(camera))
        if (System::Array<OrvexEngine::Camera*>* cameras =
                OrvexEngine::Object::FindObjectsOfType<OrvexEngine::Camera>())
            for (OrvexEngine::Camera* any : *cameras)
                if (Live(any))
                {
                    camera = any;
                    break;
                }
    return Live(camera) ? camera->get_gameObject()->AddComponent<AudioListener>() : nullptr;
}

// The full path of a plain file name in the data folder; null for a name
// that could leave it.
System::String* DataFilePath(System::String* fileName)
{
    if (!Dravik::PathUtil::IsSafeRelativePath(fileName, false))
        return nullptr;
    return System::String::Concat(OrvexEngine::Application::get_persistentDataPath(), ZSTR("/"), fileName);
}

} // namespace

// The pointer is kept as given, so the source must stay alive while it is set. Null brings back
// the default volume.
void SetEffectsVolumeSource(const EffectsVolumeSource* source)
{
    effectsVolumeSource = source;
}

System::String* UITools::UiSoundVolumeKey()
{
    return ZSTR("InterfaceSoundVolume");
}

// Reads the preference on first use, with 1 for a missing entry, and answers from memory
// afterwards.
float UITools::get_uiSoundVolume()
{
    if (!uiSoundVolumeLoaded)
    {
        uiSoundVolumeValue = OrvexEngine::PlayerPrefs::GetFloat(UiSoundVolumeKey(), 1.0f);
        uiSoundVolumeLoaded = true;
    }
    return uiSoundVolumeValue;
}

void UITools::set_uiSoundVolume(float value)
{
    if (uiSoundVolumeLoaded && value == uiSoundVolumeValue)
        return;
    // The getter loads the stored value here, so a first call that sets what is already saved
    // writes nothing.
    if (!uiSoundVolumeLoaded && value == get_uiSoundVolume())
        return;
    uiSoundVolumeLoaded = true;
    uiSoundVolumeValue = value;
    OrvexEngine::PlayerPrefs::SetFloat(UiSoundVolumeKey(), value);
}

float UITools::SavedEffectsVolume()
{
    float volume = kDefaultEffectsVolume;
    if (effectsVolumeSource && effectsVolumeSource->GetSavedEffectsVolume(volume))
        return volume;
    // A failed read may have changed the local, so the constant is returned instead of volume.
    return kDefaultEffectsVolume;
}

AudioSource* UITools::PlayUiSound(AudioClip* clip, float, float pitch)
{
    const float now = OrvexEngine::Time::get_unscaledTime();
    // The same clip within kSoundRepeatSeconds is dropped, while a different clip passes at once.
    // Unscaled time keeps the window running when the game's time scale is 0.
    if (clip == lastSoundClip && now < lastSoundTime + kSoundRepeatSeconds)
        return nullptr;
    const float saved = SavedEffectsVolume();
    // Noted before the volume test, so a call too quiet to be heard still starts the repeat
    // window.
    lastSoundClip = clip;
    lastSoundTime = now;
    const float volume = saved * get_uiSoundVolume();
    // The two volumes multiply: 0.1 saved and 0.05 for the interface give 0.005, which counts as
    // silence. The negated comparison also stops a volume that is not a number.
    if (!Live(clip) || !(volume > 0.01f))
        return nullptr;
    audioListener = FindListener();
    AudioListener* listener = audioListener.Get();
    if (!Hears(listener))
        return nullptr;
    GameObject* object = listener->get_gameObject();
    AudioSource* source = object->GetComponent<AudioSource>();
    if (!Live(source))
        source = object->AddComponent<AudioSource>();
    source->set_priority(50);
    // The source stays on the listener's object and is reused by later sounds, so the pitch has to
    // be set again before each shot.
    source->set_pitch(pitch);
    source->PlayOneShot(clip, volume);
    return source;
}

// Puts the fields back to their starting values, so the next volume read goes to the preferences
// again.
void UITools::ResetSoundForTests()
{
    audioListener = nullptr;
    uiSoundVolumeLoaded = false;
    uiSoundVolumeValue = 1.0f;
    lastSoundTime = 0.0f;
    lastSoundClip = nullptr;
}

// SaveBytes and LoadBytes ask this first and give up on platform ids 3 and 5 before a path is
// built.
bool UITools::get_canAccessFiles()
{
    const int32_t platform = OrvexEngine::Application::get_platform();
    return platform != 3 && platform != 5;
}

bool UITools::SaveBytes(System::String* fileName, System::Array<uint8_t>* bytes)
{
    if (!get_canAccessFiles())
        return false;
    System::String* path = DataFilePath(fileName);
    if (!path)
        return false;
    // Null bytes mean delete, which also succeeds when there is no file. An empty array is not
    // null and goes through the write.
    if (!bytes)
    {
        if (FileUtil::FileExists(path))
            return FileUtil::DeleteFile(path) == FileResult::Ok;
        return true;
    }
    // Written beside the target and moved over it once complete, so a failed write leaves the old
    // file alone. Both failure paths remove the temporary file.
    System::String* temporary = System::String::Concat(path, ZSTR(".tmp"));
    if (FileUtil::WriteBytes(temporary, bytes) != FileResult::Ok)
    {
        if (FileUtil::FileExists(temporary))
            FileUtil::DeleteFile(temporary);
        return false;
    }
    // The destination comes first and the source second.
    if (FileUtil::MoveFile(path, temporary) != FileResult::Ok)
    {
        FileUtil::DeleteFile(temporary);
        return false;
    }
    return true;
}

// Null stands for a platform without file access, a refused name, a missing file and a failed read
// alike; the caller can't tell which.
System::Array<uint8_t>* UITools::LoadBytes(System::String* fileName)
{
    if (!get_canAccessFiles())
        return nullptr;
    System::String* path = DataFilePath(fileName);
    if (!path || !FileUtil::FileExists(path))
        return nullptr;
    System::Array<uint8_t>* bytes = nullptr;
    return FileUtil::ReadBytes(path, bytes) == FileResult::Ok ? bytes : nullptr;
}

System::String* UITools::get_clipboardText()
{
    return OrvexEngine::GUIUtility::get_systemCopyBuffer();
}

void UITools::set_clipboardText(System::String* value)
{
    OrvexEngine::GUIUtility::set_systemCopyBuffer(value);
}

void UITools::BroadcastToAll(System::String* message)
{
    BroadcastToAll(message, nullptr);
}

void UITools::BroadcastToAll(System::String* message, System::Object* argument)
{
    System::Array<GameObject*>* all = OrvexEngine::Object::FindObjectsOfType<GameObject>();
    if (!all)
        return;
    // A receiver may destroy objects further along in the array, so each is tested just before its
    // turn. Objects with no matching method are passed over without an error.
    for (GameObject* object : *all)
        if (Live(object))
            object->SendMessage(message, argument, OrvexEngine::SendMessageOptions::DontRequireReceiver);
}

} // namespace Quenmoor
