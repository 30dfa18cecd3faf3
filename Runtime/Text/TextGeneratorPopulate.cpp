/*
 * Turns a UTF-8 text into placed vertices, cursor records and lines in the caller's data. The text
 * becomes UTF-16 once, then a loop builds a fresh TextMeshGenerator per pass. With best fit on,
 * the passes are a binary search over font sizes, and one more pass at the chosen size gives the
 * output. That output is moved to the anchor and pivot, flipped in y and trimmed.
 */
#include "Runtime/ObjectModel/Containers/UTF16String.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
int ColumnAlignment(int anchor)
{
    return anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
}

int ScaledSize(int size, float scale)
{
    const float scaled = std::floor(float(size) * scale);
    if (!(scaled < float(kMaxFontSize)))
        return kMaxFontSize;
    return scaled > float(-kMaxFontSize) ? int(scaled) : -kMaxFontSize;
}

// Never more than the layout can use (16,383 characters are one too many
// and make it cut off with its message): a long text costs no more memory.
constexpr size_t kMaxPopulateVertices = size_t(kMaxTextMeshCharacters + 1) * 4 + 4;

void ResetVertices(std::vector<UIVertex>& vertices, size_t byteLength)
{
    // Five bytes give 24 vertices: four per possible character and four for the end of the text.
    // The cap is tested by dividing, so the multiplication cannot overflow.
    const size_t count = byteLength >= (kMaxPopulateVertices - 4) / 4 ? kMaxPopulateVertices : byteLength * 4 + 4;
    vertices.assign(count, DefaultUIVertex());
}
} // namespace

