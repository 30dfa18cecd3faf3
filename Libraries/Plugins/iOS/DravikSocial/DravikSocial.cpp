/*
 * Shares a status through the system's share sheet and sends mail through its composer, then posts
 * each outcome to the script side. A mail request is JSON text: a small reader turns it into
 * JsonValue nodes, its texts become a draft, and attachments are filtered by path before their
 * files are read. The shared DravikSocial object remembers the composer on screen, so that the
 * finish callback can dismiss it. Sharing keeps no state between the request and its reply.
 */
#include "Libraries/Plugins/iOS/DravikSocial/DravikSocial.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/DataRoot.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/JsonText.h"
#include "Platform/Social/Social.h"
#include "Platform/SystemUI/SystemUI.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr const char* kManager = "DravikSocialManager";
// Fixed argument of the share replies; the message name alone tells success from cancellation.
constexpr const char* kShareDone = "****";
constexpr const char* kMailDone = "***";
// Used both as the logged word and as the posted argument when the composer reports a result that
// is not known here.
constexpr const char* kMailUnknown = "***UNKNOWN***";

DravikSocial* s_Instance = nullptr;

void Log(const std::string& line)
{
    DravikUtilities_Log(line.c_str());
}

// The request is one JSON object; what the plug-in reads of it is texts and
// a list of texts. Other values are skipped; nesting is bounded.
struct JsonValue
{
    // Numbers, true, false and null stay kOther: they are checked and stepped over, but their
    // values are not kept.
    enum Kind
    {
        kOther,
        kString,
        kArray,
        kObject
    } kind = kOther;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;
};

// Recursive reader with one cursor that only moves forward. The first failure ends the whole read,
// so a helper that returns false need not put the cursor back.
class JsonReader
{
public:
    JsonReader(const char* begin, const char* end) : m_At(begin), m_End(end) {}

    // Succeeds only if nothing but blanks follows the value, so "{} x" is refused.
    bool ReadDocument(JsonValue& out)
    {
        if (!Value(out, 0))
            return false;
        Blanks();
        return m_At == m_End;
    }

private:
    // Bounds the recursion, so deeply nested input fails instead of using up the stack. The
    // outermost value has depth 0, and a value at depth 65 is refused.
    static constexpr int kMaxDepth = 64;

    void Blanks()
    {
        while (m_At != m_End && (*m_At == ' ' || *m_At == '\t' || *m_At == '\n' || *m_At == '\r'))
            ++m_At;
    }
    bool Literal(const char* word)
    {
        for (; *word; ++word, ++m_At)
            if (m_At == m_End || *m_At != *word)
                return false;
        return true;
    }
    // The cursor must stand on the opening quote. Fails if the text ends before the closing quote.
    bool String(std::string& out)
    {
        ++m_At; // the quote
        while (m_At != m_End)
        {
            const char c = *m_At++;
            if (c == '"')
                return true;
            // Raw control characters are not allowed inside a JSON string. The cast matters where
            // char is signed: UTF-8 bytes from 0x80 up would be negative there and be refused as
            // well.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\')
            {
                // The cursor is already past the backslash when the decoder takes over.
                if (jsontext::DecodeEscape(m_At, m_End, out) != jsontext::EscapeResult::kOk)
                    return false;
            }
            else
                out += c;
        }
        return false;
    }
    // Only steps over the characters, as the value is not kept. An empty run fails, which is how
    // an unexpected character such as "x" is refused.
    bool Number()
    {
        const char* start = m_At;
        while (m_At != m_End && (std::isdigit(static_cast<unsigned char>(*m_At)) || *m_At == '-' || *m_At == '+' ||
                                 *m_At == '.' || *m_At == 'e' || *m_At == 'E'))
            ++m_At;
        return m_At != start;
    }
    // Picks the form of the value from its first character. The end of the text and too great a
    // depth are tested before that character is read.
    bool Value(JsonValue& out, int depth)
    {
        Blanks();
        if (m_At == m_End || depth > kMaxDepth)
            return false;
        switch (*m_At)
        {
        case '"':
            out.kind = JsonValue::kString;
            return String(out.text);
        case '[':
        {
            out.kind = JsonValue::kArray;
            ++m_At;
            Blanks();
            if (m_At != m_End && *m_At == ']')
                return ++m_At, true;
            // A comma must be followed by another value: in "[1,]" the next round meets "]", which
            // starts no value, and the read fails.
            while (true)
            {
                // The element is added first and filled in place. Deeper levels add only to their
                // own lists, so the reference to it stays valid.
                out.items.emplace_back();
                if (!Value(out.items.back(), depth + 1))
                    return false;
                Blanks();
                if (m_At == m_End)
                    return false;
                const char c = *m_At++;
                if (c == ']')
                    return true;
                if (c != ',')
                    return false;
            }
        }
        case '{':
        {
            out.kind = JsonValue::kObject;
            ++m_At;
            Blanks();
            if (m_At != m_End && *m_At == '}')
                return ++m_At, true;
            while (true)
            {
                Blanks();
                std::string key;
                // Testing for the quote here meets String's precondition and also refuses a
                // trailing comma, as in {"a":1,}.
                if (m_At == m_End || *m_At != '"' || !String(key))
                    return false;
                Blanks();
                if (m_At == m_End || *m_At++ != ':')
                    return false;
                JsonValue value;
                if (!Value(value, depth + 1))
                    return false;
                out.members[key] = std::move(value); // the last of a repeated key
                Blanks();
                if (m_At == m_End)
                    return false;
                const char c = *m_At++;
                if (c == '}')
                    return true;
                if (c != ',')
                    return false;
            }
        }
        case 't':
            return Literal("true");
        case 'f':
            return Literal("false");
        case 'n':
            return Literal("null");
        default:
            return Number();
        }
    }

