#include <stdexcept>

#include <gmock/gmock.h>

#include <framework/luaengine/luabinder.h>

#include "luatestsupport.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

class ScriptShape : public LuaObject
{
public:
    int sides() { return 3; }
};

class ScriptSquare : public ScriptShape
{
};

class ScriptProbe : public ScriptShape
{
public:
    bool marked(const std::string& key) const { return m_missingFieldCache && m_missingFieldCache->contains(key); }
};

class ScriptUnbound : public LuaObject
{
};

// Two levels below the nearest declared class, through a multiple base.
class ScriptMixin
{
public:
    virtual ~ScriptMixin() = default;
};
class ScriptUnboundSquare : public ScriptSquare, public ScriptMixin
{
};
class ScriptUnboundLeaf : public ScriptUnboundSquare
{
};

BRISQUEL_LUA_CLASS_TEXT(ScriptShape);
BRISQUEL_LUA_CLASS_TEXT(ScriptSquare);

class LuaBindingTest : public LuaStateTest
{
protected:
    void SetUp() override
    {
        LuaStateTest::SetUp();
        g_lua.registerClass<ScriptShape>();
        g_lua.registerClass<ScriptSquare, ScriptShape>();
        g_lua.registerClassMethod<ScriptShape>("sides", luabinder::make_member_binding(&ScriptShape::sides));
    }

    void setGlobalObject(const char* name, const LuaObjectPtr& object)
    {
        g_lua.pushObject(object);
        g_lua.setGlobal(name);
    }
};

TEST_F(LuaBindingTest, ClassTablesCarryNamesAndInheritance)
{
    EXPECT_EQ(eval("return ScriptSquare.__name .. ' ' .. ScriptSquare.__baseName"), "ScriptSquare ScriptShape");
    EXPECT_EQ(eval("return ScriptSquare_fieldmethods.__name .. ' ' .. ScriptSquare_mt.__baseName"), "ScriptSquare ScriptShape");
    EXPECT_EQ(eval("return tostring(ScriptSquare_mt.methods == ScriptSquare and ScriptSquare_mt.fieldmethods == ScriptSquare_fieldmethods)"), "true");
    EXPECT_EQ(eval("return tostring(getmetatable(ScriptShape).__index == LuaObject)"), "true");
    EXPECT_EQ(eval("return tostring(getmetatable(LuaObject))"), "nil");
    EXPECT_EQ(eval("return tostring(ScriptSquare.getClassName == LuaObject.getClassName)"), "true");
}

TEST_F(LuaBindingTest, ObjectsReachMethodsGettersAndOwnFieldsAlongTheChain)
{
    const auto square = std::make_shared<ScriptSquare>();
    const auto other = std::make_shared<ScriptSquare>();
    setGlobalObject("square", square);
    setGlobalObject("other", other);

    EXPECT_EQ(eval("return square:getClassName() .. ' ' .. square:sides()"), "ScriptSquare 3");
    run("ScriptShape_fieldmethods.get_x = function(self) return 'got x' end");
    EXPECT_EQ(eval("return square.x"), "got x");

    run("square.y = 1");
    EXPECT_EQ(eval("return tostring(square.y) .. ' ' .. tostring(other.y)"), "1 nil");
    EXPECT_TRUE(square->hasScriptField("y"));
    EXPECT_EQ(eval("return tostring(square.nothing_anywhere)"), "nil");

    run("ScriptShape_fieldmethods.set_z = function(self, v) lastZ = v end; square.z = 9");
    EXPECT_EQ(eval("return tostring(lastZ) .. ' ' .. tostring(rawget(LuaObject.getFieldsTable(square), 'z'))"), "9 nil");

    run("square.sides = function() return 'own field' end");
    EXPECT_EQ(eval("return square.sides()"), "own field");
}

TEST_F(LuaBindingTest, FieldsTableAnswersNilWithoutFieldsOrObject)
{
    setGlobalObject("shape", std::make_shared<ScriptShape>());
    EXPECT_EQ(eval("return tostring(LuaObject.getFieldsTable(shape))"), "nil");
    run("shape.value = 5");
    EXPECT_EQ(eval("return LuaObject.getFieldsTable(shape).value"), "5");
    EXPECT_EQ(eval("return tostring(LuaObject.getFieldsTable(42))"), "nil");
}

TEST_F(LuaBindingTest, TwoPushesAreDifferentValuesThatCompareEqual)
{
    const auto shape = std::make_shared<ScriptShape>();
    setGlobalObject("a", shape);
    setGlobalObject("b", shape);
    setGlobalObject("c", std::make_shared<ScriptShape>());
    EXPECT_EQ(eval("return tostring(rawequal(a, b)) .. tostring(a == b) .. tostring(a == c)"), "falsetruefalse");
}

