/*
 * Passes calls from the engine's advertisement service to the ad client and hands the client's
 * notifications back through four registered callbacks. The callbacks sit in atomics because the
 * client may notify on a different thread from the one that registers them. Metadata arrives as
 * JSON text, which a small recursive reader turns into the client's value tree before anything is
 * passed on. Null strings from the caller become empty ones on the way in.
 */
#include "Libraries/Plugins/iOS/OrvexAds/OrvexAds.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/JsonText.h"
#include "Platform/OS/ViewControllers.h"

#include <atomic>

namespace
{

namespace engineads = adclients::engineads;
using engineads::Value;

// Read on the client's threads, set on the main thread.
std::atomic<OrvexAdsReadyCallback> s_Ready{nullptr};
std::atomic<OrvexAdsErrorCallback> s_Error{nullptr};
std::atomic<OrvexAdsStartedCallback> s_Started{nullptr};
std::atomic<OrvexAdsFinishedCallback> s_Finished{nullptr};

// Each notification loads its callback once into a local, so a callback cleared on another thread
// between the test and the call cannot turn into a call through null. The text pointers belong to
// the client's strings, so a callback that keeps the text must copy it.
class Forwarder final : public engineads::Listener
{
public:
    void Ready(const std::string& placement) override
    {
        if (OrvexAdsReadyCallback callback = s_Ready.load())
            callback(placement.c_str());
    }
    void Error(int64_t code, const std::string& message) override
    {
        if (OrvexAdsErrorCallback callback = s_Error.load())
            callback(code, message.c_str());
    }
    void Started(const std::string& placement) override
    {
        if (OrvexAdsStartedCallback callback = s_Started.load())
            callback(placement.c_str());
    }
    void Finished(const std::string& placement, int64_t state) override
    {
        if (OrvexAdsFinishedCallback callback = s_Finished.load())
            callback(placement.c_str(), state);
    }
};

// Static storage keeps the pointer given to the client at Initialize valid for as long as the
// program runs.
Forwarder s_Forwarder;

std::string Text(const char* text)
{
    return text ? std::string(text) : std::string();
}

void Log(const std::string& line)
{
    DravikUtilities_Log(("OrvexAds: " + line).c_str());
}

// ---- the metadata text ---------------------------------------------------------

class Reader
{
public:
    // Keeps pointers into the text and makes no copy, so the text must outlive the reader.
    explicit Reader(const std::string& text) : m_At(text.data()), m_End(text.data() + text.size()) {}

    // Accepts exactly one object with optional white space around it. The entries are assigned
    // only after the whole text has passed, so a refusal leaves the caller's entries untouched.
    // For example {"a":1} x parses its object and is still refused for the trailing x.
    bool Document(engineads::Entries& entries, std::string& error)
    {
        Value root;
        Space();
        if (m_At == m_End || *m_At != '{')
            return Fail(error, "not a JSON object");
        if (!ReadValue(root, 0))
            return Fail(error, m_Error);
        Space();
        if (m_At != m_End)
            return Fail(error, "text after the object");
        entries = std::move(root.members);
        return true;
    }

private:
    static bool Fail(std::string& error, const std::string& reason)
    {
        error = reason;
        return false;
    }
    // Records the reason and returns false, so a failing step can return it directly and outer
    // levels pass the false on. Where an outer level calls it again, the later reason wins.
    bool Bad(const char* reason)
    {
        m_Error = reason;
        return false;
    }
    void Space()
    {
        while (m_At != m_End && (*m_At == ' ' || *m_At == '\t' || *m_At == '\n' || *m_At == '\r'))
            ++m_At;
    }
    // Does not look at what follows the word: in [truex] the literal is accepted and the list then
    // refuses the x as a missing comma.
    bool Literal(const char* word)
    {
        for (const char* w = word; *w; ++w, ++m_At)
            if (m_At == m_End || *m_At != *w)
                return Bad("bad literal");
        return true;
    }

    // The first character decides the kind, and whatever starts no other kind is tried as a
    // number. The depth counts the containers around this value; an object or list adds one for
    // itself. Pass a fresh value, because the string reader appends to its text.
    bool ReadValue(Value& value, int depth)
    {
        Space();
        if (m_At == m_End)
            return Bad("truncated");
        switch (*m_At)
        {
        case '{':
            return ReadObject(value, depth + 1);
        case '[':
            return ReadList(value, depth + 1);
        case '"':
            value.kind = Value::Kind::String;
            return ReadString(value.text);
        case 't':
            value.kind = Value::Kind::Bool;
            value.flag = true;
            return Literal("true");
        case 'f':
            value.kind = Value::Kind::Bool;
            return Literal("false");
        case 'n':
            value.kind = Value::Kind::Null;
            return Literal("null");
        default:
            value.kind = Value::Kind::Number;
            return ReadNumber(value.text);
        }
    }

    bool ReadObject(Value& value, int depth)
    {
        // The root object is depth 1, so 64 nested containers are read and the 65th is refused.
        // This bounds the recursion, and with it the stack that a script's text can use up.
        if (depth > OrvexAdsPlugin::kMaximumMetadataDepth)
            return Bad("nested too deep");
        value.kind = Value::Kind::Object;
        ++m_At;
        Space();
        if (m_At != m_End && *m_At == '}')
        {
            ++m_At;
            return true;
        }
        for (;;)
        {
            Space();
            std::string key;
            // A broken string in key position gets this message too, replacing the reason
            // ReadString recorded.
            if (m_At == m_End || *m_At != '"' || !ReadString(key))
                return Bad("a member without a string key");
            Space();
            if (m_At == m_End || *m_At != ':')
                return Bad("a member without a colon");
            ++m_At;
            Value member;
            if (!ReadValue(member, depth))
                return false;
            // Members are appended in text order, and a repeated key is neither merged nor refused
            // here.
            value.members.emplace_back(std::move(key), std::move(member));
            Space();
            if (m_At == m_End)
                return Bad("truncated");
            const char next = *m_At++;
            if (next == '}')
                return true;
            // After a comma the loop demands another member, so {"a":1,} fails on the missing key.
            if (next != ',')
                return Bad("members not separated by commas");
        }
    }

