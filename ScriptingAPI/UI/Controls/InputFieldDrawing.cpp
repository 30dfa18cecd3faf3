// The input field's label (composition merged in, masking, placeholder),
// the visible window over it, the caret object with its caret or selection
// mesh, the blink, and the text-geometry queries.
#include "ScriptingAPI/UI/Controls/InputField.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Plane.h"
#include "ScriptingAPI/Text/TextGenerator.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Layout/LayoutElement.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace OrvexEngine
{

using System::String;

// The text's rectangle in its own local space, which is also the space of the caret mesh. The
// graphic isn't tested here, so callers must know that it is set.
Rect InputField::TextRect() { return m_TextGraphic->get_attachedRectTransform()->get_rect(); }

// --- Label and window

void InputField::RefreshLabel()
{
    // The guard turns away a refresh asked for while this one is changing the placeholder or the
    // label.
    if (m_TextGraphic == nullptr || m_LabelGuard)
        return;
    CanvasText* graphic = m_TextGraphic.Get();
    if (zelkor::EngineRef<Font>(graphic->get_font()) == nullptr)
        return;
    // No return may be put between here and the reset at the end, or all later refreshes would be
    // dropped.
    m_LabelGuard = true;

    String* current = get_text();
    String* composition = CompositionString();
    String* full = current;
    if (composition->Length() != 0)
    {
        // The unfinished composition shows up at the caret without entering the stored text:
        // "held" with the caret at 2 and the composition "xy" is displayed as "hexyld".
        const int32_t at = std::clamp(m_CaretIndex, 0, current->Length());
        full = current->Insert(at, composition);
    }
    String* shown = full;
    // Masking comes after the merge, so the composition is hidden too. The masked string has the
    // same length, so the indices and the window still fit it.
    if (m_InputType == InputEntryKind::MaskedEntry)
        shown = String::FromUtf16(std::u16string(size_t(full->Length()), m_AsteriskChar));
    // Counts the composition as well, so the placeholder goes away with the first composed
    // character, before anything is stored.
    const bool empty = full->Length() == 0;
    if (m_PlaceholderGraphic != nullptr)
        m_PlaceholderGraphic->set_enabled(empty);
    if (!m_Focused)
    {
        // Without focus the scroll position left from editing is dropped: the window opens to the
        // whole text and is then cut to size below.
        m_DrawStart = 0;
        m_DrawEnd = current->Length();
    }
    if (!empty)
    {
        // The whole displayed text is laid out here, not the label's slice, because the window can
        // only be moved to characters that have been measured.
        RectTransform* rect = graphic->get_attachedRectTransform();
        const Rect r = rect->get_rect();
        TextLayoutSettings settings = graphic->BuildGenerationSettings(Vector2(r.width, r.height));
        settings.extraGenerationFlag = true;
        get_inputTextGenerator()->PopulateWithCache(shown, settings);
        // Has to follow the layout above, whose lines and widths it reads. The composition's
        // length is added as the generator holds the merged text.
        KeepCaretVisible(m_SelectIndex + composition->Length());
        const int32_t length = shown->Length();
        // The window is fitted from the generator's counts, so it is brought within the string
        // before the cut; Substring needs a start and a length inside it.
        const int32_t start = std::clamp(m_DrawStart, 0, length);
        const int32_t end = std::clamp(m_DrawEnd, start, length);
        shown = shown->Substring(start, end - start);
        // Each refresh with text to display restarts the blink, so the caret stays lit while the
        // user types.
        ShowCaret();
    }
    graphic->set_text(shown);
    // Queued after the label has its new slice, since the caret is placed by that slice's
    // characters.
    MarkCaretDirty();
    m_LabelGuard = false;
}

// Moves the window as little as it can to bring the index into view, then fills the space that is
// left. With several lines it works in whole lines by height, otherwise in characters by width.
void InputField::KeepCaretVisible(int32_t index)
{
    TextGenerator* g = get_inputTextGenerator();
    const Rect extentsRect = g->get_rectExtents();
    const Vector2 extents(extentsRect.width, extentsRect.height);
    if (get_spansLines())
    {
        auto* lines = g->GetCachedLines();
        const int32_t lineCount = lines->Count();
        int32_t height = int32_t(extents.y);
        const int32_t caretLine = LineOfCharacter(index, g);
        if (m_DrawEnd <= index)
        {
            m_DrawEnd = LineEndIndex(g, caretLine);
            for (int32_t line = caretLine; line >= 0 && line < lineCount; --line)
            {
                height -= (*lines)[line].height;
                if (height < 0)
                    break;
                m_DrawStart = LineStartIndex(g, line);
            }
        }
        else
        {
            // An index above the window makes its own line the first one; an index inside leaves
            // the first line where it was.
            if (index < m_DrawStart)
                m_DrawStart = LineStartIndex(g, caretLine);
            int32_t startLine = LineOfCharacter(m_DrawStart, g);
            int32_t endLine = startLine;
            m_DrawEnd = LineEndIndex(g, endLine);
            // The first line is charged without a test, so it is shown even when it alone is
            // taller than the rectangle.
            if (endLine >= 0 && endLine < lineCount)
                height -= (*lines)[endLine].height;
            // Grows the window down first, and upward only once the text's last line is in it.
            // That fills the rectangle again when lines at the end have been deleted. A line below
            // that doesn't fit ends the loop, with no attempt to go up.
            while (true)
            {
                if (endLine < lineCount - 1)
                {
                    ++endLine;
                    if (height < (*lines)[endLine].height)
                        break;
                    m_DrawEnd = LineEndIndex(g, endLine);
                    height -= (*lines)[endLine].height;
                }
                else if (startLine > 0)
                {
                    --startLine;
                    if (height < (*lines)[startLine].height)
                        break;
                    m_DrawStart = LineStartIndex(g, startLine);
                    height -= (*lines)[startLine].height;
                }
                else
                    break;
            }
        }
        return;
    }

    auto* chars = g->GetCachedCharacters();
    const int32_t count = std::min(g->get_VisibleCharacterCount(), chars->Count());
    // The text may have become shorter since the last fit, so the old window is first cut to the
    // characters that exist.
    if (m_DrawEnd > count)
        m_DrawEnd = count;
    if (m_DrawStart > m_DrawEnd)
        m_DrawStart = m_DrawEnd;
    float width = 0.0f;
    // Equality counts as outside only when the window is already scrolled; the window is then
    // fitted again backwards from the index. At a start of 0 the other branch keeps the start and
    // lets the end grow.
    if (index > m_DrawEnd || (index == m_DrawEnd && m_DrawStart > 0))
    {
        m_DrawEnd = std::min(index, count);
        m_DrawStart = 0;
        // Walks back from the end, adding widths until one no longer fits. With a width of 35,
        // characters of 10 and index 8, characters 7, 6 and 5 fit and 4 does not, so the window
        // starts at 5.
        for (int32_t k = m_DrawEnd - 1; k >= 0; --k)
        {
            const float next = (*chars)[k].charWidth;
            if (width + next > extents.x)
            {
                m_DrawStart = k + 1;
                break;
            }
            width += next;
        }
    }
    else
    {
        // Going left, the index itself becomes the first visible character. The end is then
        // measured anew from the start, as the widths may have changed.
        if (index < m_DrawStart)
            m_DrawStart = std::max(index, 0);
        m_DrawEnd = m_DrawStart;
    }
    // Fills what room is left on the right. In the first branch, width already holds the
    // characters taken there.
    while (m_DrawEnd < count)
    {
        width += (*chars)[m_DrawEnd].charWidth;
        if (width > extents.x)
            break;
        ++m_DrawEnd;
    }
}

// --- Queries

int32_t InputField::LineOfCharacter(int32_t index, TextGenerator* generator)
{
    if (!get_spansLines())
        return 0;
    auto* lines = generator->GetCachedLines();
    const int32_t lineCount = lines->Count();
    for (int32_t k = 0; k < lineCount - 1; ++k)
        if ((*lines)[k + 1].startCharIdx > index)
            return k;
    return std::max(lineCount - 1, 0);
}

int32_t InputField::LineStartIndex(TextGenerator* generator, int32_t line)
{
    auto* lines = generator->GetCachedLines();
    if (lines->Count() == 0)
        return 0;
    // A line number out of range is brought to the nearest existing line.
    return (*lines)[std::clamp(line, 0, lines->Count() - 1)].startCharIdx;
}

// The end is exclusive: it is the start of the next line, so a line runs from its start up to but
// not including this value. For the last line, or a number beyond it, it is the visible character
// count.
int32_t InputField::LineEndIndex(TextGenerator* generator, int32_t line)
{
    line = std::max(line, 0);
    auto* lines = generator->GetCachedLines();
    if (line + 1 < lines->Count())
        return (*lines)[line + 1].startCharIdx;
    return generator->get_VisibleCharacterCount();
}

float InputField::SumOfLineHeights(int32_t lineCount, TextGenerator* generator)
{
    if (lineCount < 1)
        return 0.0f;
    auto* lines = generator->GetCachedLines();
    float sum = 0.0f;
    // Stops at the last line there is, so too large a count gives the height of all lines.
    for (int32_t k = 0; k < lineCount && k < lines->Count(); ++k)
        sum += float((*lines)[k].height);
    return sum;
}

// Turns a screen point into the text's local space, the one TextRect and the hit tests below use.
// Without a canvas the point comes back unchanged; without a camera, where one is needed, the
// result is the origin.
Vector2 InputField::ScreenToTextLocal(Vector2 screenPoint)
{
    Canvas* canvas = m_TextGraphic->get_owningCanvas();
    if (zelkor::EngineRef<Canvas>(canvas) == nullptr)
        return screenPoint;
    Transform* transform = m_TextGraphic->get_transform();
    // In an overlay canvas, screen positions serve directly as world positions, so no camera takes
    // part.
    if (canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return Vector2(transform->InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, 0.0f)));
    Camera* camera = canvas->get_worldCamera();
    if (zelkor::EngineRef<Camera>(camera) == nullptr)
        return Vector2(0.0f, 0.0f);
    // For the other modes the point is where the camera's ray meets the plane the text lies in.
    const Ray ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    const Plane plane(transform->get_forward(), transform->get_position());
    float distance = 0.0f;
    plane.Raycast(ray, distance); // the distance is used whatever the answer
    return Vector2(transform->InverseTransformPoint(ray.GetPoint(distance)));
}