    const char* m_At;
    const char* m_End;
};

// An absent key and a value that is not a text look the same to the caller: a "Subject" of 5 reads
// as no subject.
std::optional<std::string> MemberText(const JsonValue& object, const char* key)
{
    const auto found = object.members.find(key);
    if (found == object.members.end() || found->second.kind != JsonValue::kString)
        return std::nullopt;
    return found->second.text;
}

// The saves and screenshots the game attaches live under the data root; a
// path from elsewhere, one that climbs with "..", or one with a NUL in it
// is no file of the game's.
bool IsAttachablePath(const std::string& path)
{
    // File functions take the path as a C string and would stop at the NUL, so the file opened
    // would not be the one checked.
    if (path.find('\0') != std::string::npos)
        return false;
    // Trailing slashes go, so that the separator test below finds the slash right behind the root,
    // whether the root is given as "/data" or "/data/".
    std::string root = PlatformGetDataRoot();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    // A matching prefix is not enough: with root "/data", "/data2/x" matches five characters but
    // has "2" where the slash must be. The size test comes first and keeps that index within the
    // path.
    if (root.empty() || path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
        path[root.size()] != '/')
        return false;
    std::istringstream parts(path);
    // Compares whole path parts, so a name such as "a..b" is still accepted.
    for (std::string part; std::getline(parts, part, '/');)
        if (part == "..")
            return false;
    return true;
}

// The bytes of an image file the platform would draw: PNG or JPEG.
bool LoadsAsImage(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    char head[8] = {};
    // A file shorter than eight bytes counts as no image.
    if (!file.read(head, sizeof(head)))
        return false;
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const bool png = std::equal(head, head + 8, reinterpret_cast<const char*>(kPng));
    // Without the casts, a signed char holding 0xFF would be -1 and never equal the constant.
    const bool jpeg = static_cast<unsigned char>(head[0]) == 0xFF && static_cast<unsigned char>(head[1]) == 0xD8;
    return png || jpeg;
}

// An empty file is read successfully as an empty text; only a failure drops the attachment.
bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

// Created at first use and kept until ResetForTests, so the mail callback finds the same object
// that stored the composer.
DravikSocial& DravikSocial::SharedInstance()
{
    if (!s_Instance)
    {
        Log("GetDravikSocialInstance: Constructing instance!");
        s_Instance = new DravikSocial();
    }
    return *s_Instance;
}

