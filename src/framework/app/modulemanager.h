#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

#include <absl/container/flat_hash_map.h>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "module.h"
#include "modulewatch.h"

// Owns every module: finds their descriptors one level below the root of the
// virtual file system, loads them by priority and reloads them live.
class ModuleManager
{
public:
    // What live reload asks of the window and the application; connected by
    // the application (g_window.setTitle, g_app.getName).
    struct Hooks
    {
        std::function<void(const std::string&)> setWindowTitle;
        std::function<std::string()> applicationName;
    };

    void discoverModules();
    void autoLoadModules(int32_t maxPriority);
    ModulePtr discoverModule(const std::string& moduleFile);
    void ensureModuleLoaded(const std::string& moduleName);
    void unloadModules();
    void reloadModules();
    ModulePtr getModule(std::string_view moduleName) const;
    std::deque<ModulePtr> getModules() const { return m_modules; }
    ModulePtr getCurrentModule() const { return m_currentModule; }
    void enableAutoReload();
    bool isAutoReloadEnabled() const { return m_autoReloadEnabled; }

    void reorderModule(const ModulePtr& module);
    void clear();
    // Whether `to` depends on `from`, directly or through others, while `from`
    // depends on `to`: the two lie on one dependency cycle.
    bool onOneCycle(const Module& from, const Module& to);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // True while a file check is queued on or running in the worker pool.
    static bool isReloadCheckRunning() { return s_reloadCheckRunning.load(); }

private:
    friend class Module;

    void setCurrentModule(ModulePtr module) { m_currentModule = std::move(module); }
    // The chain of loads in progress, outermost first.
    std::vector<const Module*>& loadingModules() { return m_loading; }

    ModuleWatchList buildWatchList();
    // The strongly connected parts of the dependency graph, found once per
    // change of the modules or their descriptors.
    void labelDependencyCycles();
    static void checkFiles(const ModuleWatchList& watches);

    std::deque<ModulePtr> m_modules;
    absl::flat_hash_map<std::string, ModulePtr> m_modulesByName;
    absl::flat_hash_map<const Module*, size_t> m_cycleLabels;
    bool m_cycleLabelsValid{ false };
    std::multimap<int32_t, ModulePtr> m_autoLoadQueue;
    ModulePtr m_currentModule;
    bool m_autoReloadEnabled{ false };
    std::vector<const Module*> m_loading;
    Hooks m_hooks;

    static std::atomic<bool> s_reloadCheckRunning;
};

extern ModuleManager g_modules;