int32_t InputField::LineAtPoint(Vector2 point, TextGenerator* generator)
{
    if (!get_spansLines())
        return 0;
    float top = TextRect().get_yMax();
    // The result tells a miss from a hit: -1 above the text and the line count below it. Callers
    // must test for both before using it as an index.
    if (point.y > top)
        return -1;
    auto* lines = generator->GetCachedLines();
    const float perUnit = m_TextGraphic->get_pixelsPerUnit();
    // Goes down line by line; y falls as the line number rises. Heights are in the generator's
    // units, hence the division.
    for (int32_t k = 0; k < lines->Count(); ++k)
    {
        const float bottom = top - float((*lines)[k].height) / perUnit;
        if (point.y > bottom && point.y <= top)
            return k;
        top = bottom;
    }
    return lines->Count();
}

// The result is an index into the label, which holds only the window's slice; m_DrawStart has to
// be added to get a place in the displayed text.
int32_t InputField::CharacterAtPoint(Vector2 point)
{
    TextGenerator* g = m_TextGraphic->get_cachedTextGenerator();
    auto* lines = g->GetCachedLines();
    if (lines->Count() == 0)
        return 0;
    const int32_t line = LineAtPoint(point, g);
    const int32_t visible = g->get_VisibleCharacterCount();
    // A point above the text gives its beginning, and one below gives the end of what is visible.
    if (line < 0)
        return 0;
    if (line >= lines->Count())
        return visible;
    auto* chars = g->GetCachedCharacters();
    const float perUnit = m_TextGraphic->get_pixelsPerUnit();
    const int32_t end = LineEndIndex(g, line);
    for (int32_t k = (*lines)[line].startCharIdx; k < end && k < visible && k < chars->Count(); ++k)
    {
        const float x = (*chars)[k].cursorPos.x / perUnit;
        const float w = (*chars)[k].charWidth / perUnit;
        // Chooses the nearer edge of the character. For one at x 20 with width 10, a point at 24
        // is 4 from the left and 6 from the right and gives this character; a point at 26 goes on
        // and gives the next.
        if (point.x - x < x + w - point.x)
            return k;
    }
    return end;
}

