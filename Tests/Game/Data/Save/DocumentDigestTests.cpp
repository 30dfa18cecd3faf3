// The digest envelope: plain MD5 in lowercase hex, the suffix on every
// digest, and the documents Verify refuses.
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Game/Support/GameWorld.h"

#include <cctype>
#include <string>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::DocumentDigest;
using System::String;

class DocumentDigestTest : public gameworld::GameTest
{
protected:
    static JsonObject* Parsed(const std::string& text) { return Json::DeserializeDictionary(String::New(text)); }
    static std::string Text(System::Object* value) { return Json::Serialize(value, false)->ToUtf8(); }
    // Takes UTF-16 text, as the runtime's strings hold it; the digest is made over its UTF-8 form.
    static std::string Hex(const char16_t* text) { return DocumentDigest::Md5Hex(String::FromUtf16(text))->ToUtf8(); }
    // An envelope of the payload text as Wrap writes it, the hash as given.
    static JsonObject* Envelope(const std::string& hash, const std::string& payload)
    {
        // The hash goes in as a JSON string and the payload as raw JSON, so the payload must
        // itself be valid JSON.
        return Parsed("{\"hash\":\"" + hash + "\",\"data\":" + payload + "}");
    }
};

TEST_F(DocumentDigestTest, TheDigestIsPlainMd5InLowercaseHex)
{
    // These are the well-known MD5 test strings, here without the suffix that Wrap adds.
    EXPECT_EQ(Hex(u""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hex(u"a"), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(Hex(u"abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Hex(u"message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(Hex(u"abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b");
    // Eighty digits are more than one 64-byte MD5 block, so this one also covers a message that
    // runs over into a second block.
    EXPECT_EQ(Hex(u"12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    // UTF-8 bytes, no byte-order mark.
    EXPECT_EQ(Hex(u"h\u00e9llo"), "be50e8478cf24ff3595bc7307fb91b50");
}

TEST_F(DocumentDigestTest, AWrappedDocumentVerifiesAfterItsTextIsReadBack)
{
    // Mixes an escaped letter, a fraction, a null and a nested object, because Verify works on a
    // parsed document: the payload must serialize to the same text after parsing, or the hash no
    // longer fits.
    JsonObject* payload = Parsed(R"({"saveVersion":7,"name":"r\u00e9gion","list":[1,2.5,true,null],"inner":{"a":-3}})");
    JsonObject* envelope = DocumentDigest::Wrap(payload);
    const std::string hash = zelkor::As<String>(envelope->Get(ZSTR("hash")))->ToUtf8();
    // The hash covers the payload's compact text followed by the suffix, not the envelope around
    // it.
    EXPECT_EQ(hash,
              DocumentDigest::Md5Hex(String::Concat(String::New(Text(payload)), DocumentDigest::Suffix()))->ToUtf8());
    // The envelope refers to the payload object itself and makes no copy.
    EXPECT_EQ(envelope->Get(ZSTR("data")), payload);
    EXPECT_TRUE(DocumentDigest::Verify(Parsed(Text(envelope))));
    // The envelope written around the payload's text is Wrap's, byte for byte.
    EXPECT_EQ(DocumentDigest::WrapText(String::New(Text(payload)))->ToUtf8(), Text(envelope));
    EXPECT_EQ(DocumentDigest::WrapText(nullptr)->ToUtf8(), Text(DocumentDigest::Wrap(nullptr)));
    // The suffix stands on an empty payload's digest too.
    JsonObject* empty = DocumentDigest::Wrap(JsonObject::New());
    // A digest without the suffix would equal the plain MD5 of "{}".
    EXPECT_NE(zelkor::As<String>(empty->Get(ZSTR("hash")))->ToUtf8(), Hex(u"{}"));
    EXPECT_TRUE(DocumentDigest::Verify(Parsed(Text(empty))));
}

TEST_F(DocumentDigestTest, ChangedOrIncompleteDocumentsAreRefused)
{
    const std::string payload = R"({"coins":5,"name":"a"})";
    const std::string hash =
        DocumentDigest::Md5Hex(String::Concat(String::New(payload), DocumentDigest::Suffix()))->ToUtf8();
    std::string upper = hash;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The untouched envelope has to pass first; only then does each refusal below come from the
    // one thing that was changed.
    ASSERT_TRUE(DocumentDigest::Verify(Envelope(hash, payload)));
    EXPECT_FALSE(DocumentDigest::Verify(Envelope(hash, R"({"coins":6,"name":"a"})")));
    // The same digest in capitals is refused: the comparison is exact text.
    EXPECT_FALSE(DocumentDigest::Verify(Envelope(upper, payload)));
    // The rest lack a part or have a wrong one: no hash, no data, a number as the hash, no
    // document at all. Each gives false and does not raise.
    EXPECT_FALSE(DocumentDigest::Verify(Parsed(R"({"data":{"coins":5,"name":"a"}})")));
    EXPECT_FALSE(DocumentDigest::Verify(Parsed("{\"hash\":\"" + hash + "\"}")));
    EXPECT_FALSE(DocumentDigest::Verify(Parsed(R"({"hash":5,"data":{"coins":5,"name":"a"}})")));
    EXPECT_FALSE(DocumentDigest::Verify(nullptr));
}

} // namespace
