#include "luavalueforms.h"

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>

#include <framework/stdext/cast.h>
#include <framework/stdext/exception.h>

namespace
{
    lua_State* state() { return g_lua.getState(); }

    // 32-bit wrap-around arithmetic: script values may sit at the ends of the range.
    int wrap(int64_t value) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

    // A named field of the table at index as an integer: missing or not numeric gives 0.
    int intField(int table, const char* name)
    {
        lua_getfield(state(), table, name);
        double number = 0;
        luaengine::numberAt(state(), -1, number);
        lua_pop(state(), 1);
        return wrap(luaengine::truncateToInt64(number));
    }

    bool isText(int index)
    {
        const int type = lua_type(state(), index);
        return type == LUA_TSTRING || type == LUA_TNUMBER;
    }

    // The text of a string or number, read from a copy so that a number stays a number.
    std::string textAt(int index)
    {
        lua_pushvalue(state(), index);
        size_t length = 0;
        const char* text = lua_tolstring(state(), -1, &length);
        std::string result = text ? std::string(text, length) : std::string();
        lua_pop(state(), 1);
        return result;
    }

    bool isNil(int index)
    {
        const int type = lua_type(state(), index);
        return type == LUA_TNIL || type == LUA_TNONE;
    }

    // Whitespace-separated integers that fill the whole text.
    template<size_t N>
    bool readIntegers(const std::string& text, int64_t (&values)[N])
    {
        std::istringstream stream(text);
        for (auto& value : values) {
            int number = 0;
            if (!(stream >> number))
                return false;
            value = number;
        }
        stream.peek();
        return stream.eof();
    }

    Rect rectOf(int64_t x, int64_t y, int64_t width, int64_t height)
    {
        return Rect::fromEdges(wrap(x), wrap(y), wrap(x + width - 1), wrap(y + height - 1));
    }

    void setIntField(const char* name, int64_t value)
    {
        lua_pushinteger(state(), static_cast<lua_Integer>(value));
        lua_setfield(state(), -2, name);
    }

    std::string valueTextAt(int index)
    {
        switch (lua_type(state(), index)) {
            case LUA_TBOOLEAN:
                return lua_toboolean(state(), index) ? "true" : "false";
            case LUA_TSTRING:
            case LUA_TNUMBER:
                return textAt(index);
            default:
                return {};
        }
    }

    // Builds a node from the table at index; tables on the current path are in `path`.
    struct NodeWalk
    {
        std::unordered_set<const void*> path;
        size_t nodesLeft = framevalues::MaxNodeCount;
    };

    bool castNodeTable(int index, const QVMLNodePtr& node, NodeWalk& walk, int depth)
    {
        lua_State* L = state();
        if (depth > framevalues::MaxNodeDepth || !lua_checkstack(L, 4))
            return false;
        auto& path = walk.path;
        const int table = luaengine::absoluteIndex(L, index);
        const void* identity = lua_topointer(L, table);
        if (!path.insert(identity).second)
            return false;
        lua_pushnil(L);
        while (lua_next(L, table)) {
            if (walk.nodesLeft == 0) {
                lua_pop(L, 2);
                return false;
            }
            --walk.nodesLeft;
            const std::string key = isText(-2) ? textAt(-2) : std::string();
            if (lua_type(L, -1) == LUA_TTABLE) {
                auto child = QVMLNode::create();
                child->setUnique();
                if (!castNodeTable(-1, child, walk, depth + 1)) {
                    lua_pop(L, 2);
                    return false;
                }
                if (key.empty())
                    child->setUnique(false);
                else
                    child->setTag(key);
                node->addChild(std::move(child));
            } else if (key.empty()) {
                node->appendValue(valueTextAt(-1));
            } else {
                node->setChildValue(key, valueTextAt(-1));
            }
            lua_pop(L, 1);
        }
        path.erase(identity);
        return true;
    }

    void pushNodeValue(const QVMLNodePtr& node);

    void pushValueText(const std::string& text)
    {
        lua_State* L = state();
        if (text == "true" || text == "false") {
            lua_pushboolean(L, text == "true");
        } else if (stdext::detail::isIntegerText(text)) {
            const long value = std::strtol(text.c_str(), nullptr, 10);
            lua_pushinteger(L, static_cast<lua_Integer>(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value));
        } else if (stdext::detail::isDecimalText(text)) {
            lua_pushnumber(L, std::strtod(text.c_str(), nullptr));
        } else {
            lua_pushlstring(L, text.data(), text.size());
        }
    }

    // One child as a value: its text, a table of its children, or nil.
    void pushNodeValue(const QVMLNodePtr& node)
    {
        lua_State* L = state();
        lua_checkstack(L, 4);
        if (node->hasValue()) {
            pushValueText(node->rawValue());
            return;
        }
        lua_newtable(L);
        int counter = 1;
        bool produced = false;
        for (const auto& child : node->childNodes()) {
            if (!child || child->isNull())
                continue;
            pushNodeValue(child);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                continue;
            }
            produced = true;
            if (child->isUnique()) {
                lua_pushlstring(L, child->tag().data(), child->tag().size());
                lua_insert(L, -2);
                lua_rawset(L, -3);
            } else {
                lua_rawseti(L, -2, ++counter);
            }
        }
        if (!produced) {
            lua_pop(L, 1);
            lua_pushnil(L);
        }
    }
}

