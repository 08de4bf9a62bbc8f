#include "uicsstypes.h"

#include <absl/container/flat_hash_map.h>

Css::Unit Css::unitOf(std::string_view text)
{
    if (text == "auto")
        return UnitAuto;
    if (text == "fit-content")
        return UnitFitContent;
    if (text.ends_with("em"))
        return UnitEm;
    if (text.ends_with('%'))
        return UnitPercent;
    return UnitPx;
}

bool Css::translateDisplay(std::string_view word, DisplayType& out)
{
    static const absl::flat_hash_map<std::string_view, DisplayType> words = {
        { "none", DisplayNone },
        { "block", DisplayBlock },
        { "inline", DisplayInline },
        { "inline-block", DisplayInlineBlock },
        { "flex", DisplayFlex },
        { "inline-flex", DisplayInlineFlex },
        { "grid", DisplayGrid },
        { "inline-grid", DisplayInlineGrid },
        { "table", DisplayTable },
        { "table-row-group", DisplayTableRowGroup },
        { "table-header-group", DisplayTableHeaderGroup },
        { "table-footer-group", DisplayTableFooterGroup },
        { "table-row", DisplayTableRow },
        { "table-cell", DisplayTableCell },
        { "table-column-group", DisplayTableColumnGroup },
        { "table-column", DisplayTableColumn },
        { "table-caption", DisplayTableCaption },
        { "list-item", DisplayListItem },
        { "run-in", DisplayRunIn },
        { "contents", DisplayContents },
        { "initial", DisplayInitial },
        { "inherit", DisplayInherit },
    };
    const auto it = words.find(word);
    if (it == words.end())
        return false;
    out = it->second;
    return true;
}

Css::OverflowMode Css::translateOverflow(std::string_view lowerWord)
{
    if (lowerWord == "hidden")
        return OverflowHidden;
    if (lowerWord == "scroll")
        return OverflowScroll;
    if (lowerWord == "auto")
        return OverflowAuto;
    if (lowerWord == "clip")
        return OverflowClip;
    return OverflowVisible;
}

bool Css::translateEdge(std::string_view word, Edge& out)
{
    if (word == "top")
        out = EdgeTop;
    else if (word == "right")
        out = EdgeRight;
    else if (word == "bottom")
        out = EdgeBottom;
    else if (word == "left")
        out = EdgeLeft;
    else
        return false;
    return true;
}
