#include "module.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_set>

#include <fmt/format.h>

#include <framework/app/modulemanager.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/path.h>
#include <framework/stdext/string.h>
#include <framework/stdext/time.h>

namespace
{
    template<typename T>
    T valueOr(const QVMLNodePtr& node, std::string_view tag, T fallback)
    {
        const QVMLNodePtr child = node->get(tag);
        return child ? child->value<T>() : fallback;
    }

    std::vector<std::string> listOf(const QVMLNodePtr& node, std::string_view tag)
    {
        std::vector<std::string> entries;
        if (const QVMLNodePtr list = node->get(tag)) {
            for (const QVMLNodePtr& entry : list->children())
                entries.push_back(entry->value<std::string>());
        }
        return entries;
    }

    // A parsed node's source is "file:line"; chunk names and paths want the file.
    std::string sourceFile(const QVMLNode& node)
    {
        std::string source = node.source();
        const size_t colon = source.rfind(':');
        if (colon != std::string::npos && colon + 1 < source.size()
            && std::all_of(source.begin() + static_cast<std::ptrdiff_t>(colon) + 1, source.end(), [](char c) { return c >= '0' && c <= '9'; }))
            source.erase(colon);
        return source;
    }

    // The last "." of the file name and what follows; a name that starts with its only "." keeps it.
    std::string withoutExtension(std::string path)
    {
        const size_t slash = path.rfind('/');
        const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        const size_t dot = path.rfind('.');
        if (dot != std::string::npos && dot > nameStart)
            path.erase(dot);
        return path;
    }

    // Saves the running thread's environment so that a nested load puts it back.
    class ThreadEnvironmentGuard
    {
    public:
        explicit ThreadEnvironmentGuard(int environment)
        {
            g_lua.pushThread();
            g_lua.getEnv();
            m_previous = g_lua.ref();
            g_lua.pop(1);
            g_lua.setThreadEnvironment(environment);
        }
        ~ThreadEnvironmentGuard() { restore(); }
        ThreadEnvironmentGuard(const ThreadEnvironmentGuard&) = delete;
        ThreadEnvironmentGuard& operator=(const ThreadEnvironmentGuard&) = delete;

        void restore()
        {
            if (m_previous == LUA_NOREF)
                return;
            g_lua.setThreadEnvironment(m_previous);
            g_lua.unref(m_previous);
            m_previous = LUA_NOREF;
        }

    private:
        int m_previous{ LUA_NOREF };
    };
}

Module::Module(std::string name) : m_name(std::move(name))
{
    if (g_lua.isInitialized()) {
        m_sandboxEnv = g_lua.newModuleEnvironment();
        m_luaGeneration = g_lua.getGeneration();
    }
}

Module::~Module()
{
    if (m_sandboxEnv >= 0 && g_lua.isInitialized() && g_lua.getGeneration() == m_luaGeneration)
        g_lua.unref(m_sandboxEnv);
}

void Module::pushSandbox()
{
    if (m_sandboxEnv >= 0 && g_lua.getGeneration() == m_luaGeneration)
        g_lua.getRef(m_sandboxEnv);
    else
        g_lua.pushNil();
}

int Module::getSandbox(LuaInterface* lua)
{
    if (m_sandboxEnv >= 0 && lua->getGeneration() == m_luaGeneration)
        lua->getRef(m_sandboxEnv);
    else
        lua->pushNil();
    return 1;
}

