/*
 * Declares the sibling commands that ConfigScriptRunner creates once each and finds by keyword.
 * The runner hands a matching line to ConfigScriptCommand::Run, which calls the class's Execute
 * with the line's id and fields. A true result marks the configuration as changed and lets the id
 * raise the save's lastOfferSequence; a false one makes the runner ask for the command's error
 * code.
 */
#pragma once
// The configuration script's commands that change the live configuration:
// each answers to a fixed list of keywords, a keyword's position being its
// case; each case sets its own error code before it runs. Every case checks
// its field count before it reads a field, and reads numbers with TryParse:
// a short or malformed line fails with its code and changes nothing.
#include "Game/Data/Commands/ConfigScriptCommand.h"

namespace Quenmoor
{

class AdsConfigCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(AdsConfigCommand, ConfigScriptCommand)

    void Ctor();
    // The id is the line's field 0 as a number, or -1 when that field does not parse, so a case
    // must be ready for -1.
    bool Execute(int32_t id, Fields* fields) override;
    // The map is static, so instances of the class share one. FindCase fills such a map only while
    // it is null; keywords added to an instance afterwards do not reach it.
    static KeywordMap* keywordMap;
};

// Registered last by the runner, so a keyword that another command also lists stays with the other
// command.
class AnalyticsConfigCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(AnalyticsConfigCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

class PrefabSetCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(PrefabSetCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

class ChallengeConfigCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(ChallengeConfigCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

class GameDataCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(GameDataCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

class ContentPackCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(ContentPackCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

class ConfigRowCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(ConfigRowCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

class MessageCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(MessageCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    // Run passes the whole of field 1, with whatever follows '#' or ':' still attached. Answering
    // true commits the line to exactly five fields and to both condition checks before Execute.
    bool UsesConditions(System::String* word) override;
    static KeywordMap* keywordMap;
};

class RewardConfigCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(RewardConfigCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

class EventConfigCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(EventConfigCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

class InboxItemCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(InboxItemCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

// Registered after ConfigRowCommand, which therefore keeps a keyword listed by both.
class ConfigRowCommandB final : public ConfigScriptCommand
{
    ZELKOR_CLASS(ConfigRowCommandB, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

class ContentCatalogCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(ContentCatalogCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

class SupportCommand final : public ConfigScriptCommand
{
    ZELKOR_CLASS(SupportCommand, ConfigScriptCommand)

    void Ctor();
    bool Execute(int32_t id, Fields* fields) override;
    static KeywordMap* keywordMap;
};

} // namespace Quenmoor
