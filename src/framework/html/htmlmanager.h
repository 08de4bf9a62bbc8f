#pragma once

#include <cstddef>

// The HTML documents shown as widgets; the application only releases them at exit.
class HtmlManager
{
public:
    void terminate() { m_documents = 0; }
    size_t getDocumentCount() const { return m_documents; }

private:
    size_t m_documents{ 0 };
};

extern HtmlManager g_html;