bool DravikSocial::HasSharedInstance()
{
    // Looks without constructing, which SharedInstance would do.
    return s_Instance != nullptr;
}

void DravikSocial::ResetForTests()
{
    delete s_Instance;
    s_Instance = nullptr;
}

// Posts one reply, then leaves no composer held. An error text replaces the argument but not the
// message name: a sent mail posts "OnEmailSent" with "***", or with the error text if there is
// one.
void DravikSocial::MailComposeControllerDidFinish(int32_t composerId, int32_t result,
                                                  const std::optional<std::string>& error)
{
    // The starting values cover unknown results, which are reported as "OnEmailFailed"; the failed
    // case changes only the word.
    const char* word = kMailUnknown;
    const char* method = "OnEmailFailed";
    switch (result)
    {
    case social::kMailCancelled:
        word = "Cancelled", method = "OnEmailCancelled";
        break;
    case social::kMailSaved:
        word = "Saved", method = "OnEmailSaved";
        break;
    case social::kMailSent:
        word = "Sent", method = "OnEmailSent";
        break;
    case social::kMailFailed:
        word = "Failed";
        break;
    default:
        break;
    }
    // Compares pointers, not texts: word still holds this very pointer unless a case above
    // replaced it.
    std::string argument = word == kMailUnknown ? kMailUnknown : kMailDone;
    Log(std::string("DravikSocial_SendMail: Result: ") + word);
    if (error)
    {
        Log("DravikSocial_SendMail: Error: " + *error);
        argument = *error;
    }
    DravikPlugins::PostReply(kManager, method, argument);
    // A composer other than the remembered one is dismissed by its own id here; the remembered one
    // is closed below in either case.
    if (composerId != m_MailComposer)
    {
        Log("DravikSocial_SendMail: Mismatched controllers...");
        social::DismissMailComposer(composerId);
    }
    // Zero means that no composer is held.
    if (m_MailComposer)
    {
        social::DismissMailComposer(m_MailComposer);
        m_MailComposer = 0;
    }
}

// A share without an image. The call it makes logs too, so one status leaves two lines.
extern "C" void DravikSocial_ShareStatus(const char* text)
{
    Log(std::string("DravikSocial_ShareStatus: ") + (text ? text : ""));
    DravikSocial_ShareStatusWithImage(text, nullptr);
}

extern "C" void DravikSocial_ShareStatusWithImage(const char* text, const char* path)
{
    const std::string status = text ? text : "";
    Log("DravikSocial_ShareStatusWithImage: " + status + " - " + (path ? path : "(null)"));
    social::ShareSheet sheet;
    sheet.text = status;
    if (path)
    {
        Log("adding image...");
        // A file that cannot be read or is neither PNG nor JPEG does not stop the share; the sheet
        // is still presented with the text.
        sheet.hasImage = LoadsAsImage(path);
        if (!sheet.hasImage)
            Log("Image is nil... skipping.");
    }
    sheet.excludedActivityTypes = {"UIActivityTypePrint", "UIActivityTypeAssignToContact",
                                   "UIActivityTypeSaveToCameraRoll"};
    // atof reads only the leading number, so "7.1.2" counts as 7.1. The three further types are
    // excluded from version 7 on.
    if (std::atof(OSDeviceSystemVersion().c_str()) >= 7.0)
        sheet.excludedActivityTypes.insert(
            sheet.excludedActivityTypes.end(),
            {"UIActivityTypeAddToReadingList", "UIActivityTypePostToVimeo", "UIActivityTypeAirDrop"});
    // A tablet shows the sheet as a popover at the centre of the root view.
    sheet.popover = DravikUtilities_IsPad();
    // The callback captures nothing, so it does not depend on this call's locals when the user
    // answers later.
    social::PresentShareSheet(std::move(sheet),
                              [](const std::string& activityType, bool completed)
                              {
                                  Log("Activity Type selected: " + (activityType.empty() ? "(null)" : activityType));
                                  if (completed)
                                  {
                                      Log("Selected activity was performed.");
                                      DravikPlugins::PostReply(kManager, "OnShareSucceeded", kShareDone);
                                      return;
                                  }
                                  // An empty type means that nothing was chosen; otherwise an
                                  // activity was chosen but not completed. Both post the same
                                  // cancel message and differ only in the log.
                                  Log(activityType.empty() ? "User dismissed the view controller without making a "
                                                             "selection."
                                                           : "Activity was not performed.");
                                  DravikPlugins::PostReply(kManager, "OnShareCancelled", kShareDone);
                              });
}

