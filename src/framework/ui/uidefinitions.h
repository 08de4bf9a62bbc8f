#pragma once

#include <cstdint>
#include <string_view>

// The widget toolkit's enumerations and the style words that name them.
namespace Fw
{
    enum WidgetState : int32_t
    {
        InvalidState = -1,
        DefaultState = 0,
        ActiveState = 1,
        FocusState = 2,
        HoverState = 4,
        PressedState = 8,
        DisabledState = 16,
        CheckedState = 32,
        OnState = 64,
        FirstState = 128,
        MiddleState = 256,
        LastState = 512,
        AlternateState = 1024,
        DraggingState = 2048,
        HiddenState = 4096,
        MobileState = 8192,
        LastWidgetState = MobileState
    };

    enum FocusReason : uint8_t
    {
        FocusByMouse = 0,
        FocusByKeyboard = 1,
        FocusByCode = 2
    };

    enum AutoFocusPolicy : uint8_t
    {
        AutoFocusNone = 0,
        AutoFocusFirst = 1,
        AutoFocusLast = 2
    };

    enum AnchorEdge : uint8_t
    {
        AnchorNone = 0,
        AnchorTop = 1,
        AnchorBottom = 2,
        AnchorLeft = 3,
        AnchorRight = 4,
        AnchorVerticalCenter = 5,
        AnchorHorizontalCenter = 6
    };

    enum AlignmentFlag : uint16_t
    {
        AlignNone = 0,
        AlignLeft = 1,
        AlignRight = 2,
        AlignTop = 4,
        AlignBottom = 8,
        AlignHorizontalCenter = 16,
        AlignVerticalCenter = 32,
        AlignTopLeft = AlignTop | AlignLeft,
        AlignTopRight = AlignTop | AlignRight,
        AlignBottomLeft = AlignBottom | AlignLeft,
        AlignBottomRight = AlignBottom | AlignRight,
        AlignLeftCenter = AlignLeft | AlignVerticalCenter,
        AlignRightCenter = AlignRight | AlignVerticalCenter,
        AlignTopCenter = AlignTop | AlignHorizontalCenter,
        AlignBottomCenter = AlignBottom | AlignHorizontalCenter,
        AlignCenter = AlignHorizontalCenter | AlignVerticalCenter
    };

    // The word trimmed and lower-cased; an unknown word is InvalidState.
    WidgetState translateState(std::string_view word);
    // The word trimmed and lower-cased: "first", "last", anything else none.
    AutoFocusPolicy translateAutoFocusPolicy(std::string_view word);
    // The word lower-cased without any white space; an unknown word is AnchorNone.
    AnchorEdge translateAnchorEdge(std::string_view word);
    // The word lower-cased without any white space ("topleft", "center", ...); an unknown word is AlignNone.
    AlignmentFlag translateAlignment(std::string_view word);

    inline bool isVerticalAnchor(AnchorEdge edge) { return edge == AnchorTop || edge == AnchorBottom || edge == AnchorVerticalCenter; }
}
