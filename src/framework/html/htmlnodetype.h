#pragma once

#include <cstdint>

// Any markup declaration that starts with "<!" and is not a comment is a Doctype.
enum class HtmlNodeType : int32_t
{
    Element = 0,
    Text = 1,
    Comment = 2,
    Doctype = 3
};
