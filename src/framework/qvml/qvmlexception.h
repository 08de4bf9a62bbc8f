#pragma once

#include <string_view>

#include <framework/stdext/exception.h>

#include "declarations.h"

// The error of the markup language: parse errors, missing children and failed conversions.
class QVMLException : public stdext::exception
{
public:
    QVMLException(const QVMLNode& node, std::string_view message);
    QVMLException(const QVMLDocument& document, std::string_view message, int line = -1);
    QVMLException(const QVMLNodePtr& node, std::string_view message) : QVMLException(*node, message) {}
    QVMLException(const QVMLDocumentPtr& document, std::string_view message, int line = -1)
        : QVMLException(*document, message, line) {}

    ~QVMLException() noexcept override = default;
    const char* what() const noexcept override { return m_what.c_str(); }
};