// True when both ends lie in the window. An end equal to m_DrawEnd counts as inside, since a caret
// can stand after the last visible character.
bool InputField::SelectionIsVisible()
{
    const int32_t comp = CompositionLength();
    const int32_t a = m_CaretIndex + comp;
    const int32_t b = m_SelectIndex + comp;
    return a >= m_DrawStart && a <= m_DrawEnd && b >= m_DrawStart && b <= m_DrawEnd;
}

// --- Caret object and mesh

void InputField::MarkCaretDirty() { CanvasRebuildQueue::QueueGraphicRebuild(this); }

void InputField::UpdateCaretGeometry()
{
    switch (CurrentPlatform())
    {
    case 8:
    case 11:
    case 22:
    case 23:
        if (!m_HideMobileInput)
            return; // the keyboard shows its own text
        break;
    default:
        break;
    }
    // The caret object is made on first need and kept; later calls only build its mesh.
    if (m_CaretRenderer == nullptr && m_TextGraphic != nullptr)
    {
        std::string name = get_gameObject()->get_name()->ToUtf8();
        name += kCaretObjectSuffix;
        GameObject* caret = zelkor::New<GameObject>(String::New(name));
        // Not saved with the scene, as it is made again whenever a field has none.
        caret->set_hideFlags(HideFlags::DontSave);
        // The rect transform first: it takes the place of the plain transform.
        m_CaretRect = caret->AddComponent<RectTransform>();
        // Under the text's own parent, so that SyncCaretRect can copy local values across
        // unchanged. Being first there puts the selection behind the letters.
        caret->get_transform()->SetParent(m_TextGraphic->get_transform()->get_parent());
        caret->get_transform()->SetAsFirstSibling();
        caret->set_layer(get_gameObject()->get_layer());
        m_CaretRenderer = caret->AddComponent<CanvasRenderer>();
        m_CaretRenderer->SetMaterialAndTexture(Canvas::GetDefaultCanvasMaterial(), Texture2D::get_whiteTexture());
        // Keeps a layout on the shared parent from placing the caret as one more element, which
        // would undo the copied rectangle.
        caret->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        SyncCaretRect();
    }
    if (m_CaretRenderer == nullptr)
        return;
    BuildCaretMesh(get_caretMesh());
    m_CaretRenderer->SetMesh(get_caretMesh());
}

