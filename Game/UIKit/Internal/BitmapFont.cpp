/*
 * Holds the glyph measures and kerning of a bitmap font, and symbols that pair a character
 * sequence with an atlas sprite. The glyph list is what gets saved; GetGlyph builds a dictionary
 * and a direct table from it on first use and adds to all three when it creates a glyph. A symbol
 * likewise takes its sprite and measures from the atlas when Validate first succeeds, and keeps
 * them.
 */
#include "Game/UIKit/Internal/BitmapFont.h"

#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UIAtlas.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"

ZELKOR_REGISTER_CLASS(Quenmoor::BitmapGlyph, "", "BMGlyph", "Game")
{
    using Quenmoor::BitmapGlyph;
    b.Sealed();
    // Stored inside the font asset's fields, so serialisable records.
    b.Serializable();
    ZELKOR_FIELD(index, Public);
    ZELKOR_FIELD(x, Public);
    ZELKOR_FIELD(y, Public);
    ZELKOR_FIELD(width, Public);
    ZELKOR_FIELD(height, Public);
    ZELKOR_FIELD(offsetX, Public);
    ZELKOR_FIELD(offsetY, Public);
    ZELKOR_FIELD(advance, Public);
    ZELKOR_FIELD(channel, Public);
    ZELKOR_FIELD(kerning, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::BitmapFontData, "", "BMFont", "Game")
{
    using Quenmoor::BitmapFontData;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(charSize, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(baseOffset, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(textureWidth, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(textureHeight, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(spriteName, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(glyphs, Private).Attribute<OrvexEngine::SerializeField>();
    // Both lookups are built from glyphs by GetGlyph, so they need no saving.
    ZELKOR_FIELD(glyphByIndex, Private).NotSerialized();
    ZELKOR_FIELD(glyphByLowCode, Private).NotSerialized();
    ZELKOR_METHOD(Ctor);
}

ZELKOR_REGISTER_CLASS(Quenmoor::BitmapSymbol, "", "BMSymbol", "Game")
{
    using Quenmoor::BitmapSymbol;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(sequence, Public);
    ZELKOR_FIELD(spriteName, Public);
    // From here on the values are worked out by Validate and get_length, so they are not saved.
    ZELKOR_FIELD(sprite, Private).NotSerialized();
    ZELKOR_FIELD(isValid, Private).NotSerialized();
    ZELKOR_FIELD(length, Private).NotSerialized();
    ZELKOR_FIELD(offsetX, Private).NotSerialized();
    ZELKOR_FIELD(offsetY, Private).NotSerialized();
    ZELKOR_FIELD(width, Private).NotSerialized();
    ZELKOR_FIELD(height, Private).NotSerialized();
    ZELKOR_FIELD(advance, Private).NotSerialized();
    ZELKOR_FIELD(uvRect, Private).NotSerialized();
}

namespace Quenmoor
{

using System::Collections::Generic::Dictionary;
using System::Collections::Generic::List;

// kerning is a flat list of pairs, previous code then adjustment. With 65, -2, 84, -1 in it, a
// previousChar of 84 gives -1, and a code without a pair gives 0. A previousChar of 0 is never
// looked up.
int32_t BitmapGlyph::GetKerning(int32_t previousChar) const
{
    if (previousChar == 0 || !kerning)
        return 0;
    // An unpaired last entry (a list of odd length from asset data) is no
    // pair: reading its adjustment would run past the end.
    const int32_t pairs = kerning->Count() / 2;
    for (int32_t i = 0; i < pairs; ++i)
        if ((*kerning)[i * 2] == previousChar)
            return (*kerning)[i * 2 + 1];
    return 0;
}

// Replaces the amount of an existing pair and appends a new one otherwise. With 65, -2, 84 stored,
// adding 86 and -3 drops the loose 84 and leaves 65, -2, 86, -3.
void BitmapGlyph::SetKerning(int32_t previousChar, int32_t amount)
{
    if (!kerning)
        kerning = List<int32_t>::New();
    const int32_t pairs = kerning->Count() / 2;
    for (int32_t i = 0; i < pairs; ++i)
    {
        if ((*kerning)[i * 2] == previousChar)
        {
            (*kerning)[i * 2 + 1] = amount;
            return;
        }
    }
    // A dangling unpaired entry would pair the new code with the old value.
    if (kerning->Count() % 2 != 0)
        kerning->RemoveAt(kerning->Count() - 1);
    kerning->Add(previousChar);
    kerning->Add(amount);
}

// The maximum bounds are exclusive. With x 2, width 10 and bounds 5 to 10, the left cut gives x 5,
// width 7 and an offsetX 3 higher; right is 12, so 2 more come off and the width ends at 5. The
// offsets grow with a left or top cut so that the remaining pixels keep their place, and advance
// is left alone, so text spacing does not change.
void BitmapGlyph::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    const int32_t right = x + width;
    const int32_t bottom = y + height;
    if (x < xMin)
    {
        const int32_t d = xMin - x;
        x += d;
        width -= d;
        offsetX += d;
    }
    if (y < yMin)
    {
        const int32_t d = yMin - y;
        y += d;
        height -= d;
        offsetY += d;
    }
    if (right > xMax)
        width -= right - xMax;
    if (bottom > yMax)
        height -= bottom - yMax;
}

void BitmapFontData::Ctor()
{
    charSize = 16;
    glyphs = List<BitmapGlyph*>::New();
    glyphByIndex = zelkor::New<Dictionary<int32_t, BitmapGlyph*>>();
}

BitmapGlyph* BitmapFontData::GetGlyph(int32_t code, bool createIfMissing)
{
    if (!glyphs)
        glyphs = List<BitmapGlyph*>::New();
    if (!glyphByIndex)
        glyphByIndex = zelkor::New<Dictionary<int32_t, BitmapGlyph*>>();
    // An empty dictionary is the sign to build the lookups, as on first use or after Clear. Once
    // filled they are not rebuilt, so a glyph put into the list by other code is not found.
    if (glyphByIndex->Count() == 0)
    {
        glyphByLowCode = System::Array<BitmapGlyph*>::New(kLowCodes);
        // The first glyph of a code wins when asset data repeats one.
        for (int32_t i = 0; i < glyphs->Count(); ++i)
        {
            BitmapGlyph* glyph = (*glyphs)[i];
            if (glyph && !glyphByIndex->ContainsKey(glyph->index))
            {
                glyphByIndex->Add(glyph->index, glyph);
                if (glyph->index >= 0 && glyph->index < kLowCodes)
                    (*glyphByLowCode)[glyph->index] = glyph;
            }
        }
    }
    const bool low = code >= 0 && code < kLowCodes && glyphByLowCode;
    // A glyph with a low code is entered in the table as well as the dictionary, so an empty slot
    // is a definite miss and the dictionary is not asked.
    BitmapGlyph* found = low ? (*glyphByLowCode)[code] : nullptr;
    if (found || (!low && glyphByIndex->TryGetValue(code, found)))
        return found;
    if (!createIfMissing)
        return nullptr;
    found = zelkor::New<BitmapGlyph>();
    found->index = code;
    glyphs->Add(found);
    glyphByIndex->Add(code, found);
    if (low)
        (*glyphByLowCode)[code] = found;
    return found;
}

void BitmapFontData::Clear()
{
    if (glyphByIndex)
        glyphByIndex->Clear();
    glyphByLowCode = nullptr;
    if (glyphs)
        glyphs->Clear();
}

void BitmapFontData::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    if (!get_isValid())
        return;
    for (int32_t i = 0; i < glyphs->Count(); ++i)
        if (BitmapGlyph* glyph = (*glyphs)[i])
            glyph->Trim(xMin, yMin, xMax, yMax);
}

// A length of 0 also means not yet measured, so an empty sequence is measured on each call. After
// any other result, changing the sequence no longer changes the length.
int32_t BitmapSymbol::get_length()
{
    if (length == 0)
        length = sequence ? sequence->Length() : 0;
    return length;
}

// Once it has succeeded, the stored sprite and measures serve for any live atlas passed in; until
// then each call tries again.
bool BitmapSymbol::Validate(UIAtlas* atlas)
{
    if (!OrvexEngine::Object::op_Implicit(atlas))
        return false;
    if (!isValid)
    {
        if (!spriteName || spriteName->Length() == 0)
            return false;
        sprite = atlas->GetSprite(spriteName);
        if (sprite)
        {
            OrvexEngine::Texture* texture = atlas->get_texture();
            // The UV rectangle needs a texture with a real size. Clearing sprite makes this call
            // return false, and isValid stays false so that a later call can retry.
            if (!OrvexEngine::Object::op_Implicit(texture) || texture->get_width() <= 0 || texture->get_height() <= 0)
                sprite = nullptr;
            else
            {
                uvRect = UiKitMath::PixelRectToUv(
                    OrvexEngine::Rect(float(sprite->x), float(sprite->y), float(sprite->width), float(sprite->height)),
                    texture->get_width(), texture->get_height());
                offsetX = sprite->paddingLeft;
                offsetY = sprite->paddingTop;
                width = sprite->width;
                height = sprite->height;
                // A sprite 20 wide with side paddings of 2 and 3 advances by 25.
                advance = width + sprite->paddingLeft + sprite->paddingRight;
                isValid = true;
            }
        }
    }
    return sprite != nullptr;
}

} // namespace Quenmoor