bool PopulateTextGenerator(TextGeneratorData& data, const char* utf8, size_t byteLength, TextRendering::Font* font,
                           const PopulateTextSettings& settings)
{
    data.valid = false;
    if (font == nullptr)
        return false;

    // Every UTF-8 byte gives at most one UTF-16 unit.
    const int unitCapacity = int(std::min<size_t>(byteLength, 0x7FFFFFFF));
    std::vector<uint16_t> text(size_t(std::max(unitCapacity, 0)));
    const int length = utf8 != nullptr && unitCapacity > 0
                           ? ConvertUTF8toUTF16(utf8, int(std::min<size_t>(byteLength, 0x7FFFFFFF)), text.data(),
                                                unitCapacity)
                           : 0;

    const int autoSizeMax = std::max(settings.autoSizeMax, settings.autoSizeMin);
    const int alignment = ColumnAlignment(settings.textAnchor);
    // The small addition absorbs rounding in the product and keeps a zero extent above 0, because
    // the generator takes a width of 0 as no limit.
    const float width = settings.extents.x * settings.sizeScale + 0.0001f;
    const float height = settings.extents.y * settings.sizeScale + 0.0001f;
    const float layoutWidth = settings.horizontalMode == 1 ? FLT_MAX : width;
    const float layoutHeight = settings.verticalMode == 1 ? FLT_MAX : height;

    const int scaledFont = ScaledSize(settings.fontSize, settings.sizeScale);
    const int scaledMin = ScaledSize(settings.autoSizeMin, settings.sizeScale);
    const int scaledMax = ScaledSize(autoSizeMax, settings.sizeScale);
    // std::clamp needs a lower bound that is not above the upper one. A negative scale swaps the
    // two, so the upper bound is raised to scaledMin.
    const int startSize = settings.autoSize ? std::clamp(scaledFont, scaledMin, std::max(scaledMin, scaledMax))
                                            : scaledFont;

    ResetVertices(data.vertices, byteLength);
    int low = scaledMin, high = scaledMax, best = startSize, current = startSize;
    float sizeRatio = 1.0f;
    bool finished = !settings.autoSize;
    for (;;)
    {
        TextMeshGeneratorSettings layout;
        layout.text = text.data();
        layout.length = length;
        layout.font = font;
        layout.color = settings.color;
        // The base size stays at startSize in each pass and the tried size enters through
        // sizeRatio, so size tags scale along: start 20 and try 10 give 0.5, and a tag of 30
        // becomes 15 at scale 1.
        layout.size = startSize;
        layout.sizeScale = settings.sizeScale;
        layout.extentsWidth = layoutWidth;
        layout.extentsHeight = layoutHeight;
        layout.richText = settings.richText;
        layout.fontStyle = settings.fontStyle;
        layout.lineSpacingScale = settings.lineSpacingScale;
        layout.alignment = alignment;
        layout.tabSize = 4;
        layout.roundToPixels = true;
        layout.sizeRatio = sizeRatio;
        layout.keepOverflowingText = settings.keepOverflowingText;
        layout.output = data.vertices.data();
        layout.outputLength = int64_t(data.vertices.size());
        TextMeshGenerator generator(layout);
        bool ok = generator.Prepare();
        // Layout must run even after a failed Prepare, since it writes the vertices, so its call
        // stands to the left of the &&.
        ok = generator.Layout() && ok;

        if (!finished)
        {
            if (ok)
                low = best = current;
            else
                high = current - 1;
            if (high < low)
                low = high = scaledMin;
            finished = high == low;
            // Rounding the midpoint up makes each step move: with 25 and 26 left, rounding down
            // would try 25 for ever. Starting at 20 in a range of 10 to 40, with 26 the largest
            // that fits, the next tries are 30, 25, 27 and 26.
            current = finished ? best : low + (high - low + 1) / 2;
            sizeRatio = startSize != 0 ? float(current) / float(startSize) : 0.0f;
            ResetVertices(data.vertices, byteLength);
            continue;
        }

        data.fontSizeUsedForBestFit = current;
        int anchor = settings.textAnchor;
        // When one line is taller than the box, the column is kept but the top row is used, 7
        // becoming 1, so the text is not pushed up out of the box.
        if (generator.GetLineHeight() > height && anchor >= 3 && anchor <= 8)
            anchor %= 3;
        const Rectf bounds = generator.GetTextBounds();
        data.extentsWidth = settings.horizontalMode == 1 && settings.boundsFromText ? bounds.width : width;
        data.extentsHeight = settings.verticalMode == 1 && settings.boundsFromText ? bounds.height : height;

        const int column = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
        const int row = anchor >= 0 && anchor <= 8 ? anchor / 3 : 0;
        float offsetX = column == 1 ? data.extentsWidth / 2 : column == 2 ? data.extentsWidth : 0.0f;
        float offsetY = row == 1 ? (data.extentsHeight - bounds.height) / 2
                                 : row == 2 ? data.extentsHeight - bounds.height : 0.0f;
        // Whole offsets keep rounded glyphs on whole pixels. With a bottom anchor, height 100,
        // text height 30 and pivot y 0, offsetY is 70 - 100 = -30, and after the flip the text
        // runs from 30 down to 0.
        offsetX = std::floor(offsetX - settings.pivot.x * data.extentsWidth + 0.5f);
        offsetY = std::floor(offsetY - (1.0f - settings.pivot.y) * data.extentsHeight + 0.5f);

        const int written = generator.GetVertexCount();
        for (int i = 0; i < written; ++i)
        {
            Vector3f& p = data.vertices[size_t(i)].position;
            p.x += offsetX;
            p.y = -(p.y + offsetY);
        }
        const auto& positions = generator.GetCursorPositions();
        const auto& advances = generator.GetAdvances();
        data.characters.resize(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
            data.characters[i] = UICharInfoRecord{
                Vector2f(positions[i].x + offsetX, -(positions[i].y + offsetY)), advances[i]};
        data.lines.clear();
        for (const TextLineRecord& line : generator.GetLines())
            data.lines.push_back(UILineInfoRecord{line.startCharIdx, int32_t(line.height)});
        data.vertexCount = written;
        data.vertices.resize(size_t(written));
        data.valid = true;
        return true;
    }
}