TEST_F(LuaBindingTest, ObjectUserdataHoldSharesUntilCollected)
{
    const auto shape = std::make_shared<ScriptShape>();
    const int before = g_lua.getLiveObjectUserdata();
    setGlobalObject("a", shape);
    setGlobalObject("b", shape);
    EXPECT_EQ(shape.use_count(), 3);
    EXPECT_EQ(shape->countOwners(), 3);
    EXPECT_EQ(g_lua.getLiveObjectUserdata(), before + 2);

    run("a = nil b = nil");
    g_lua.collectGarbage();
    EXPECT_EQ(shape.use_count(), 1);
    EXPECT_EQ(g_lua.getLiveObjectUserdata(), before);
}

TEST_F(LuaBindingTest, ScriptKeepsItsObjectAlive)
{
    std::weak_ptr<ScriptShape> watch;
    {
        const auto shape = std::make_shared<ScriptShape>();
        watch = shape;
        setGlobalObject("kept", shape);
    }
    g_lua.collectGarbage();
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(eval("return kept:sides()"), "3");
    run("kept = nil");
    g_lua.collectGarbage();
    EXPECT_TRUE(watch.expired());
}

TEST_F(LuaBindingTest, NewIndexOfOnKeysMarksTheEventField)
{
    g_lua.registerClass<ScriptProbe, ScriptShape>();
    const auto probe = std::make_shared<ScriptProbe>();
    setGlobalObject("probe", probe);
    run("probe.onClick = function() end probe.o = 1 probe.x = 2");
    EXPECT_TRUE(probe->marked("onClick"));
    EXPECT_FALSE(probe->marked("o"));
    EXPECT_FALSE(probe->marked("x"));
}

TEST_F(LuaBindingTest, AnUndeclaredClassIsPushedAsItsNearestDeclaredBase)
{
    LogCapture log;
    setGlobalObject("leaf", std::make_shared<ScriptUnboundLeaf>());
    setGlobalObject("other", std::make_shared<ScriptUnboundLeaf>());
    setGlobalObject("plain", std::make_shared<ScriptUnbound>());
    EXPECT_EQ(eval("return tostring(getmetatable(leaf) == ScriptSquare_mt) .. leaf:sides()"), "true3");
    EXPECT_EQ(eval("return tostring(getmetatable(plain) == LuaObject_mt)"), "true");
    EXPECT_EQ(eval("return leaf:getClassName()"), "ScriptUnboundLeaf");
    // One warning per class: the choice is kept for later pushes.
    EXPECT_EQ(log.count("Metatable for class 'ScriptUnboundLeaf' not found, its objects reach Lua as 'ScriptSquare'"), 1);
    EXPECT_EQ(log.count("Metatable for class 'ScriptUnbound' not found, its objects reach Lua as 'LuaObject'"), 1);
}

TEST_F(LuaBindingTest, ForeignUserdataAreNoObjects)
{
    setGlobalObject("shape", std::make_shared<ScriptShape>());
    for (const char* code : { "return io.stdout", "return newproxy(true)",
                              "local p = newproxy(true) debug.setmetatable(p, ScriptShape_mt) return p",
                              "local f = io.tmpfile() debug.setmetatable(f, ScriptShape_mt) return f" }) {
        g_lua.loadBuffer(code, "=foreign");
        g_lua.safeCall(0, 1);
        EXPECT_EQ(g_lua.toObject(-1), nullptr) << code;
        EXPECT_THROW(g_lua.checkedCast<std::shared_ptr<ScriptShape>>(-1), LuaBadValueCastException) << code;
        g_lua.pop(1);
    }
    // Methods and hooks refuse them as well, and the collector leaves them alone.
    EXPECT_THAT(eval("local ok, e = pcall(ScriptShape.sides, io.stdout) return e"), HasSubstr("attempt to cast a 'userdata' lua value to 'class std::shared_ptr<class ScriptShape>'"));
    EXPECT_EQ(eval("local f = io.tmpfile() debug.setmetatable(f, ScriptShape_mt) return tostring(f == shape) .. tostring(f.anything)"), "falsenil");
    g_lua.collectGarbage();
}

TEST_F(LuaBindingTest, FunctionUserdataAreReleasedByTheCollector)
{
    const int before = g_lua.getLiveFunctionUserdata();
    auto token = std::make_shared<int>(0);
    g_lua.bindGlobalFunction("temporary", [token](LuaInterface*) { return 0; });
    EXPECT_EQ(token.use_count(), 2);
    EXPECT_EQ(g_lua.getLiveFunctionUserdata(), before + 1);
    run("temporary = nil");
    g_lua.collectGarbage();
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(g_lua.getLiveFunctionUserdata(), before);
}

