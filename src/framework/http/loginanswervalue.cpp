#include "loginanswervalue.h"

#include <climits>
#include <limits>

#include <nlohmann/json.hpp>

#include <framework/luaengine/luainterface.h>

// Writes the SAX events of one JSON text as nodes, after whatever the value
// holds already: an object opened by `openObject` takes the next text as the
// value of the key given before it.
class LoginAnswerValue::Builder final : public nlohmann::json_sax<nlohmann::json>
{
public:
    Builder(LoginAnswerValue& value, int maxDepth) : m_value(value), m_maxDepth(maxDepth) {}

    bool null() override { return add(Kind::Null); }
    bool boolean(bool value) override { return add(value ? Kind::True : Kind::False); }
    bool number_integer(number_integer_t value) override { return addNumber(static_cast<double>(value)); }
    bool number_unsigned(number_unsigned_t value) override { return addNumber(static_cast<double>(value)); }
    bool number_float(number_float_t value, const string_t&) override { return addNumber(value); }
    bool string(string_t& value) override { return add(Kind::String, value); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Kind::Object); }
    bool key(string_t& value) override { return addKey(value); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Kind::Array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    // Parses one whole text as the next value; false when it is not one, or
    // is deeper or longer than the flat form holds.
    bool parse(std::string_view text)
    {
        const size_t depth = m_open.size();
        m_depthBase = depth;
        return nlohmann::json::sax_parse(text.begin(), text.end(), this, nlohmann::json::input_format_t::json, true, false)
            && m_open.size() == depth;
    }

    void openObject() { open(Kind::Object); }
    void closeObject() { close(); }
    bool addKey(std::string_view key)
    {
        // A key is not a member by itself: its value counts.
        return push(Kind::String, key);
    }

private:
    bool add(Kind kind, std::string_view text = {})
    {
        if (!m_open.empty()) {
            Node& parent = m_value.m_nodes[m_open.back()];
            // Lua numbers a sequence with an int.
            if (parent.size == INT_MAX)
                return false;
            ++parent.size;
        }
        return push(kind, text);
    }

    bool addNumber(double number)
    {
        if (!add(Kind::Number))
            return false;
        m_value.m_nodes.back().number = number;
        return true;
    }

    bool push(Kind kind, std::string_view text)
    {
        if (text.size() > std::numeric_limits<uint32_t>::max())
            return false;
        Node node;
        node.kind = kind;
        if (kind == Kind::String) {
            node.size = static_cast<uint32_t>(text.size());
            node.offset = m_value.m_text.size();
            m_value.m_text.append(text);
        }
        m_value.m_nodes.push_back(node);
        return true;
    }

    bool open(Kind kind)
    {
        if (m_open.size() - m_depthBase >= static_cast<size_t>(m_maxDepth) || !add(kind))
            return false;
        m_open.push_back(m_value.m_nodes.size() - 1);
        return true;
    }

    bool close()
    {
        if (m_open.empty())
            return false;
        m_open.pop_back();
        return true;
    }

    LoginAnswerValue& m_value;
    const int m_maxDepth;
    size_t m_depthBase{ 0 };
    // The arrays and objects still open, as node indices.
    std::vector<size_t> m_open;
};

namespace
{
    // At most how many nodes and string bytes a JSON text makes: a value or a
    // key follows each "[", "{", "," and ":" outside strings, or is the whole
    // text, and a string's escapes are no shorter than what they stand for.
    // Reserved at once, the flat form is never copied as it grows.
    std::pair<size_t, size_t> bounds(std::string_view text)
    {
        size_t nodes = 1;
        size_t bytes = 0;
        bool inString = false;
        bool escaped = false;
        for (const char c : text) {
            if (inString) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"') {
                    inString = false;
                    continue;
                }
                ++bytes;
            } else if (c == '"')
                inString = true;
            else if (c == '[' || c == '{' || c == ',' || c == ':')
                ++nodes;
        }
        return { nodes, bytes };
    }
}

std::optional<LoginAnswerValue> LoginAnswerValue::decode(std::string_view text, int maxDepth)
{
    LoginAnswerValue value;
    const auto [nodes, bytes] = bounds(text);
    value.m_nodes.reserve(nodes);
    value.m_text.reserve(bytes);
    Builder builder(value, maxDepth);
    if (!builder.parse(text))
        return std::nullopt;
    return value;
}

std::optional<LoginAnswerValue> LoginAnswerValue::object(const std::vector<std::pair<std::string, std::string_view>>& members,
                                                         int maxDepth)
{
    LoginAnswerValue value;
    size_t nodes = 1;
    size_t bytes = 0;
    for (const auto& [key, text] : members) {
        const auto [textNodes, textBytes] = bounds(text);
        nodes += 1 + textNodes;
        bytes += key.size() + textBytes;
    }
    value.m_nodes.reserve(nodes);
    value.m_text.reserve(bytes);
    Builder builder(value, maxDepth);
    builder.openObject();
    for (const auto& [key, text] : members)
        if (!builder.addKey(key) || !builder.parse(text))
            return std::nullopt;
    builder.closeObject();
    return value;
}

void LoginAnswerValue::release()
{
    std::vector<Node>().swap(m_nodes);
    std::string().swap(m_text);
}

namespace
{
    // Pushes the node at `at` and all it holds; answers the index after them.
    size_t pushNode(const LoginAnswerValue& value, size_t at)
    {
        using Kind = LoginAnswerValue::Kind;
        const LoginAnswerValue::Node& node = value.nodes()[at++];
        switch (node.kind) {
            case Kind::Null: g_lua.pushLightUserdata(LoginAnswerValue::null()); break;
            case Kind::False: g_lua.pushBoolean(false); break;
            case Kind::True: g_lua.pushBoolean(true); break;
            case Kind::Number: g_lua.pushNumber(node.number); break;
            case Kind::String: g_lua.pushString(value.text(node)); break;
            case Kind::Array:
                // The table, a key and a value at each level.
                lua_checkstack(g_lua.getState(), 3);
                g_lua.createTable(static_cast<int>(node.size), 0);
                for (uint32_t i = 1; i <= node.size; ++i) {
                    at = pushNode(value, at);
                    g_lua.rawSeti(static_cast<int>(i));
                }
                break;
            case Kind::Object:
                lua_checkstack(g_lua.getState(), 3);
                g_lua.createTable(0, static_cast<int>(node.size));
                for (uint32_t i = 0; i < node.size; ++i) {
                    g_lua.pushString(value.text(value.nodes()[at++]));
                    at = pushNode(value, at);
                    g_lua.rawSet();
                }
                break;
        }
        return at;
    }
}

int LoginAnswerValue::push() const
{
    if (m_nodes.empty())
        g_lua.pushNil();
    else
        pushNode(*this, 0);
    return 1;
}
