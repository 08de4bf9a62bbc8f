#include "htmlelementtext.h"

#include <framework/html/htmlserializer.h>
#include <framework/luaengine/luainterface.h>

const std::string& HtmlElementText::get() const
{
    if (!m_text)
        m_text = serializeHtml(m_element);
    return *m_text;
}

int luavalue_push(const HtmlElementText& text) { return luavalue_push(text.get()); }
