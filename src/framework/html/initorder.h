#pragma once

#include <framework/stdext/initorder.h>

// Places of the HTML layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        HtmlTags = 1110,
        Html = 1120,
        CssTables = 1130
    };
}
