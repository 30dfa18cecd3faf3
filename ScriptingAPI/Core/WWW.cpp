/*
 * Drives one web request through engine calls and decodes its response headers and text on the
 * script side. GetText asks GetTextEncoding for a decoder, which parses the headers afresh to look
 * for a charset and otherwise settles on UTF-8. Headers and text raise an exception until
 * get_isDone answers true, so callers wait for that first. Release goes through DestroyWWW, which
 * Dispose calls with cancel set and the finalizer with it clear.
 */
#include "ScriptingAPI/Core/WWW.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Text/Encoding.h"
#include "ScriptingAPI/Core/AsyncOperation.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "ScriptingAPI/Graphics/Texture.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::WWW, "OrvexEngine", "WWW", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(m_Ptr, Private);
    b.Constructor<System::String*>();
    ZELKOR_METHOD(InitWWW);
    ZELKOR_METHOD(Dispose);
    ZELKOR_METHOD(DestroyWWW);
    ZELKOR_METHOD(get_isDone);
    ZELKOR_METHOD(get_progress);
    ZELKOR_METHOD(get_error);
    ZELKOR_METHOD(get_bytes);
    ZELKOR_METHOD(get_responseHeadersString);
    ZELKOR_METHOD(get_assetBundle);
    ZELKOR_METHOD(get_texture);
    ZELKOR_METHOD(get_textureNonReadable);
    ZELKOR_METHOD(GetTexture);
    ZELKOR_METHOD(GetResponseHeaders);
    ZELKOR_METHOD(ParseResponseHeaders);
    ZELKOR_METHOD(GetText);
    ZELKOR_METHOD(GetTextEncoding);
}