// Gives the caret object the text's placement, so that positions computed in the text's local
// space are right for the caret mesh too.
void InputField::SyncCaretRect()
{
    if (m_TextGraphic == nullptr || m_CaretRect == nullptr)
        return;
    RectTransform* from = m_TextGraphic->get_attachedRectTransform();
    RectTransform* to = m_CaretRect.Get();
    // Compares before writing, so a caret already in place has none of its transform values set.
    // Rotations count as equal when their quaternions' dot product is nearly 1.
    const bool same = from->get_localPosition() == to->get_localPosition() &&
                      Quaternion::Dot(from->get_localRotation(), to->get_localRotation()) > 0.999999f &&
                      from->get_localScale() == to->get_localScale() &&
                      Vector3(from->get_anchorMin()) == Vector3(to->get_anchorMin()) &&
                      Vector3(from->get_anchorMax()) == Vector3(to->get_anchorMax()) &&
                      Vector3(from->get_anchoredPosition()) == Vector3(to->get_anchoredPosition()) &&
                      Vector3(from->get_sizeDelta()) == Vector3(to->get_sizeDelta()) &&
                      Vector3(from->get_pivot()) == Vector3(to->get_pivot());
    if (same)
        return;
    to->set_localPosition(from->get_localPosition());
    to->set_localRotation(from->get_localRotation());
    to->set_localScale(from->get_localScale());
    to->set_anchorMin(from->get_anchorMin());
    to->set_anchorMax(from->get_anchorMax());
    to->set_anchoredPosition(from->get_anchoredPosition());
    to->set_sizeDelta(from->get_sizeDelta());
    to->set_pivot(from->get_pivot());
}