// Malformed JSON or a device without mail ends the call with an "OnEmailFailed" reply. A rejected
// attachment is only left out, and the mail still opens.
extern "C" void DravikSocial_SendEmail(const char* request)
{
    const std::string text = request ? request : "";
    Log("DravikSocial_SendEmail:\n" + text);
    JsonValue json;
    // A null request has become an empty text, which fails to parse. The kind is tested too, since
    // "[]" is valid JSON but has no members.
    if (!JsonReader(text.data(), text.data() + text.size()).ReadDocument(json) || json.kind != JsonValue::kObject)
    {
        Log("\tFailed to get dictionary from jsonString!");
        DravikPlugins::PostReply(kManager, "OnEmailFailed", "Invalid json string");
        return;
    }
    // Stays optional, unlike subject and body, so that a missing recipient adds no entry to the
    // draft instead of an empty one.
    const std::optional<std::string> sendTo = MemberText(json, "SendTo");
    const std::string subject = MemberText(json, "Subject").value_or("");
    const std::string body = MemberText(json, "Body").value_or("");
    std::vector<std::string> paths;
    const auto attachments = json.members.find("Attachments");
    // An "Attachments" value that is no list counts as none, and items that are not texts are
    // dropped.
    if (attachments != json.members.end() && attachments->second.kind == JsonValue::kArray)
        for (const JsonValue& item : attachments->second.items)
            if (item.kind == JsonValue::kString)
                paths.push_back(item.text);
    Log("\tSendTo............... " + sendTo.value_or("(null)"));
    Log("\tSubject.............. " + subject);
    Log("\tBody................. " + body);
    if (!paths.empty())
    {
        Log("\tAttachments.......... " + std::to_string(paths.size()));
        for (const std::string& path : paths)
            Log("\t\t" + std::string(path.c_str())); // a NUL ends the logged text
    }
    // Asked before the draft is built, so no attachment is read when mail cannot be sent.
    if (!social::CanSendMail())
    {
        systemui::ShowAlert("Error", "Email is not setup on this device.\nPlease configure to send support email.",
                            {"OK"}, nullptr);
        DravikPlugins::PostReply(kManager, "OnEmailFailed", "Email not configured");
        return;
    }
    social::MailDraft draft;
    if (sendTo)
        draft.recipients.push_back(*sendTo);
    draft.subject = subject;
    draft.body = body;
    for (const std::string& path : paths)
    {
        social::MailAttachment attachment;
        // The path is checked before the file is opened, so a path outside the data root is never
        // read.
        if (!IsAttachablePath(path))
        {
            Log("DravikSocial_SendEmail: skipped an attachment outside the game's data: " + std::string(path.c_str()));
            continue;
        }
        if (!ReadFile(path, attachment.data))
        {
            Log("DravikSocial_SendEmail: skipped an attachment that cannot be read: " + path);
            continue;
        }
        attachment.fileName = path;
        attachment.mimeType = "text/plain";
        draft.attachments.push_back(std::move(attachment));
    }
    DravikSocial& shared = DravikSocial::SharedInstance();
    // Keeps the returned id, against which the finish callback compares its own. That callback
    // captures nothing and fetches the shared object when it runs.
    shared.SetMailComposer(social::PresentMailComposer(
        std::move(draft), [](int32_t composerId, int32_t result, const std::optional<std::string>& error)
        { DravikSocial::SharedInstance().MailComposeControllerDidFinish(composerId, result, error); }));
}
