#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <client/base/luagamevalues.h>
#include <framework/luafunctions/framevalues.h>
#include <framework/luafunctions/typedbindings.h>

#include "framework/luaengine/luacalltestsupport.h"

// Stand-ins for the game's classes: a thing with two kinds below it, and a
// class outside that tree. Their bindings take the path the game's take.
class ProbeThing : public LuaObject
{
public:
    virtual uint32_t getId() { return 1; }
    void setPosition(const Position& position, uint8_t stackPos)
    {
        m_position = position;
        m_stackPos = stackPos;
    }
    std::string describe(int number, std::string_view text, bool flag) { return std::to_string(number) + "," + std::string(text) + "," + (flag ? "true" : "false"); }
    void take(int, int) { ++m_calls; }
    // Runs a full collection and fills the freed memory with other strings before it reads the view.
    std::string collectThenEcho(std::string_view text)
    {
        g_lua.collectGarbage();
        g_lua.runBuffer("local t = {} for i = 1, 2000 do t[i] = string.rep('#', 256) .. i end", "=churn");
        return std::string(text);
    }
    void nothing() { ++m_calls; }
    std::tuple<std::vector<Bsq::Direction>, uint8_t> path() { return { { Bsq::North, Bsq::South }, 3 }; }
    template<typename R>
    R give()
    {
        ++m_calls;
        return R{};
    }
    template<typename R>
    const R& giveRef()
    {
        static const R value{};
        ++m_calls;
        return value;
    }

    Position m_position;
    uint8_t m_stackPos{ 0 };
    int m_calls{ 0 };
};

class ProbeItem : public ProbeThing
{
public:
    uint32_t getId() override { return 100; }
};

class ProbeCreature : public ProbeThing
{
public:
    uint32_t getId() override { return 200; }
};

class ProbeTile : public LuaObject
{
};

// A singleton stand-in: its functions are called with a dot.
class ProbeGame
{
public:
    std::string describe(int number, std::string_view text, bool flag) { return ProbeThing().describe(number, text, flag); }
    std::vector<std::shared_ptr<ProbeThing>> spectators() { return m_spectators; }
    absl::flat_hash_map<Position, std::shared_ptr<ProbeItem>, PositionHasher> itemsByPosition() { return m_items; }

    std::vector<std::shared_ptr<ProbeThing>> m_spectators;
    absl::flat_hash_map<Position, std::shared_ptr<ProbeItem>, PositionHasher> m_items;
};

inline ProbeGame g_probeGame;

// A Lua state with the probe classes declared and a few members bound.
class GameProbeTest : public LuaCallTest
{
protected:
    void SetUp() override
    {
        LuaCallTest::SetUp();
        using namespace luafunctions;
        declareClassOf<ProbeThing, LuaObject>();
        declareClassOf<ProbeItem, ProbeThing>();
        declareClassOf<ProbeCreature, ProbeThing>();
        declareClassOf<ProbeTile, LuaObject>();
        bindMemberMethod<ProbeThing>("getId", &ProbeThing::getId);
        bindMemberMethod<ProbeThing>("setPosition", &ProbeThing::setPosition);
        bindMemberMethod<ProbeThing>("describe", &ProbeThing::describe);
        bindMemberMethod<ProbeThing>("take", &ProbeThing::take);
        bindMemberMethod<ProbeThing>("collectThenEcho", &ProbeThing::collectThenEcho);
        bindMemberMethod<ProbeThing>("nothing", &ProbeThing::nothing);
        bindMemberMethod<ProbeThing>("path", &ProbeThing::path);
        declareSingleton("g_probe");
        bindSingletonMethod("g_probe", "describe", &ProbeGame::describe, &g_probeGame);
        bindSingletonMethod("g_probe", "spectators", &ProbeGame::spectators, &g_probeGame);
        bindSingletonMethod("g_probe", "itemsByPosition", &ProbeGame::itemsByPosition, &g_probeGame);

        m_thing = makeGlobal<ProbeThing>("thing");
        m_item = makeGlobal<ProbeItem>("item");
        m_creature = makeGlobal<ProbeCreature>("creature");
        m_tile = makeGlobal<ProbeTile>("tile");
    }

    void TearDown() override
    {
        g_probeGame = {};
        LuaCallTest::TearDown();
    }

    template<typename T>
    std::shared_ptr<T> makeGlobal(const char* name)
    {
        auto object = std::make_shared<T>();
        g_lua.pushObject(object);
        g_lua.setGlobal(name);
        return object;
    }

    // The error a chunk raises, or "no error".
    std::string errorOf(const std::string& code) { return eval("local ok, e = pcall(function() " + code + " end) return ok and 'no error' or e"); }

    std::shared_ptr<ProbeThing> m_thing;
    std::shared_ptr<ProbeItem> m_item;
    std::shared_ptr<ProbeCreature> m_creature;
    std::shared_ptr<ProbeTile> m_tile;
};
