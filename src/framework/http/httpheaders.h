#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Header fields in the order they were first set; names compare without regard to case.
class HttpHeaders
{
public:
    using Field = std::pair<std::string, std::string>;

    // Replaces the value (and the spelling of the name) of a field of the same name.
    void set(std::string_view name, std::string_view value);
    // Appends a field even when one of the same name is there: an answer may repeat a name.
    void add(std::string_view name, std::string_view value) { m_fields.emplace_back(name, value); }
    const std::string* find(std::string_view name) const;
    const std::vector<Field>& fields() const { return m_fields; }

    static bool sameName(std::string_view a, std::string_view b);

private:
    std::vector<Field> m_fields;
};
