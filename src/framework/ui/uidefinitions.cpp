#include "uidefinitions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace
{
    std::string lowered(std::string_view word, bool dropAllSpaces)
    {
        std::string text;
        text.reserve(word.size());
        for (const char c : word) {
            if (dropAllSpaces && std::isspace(static_cast<unsigned char>(c)))
                continue;
            text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        if (!dropAllSpaces) {
            const auto first = text.find_first_not_of(" \t\r\n\f\v");
            if (first == std::string::npos)
                return {};
            text = text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
        }
        return text;
    }

    constexpr std::array<std::pair<std::string_view, Fw::WidgetState>, 14> stateWords{ {
        { "active", Fw::ActiveState },
        { "focus", Fw::FocusState },
        { "hover", Fw::HoverState },
        { "pressed", Fw::PressedState },
        { "disabled", Fw::DisabledState },
        { "checked", Fw::CheckedState },
        { "on", Fw::OnState },
        { "first", Fw::FirstState },
        { "middle", Fw::MiddleState },
        { "last", Fw::LastState },
        { "alternate", Fw::AlternateState },
        { "dragging", Fw::DraggingState },
        { "hidden", Fw::HiddenState },
        { "mobile", Fw::MobileState },
    } };

    constexpr std::array<std::pair<std::string_view, Fw::AnchorEdge>, 6> edgeWords{ {
        { "top", Fw::AnchorTop },
        { "bottom", Fw::AnchorBottom },
        { "left", Fw::AnchorLeft },
        { "right", Fw::AnchorRight },
        { "verticalcenter", Fw::AnchorVerticalCenter },
        { "horizontalcenter", Fw::AnchorHorizontalCenter },
    } };

    constexpr std::array<std::pair<std::string_view, uint16_t>, 9> alignmentWords{ {
        { "topleft", Fw::AlignTop | Fw::AlignLeft },
        { "topright", Fw::AlignTop | Fw::AlignRight },
        { "bottomleft", Fw::AlignBottom | Fw::AlignLeft },
        { "bottomright", Fw::AlignBottom | Fw::AlignRight },
        { "left", Fw::AlignLeft | Fw::AlignVerticalCenter },
        { "right", Fw::AlignRight | Fw::AlignVerticalCenter },
        { "top", Fw::AlignTop | Fw::AlignHorizontalCenter },
        { "bottom", Fw::AlignBottom | Fw::AlignHorizontalCenter },
        { "center", Fw::AlignCenter },
    } };

    template<typename Table, typename Value>
    Value lookUp(const Table& table, const std::string& word, Value none)
    {
        const auto it = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == word; });
        return it == table.end() ? none : it->second;
    }
}

Fw::WidgetState Fw::translateState(std::string_view word)
{
    return lookUp(stateWords, lowered(word, false), InvalidState);
}

Fw::AutoFocusPolicy Fw::translateAutoFocusPolicy(std::string_view word)
{
    const std::string policy = lowered(word, false);
    if (policy == "first")
        return AutoFocusFirst;
    if (policy == "last")
        return AutoFocusLast;
    return AutoFocusNone;
}

Fw::AnchorEdge Fw::translateAnchorEdge(std::string_view word)
{
    return lookUp(edgeWords, lowered(word, true), AnchorNone);
}

Fw::AlignmentFlag Fw::translateAlignment(std::string_view word)
{
    return static_cast<AlignmentFlag>(lookUp(alignmentWords, lowered(word, true), uint16_t{ AlignNone }));
}
