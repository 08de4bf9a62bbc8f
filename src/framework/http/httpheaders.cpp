#include "httpheaders.h"

#include <algorithm>

bool HttpHeaders::sameName(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

void HttpHeaders::set(std::string_view name, std::string_view value)
{
    for (Field& field : m_fields)
        if (sameName(field.first, name)) {
            field = { std::string(name), std::string(value) };
            return;
        }
    m_fields.emplace_back(std::string(name), std::string(value));
}

const std::string* HttpHeaders::find(std::string_view name) const
{
    for (const Field& field : m_fields)
        if (sameName(field.first, name))
            return &field.second;
    return nullptr;
}
