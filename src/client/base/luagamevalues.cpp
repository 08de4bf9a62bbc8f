#include "luagamevalues.h"

#include "gamefeature.h"
#include "gamefeatures.h"

namespace
{
    // Entries are stored and read by static names, with the table at -2 and -1.
    template<typename T>
    void setInteger(const char* key, T value)
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= 4)
            g_lua.pushNumber(static_cast<double>(value));
        else
            g_lua.pushInteger(value);
        g_lua.setField(key, -2);
    }

    // A number truncated, a numeric string converted, anything else 0; taken
    // as 32 bits, then the low bits of the field's width.
    template<typename T>
    T getInteger(int table, const char* key)
    {
        g_lua.getField(key, table);
        const auto value = static_cast<uint32_t>(static_cast<uint64_t>(g_lua.popInteger()));
        return static_cast<T>(value);
    }

    int absolute(int index) { return index < 0 ? g_lua.stackSize() + index + 1 : index; }
}

int luavalue_push(const Position& position)
{
    if (!position.isDefined()) {
        g_lua.pushNil();
        return 1;
    }
    g_lua.createTable(0, 3);
    setInteger("x", position.x);
    setInteger("y", position.y);
    setInteger("z", position.z);
    return 1;
}

bool luavalue_cast(int index, Position& position)
{
    if (!g_lua.isTable(index))
        return false;
    const int table = absolute(index);
    position.x = getInteger<int32_t>(table, "x");
    position.y = getInteger<int32_t>(table, "y");
    position.z = getInteger<uint8_t>(table, "z");
    return true;
}

namespace
{
    bool feature(Bsq::GameFeature bit) { return g_gameFeatures.getFeature(bit); }
}

int luavalue_push(const Outfit& outfit)
{
    g_lua.createTable(0, 13);
    setInteger("type", outfit.getId());
    setInteger("auxType", outfit.getAuxId());
    if (feature(Bsq::GamePlayerAddons))
        setInteger("addons", outfit.getAddons());
    setInteger("head", outfit.getHead());
    setInteger("body", outfit.getBody());
    setInteger("legs", outfit.getLegs());
    setInteger("feet", outfit.getFeet());
    if (feature(Bsq::GamePlayerMounts))
        setInteger("mount", outfit.getMount());
    if (feature(Bsq::GamePlayerFamiliars))
        setInteger("familiar", outfit.getFamiliar());
    if (feature(Bsq::GameWingsAurasEffectsShaders)) {
        setInteger("wings", outfit.getWing());
        setInteger("effects", outfit.getEffect());
        setInteger("auras", outfit.getAura());
        g_lua.pushString(outfit.getShader());
        g_lua.setField("shaders", -2);
    }
    return 1;
}

bool luavalue_cast(int index, Outfit& outfit)
{
    if (!g_lua.isTable(index))
        return false;
    const int table = absolute(index);
    outfit.setId(getInteger<uint16_t>(table, "type"));
    outfit.setAuxId(getInteger<uint16_t>(table, "auxType"));
    if (feature(Bsq::GamePlayerAddons))
        outfit.setAddons(getInteger<uint8_t>(table, "addons"));
    outfit.setHead(getInteger<uint8_t>(table, "head"));
    outfit.setBody(getInteger<uint8_t>(table, "body"));
    outfit.setLegs(getInteger<uint8_t>(table, "legs"));
    outfit.setFeet(getInteger<uint8_t>(table, "feet"));
    if (feature(Bsq::GamePlayerMounts))
        outfit.setMount(getInteger<uint16_t>(table, "mount"));
    if (feature(Bsq::GamePlayerFamiliars))
        outfit.setFamiliar(getInteger<uint16_t>(table, "familiar"));
    if (feature(Bsq::GameWingsAurasEffectsShaders)) {
        outfit.setWing(getInteger<uint16_t>(table, "wings"));
        outfit.setEffect(getInteger<uint16_t>(table, "effects"));
        outfit.setAura(getInteger<uint16_t>(table, "auras"));
        g_lua.getField("shaders", table);
        outfit.setShader(g_lua.popString());
    }
    return true;
}

int luavalue_push(const Light& light)
{
    g_lua.createTable(0, 2);
    setInteger("color", light.color);
    setInteger("intensity", light.intensity);
    return 1;
}

bool luavalue_cast(int index, Light& light)
{
    if (!g_lua.isTable(index))
        return false;
    const int table = absolute(index);
    light.color = getInteger<uint8_t>(table, "color");
    light.intensity = getInteger<uint8_t>(table, "intensity");
    return true;
}
