#pragma once
// OrvexEngine.WWW: the script handle of one web request. The request runs
// in the engine; this side parses the response headers and picks the text
// encoding from the content type.
#include "Platform/ScriptRuntime/Core/Object.h"

#include <cstdint>

namespace System
{
template <class T> class Array;
namespace Collections::Generic
{
template <class K, class V> class Dictionary;
}
class String;
namespace Text
{
class Encoding;
}
} // namespace System

namespace OrvexEngine
{

class AssetBundle;
class Texture2D;

class WWW final : public System::Object
{
    ZELKOR_CLASS(WWW, System::Object)

    static constexpr const char* kStatusKey = "STATUS";
    static constexpr const char* kStatusPrefix = "HTTP/";
    static constexpr const char* kSeparator = ": ";
    static constexpr const char* kContentTypeKey = "CONTENT-TYPE";
    static constexpr const char* kCharsetName = "charset";
    static constexpr const char* kUnsupportedCharsetStart = "Unsupported encoding: '";
    static constexpr const char* kUnsupportedCharsetEnd = "'; the text is decoded as UTF-8.";
    static constexpr const char* kHeadersNotReady = "WWW is not finished downloading yet";
    static constexpr const char* kTextNotReady = "WWW is not ready downloading yet";
    static constexpr const char* kNullHeaders = "The response header text is null.";

    // Starts a GET request at once.
    void Ctor(System::String* url);
    void InitWWW(System::String* url, System::Array<uint8_t>* postData, System::Array<System::String*>* headers);
    // Cancels a running download and lets the request go.
    void Dispose();
    void Finalize() override;
    void DestroyWWW(bool cancel);

    bool get_isDone();
    float get_progress();
    System::String* get_error();
    System::Array<uint8_t>* get_bytes();
    System::String* get_responseHeadersString();
    // The bundle of a finished download (an asset bundle), or null.
    AssetBundle* get_assetBundle();
    // A new texture each call: the placeholder image until the download has
    // finished, then the PNG or JPEG it received (the placeholder when it is
    // neither).
    Texture2D* get_texture() { return GetTexture(false); }
    Texture2D* get_textureNonReadable() { return GetTexture(true); }
    Texture2D* GetTexture(bool markNonReadable);

    System::Collections::Generic::Dictionary<System::String*, System::String*>* GetResponseHeaders();
    static System::Collections::Generic::Dictionary<System::String*, System::String*>*
    ParseResponseHeaders(System::String* text);
    System::String* GetText();
    System::Text::Encoding* GetTextEncoding();

    void* m_Ptr;
};

} // namespace OrvexEngine
