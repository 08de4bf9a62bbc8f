// Scripts: found beside the running one or from the root, loaded as text
// only, run, and called protected (the nesting bound, tables of handlers).

#include "luainterface.h"

#include <algorithm>

#include <fmt/format.h>

#include <framework/stdext/logger.h>
#include <framework/stdext/nativefilesystem.h>

#include "luainterfaceshared.h"

namespace luaengine::shared
{
    bool isFileType(std::string_view name, std::string_view type)
    {
        return name.size() > type.size() && name.ends_with(type) && name[name.size() - type.size() - 1] == '.';
    }

    std::string guessFilePath(const std::string& name, std::string_view type)
    {
        if (isFileType(name, type))
            return name;
        return fmt::format("{}.{}", name, type);
    }
}

namespace
{
    constexpr int maxDirectoryDepth = 64;
}

using namespace luaengine::shared;

// Scripts.

const FileSystem& LuaInterface::files() const
{
    static const NativeFileSystem currentDirectory(".");
    return m_files ? *m_files : currentDirectory;
}

std::string LuaInterface::resolveScriptPath(const std::string& name)
{
    if (name.starts_with('/'))
        return name;
    return getCurrentSourcePath() + "/" + name;
}

void LuaInterface::runDirectoryScripts(const std::string& directory, bool recursive, const std::string& filter)
{
    const auto run = [&](const auto& self, const std::string& path, int depth) -> void {
        if (depth > maxDirectoryDepth)
            throw stdext::exception("directory nesting too deep: '{}'", path);
        std::vector<std::string> names = files().listDirectoryFiles(path);
        // Listing order is arbitrary; sorted, the loading order stays stable.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string entry = path + "/" + name;
            if (recursive && files().directoryExists(entry))
                self(self, entry, depth + 1);
            else if (isFileType(name, "lua") && (filter.empty() || name.find(filter) != std::string::npos)) {
                loadScript(entry);
                call(0, 0);
            }
        }
    };
    run(run, resolveScriptPath(directory), 0);
}

void LuaInterface::loadScript(const std::string& fileName)
{
    const std::string path = guessFilePath(resolveScriptPath(fileName), "lua");
    const std::string contents = files().readFileContents(path);
    loadBuffer(contents, "@" + path);
}

void LuaInterface::loadBuffer(std::string_view buffer, std::string_view source)
{
    const std::string chunkName(source);
    // Text only: precompiled bytecode is not verified, and a module file may
    // come from a download.
    if (luaL_loadbufferx(m_state, buffer.data(), buffer.size(), chunkName.c_str(), "t") != 0) {
        const std::string error = popString();
        throw LuaException::keepingStack(error, 0);
    }
}

bool LuaInterface::safeRunScript(const std::string& fileName)
{
    try {
        runScript(fileName);
        return true;
    } catch (const std::exception& exception) {
        g_logger.error("Failed to load script '{}': {}", fileName, exception.what());
        return false;
    }
}

void LuaInterface::runScript(const std::string& fileName)
{
    loadScript(fileName);
    safeCall(0, 0);
}

void LuaInterface::runBuffer(std::string_view buffer, std::string_view source)
{
    loadBuffer(buffer, source);
    safeCall(0, 0);
}

void LuaInterface::loadFunction(std::string_view buffer, std::string_view source)
{
    if (buffer.empty()) {
        pushNil();
        return;
    }
    const std::string code = buffer.starts_with("function") ? fmt::format("__func = {}", buffer) : fmt::format("__func = function(self)\n{}\nend", buffer);
    loadBuffer(code, source);
    safeCall(0, 0);
    getGlobal("__func");
    pushNil();
    setGlobal("__func");
}

void LuaInterface::evaluateExpression(std::string_view expression, std::string_view source)
{
    if (expression.empty()) {
        pushNil();
        return;
    }
    loadBuffer(fmt::format("__exp = ({})", expression), source);
    safeCall(0, 0);
    getGlobal("__exp");
    pushNil();
    setGlobal("__exp");
}

int LuaInterface::safeCall(int numArgs, int numRets)
{
    const int previousStackSize = stackSize();
    const int base = previousStackSize - numArgs - 1;
    // A handler that raises its own event again (onHealthChange calling
    // setHealth) nests a native frame and a protected call per level on the
    // C stack, and nothing else bounds that: past the bound the call fails
    // as a Lua error, naming the innermost calls of the chain.
    if (m_protectedCallDepth >= MaxNestedCalls) {
        const std::string error = traceback(fmt::format("calls into Lua nested too deeply (more than {})", MaxNestedCalls), 1);
        lua_settop(m_state, base);
        throw LuaException::keepingStack(error, -1);
    }
    struct Nesting
    {
        int& depth;
        explicit Nesting(int& d) : depth(++d) {}
        ~Nesting() { --depth; }
    } nesting{ m_protectedCallDepth };
    // The handler made once per state: a new closure per call cost an allocation.
    if (g_errorHandlerRef != LUA_NOREF)
        getRef(g_errorHandlerRef);
    else
        pushCFunction(&errorHandler);
    insert(base + 1);
    const int status = pcall(numArgs, base + 1);
    // The handler sits under the results; with none, dropping the top is enough.
    if (status == 0 && stackSize() == base + 1)
        lua_settop(m_state, base);
    else
        remove(base + 1);
    if (status != 0) {
        // Not logged here: the one who catches it says what failed, once.
        const std::string error = toString(-1);
        lua_settop(m_state, base);
        throw LuaException::keepingStack(error, -1);
    }
    const int results = stackSize() - base;
    if (numRets == -1)
        return results;
    lua_settop(m_state, base + numRets);
    return numRets;
}

int LuaInterface::callFunction(int numArgs, int numRets)
{
    const int base = stackSize() - numArgs - 1;
    int results = 0;
    try {
        const int callee = base + 1;
        if (isFunction(callee)) {
            results = safeCall(numArgs, -1);
            if (numRets != -1 && numRets != results)
                throw LuaException::keepingStack("function call didn't return the expected number of results", 0);
        } else if (isTable(callee)) {
            // The handlers are taken first, so a handler that changes the table cannot break the walk.
            // A non-function entry ends the walk where it stands: the handlers before it still run.
            const int handlers = stackSize() + 1;
            newTable();
            int count = 0;
            bool nonFunction = false;
            pushNil();
            while (next(callee)) {
                if (!isFunction(-1)) {
                    nonFunction = true;
                    pop(2);
                    break;
                }
                rawSeti(++count, handlers);
            }
            bool done = false;
            for (int i = 1; i <= count && !done; ++i) {
                rawGeti(i, handlers);
                for (int arg = 1; arg <= numArgs; ++arg)
                    pushValue(callee + arg);
                const int rets = safeCall(numArgs, -1);
                if (rets == 1)
                    done = popBoolean();
                else if (rets > 1)
                    throw LuaException::keepingStack("function call didn't return the expected number of results", 0);
            }
            if (!done && nonFunction)
                throw LuaException::keepingStack("attempt to call a non function", 0);
            lua_settop(m_state, base);
            if (numRets == -1 || numRets == 1) {
                pushBoolean(done);
                results = 1;
            }
        } else if (isNil(callee)) {
            lua_settop(m_state, base);
        } else {
            throw LuaException::keepingStack("attempt to call a non function value", 0);
        }
    } catch (const std::exception& exception) {
        g_logger.error("Protected lua call failed: {}", exception.what());
        lua_settop(m_state, base);
        results = 0;
    }
    if (numRets != -1) {
        for (; results < numRets; ++results)
            pushNil();
    }
    return results;
}