class LuaTrampolineTest : public LuaStateTest
{
protected:
    // Calls a bound function under pcall from a coroutine and answers the error text.
    std::string failureOf(LuaCppFunction function)
    {
        g_lua.bindGlobalFunction("failing", std::move(function));
        lua_State* const mainState = g_lua.getState();
        const std::string error = eval("local co = coroutine.create(function() return pcall(failing, 1, 2, 3) end) local _, ok, e = coroutine.resume(co) return tostring(ok) .. '|' .. tostring(e)");
        EXPECT_EQ(g_lua.getNativeCallDepth(), 0);
        EXPECT_EQ(g_lua.getState(), mainState);
        EXPECT_EQ(g_lua.stackSize(), 0);
        return error;
    }
};

TEST_F(LuaTrampolineTest, FrameworkExceptionBecomesCppCallFailed)
{
    const std::string error = failureOf([](LuaInterface*) -> int { throw stdext::exception("framework broke"); });
    EXPECT_THAT(error, StartsWith("false|C++ call failed: framework broke\nstack traceback:"));
}

TEST_F(LuaTrampolineTest, CastFailureCarriesBothTracebacks)
{
    const std::string castError = failureOf([](LuaInterface* lua) {
        lua->pushBoolean(true);
        lua->popValue<int>();
        return 0;
    });
    EXPECT_THAT(castError, StartsWith("false|C++ call failed: LUA ERROR: attempt to cast a 'boolean' lua value to 'int'\nstack traceback:"));
    const auto first = castError.find("stack traceback:");
    EXPECT_NE(castError.find("stack traceback:", first + 1), std::string::npos);
}

TEST_F(LuaTrampolineTest, StandardExceptionBecomesStdException)
{
    const std::string error = failureOf([](LuaInterface*) -> int { throw std::runtime_error("x"); });
    EXPECT_THAT(error, StartsWith("false|C++ std::exception: x\nstack traceback:"));
}

TEST_F(LuaTrampolineTest, AnythingElseBecomesUnknownCppException)
{
    const std::string error = failureOf([](LuaInterface*) -> int { throw 42; });
    EXPECT_THAT(error, StartsWith("false|Unknown C++ exception\nstack traceback:"));
}

TEST_F(LuaTrampolineTest, EmptyCallableIsABadFunctionCall)
{
    const std::string error = failureOf(LuaCppFunction());
    EXPECT_THAT(error, StartsWith("false|C++ std::exception: bad_function_call"));
}

TEST_F(LuaTrampolineTest, LuaErrorInsideABoundFunctionStaysThatLuaError)
{
    struct Guard
    {
        bool* destroyed;
        ~Guard() { *destroyed = true; }
    };
    bool destroyed = false;
    run("function raises() error({ code = 'script' }) end");
    const std::string error = failureOf([&destroyed](LuaInterface* lua) {
        Guard guard{ &destroyed };
        lua->getGlobal("raises");
        lua->call(0, 0);
        return 0;
    });
    EXPECT_EQ(error.substr(0, 7), "false|t");
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(eval("local ok, e = pcall(failing) return e.code"), "script");

    const std::string raised = failureOf([](LuaInterface* lua) -> int {
        lua->raiseError("raised on purpose");
        return 0;
    });
    EXPECT_EQ(raised, "false|raised on purpose");
}

TEST_F(LuaTrampolineTest, DofileErrorsThroughABoundFunctionKeepTheirTraceback)
{
    writeFile("/deep.lua", "local function inner() error('deep failure') end\ninner()");
    g_lua.bindGlobalFunction("runDeep", [](LuaInterface* lua) {
        lua->getGlobal("dofile");
        lua->pushString("/deep.lua");
        lua->call(1, 0);
        return 0;
    });
    std::string text;
    try {
        run("runDeep()");
        ADD_FAILURE() << "no exception";
    } catch (const LuaException& exception) {
        text = exception.what();
    }
    EXPECT_THAT(text, HasSubstr("/deep.lua:1: deep failure"));
    EXPECT_THAT(text, HasSubstr("in function 'inner'"));
    EXPECT_EQ(g_lua.getNativeCallDepth(), 0);
}

TEST_F(LuaTrampolineTest, RaiseErrorOutsideANativeCallThrows)
{
    EXPECT_FALSE(g_lua.isInNativeCall());
    EXPECT_THROW(g_lua.raiseError("outside"), stdext::exception);
}