void Module::applyDescriptor(const QVMLNodePtr& moduleNode)
{
    m_description = valueOr<std::string>(moduleNode, "description", "none");
    m_author = valueOr<std::string>(moduleNode, "author", "none");
    m_website = valueOr<std::string>(moduleNode, "website", "none");
    m_version = valueOr<std::string>(moduleNode, "version", "none");
    m_enabled = valueOr<bool>(moduleNode, "enabled", true);
    m_autoLoad = valueOr<bool>(moduleNode, "autoload", false);
    m_reloadable = valueOr<bool>(moduleNode, "reloadable", true);
    m_sandboxed = valueOr<bool>(moduleNode, "sandboxed", false);
    m_autoLoadPriority = valueOr<int32_t>(moduleNode, "autoload-priority", 9999);

    for (const std::string& entry : listOf(moduleNode, "devices")) {
        const std::vector<std::string> parts = stdext::split(entry, ":");
        if (parts.empty())
            throw std::out_of_range(fmt::format("invalid device entry '{}'", entry));
        Platform::Device device;
        device.type = Platform::getDeviceTypeByShortName(parts[0]);
        if (parts.size() > 1)
            device.os = Platform::getOsByShortName(parts[1]);
        m_devices.push_back(device);
    }

    for (std::string& dependency : listOf(moduleNode, "dependencies"))
        m_dependencies.push_back(std::move(dependency));

    if (const QVMLNodePtr scripts = moduleNode->get("scripts")) {
        const std::string base = sourceFile(*scripts);
        for (const QVMLNodePtr& entry : scripts->children()) {
            std::string script = withoutExtension(stdext::resolvePath(entry->value<std::string>(), base));
            if (!script.ends_with('*')) {
                m_scripts.push_back(std::move(script));
                continue;
            }
            script.pop_back();
            if (script.ends_with('/'))
                script.pop_back();
            for (const std::string& file : g_resources.listDirectoryFiles(script, true, false, true)) {
                if (!ResourceManager::isFileType(file, "lua"))
                    continue;
                std::string found = withoutExtension(file);
                if (std::find(m_scripts.begin(), m_scripts.end(), found) == m_scripts.end())
                    m_scripts.push_back(std::move(found));
            }
        }
    }

    for (std::string& name : listOf(moduleNode, "load-later"))
        m_loadLater.push_back(std::move(name));

    if (const QVMLNodePtr onLoad = moduleNode->get("@onLoad")) {
        m_onLoadCode = onLoad->value<std::string>();
        m_onLoadChunkName = fmt::format("@{}:[{}]", sourceFile(*onLoad), onLoad->tag());
    }
    if (const QVMLNodePtr onUnload = moduleNode->get("@onUnload")) {
        m_onUnloadCode = onUnload->value<std::string>();
        m_onUnloadChunkName = fmt::format("@{}:[{}]", sourceFile(*onUnload), onUnload->tag());
    }
}

bool Module::load()
{
    if (m_loaded || !m_enabled || (!m_devices.empty() && !supportsDevice(g_platform.getDevice())))
        return true;

    // A script that loads its own module again, or a chain of loads without
    // end, must fail instead of recursing.
    std::vector<const Module*>& loading = g_modules.loadingModules();
    if (std::find(loading.begin(), loading.end(), this) != loading.end()) {
        g_logger.error("Unable to load module '{}': {}", m_name, "it is already being loaded");
        return false;
    }
    if (loading.size() >= static_cast<size_t>(MaxLoadDepth)) {
        g_logger.error("Unable to load module '{}': {}", m_name, "modules are nested too deep");
        return false;
    }

    const ModulePtr self = std::static_pointer_cast<Module>(shared_from_this());
    const int64_t startTime = stdext::millis();
    const ModulePtr previousModule = g_modules.getCurrentModule();
    g_modules.setCurrentModule(self);
    loading.push_back(this);

    try {
        setPackageLoaded(true);
        loadDependencies();
        runScripts();
        m_loaded = true;
        g_logger.debug("Loaded module '{}' ({:.2f}s)", m_name, static_cast<double>(stdext::millis() - startTime) / 1000.0);
    } catch (const std::exception& e) {
        setPackageLoaded(false);
        loading.pop_back();
        g_logger.error("Unable to load module '{}': {}", m_name, e.what());
        g_modules.setCurrentModule(previousModule);
        return false;
    }
    loading.pop_back();

    g_modules.reorderModule(self);

    for (const std::string& name : m_loadLater) {
        const ModulePtr module = g_modules.getModule(name);
        if (!module)
            g_logger.error("Unable to find module '{}' required by '{}'", name, m_name);
        else if (!module->isLoaded())
            module->load();
    }

    g_modules.setCurrentModule(previousModule);
    return true;
}

