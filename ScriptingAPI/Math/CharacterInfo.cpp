#include "ScriptingAPI/Math/CharacterInfo.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::CharacterInfo, "OrvexEngine", "CharacterInfo", "OrvexEngine")
{
    ZELKOR_FIELD(index, Public);
    ZELKOR_FIELD(uv, Public);
    ZELKOR_FIELD(vert, Public);
    ZELKOR_FIELD(width, Public);
    ZELKOR_FIELD(size, Public);
    ZELKOR_FIELD(style, Public);
    ZELKOR_FIELD(flipped, Public);
    ZELKOR_FIELD(ascent, Public);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::WebCamDevice, "OrvexEngine", "WebCamDevice", "OrvexEngine")
{
    ZELKOR_FIELD(m_Name, Private);
    ZELKOR_FIELD(m_Flags, Private);
}

namespace OrvexEngine
{

void CharacterInfo::set_uvBottomLeft(Vector2 value)
{
    float right = uv.x + uv.width;
    float top = uv.y + uv.height;
    uv.x = value.x;
    uv.y = value.y;
    uv.width = right - uv.x;
    uv.height = top - uv.y;
}

void CharacterInfo::set_uvBottomRightUnFlipped(Vector2 value)
{
    float top = uv.y + uv.height;
    uv.width = value.x - uv.x;
    uv.y = value.y;
    uv.height = top - uv.y;
}

void CharacterInfo::set_uvTopRight(Vector2 value)
{
    uv.width = value.x - uv.x;
    uv.height = value.y - uv.y;
}

void CharacterInfo::set_uvTopLeftUnFlipped(Vector2 value)
{
    float right = uv.x + uv.width;
    uv.x = value.x;
    uv.height = value.y - uv.y;
    uv.width = right - uv.x;
}

void CharacterInfo::set_uvBottomRight(Vector2 value)
{
    if (flipped)
        set_uvTopLeftUnFlipped(value);
    else
        set_uvBottomRightUnFlipped(value);
}

void CharacterInfo::set_uvTopLeft(Vector2 value)
{
    if (flipped)
        set_uvBottomRightUnFlipped(value);
    else
        set_uvTopLeftUnFlipped(value);
}

CharacterInfo CharacterInfoFromNative(const void* record)
{
    // The flipped byte may hold any value natively; a bool may only hold 0 or
    // 1, so it is read as a byte.
    CharacterInfo info;
    unsigned char flippedByte;
    std::memcpy(&flippedByte, static_cast<const unsigned char*>(record) + offsetof(CharacterInfo, flipped), 1);
    unsigned char bytes[sizeof(CharacterInfo)];
    std::memcpy(bytes, record, sizeof bytes);
    bytes[offsetof(CharacterInfo, flipped)] = flippedByte != 0 ? 1 : 0;
    std::memcpy(&info, bytes, sizeof info);
    return info;
}

WebCamDeviceNative WebCamDeviceToNative(const WebCamDevice& device)
{
    WebCamDeviceNative native{nullptr, device.m_Flags};
    if (device.m_Name)
    {
        std::string utf8 = device.m_Name->ToUtf8();
        native.name = static_cast<char*>(std::malloc(utf8.size() + 1));
        if (!native.name)
            throw std::bad_alloc();
        std::memcpy(native.name, utf8.c_str(), utf8.size() + 1);
    }
    return native;
}

WebCamDevice WebCamDeviceFromNative(const WebCamDeviceNative& native)
{
    WebCamDevice device;
    device.m_Name = native.name ? System::String::New(native.name) : nullptr;
    device.m_Flags = native.flags;
    return device;
}

void CleanupWebCamDeviceNative(WebCamDeviceNative& native)
{
    std::free(native.name);
    native.name = nullptr;
}

} // namespace OrvexEngine
