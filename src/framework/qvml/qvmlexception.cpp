#include "qvmlexception.h"

#include "qvmldocument.h"

namespace
{
    std::string buildText(const std::string& source, std::string_view message, int line)
    {
        std::string text = "QVML error";
        if (!source.empty()) {
            text += " in '";
            text += source;
            text += '\'';
            if (line >= 0)
                text += " at line " + std::to_string(line);
        }
        text += ": ";
        text += message;
        return text;
    }
}

QVMLException::QVMLException(const QVMLNode& node, std::string_view message)
{
    m_what = buildText(node.source(), message, -1);
}

QVMLException::QVMLException(const QVMLDocument& document, std::string_view message, int line)
{
    m_what = buildText(document.source(), message, line);
}
