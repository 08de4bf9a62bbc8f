#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The CSS-like layout inputs of a widget: what the HTML layout pass and the
// flex placement read. The style application and the HTML layer write them.
namespace Css
{
    enum DisplayType : uint8_t
    {
        DisplayNone = 0,
        DisplayBlock = 1,
        DisplayInline = 2,
        DisplayInlineBlock = 3,
        DisplayFlex = 4,
        DisplayInlineFlex = 5,
        DisplayGrid = 6,
        DisplayInlineGrid = 7,
        DisplayTable = 8,
        DisplayTableRowGroup = 9,
        DisplayTableHeaderGroup = 10,
        DisplayTableFooterGroup = 11,
        DisplayTableRow = 12,
        DisplayTableCell = 13,
        DisplayTableColumnGroup = 14,
        DisplayTableColumn = 15,
        DisplayTableCaption = 16,
        DisplayListItem = 17,
        DisplayRunIn = 18,
        DisplayContents = 19,
        DisplayInitial = 20,
        DisplayInherit = 21
    };

    enum Unit : uint8_t
    {
        UnitAuto = 0,
        UnitFitContent = 1,
        UnitPx = 2,
        UnitEm = 3,
        UnitPercent = 4
    };

    enum PositionType : uint8_t
    {
        PositionStatic = 0,
        PositionAbsolute = 1,
        PositionRelative = 2
    };

    enum OverflowMode : uint8_t
    {
        OverflowVisible = 0,
        OverflowHidden = 1,
        OverflowScroll = 2,
        OverflowAuto = 3,
        OverflowClip = 4
    };

    enum FlexBasisKind : uint8_t
    {
        BasisAuto = 0,
        BasisPixels = 1,
        BasisPercent = 2,
        BasisContent = 3
    };

    enum Edge : uint8_t
    {
        EdgeTop = 0,
        EdgeRight = 1,
        EdgeBottom = 2,
        EdgeLeft = 3
    };

    // One CSS length of a widget as the HTML layout keeps it.
    struct Length
    {
        Unit unit{ UnitPx };
        // The number given; for a px or em width or height of a widget on HTML
        // the applied outer size (the number plus that axis's paddings).
        int32_t amount{ 0 };
        // The pixels last settled for the length, -1 while unknown.
        int32_t resolved{ -1 };
        // The layout generation in which `resolved` was settled; 0 when a setter stored it.
        int32_t generation{ 0 };
        // The size task must (re)resolve the length.
        bool pending{ false };

        bool operator==(const Length&) const = default;
    };
    using SizeSpec = Length;

    struct FlexBasis
    {
        FlexBasisKind kind{ BasisAuto };
        float value{ 0.0f };

        bool operator==(const FlexBasis&) const = default;
    };

    // A widget's flex inputs taken together, in the order the flex placement reads them.
    struct FlexStyle
    {
        DisplayType display{ DisplayBlock };
        PositionType position{ PositionStatic };
        uint8_t direction{ 0 };
        uint8_t wrap{ 0 };
        uint8_t justifyContent{ 0 };
        uint8_t alignItems{ 0 };
        uint8_t alignContent{ 0 };
        int32_t rowGap{ 0 };
        int32_t columnGap{ 0 };
        int32_t order{ 0 };
        float grow{ 0.0f };
        float shrink{ 1.0f };
        FlexBasis basis;
        uint8_t alignSelf{ 0 };
        Length width;
        Length height;
        int32_t minWidth{ -1 };
        int32_t minHeight{ -1 };
        int32_t maxWidth{ -1 };
        int32_t maxHeight{ -1 };
        // Top, bottom, left, right.
        std::array<uint8_t, 4> autoMargins{};
    };

    // The unit of a trimmed, lower-cased length text: "auto", "fit-content",
    // a trailing "em" or "%", anything else pixels.
    Unit unitOf(std::string_view text);
    // The display word's value; false for a word outside the list.
    bool translateDisplay(std::string_view word, DisplayType& out);
    OverflowMode translateOverflow(std::string_view lowerWord);
    // "top", "right", "bottom", "left"; false for any other word.
    bool translateEdge(std::string_view word, Edge& out);
}
