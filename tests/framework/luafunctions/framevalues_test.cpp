#include <string>

#include <gtest/gtest.h>

#include <framework/luafunctions/framevalues.h>

#include "framework/luaengine/luatestsupport.h"

namespace
{
    QVMLNodePtr castNode(const std::string& expression, bool& ok)
    {
        g_lua.loadBuffer("return " + expression, "=test");
        g_lua.safeCall(0, 1);
        QVMLNodePtr node;
        ok = luavalue_cast(-1, node);
        g_lua.pop(1);
        return node;
    }
}

using FrameValuesTest = LuaStateTest;

TEST_F(FrameValuesTest, TableKeysBecomeTagsAndOtherKeysUnnamedChildren)
{
    bool ok = false;
    const QVMLNodePtr numbers = castNode("{1, 2}", ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(numbers->size(), 2);
    EXPECT_EQ(numbers->get("1")->rawValue(), "1");
    EXPECT_TRUE(numbers->get("2")->isUnique());

    const QVMLNodePtr unnamed = castNode("{[true] = 5}", ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(unnamed->size(), 1);
    EXPECT_FALSE(unnamed->atIndex(0)->hasTag());
    EXPECT_FALSE(unnamed->atIndex(0)->isUnique());
    EXPECT_EQ(unnamed->atIndex(0)->rawValue(), "5");
}

TEST_F(FrameValuesTest, CyclesDeepNestingAndSharedBlowUpFail)
{
    const struct { const char* name; const char* code; } cases[] = {
        { "itself", "(function() local t = {} t.self = t return t end)()" },
        { "a cycle further down", "(function() local t = {a = {b = {}}} t.a.b.back = t return t end)()" },
        { "too deep", "(function() local t = {} local at = t for i = 1, 200 do at.n = {} at = at.n end return t end)()" },
        { "shared along many paths", "(function() local t = {1} for i = 1, 40 do t = {t, t} end return t end)()" },
    };
    for (const auto& c : cases) {
        bool ok = true;
        const QVMLNodePtr node = castNode(c.code, ok);
        EXPECT_FALSE(ok) << c.name;
        ASSERT_TRUE(node) << c.name;
        EXPECT_EQ(node->size(), 0) << c.name;
        EXPECT_EQ(g_lua.stackSize(), 0) << c.name;
    }
    bool ok = false;
    castNode("(function() local s = {x = 1} return {a = s, b = s} end)()", ok);
    EXPECT_TRUE(ok) << "a table met twice on different paths is no cycle";
}

TEST_F(FrameValuesTest, NodeValuesPushAsTheirLuaTypes)
{
    auto root = QVMLNode::create();
    const struct { const char* tag; const char* value; } children[] = {
        { "minus", "-" }, { "real", "1.5" }, { "lead", ".5" }, { "trail", "5." }, { "points", "1.2.3" },
        { "minuses", "--1" }, { "word", "True" }, { "yes", "true" }, { "big", "99999999999" },
    };
    for (const auto& child : children)
        root->setChildValue(child.tag, std::string(child.value));
    root->appendValue(std::string("x"));
    root->appendValue(std::string("y"));
    luavalue_push(root);
    g_lua.setGlobal("t");
    EXPECT_EQ(eval("return type(t.minus) .. ' ' .. tostring(t.minus)"), "number 0");
    EXPECT_EQ(eval("return tostring(t.real)"), "1.5");
    EXPECT_EQ(eval("return type(t.lead) .. type(t.trail) .. type(t.points) .. type(t.minuses) .. type(t.word)"), "stringstringstringstringstring");
    EXPECT_EQ(eval("return tostring(t.yes == true)"), "true");
    EXPECT_EQ(eval("return tostring(t.big)"), "2147483647");
    EXPECT_EQ(eval("return tostring(t[1]) .. ' ' .. t[2] .. ' ' .. t[3]"), "nil x y");
}

TEST_F(FrameValuesTest, DeeperLevelsSkipEmptyChildren)
{
    auto root = QVMLNode::create();
    auto inner = QVMLNode::create("inner", true);
    inner->addChild(QVMLNode::create());
    inner->appendValue(std::string("v"));
    root->addChild(inner);
    root->addChild(QVMLNode::create());
    root->appendValue(std::string("last"));
    luavalue_push(root);
    g_lua.setGlobal("t");
    EXPECT_EQ(eval("return t.inner[2]"), "v");
    EXPECT_EQ(eval("return tostring(t[2]) .. ' ' .. t[3]"), "nil last");
}
