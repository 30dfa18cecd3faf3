/*
 * Registers the font settings and the tracker with the script runtime and implements both.
 * Settings come either from a factory with preset values or from loading, after which their sizes
 * are clamped. The tracker keeps one static table from font to watching texts: Watch and Unwatch
 * maintain it, and a rebuilt font texture leads through the subscribed handler to a refresh of the
 * texts listed for that font. The table key is the text's font at the moment of the call, so both
 * calls depend on when the font is changed.
 */
#include "ScriptingAPI/UI/Controls/FontSettings.h"

#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/MaskQueries.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(OrvexEngine::FontSettings, "OrvexEngine", "FontSettings", "OrvexEngine")
{
    b.Serializable();
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    // The former name lets data saved under "font" load into this field. Renaming a field that has
    // no such attribute, m_AutoSize for instance, would cut it off from data saved under its
    // present name.
    ZELKOR_FIELD(m_Font, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("font");
    ZELKOR_FIELD(m_FontSize, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("fontSize");
    ZELKOR_FIELD(m_FontStyle, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("fontStyle");
    ZELKOR_FIELD(m_AutoSize, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_AutoSizeMin, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_AutoSizeMax, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_TextAnchor, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_RichText, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("richText");
    ZELKOR_FIELD(m_HorizontalWrap, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_VerticalClip, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_LineSpacingScale, Private).Attribute<OrvexEngine::SerializeField>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::FontRebuildTracker, "OrvexEngine", "FontRebuildTracker", "OrvexEngine")
{
    ZELKOR_STATIC_FIELD(s_Texts, Private);
    ZELKOR_METHOD(RefreshTextsOfFont);
}

namespace OrvexEngine
{

FontRebuildTracker::FontTable* FontRebuildTracker::s_Texts;

// Builds a new object on every call, so a caller may change the result without affecting others.
// No font is set here; the text that uses these settings needs one from elsewhere.
FontSettings* FontSettings::get_DefaultSettings()
{
    auto* settings = zelkor::New<FontSettings>();
    settings->m_FontSize = 14;
    settings->m_AutoSizeMin = 10;
    settings->m_AutoSizeMax = 40;
    settings->m_RichText = true;
    settings->m_LineSpacingScale = 1.0f;
    return settings;
}

void FontSettings::OnAfterDeserialize()
{
    // Loaded data can hold any number, so 500 becomes 300 and -5 becomes 0. The three values are
    // clamped separately and not compared with one another.
    m_FontSize = std::clamp(m_FontSize, 0, kMaxFontSize);
    m_AutoSizeMin = std::clamp(m_AutoSizeMin, 0, kMaxFontSize);
    m_AutoSizeMax = std::clamp(m_AutoSizeMax, 0, kMaxFontSize);
}

FontRebuildTracker::FontTable* FontRebuildTracker::Table()
{
    // Created on first use, which also covers the first use after ResetForTests has dropped the
    // table.
    if (s_Texts == nullptr)
        s_Texts = FontTable::New();
    return s_Texts;
}

void FontRebuildTracker::ResetForTests()
{
    // Forgets the table but leaves the subscriptions made with Font in place.
    s_Texts = nullptr;
}

FontRebuildTracker::TextList* FontRebuildTracker::TextsOf(Font* font)
{
    TextList* list = nullptr;
    // A dictionary rejects a null key, so a null font skips the lookup and yields null. The list
    // returned is the tracker's own, not a copy.
    if (font != nullptr)
        Table()->TryGetValue(font, list);
    return list;
}

void FontRebuildTracker::Watch(CanvasText* text)
{
    // The text is filed under the font it has now. To change a text's font, call Unwatch before
    // the change and Watch after it; otherwise Unwatch searches under the new font and the old
    // entry stays.
    Font* font = text->get_font();
    if (zelkor::EngineRef<Font>(font) == nullptr)
        return;
    TextList* list = nullptr;
    if (!Table()->TryGetValue(font, list))
    {
        list = TextList::New();
        Table()->Add(font, list);
        // One subscription per font entering the table, never removed: a
        // rebuild runs the handler once for each made so far.
        Font::AddTextureRebuiltListener(Font::TextureRebuiltListener::Bind(&FontRebuildTracker::RefreshTextsOfFont));
    }
    // Watching a text twice still leaves one entry, so a single Unwatch is enough to remove it.
    if (!list->Contains(text))
        list->Add(text);
}

void FontRebuildTracker::Unwatch(CanvasText* text)
{
    Font* font = text->get_font();
    if (zelkor::EngineRef<Font>(font) == nullptr)
        return;
    TextList* list = nullptr;
    if (!Table()->TryGetValue(font, list))
        return;
    list->Remove(text);
    // Once its last text has gone the font leaves the table too, so TextsOf returns null for it
    // rather than an empty list.
    if (list->Count() == 0)
        Table()->Remove(font);
}

void FontRebuildTracker::RefreshTextsOfFont(Font* font)
{
    TextList* list = TextsOf(font);
    // The subscription outlives the table entry, so a rebuild can arrive for a font that no text
    // watches any more.
    if (list == nullptr)
        return;
    // A destroyed text unwatches itself during the walk: walk a copy.
    UI::ScopedPooledList<CanvasText*> snapshot;
    // The copy fixes who is called: a text removed during the walk is still reached, and one added
    // during it waits for the next rebuild.
    snapshot.list->AddRange(list);
    for (int32_t i = 0; i < snapshot.list->Count(); ++i)
        (*snapshot.list)[i]->OnFontTextureRebuilt();
}

} // namespace OrvexEngine