void Module::loadDependencies()
{
    for (const std::string& name : m_dependencies) {
        if (name == m_name)
            throw stdext::exception("cannot depend on itself");
        const ModulePtr dependency = g_modules.getModule(name);
        if (!dependency)
            throw stdext::exception("dependency '{}' was not found", name);
        if (g_modules.onOneCycle(*this, *dependency))
            throw stdext::exception("dependency '{}' is recursively depending on itself", name);
        if (!dependency->isLoaded() && !dependency->load())
            throw stdext::exception("dependency '{}' has failed to load", name);
    }
}

void Module::runScripts()
{
    std::optional<ThreadEnvironmentGuard> sandbox;
    if (m_sandboxed)
        sandbox.emplace(m_sandboxEnv);

    for (const std::string& script : m_scripts) {
        g_lua.loadScript(script);
        g_lua.safeCall(0, 0);
    }

    if (!m_onLoadCode.empty()) {
        g_lua.loadBuffer(m_onLoadCode, m_onLoadChunkName);
        if (m_sandboxed) {
            pushSandbox();
            g_lua.setEnv(-2);
        }
        g_lua.safeCall(0, 0);
    }
}

void Module::unload()
{
    if (!m_loaded || m_unloading)
        return;
    m_unloading = true;

    {
        std::optional<ThreadEnvironmentGuard> sandbox;
        if (m_sandboxed)
            sandbox.emplace(m_sandboxEnv);
        try {
            if (!m_onUnloadCode.empty()) {
                g_lua.loadBuffer(m_onUnloadCode, m_onUnloadChunkName);
                g_lua.safeCall(0, 0);
            }
        } catch (const std::exception& e) {
            sandbox.reset();
            g_logger.error("Unable to unload module '{}': {}", m_name, e.what());
        }
    }

    pushSandbox();
    if (g_lua.isTable(-1))
        g_lua.clearTopTable();
    g_lua.pop(1);
    setPackageLoaded(false);

    m_loaded = false;
    m_unloading = false;
    g_modules.reorderModule(std::static_pointer_cast<Module>(shared_from_this()));
}

bool Module::reload()
{
    unload();
    return load();
}

bool Module::canReload()
{
    return m_reloadable && !hasLoadedDependents();
}

bool Module::canUnload()
{
    return m_loaded && m_reloadable && !hasLoadedDependents();
}

void Module::setPackageLoaded(bool present)
{
    g_lua.getGlobalField("package", "loaded");
    if (g_lua.isTable(-1)) {
        if (present)
            pushSandbox();
        else
            g_lua.pushNil();
        g_lua.setField(m_name, -2);
    }
    g_lua.pop(1);
}

bool Module::dependsOn(std::string_view moduleName, bool recursive)
{
    if (std::find(m_dependencies.begin(), m_dependencies.end(), moduleName) != m_dependencies.end())
        return true;
    if (!recursive)
        return false;

    // Walked with an explicit stack: a long chain must not exhaust the native one.
    std::unordered_set<const Module*> visited{ this };
    std::vector<const Module*> pending{ this };
    while (!pending.empty()) {
        const Module* current = pending.back();
        pending.pop_back();
        for (const std::string& name : current->m_dependencies) {
            const ModulePtr dependency = g_modules.getModule(name);
            if (!dependency || !visited.insert(dependency.get()).second)
                continue;
            const auto& deps = dependency->m_dependencies;
            if (std::find(deps.begin(), deps.end(), moduleName) != deps.end())
                return true;
            pending.push_back(dependency.get());
        }
    }
    return false;
}

bool Module::hasLoadedDependents()
{
    for (const ModulePtr& module : g_modules.getModules()) {
        if (module->isLoaded() && module->dependsOn(m_name, false))
            return true;
    }
    return false;
}

bool Module::supportsDevice(const Platform::Device& device) const
{
    return std::any_of(m_devices.begin(), m_devices.end(), [&](const Platform::Device& entry) {
        return (entry.type == device.type || entry.type == 0) && (entry.os == device.os || entry.os == 0);
    });
}
