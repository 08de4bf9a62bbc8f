#pragma once

#include <framework/stdext/initorder.h>

// Places of the widget layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        LayoutScratch = 1390,
        Ui = 1400,
        HtmlLayout = 1405,
        TextEvents = 1410
    };
}
