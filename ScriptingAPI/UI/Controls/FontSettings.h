/*
 * Declares the font and layout options of a text as a serializable object, and a static tracker
 * that maps fonts to the texts using them. The options are plain stored values whose setters
 * neither check nor notify, so a text that shares them must refresh itself after a change. The
 * tracker has no instance state; its methods work on one shared table.
 */
#pragma once
// OrvexEngine.UI.FontSettings: a text graphic's font and layout options.
// FontRebuildTracker: the text graphics of each font, refreshed when the
// engine rebuilds that font's texture.
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Text/Font.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <cstdint>

namespace OrvexEngine
{
class CanvasText;

class FontSettings final : public System::Object, public ISerializationCallbackReceiver
{
    ZELKOR_CLASS(FontSettings, System::Object)

    static FontSettings* get_DefaultSettings();

    Font* get_font() const { return m_Font.Get(); }
    // Storing the font does not move a text within FontRebuildTracker. The owner of the settings
    // has to unwatch under the old font and watch under the new one around this call.
    void set_font(Font* value) { m_Font = zelkor::EngineRef<Font>(value); }
    int32_t get_fontSize() const { return m_FontSize; }
    // Takes the value unclamped, as do the setters of the two auto-size limits. The range is
    // applied when the object is loaded, so 400 set here stays 400 until then.
    void set_fontSize(int32_t value) { m_FontSize = value; }
    FontStyle get_fontStyle() const { return m_FontStyle; }
    void set_fontStyle(FontStyle value) { m_FontStyle = value; }
    bool get_autoSize() const { return m_AutoSize; }
    void set_autoSize(bool value) { m_AutoSize = value; }
    int32_t get_autoSizeMin() const { return m_AutoSizeMin; }
    void set_autoSizeMin(int32_t value) { m_AutoSizeMin = value; }
    int32_t get_autoSizeMax() const { return m_AutoSizeMax; }
    void set_autoSizeMax(int32_t value) { m_AutoSizeMax = value; }
    TextAnchor get_textAnchor() const { return m_TextAnchor; }
    void set_textAnchor(TextAnchor value) { m_TextAnchor = value; }
    bool get_richText() const { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    // Wrap and clip are held as bare integers, so the type does not stop a value without a meaning
    // from being stored.
    int32_t get_horizontalWrap() const { return m_HorizontalWrap; }
    void set_horizontalWrap(int32_t value) { m_HorizontalWrap = value; }
    int32_t get_verticalClip() const { return m_VerticalClip; }
    void set_verticalClip(int32_t value) { m_VerticalClip = value; }
    float get_lineSpacingScale() const { return m_LineSpacingScale; }
    void set_lineSpacingScale(float value) { m_LineSpacingScale = value; }

    // Nothing to prepare, since the fields are saved just as they are.
    void OnBeforeSerialize() override {}
    // Sizes and limits come back within [0, 300].
    void OnAfterDeserialize() override;

    // Upper bound for the size and for both auto-size limits on loading; the lower bound is 0.
    static constexpr int32_t kMaxFontSize = 300;

private:
    zelkor::EngineRef<Font> m_Font;
    int32_t m_FontSize;
    FontStyle m_FontStyle;
    bool m_AutoSize;
    int32_t m_AutoSizeMin;
    int32_t m_AutoSizeMax;
    TextAnchor m_TextAnchor;
    bool m_RichText;
    int32_t m_HorizontalWrap;
    int32_t m_VerticalClip;
    float m_LineSpacingScale;
};

// Works as a registry between Font, which reports rebuilt textures, and the texts that must then
// be refreshed. It keeps raw text pointers, so a text has to call Unwatch before it goes away.
class FontRebuildTracker final : public System::Object
{
    ZELKOR_CLASS(FontRebuildTracker, System::Object)

    using TextList = System::Collections::Generic::List<CanvasText*>;
    using FontTable = System::Collections::Generic::Dictionary<Font*, TextList*>;

    // A text without a font is passed over, so Watch has to be called again once it has one.
    static void Watch(CanvasText* text);
    static void Unwatch(CanvasText* text);
    // Has the signature of Font's rebuild listener and is bound as one by Watch.
    static void RefreshTextsOfFont(Font* font);

    // The texts watched for font; null when none.
    static TextList* TextsOf(Font* font);
    static void ResetForTests();

private:
    // Go through this rather than s_Texts, which is null until the first use.
    static FontTable* Table();
    static FontTable* s_Texts;
};

} // namespace OrvexEngine
