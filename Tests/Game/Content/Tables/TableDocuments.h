#pragma once
// Table documents for the tests: a payload's JSON text wrapped in its
// digest envelope, or the envelope with its digest spoilt.
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Services/Core/Json.h"

#include <string>

namespace tabledocs
{

inline System::String* Signed(const std::string& payload)
{
    System::Object* data = Dravik::Json::Deserialize(System::String::New(payload));
    return Dravik::Json::Serialize(Quenmoor::DocumentDigest::Wrap(data), false);
}

inline System::String* Tampered(const std::string& payload)
{
    Dravik::JsonObject* envelope =
        Quenmoor::DocumentDigest::Wrap(Dravik::Json::Deserialize(System::String::New(payload)));
    envelope->Set(ZSTR("hash"), ZSTR("00000000000000000000000000000000"));
    return Dravik::Json::Serialize(envelope, false);
}

} // namespace tabledocs

#include <fstream>
#include <sstream>

namespace tabledocs
{

// A shipped text resource of the game's content, as its text.
inline System::String* Shipped(const char* name)
{
    std::ifstream in(std::string(ORVEX_GAME_CONTENT) + "/text/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return System::String::New(text.str());
}

} // namespace tabledocs