    bool ReadList(Value& value, int depth)
    {
        if (depth > OrvexAdsPlugin::kMaximumMetadataDepth)
            return Bad("nested too deep");
        value.kind = Value::Kind::List;
        ++m_At;
        Space();
        if (m_At != m_End && *m_At == ']')
        {
            ++m_At;
            return true;
        }
        for (;;)
        {
            Value item;
            // A trailing comma is refused here: in [1,] the closing bracket is tried as a number
            // and reported as "not a value".
            if (!ReadValue(item, depth))
                return false;
            value.items.push_back(std::move(item));
            Space();
            if (m_At == m_End)
                return Bad("truncated");
            const char next = *m_At++;
            if (next == ']')
                return true;
            if (next != ',')
                return Bad("items not separated by commas");
        }
    }

    // Expects the cursor on the opening quotation mark, leaves it after the closing one, and
    // appends the decoded text to the output.
    bool ReadString(std::string& out)
    {
        ++m_At; // the opening quotation mark
        while (m_At != m_End)
        {
            const char c = *m_At++;
            if (c == '"')
                return true;
            // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would
            // otherwise be negative and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return Bad("a control character in a string");
            if (c != '\\')
            {
                out += c;
                continue;
            }
            // The cursor already stands after the backslash, and the loop goes on from wherever
            // the decoder leaves it.
            if (jsontext::DecodeEscape(m_At, m_End, out) != jsontext::EscapeResult::kOk)
                return Bad("a bad escape");
        }
        return Bad("an unterminated string");
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    bool Digits()
    {
        const char* start = m_At;
        while (m_At != m_End && Digit(*m_At))
            ++m_At;
        return m_At != start;
    }

    // JSON's number grammar; the text is kept as it stands.
    bool ReadNumber(std::string& out)
    {
        const char* start = m_At;
        if (m_At != m_End && *m_At == '-')
            ++m_At;
        // A leading zero stands alone, as JSON requires. In [01] the number ends after the 0, and
        // the list then refuses the 1 as a missing comma.
        if (m_At != m_End && *m_At == '0')
            ++m_At;
        else if (!Digits())
            return Bad("not a value");
        if (m_At != m_End && *m_At == '.')
        {
            ++m_At;
            if (!Digits())
                return Bad("a fraction without digits");
        }
        if (m_At != m_End && (*m_At == 'e' || *m_At == 'E'))
        {
            ++m_At;
            if (m_At != m_End && (*m_At == '+' || *m_At == '-'))
                ++m_At;
            if (!Digits())
                return Bad("an exponent without digits");
        }
        // Keeping the text avoids rounding and range limits at this stage: 1e999 passes through
        // unchanged.
        out.assign(start, m_At);
        return true;
    }

    const char* m_At;
    const char* m_End;
    std::string m_Error;
};

} // namespace

namespace OrvexAdsPlugin
{

bool ReadMetadataJson(const std::string& text, engineads::Entries& entries, std::string& error)
{
    return Reader(text).Document(entries, error);
}

void ResetForTests()
{
    s_Ready = nullptr;
    s_Error = nullptr;
    s_Started = nullptr;
    s_Finished = nullptr;
}

} // namespace OrvexAdsPlugin

extern "C"
{

    void OrvexAds_Initialize(const char* gameId, bool testMode)
    {
        engineads::Initialize(Text(gameId), testMode, &s_Forwarder);
    }

    void OrvexAds_Show(const char* placementId)
    {
        engineads::Show(Text(placementId),
                        GetWindowRootViewController() ? "root view controller" : "no view controller");
    }

    void OrvexAds_SetDebugMode(bool debugMode)
    {
        engineads::SetDebugMode(debugMode);
    }

    bool OrvexAds_IsSupported()
    {
        return engineads::IsSupported();
    }

    bool OrvexAds_IsReady(const char* placementId)
    {
        return engineads::IsReady(Text(placementId));
    }

    char* OrvexAds_GetVersion()
    {
        return DravikPlugins::CopyResult(engineads::Version());
    }

    void OrvexAds_SetMetadata(const char* category, const char* json)
    {
        engineads::Entries entries;
        std::string error;
        // The text is read completely before the client is called, so refused metadata changes
        // nothing there. A null text is refused as "not a JSON object", while {} is accepted with
        // no entries.
        if (!OrvexAdsPlugin::ReadMetadataJson(Text(json), entries, error))
        {
            Log("metadata for " + Text(category) + " refused: " + error);
            return;
        }
        engineads::SetMetadata(Text(category), entries);
    }

    // Null unregisters, here and in the three setters below. A notification that has already
    // loaded the old callback may still call it after the setter returns.
    void OrvexAds_SetReadyCallback(OrvexAdsReadyCallback callback)
    {
        s_Ready = callback;
    }

    void OrvexAds_SetErrorCallback(OrvexAdsErrorCallback callback)
    {
        s_Error = callback;
    }

    void OrvexAds_SetStartedCallback(OrvexAdsStartedCallback callback)
    {
        s_Started = callback;
    }

    void OrvexAds_SetFinishedCallback(OrvexAdsFinishedCallback callback)
    {
        s_Finished = callback;
    }
}
