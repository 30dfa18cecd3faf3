#pragma once
// The social plug-in: a status text (with an image file or not) through the
// share sheet and the support mail through the mail composer
// (Platform/Social/). Outcomes go to "DravikSocialManager". Main thread.
#include <cstdint>
#include <optional>
#include <string>

extern "C"
{
    void DravikSocial_ShareStatus(const char* text);
    // path may be null: the text alone.
    void DravikSocial_ShareStatusWithImage(const char* text, const char* path);
    // A JSON object: "SendTo", "Subject", "Body", "Attachments" (file paths
    // under the data root).
    void DravikSocial_SendEmail(const char* request);
}

// The mail composer's delegate, made the first time a mail is composed.
class DravikSocial
{
public:
    static DravikSocial& SharedInstance();
    static bool HasSharedInstance();

    // The composer's result report.
    void MailComposeControllerDidFinish(int32_t composerId, int32_t result, const std::optional<std::string>& error);

    int32_t GetMailComposer() const { return m_MailComposer; }
    void SetMailComposer(int32_t composerId) { m_MailComposer = composerId; }

    static void ResetForTests();

private:
    DravikSocial() = default;
    int32_t m_MailComposer = 0;
};