// Without focus or a text graphic the helper stays empty and is still written, which clears an
// earlier caret or selection from the mesh.
void InputField::BuildCaretMesh(Mesh* mesh)
{
    auto* helper = zelkor::New<VertexHelper>();
    if (m_Focused && m_TextGraphic != nullptr)
    {
        const Rect r = TextRect();
        const Vector2 pivot = CanvasText::AnchorPivotFor(m_TextGraphic->get_alignment());
        const Vector2 reference(Mathf::Lerp(r.get_xMin(), r.get_xMax(), pivot.x),
                                Mathf::Lerp(r.get_yMin(), r.get_yMax(), pivot.y));
        const Vector2 snapped = m_TextGraphic->PixelSnapPoint(reference);
        Vector2 offset(snapped.x - reference.x + r.width * pivot.x, snapped.y - reference.y + r.height * pivot.y);
        // Leaves only the fraction of a unit, from -0.5 up to but not including 0.5, so the mesh
        // is nudged and never shifted by whole units. An offset of 50.3 becomes 0.3, and 50.7
        // becomes -0.3.
        offset.x -= std::floor(0.5f + offset.x);
        offset.y -= std::floor(0.5f + offset.y);
        if (HasSelection())
            BuildSelectionRects(helper, offset);
        else
            BuildCaretQuad(helper, offset);
    }
    // The vertices must be written out before the helper is disposed of.
    helper->WriteToMesh(mesh);
    helper->Dispose();
}

void InputField::PrepareCaretVertices()
{
    m_CaretVertices = System::Array<UIVertex>::New(4);
    const Color32 color(m_TextGraphic->get_tintColor());
    for (int32_t k = 0; k < 4; ++k)
    {
        UIVertex vertex = UIVertex::simpleVert;
        vertex.color = color;
        vertex.uv0 = Vector2(0.0f, 0.0f);
        (*m_CaretVertices)[k] = vertex;
    }
}

void InputField::BuildCaretQuad(VertexHelper* target, Vector2 offset)
{
    // In the dark half of a blink nothing is added, so the mesh comes out empty.
    if (!m_CaretShown)
        return;
    if (m_CaretVertices == nullptr)
        PrepareCaretVertices();
    CanvasText* graphic = m_TextGraphic.Get();
    float height = float(graphic->get_fontSize());
    // From the stored text to the label: the composition is added and the window's start taken
    // off. Caret 12 with a window starting at 5 is label character 7.
    const int32_t i = std::max(0, m_CaretIndex + CompositionLength() - m_DrawStart);
    TextGenerator* g = graphic->get_cachedTextGenerator();
    if (g == nullptr)
        return;
    const float perUnit = graphic->get_pixelsPerUnit();
    if (graphic->get_resizeTextForBestFit())
        height = float(g->get_fontSizeUsedForBestFit()) / perUnit;
    auto* chars = g->GetCachedCharacters();
    float x = 0.0f;
    // An index equal to the visible count stands after the last character and is allowed, provided
    // the list has an entry there. Otherwise x stays 0.
    if ((i == 0 || i <= g->get_VisibleCharacterCount()) && i < chars->Count())
        x = (*chars)[i].cursorPos.x;
    x /= perUnit;
    const Rect r = TextRect();
    // Keeps the caret from going past the right edge of the text's rectangle.
    x = std::min(x, r.get_xMax());
    // The top of the caret's line. With yMax 50, two lines of 20 above it and 2 pixels per unit,
    // it is 50 - 40 / 2 = 30.
    const float y = r.get_yMax() - SumOfLineHeights(LineOfCharacter(i, g), g) / perUnit;
    // A bar one unit wide that hangs down from the line's top by the font size.
    const Vector3 corners[4] = {Vector3(x, y - height, 0), Vector3(x + 1, y - height, 0), Vector3(x + 1, y, 0),
                                Vector3(x, y, 0)};
    for (int32_t k = 0; k < 4; ++k)
        (*m_CaretVertices)[k].position = corners[k] + Vector3(offset.x, offset.y, 0.0f);
    target->AppendQuad(m_CaretVertices);
    Input::set_compositionCursorPos(Vector2(x, float(Screen::get_height()) - y));
}

