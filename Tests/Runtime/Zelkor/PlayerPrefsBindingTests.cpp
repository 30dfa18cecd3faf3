/*
 * Checks script-side preferences, their saved file, and the device and graphics facts that scripts
 * can query. Preferences are written and read through the script API, then confirmed by opening a
 * separate store on the same file. A temporary data root keeps each preferences test on its own
 * files. The graphics part edits the shared capability record and a global render texture switch,
 * and has to put both back before it ends.
 */
#include "Platform/OS/PreferencesStore.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/RenderTextureEnabled.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Platform/iOS/PlayerPrefs.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using OrvexEngine::PlayerPrefs;
using OrvexEngine::RenderTextureFormat;
using OrvexEngine::SystemInfo;

TEST(PlayerPrefsBindings, KindsKeysDefaultsAndDeletion)
{
    TemporaryDataRoot root;
    PlayerPrefs::SetFloat(ZSTR("speed"), 2.5f);
    PlayerPrefs::SetInt(ZSTR("best@run"), 120);
    PlayerPrefs::SetString(ZSTR("name"), ZSTR("Ada"));

    // Each entry remembers its kind. Reading a float as an int gives the caller's default and does
    // not convert: 2.5 comes back as -1, not 2.
    EXPECT_EQ(PlayerPrefs::GetInt(ZSTR("speed"), -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat(ZSTR("best@run"), -1.0f), -1.0f);
    // The overload without a default falls back to 0 when the kind does not match.
    EXPECT_EQ(PlayerPrefs::GetIntOverload2(ZSTR("name")), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat(ZSTR("speed"), 0.0f), 2.5f);
    // "@" and "_" name one entry.
    EXPECT_EQ(PlayerPrefs::GetInt(ZSTR("best_run"), 0), 120);
    PlayerPrefs::SetInt(ZSTR("best_run"), 130);
    EXPECT_EQ(PlayerPrefs::GetInt(ZSTR("best@run"), 0), 130);

    // A missing string reads as an empty string object, never null, so the caller can use the
    // result without a check.
    System::String* missing = PlayerPrefs::GetStringOrEmpty(ZSTR("missing"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->ToUtf8(), "");
    EXPECT_EQ(PlayerPrefs::GetString(ZSTR("name"), nullptr)->ToUtf8(), "Ada");
    EXPECT_EQ(PlayerPrefs::GetString(ZSTR("missing"), ZSTR("fallback"))->ToUtf8(), "fallback");

    for (System::String* key : {ZSTR("speed"), ZSTR("best@run"), ZSTR("name")})
        EXPECT_TRUE(PlayerPrefs::HasKey(key));
    // Deleted under the "@" spelling and checked under "_", since both lead to the same entry.
    // Deleting a key that does not exist is accepted silently.
    PlayerPrefs::DeleteKey(ZSTR("best@run"));
    PlayerPrefs::DeleteKey(ZSTR("never there"));
    EXPECT_FALSE(PlayerPrefs::HasKey(ZSTR("best_run")));
}

TEST(PlayerPrefsBindings, SaveWritesTheStoreAndReportsAFailureByFileOnly)
{
    TemporaryDataRoot root;
    PlayerPrefs::SetInt(ZSTR("secret-key"), 7);
    PlayerPrefs::Save();
    const std::string path = ::PlayerPrefs::GetStoreFilePath();
    // Opens a second store on the file, so the 7 has to come from disk and not from the values
    // held in memory.
    EXPECT_EQ(PreferencesStore("Library/Preferences/UserDefaults.prefs").GetInt("secret-key"), 7);

    // A folder where the file goes: the write fails, the change stays.
    std::filesystem::remove(path);
    // A directory at the same path makes the write fail without relying on file permissions.
    std::filesystem::create_directory(path);
    PlayerPrefs::SetInt(ZSTR("secret-key"), 8);
    {
        ConsoleCapture console;
        PlayerPrefs::Save();
        EXPECT_EQ(console.CountOf(path), 1u);
        // The error names the file but must not mention the key, so what an application stores
        // does not end up in the log.
        EXPECT_EQ(console.CountOf("secret-key"), 0u);
        ASSERT_EQ(console.Entries().size(), 1u);
        EXPECT_EQ(console.Entries()[0].type, kLogTypeError);
    }
    EXPECT_EQ(PlayerPrefs::GetInt(ZSTR("secret-key"), 0), 8);
    // The empty directory is removed so that the next Save can create the file. The 8 then reaches
    // the disk, which shows that the failed save had not dropped the pending change.
    std::filesystem::remove(path);
    PlayerPrefs::Save();
    EXPECT_EQ(PreferencesStore("Library/Preferences/UserDefaults.prefs").GetInt("secret-key"), 8);
}

TEST(SystemInfoBindings, DeviceFactsAndRenderTextureFormats)
{
    EXPECT_EQ(SystemInfo::get_deviceType(), 1);
    EXPECT_EQ(SystemInfo::get_operatingSystem()->ToUtf8(), GetSystemName() + " " + GetSystemVersion());
    EXPECT_EQ(SystemInfo::get_deviceModel()->ToUtf8(), GetDeviceModel());
    EXPECT_EQ(OrvexEngine::iOS::Device::get_generation(), DeviceGenerationFromModel(GetDeviceModel()));
    System::String* first = SystemInfo::get_deviceUniqueIdentifier();
    System::String* second = SystemInfo::get_deviceUniqueIdentifier();
    EXPECT_NE(first, second); // a new string each call, the same text
    EXPECT_EQ(first->ToUtf8(), second->ToUtf8());
    // The length is fixed at 32 characters, and two calls agree on the text although each builds a
    // new string object.
    EXPECT_EQ(first->ToUtf8().size(), 32u);

    // -1 and 22 lie just outside the valid codes: 21 is accepted further down. 1000 is a value far
    // out of range.
    for (int32_t code : {-1, 22, 1000})
    {
        try
        {
            SystemInfo::SupportsRenderTextureFormat(static_cast<RenderTextureFormat>(code));
            // Reached when nothing was thrown; without it a call that wrongly returned would pass
            // unnoticed.
            ADD_FAILURE() << code;
        }
        catch (const zelkor::Thrown<System::ArgumentException>& e)
        {
            EXPECT_EQ(e.Exception()->get_Message()->ToUtf8(),
                      "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
        }
    }

    // Starts from a cleared record, so the two fields set below are what the following answers
    // rest on.
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    // Format 21 is marked as supported and its neighbour 20 is not, so an index that is off by one
    // would swap the two expected answers.
    caps.supportsRenderTextureFormat[21] = 1;
    caps.countAfterShaderLevel = 4;
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(static_cast<RenderTextureFormat>(21)));
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(static_cast<RenderTextureFormat>(20)));
    EXPECT_TRUE(SystemInfo::get_supportsRenderTextures());
    EXPECT_TRUE(SystemInfo::get_supportsImageEffects());
    // Switched off, no format counts and image effects go with them.
    RenderTextureSetSwitchedOn(false);
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(static_cast<RenderTextureFormat>(21)));
    EXPECT_FALSE(SystemInfo::get_supportsImageEffects());
    RenderTextureSetSwitchedOn(true);
    // With render textures back on, a zero count alone is enough to turn image effects off. The
    // two conditions are thus tested one at a time.
    caps.countAfterShaderLevel = 0;
    EXPECT_FALSE(SystemInfo::get_supportsImageEffects());
    // The record is shared by the process, so the edited values must not remain for later tests.
    ResetGraphicsCaps();
}
} // namespace