namespace OrvexEngine
{

using System::Array;
using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using Headers = System::Collections::Generic::Dictionary<String*, String*>;

void WWW::Ctor(String* url)
{
    System::Object::Ctor();
    // The two nulls are the post data and the request headers, neither of which this constructor
    // offers.
    InitWWW(url, nullptr, nullptr);
}

void WWW::InitWWW(String* url, Array<uint8_t>* postData, Array<String*>* headers)
{
    static InternalCall<void(WWW*, String*, Array<uint8_t>*, Array<String*>*)> s_Call("OrvexEngine.WWW::InitWWW",
                                                                                      kInstanceCall);
    s_Call(this, url, postData, headers);
}

void WWW::Dispose()
{
    DestroyWWW(true);
}

void WWW::Finalize()
{
    // A failing release must not keep the base finalizer from running.
    try
    {
        DestroyWWW(false);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
    }
    System::Object::Finalize();
}

void WWW::DestroyWWW(bool cancel)
{
    static InternalCall<void(WWW*, bool)> s_Call("OrvexEngine.WWW::DestroyWWW", kInstanceCall);
    s_Call(this, cancel);
}

bool WWW::get_isDone()
{
    static InternalCall<bool(WWW*)> s_Call("OrvexEngine.WWW::get_isDone", kInstanceCall);
    return s_Call(this);
}

float WWW::get_progress()
{
    static InternalCall<float(WWW*)> s_Call("OrvexEngine.WWW::get_progress", kInstanceCall);
    return s_Call(this);
}

String* WWW::get_error()
{
    static InternalCall<String*(WWW*)> s_Call("OrvexEngine.WWW::get_error", kInstanceCall);
    return s_Call(this);
}

Array<uint8_t>* WWW::get_bytes()
{
    static InternalCall<Array<uint8_t>*(WWW*)> s_Call("OrvexEngine.WWW::get_bytes", kInstanceCall);
    return s_Call(this);
}

String* WWW::get_responseHeadersString()
{
    static InternalCall<String*(WWW*)> s_Call("OrvexEngine.WWW::get_responseHeadersString", kInstanceCall);
    return s_Call(this);
}

AssetBundle* WWW::get_assetBundle()
{
    static InternalCall<AssetBundle*(WWW*)> s_Call("OrvexEngine.WWW::get_assetBundle", kInstanceCall);
    return s_Call(this);
}

Texture2D* WWW::GetTexture(bool markNonReadable)
{
    static InternalCall<Texture2D*(WWW*, bool)> s_Call("OrvexEngine.WWW::GetTexture", kInstanceCall);
    return s_Call(this, markNonReadable);
}

Headers* WWW::GetResponseHeaders()
{
    if (!get_isDone())
        zelkor::Raise<OrvexException>(kHeadersNotReady);
    // A null header string from the engine ends in the parser's ArgumentException, not in an empty
    // dictionary.
    return ParseResponseHeaders(get_responseHeadersString());
}

// Splits the text into lines and files each under its upper-cased name, so lookups must use upper
// case. A repeated name keeps its last value, and empty text gives an empty dictionary.
Headers* WWW::ParseResponseHeaders(String* text)
{
    if (text == nullptr)
        zelkor::Raise<System::ArgumentException>(kNullHeaders);
    Headers* headers = zelkor::New<Headers>();
    String* statusPrefix = String::New(kStatusPrefix);
    String* separator = String::New(kSeparator);
    const std::u16string_view all = text->View();
    size_t position = 0;
    bool first = true;
    // Lines end at LF, CR or CR LF, as the runtime's string reader reads them.
    while (position < all.size())
    {
        // The line runs up to its terminator, or to the end of the text when the last line has
        // none.
        size_t end = position;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        String* line = String::FromUtf16(all.substr(position, end - position));
        position = end;
        if (position < all.size() && all[position] == u'\r')
        {
            // CR LF counts as one line end. In "A: 1", CR, LF, "B: 2", the CR is at 4 and the next
            // line starts at 6.
            ++position;
            if (position < all.size() && all[position] == u'\n')
                ++position;
        }
        else if (position < all.size())
            ++position;
        // Only the very first line can be the status line, and it is stored whole under its own
        // key. If it lacks the prefix, it falls through and is read as a header.
        if (first)
        {
            first = false;
            if (line->StartsWith(statusPrefix, System::StringComparison::CurrentCulture))
            {
                headers->set_Item(String::New(kStatusKey), line);
                continue;
            }
        }
        // The first separator splits the line, so a value may itself contain ": ". Lines without
        // one, such as a blank line, are dropped.
        const int32_t at = line->IndexOf(separator, 0, System::StringComparison::Ordinal);
        if (at < 0)
            continue;
        // For "Age: 60" the separator is at 3: the key becomes "AGE" and the value starts at 5,
        // giving "60".
        headers->set_Item(line->Substring(0, at)->ToUpper(), line->Substring(at + separator->get_Length()));
    }
    return headers;
}

String* WWW::GetText()
{
    if (!get_isDone())
        zelkor::Raise<OrvexException>(kTextNotReady);
    Array<uint8_t>* bytes = get_bytes();
    // The encoding is worked out again on each call, headers included, so keep the result if the
    // text is needed repeatedly.
    return GetTextEncoding()->GetString(bytes, 0, bytes->get_Length());
}

System::Text::Encoding* WWW::GetTextEncoding()
{
    Headers* headers = GetResponseHeaders();
    String* contentType = nullptr;
    // The key constant is in upper case to match what the parser stores.
    if (headers->TryGetValue(String::New(kContentTypeKey), contentType) && contentType != nullptr)
    {
        const int32_t at =
            contentType->IndexOf(String::New(kCharsetName), 0, System::StringComparison::OrdinalIgnoreCase);
        if (at >= 0)
        {
            // The search starts at the charset name, so an equals sign belonging to an earlier
            // parameter is not taken.
            const int32_t equals = contentType->IndexOf(u'=', at);
            if (equals >= 0)
            {
                // Cut at the next parameter before the quotes are trimmed, so a
                // quoted name followed by another parameter loses both quotes.
                String* name = contentType->Substring(equals + 1);
                const int32_t semicolon = name->IndexOf(u';');
                if (semicolon >= 0)
                    name = name->Substring(0, semicolon);
                // The first trim exposes the quotes to the second, and the last removes spaces
                // that stood inside them: a space, then " utf-8 " in quotes, ends as utf-8.
                name = name->Trim()->Trim(u"'\"")->Trim();
                try
                {
                    // An unknown name raises, which is caught below and logged, so a bad charset
                    // does not cost the caller the text.
                    return System::Text::Encoding::GetEncoding(name);
                }
                catch (const zelkor::Thrown<System::Exception>&)
                {
                    Debug::Log(String::Concat(String::New(kUnsupportedCharsetStart), name,
                                              String::New(kUnsupportedCharsetEnd)));
                }
            }
        }
    }
    // Reached when there is no content type, no charset, no equals sign after it, or a name the
    // runtime does not support.
    return System::Text::Encoding::get_UTF8();
}

} // namespace OrvexEngine