bool luavalue_cast(int index, Size& out)
{
    if (lua_type(state(), index) == LUA_TTABLE) {
        const int table = luaengine::absoluteIndex(state(), index);
        out.setWidth(intField(table, "width"));
        out.setHeight(intField(table, "height"));
        return true;
    }
    if (isText(index)) {
        int64_t values[2];
        if (!readIntegers(textAt(index), values))
            return false;
        out = Size(static_cast<int>(values[0]), static_cast<int>(values[1]));
        return true;
    }
    if (isNil(index)) {
        out = Size(0, 0);
        return true;
    }
    return false;
}

bool luavalue_cast(int index, Point& out)
{
    if (lua_type(state(), index) == LUA_TTABLE) {
        const int table = luaengine::absoluteIndex(state(), index);
        out.x = intField(table, "x");
        out.y = intField(table, "y");
        return true;
    }
    if (isText(index)) {
        int64_t values[2];
        if (!readIntegers(textAt(index), values))
            return false;
        out = Point(static_cast<int>(values[0]), static_cast<int>(values[1]));
        return true;
    }
    if (isNil(index)) {
        out = Point(0, 0);
        return true;
    }
    return false;
}

bool luavalue_cast(int index, Rect& out)
{
    if (lua_type(state(), index) == LUA_TTABLE) {
        const int table = luaengine::absoluteIndex(state(), index);
        const int x = intField(table, "x");
        const int y = intField(table, "y");
        const int width = intField(table, "width");
        const int height = intField(table, "height");
        out = rectOf(x, y, width, height);
        return true;
    }
    if (isText(index)) {
        int64_t values[4];
        if (!readIntegers(textAt(index), values))
            return false;
        out = rectOf(values[0], values[1], values[2], values[3]);
        return true;
    }
    if (isNil(index)) {
        out = Rect();
        return true;
    }
    return false;
}

bool luavalue_cast(int index, Color& out)
{
    if (lua_type(state(), index) == LUA_TTABLE) {
        const int table = luaengine::absoluteIndex(state(), index);
        const int r = intField(table, "r") & 0xFF;
        const int g = intField(table, "g") & 0xFF;
        const int b = intField(table, "b") & 0xFF;
        const int a = intField(table, "a") & 0xFF;
        out = Color(r, g, b, a);
        return true;
    }
    if (isText(index)) {
        // The colour reader throws on some malformed hexadecimal texts: that is a failed cast too.
        Color color;
        try {
            if (!stdext::cast(std::string_view(textAt(index)), color))
                return false;
        } catch (const stdext::exception&) {
            return false;
        }
        out = color;
        return true;
    }
    if (isNil(index)) {
        out = Color();
        return true;
    }
    return false;
}

bool luavalue_cast(int index, QVMLNodePtr& out)
{
    out = QVMLNode::create();
    out->setUnique();
    if (lua_type(state(), index) != LUA_TTABLE)
        return false;
    NodeWalk walk;
    const int top = lua_gettop(state());
    if (!castNodeTable(index, out, walk, 0)) {
        lua_settop(state(), top);
        out = QVMLNode::create();
        out->setUnique();
        return false;
    }
    return true;
}

int luavalue_push(const Size& size)
{
    lua_createtable(state(), 0, 2);
    setIntField("width", size.width());
    setIntField("height", size.height());
    return 1;
}

int luavalue_push(const Point& point)
{
    lua_createtable(state(), 0, 2);
    setIntField("x", point.x);
    setIntField("y", point.y);
    return 1;
}

int luavalue_push(const Rect& rect)
{
    lua_createtable(state(), 0, 4);
    setIntField("x", rect.left());
    setIntField("y", rect.top());
    setIntField("width", wrap(int64_t{ rect.right() } - rect.left() + 1));
    setIntField("height", wrap(int64_t{ rect.bottom() } - rect.top() + 1));
    return 1;
}

int luavalue_push(const Color& color)
{
    const uint32_t rgba = color.rgba();
    lua_createtable(state(), 0, 4);
    setIntField("r", rgba & 0xFF);
    setIntField("g", (rgba >> 8) & 0xFF);
    setIntField("b", (rgba >> 16) & 0xFF);
    setIntField("a", (rgba >> 24) & 0xFF);
    return 1;
}

int luavalue_push(const QVMLNodePtr& node)
{
    lua_State* L = state();
    if (!node) {
        lua_pushnil(L);
        return 1;
    }
    lua_newtable(L);
    int counter = 1;
    for (const auto& child : node->childNodes()) {
        if (!child || child->isNull())
            continue;
        pushNodeValue(child);
        if (child->isUnique() && child->hasTag()) {
            if (lua_isnil(L, -1))
                lua_pop(L, 1);
            else {
                lua_pushlstring(L, child->tag().data(), child->tag().size());
                lua_insert(L, -2);
                lua_rawset(L, -3);
            }
        } else {
            lua_rawseti(L, -2, ++counter);
        }
    }
    return 1;
}
