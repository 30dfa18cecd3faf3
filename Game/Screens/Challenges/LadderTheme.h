#pragma once
// The challenge theme's seven colours as the ladder uses them, taken from
// the event's theme record (its colours 1 to 8; the ninth is not the
// ladder's).
#include "Game/Data/Events/EventDefinition.h"

namespace Quenmoor::LadderTheme
{

inline OrvexEngine::Color BackdropFirst(EventTheme* theme)
{
    return theme->colour1;
}
inline OrvexEngine::Color BackdropSecond(EventTheme* theme)
{
    return theme->colour2;
}
inline OrvexEngine::Color Title(EventTheme* theme)
{
    return theme->colour3;
}
inline OrvexEngine::Color TitleEffect(EventTheme* theme)
{
    return theme->colour4;
}
inline OrvexEngine::Color RowText(EventTheme* theme)
{
    return theme->colour5;
}
inline OrvexEngine::Color RowAccent(EventTheme* theme)
{
    return theme->colour6;
}
inline OrvexEngine::Color Line(EventTheme* theme)
{
    return theme->colour7;
}
inline OrvexEngine::Color Dot(EventTheme* theme)
{
    return theme->colour8;
}

} // namespace Quenmoor::LadderTheme
