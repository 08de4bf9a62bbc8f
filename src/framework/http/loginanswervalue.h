#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A JSON value of the login answer decoded on the login's own thread into a
// flat form, from which the logic thread builds its Lua tables in one pass
// without parsing: objects become tables, arrays sequences, null the value
// `LoginHttp.null`. A member of an object that holds null is kept, as that
// value, so that a list keeps its length and an object says what it held.
class LoginAnswerValue
{
public:
    enum class Kind : uint8_t
    {
        Null,
        False,
        True,
        Number,
        String,
        Array,
        Object,
    };

    // One value in document order; an array's elements, and an object's
    // keys (each a String) and values, follow it.
    struct Node
    {
        Kind kind{ Kind::Null };
        // The bytes of a string, the elements of an array, the members of an object.
        uint32_t size{ 0 };
        union
        {
            double number;
            // A string's first byte in the text pool.
            uint64_t offset{ 0 };
        };
    };

    // What Lua sees as JSON null: the light userdata of address zero.
    static void* null() { return nullptr; }

    // The value of one JSON text; none when the text is not one JSON value,
    // nests deeper than `maxDepth`, or holds a string or list too long for
    // the flat form.
    static std::optional<LoginAnswerValue> decode(std::string_view text, int maxDepth = 64);
    // An object of the given members, each decoded from its JSON text; none
    // when one does not decode.
    static std::optional<LoginAnswerValue> object(const std::vector<std::pair<std::string, std::string_view>>& members,
                                                  int maxDepth = 64);

    const std::vector<Node>& nodes() const { return m_nodes; }
    std::string_view text(const Node& node) const { return std::string_view(m_text).substr(node.offset, node.size); }
    bool empty() const { return m_nodes.empty(); }
    // Gives back the memory; the value is empty afterwards.
    void release();

    // Pushes the value onto the Lua stack as tables (nil when empty); answers 1.
    int push() const;

private:
    class Builder;

    std::vector<Node> m_nodes;
    std::string m_text;
};