// Adds one rectangle for each displayed line the selection touches, working on label indices
// throughout.
void InputField::BuildSelectionRects(VertexHelper* target, Vector2 offset)
{
    CanvasText* graphic = m_TextGraphic.Get();
    TextGenerator* g = graphic->get_cachedTextGenerator();
    const int32_t comp = CompositionLength();
    // An end that has scrolled off before the window is held at 0, so the selection is drawn from
    // the window's first character.
    const int32_t a = std::max(0, m_CaretIndex + comp - m_DrawStart);
    const int32_t b = std::max(0, m_SelectIndex + comp - m_DrawStart);
    int32_t start = std::min(a, b);
    // The selection's last character, inclusive, whichever way it was made.
    const int32_t last = std::max(a, b) - 1;
    int32_t line = LineOfCharacter(start, g);
    const float perUnit = graphic->get_pixelsPerUnit();
    float height = float(graphic->get_fontSize());
    if (graphic->get_resizeTextForBestFit())
        height = float(g->get_fontSizeUsedForBestFit()) / perUnit;
    TextGenerator* input = get_inputTextGenerator();
    if (input->GetCachedLines()->Count() > 0)
        height = float((*input->GetCachedLines())[0].height);
    if (graphic->get_resizeTextForBestFit())
        height = float(input->get_fontSizeUsedForBestFit());
    int32_t lineEnd = LineEndIndex(g, line);
    UIVertex vertex = UIVertex::simpleVert;
    vertex.uv0 = Vector2(0.0f, 0.0f);
    vertex.color = Color32(m_SelectionColor);
    auto* chars = g->GetCachedCharacters();
    const Rect r = TextRect();
    const int32_t visible = std::min(g->get_VisibleCharacterCount(), chars->Count());
    // Waits for the end of a line or of the selection, then closes a rectangle. With a line break
    // at 10 and characters 7 to 12 selected, k = 9 closes 7 to 9 and k = 12 closes 10 to 12.
    for (int32_t k = start; k <= last && k < visible; ++k)
    {
        if (k + 1 != lineEnd && k != last)
            continue;
        const UICharInfo& s = (*chars)[start];
        const UICharInfo& e = (*chars)[k];
        const float top = r.get_yMax() - SumOfLineHeights(line, g) / perUnit;
        const float x0 = s.cursorPos.x / perUnit;
        float x1 = (e.cursorPos.x + e.charWidth) / perUnit;
        const float bottom = top - height / perUnit;
        // A right edge that falls outside the text's rectangle is replaced by the rectangle's own,
        // so the highlight runs to the edge and no further.
        if (x1 < r.get_xMin() || x1 > r.get_xMax())
            x1 = r.get_xMax();
        // The triangles name vertices by number, so the count before this rectangle's four corners
        // is their base.
        const int32_t v = target->get_currentVertCount();
        for (const Vector2 corner : {Vector2(x0, bottom), Vector2(x1, bottom), Vector2(x1, top), Vector2(x0, top)})
        {
            vertex.position = Vector3(corner.x + offset.x, corner.y + offset.y, 0.0f);
            target->AppendVertex(vertex);
        }
        target->AppendTriangle(v, v + 1, v + 2);
        target->AppendTriangle(v + 2, v + 3, v);
        // The next rectangle begins on the following line, and its top and end must move along
        // with it.
        start = k + 1;
        ++line;
        lineEnd = LineEndIndex(g, line);
    }
}

// --- Blinking

void InputField::ShowCaret()
{
    if (!m_Focused)
        return;
    // Lights the caret and moves the phase's origin to now, so a full visible half follows. A
    // routine already running picks this up by itself.
    m_CaretShown = true;
    m_BlinkStartTime = Time::get_unscaledTime();
    ResumeBlink();
}

// Makes sure that one blink routine runs when there is a rate, and otherwise leaves the caret on
// for good. Does nothing without focus.
void InputField::ResumeBlink()
{
    if (!m_Focused)
        return;
    if (m_BlinkRate > 0.0f)
    {
        if (m_BlinkRoutine == nullptr)
            m_BlinkRoutine = StartCoroutine(BlinkRoutine());
    }
    else
        m_CaretShown = true;
}

System::Collections::IEnumerator* InputField::BlinkRoutine()
{
    m_CaretShown = true;
    co_yield nullptr;
    // Both conditions are read again on each pass, so losing focus or setting the rate to 0 ends
    // the routine without a call to stop it.
    while (m_Focused && m_BlinkRate > 0.0f)
    {
        const float period = 1.0f / m_BlinkRate;
        // The caret is on in the first half of each period: at a rate of 2 the period is 0.5
        // seconds, with 0.25 on and 0.25 off. Unscaled time keeps it blinking while the game's
        // time is stopped.
        const bool visible = std::fmod(Time::get_unscaledTime() - m_BlinkStartTime, period) < period * 0.5f;
        // The mesh is built only when the phase flips, not on each pass.
        if (visible != m_CaretShown)
        {
            m_CaretShown = visible;
            UpdateCaretGeometry();
        }
        co_yield nullptr;
    }
    // Clears the handle so that ResumeBlink can start a new routine at the next focus.
    m_BlinkRoutine = nullptr;
}

} // namespace OrvexEngine
