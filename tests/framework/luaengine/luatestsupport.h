#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/luaengine/luainterface.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/nativefilesystem.h>

// A fresh Lua state over a temporary directory that stands for the virtual root "/".
class LuaStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() / ("brisquel-lua-" + std::to_string(::getpid()) + "-" + std::to_string(++s_counter));
        std::filesystem::create_directories(m_root);
        g_lua.init();
        m_files.emplace(m_root.string());
        g_lua.setFileSystem(&*m_files);
    }

    void TearDown() override
    {
        g_lua.terminate();
        g_lua.setFileSystem(nullptr);
        g_logger.setOnLog(nullptr);
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    void writeFile(const std::string& path, const std::string& contents)
    {
        const auto file = m_root / path.substr(path.starts_with('/') ? 1 : 0);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
    }

    // Runs a chunk and answers its one result as text.
    std::string eval(const std::string& code)
    {
        g_lua.loadBuffer(code, "=test");
        g_lua.safeCall(0, 1);
        return g_lua.popString();
    }

    void run(const std::string& code) { g_lua.runBuffer(code, "=test"); }

    // The texts of the Lua list held by the global `name`, which is emptied.
    std::vector<std::string> takeList(const std::string& name)
    {
        std::vector<std::string> items;
        const int count = std::stoi(eval("return #" + name));
        for (int i = 1; i <= count; ++i)
            items.push_back(eval("return " + name + "[" + std::to_string(i) + "]"));
        run(name + " = {}");
        return items;
    }

    std::filesystem::path m_root;
    std::optional<NativeFileSystem> m_files;
    static inline int s_counter = 0;
};

// Collects what is logged while it lives: through the log callback and standard output.
class LogCapture
{
public:
    LogCapture()
    {
        g_logger.setOnLog([this](Fw::LogLevel, std::string_view message, int64_t) { m_logged += std::string(message) + "\n"; });
        ::testing::internal::CaptureStdout();
    }
    ~LogCapture()
    {
        if (!m_stopped)
            text();
    }

    std::string text()
    {
        if (!m_stopped) {
            m_stdout = ::testing::internal::GetCapturedStdout();
            m_stopped = true;
            g_logger.setOnLog(nullptr);
        }
        return m_logged + m_stdout;
    }

    // Occurrences of a text, counted in one channel only so that no line counts twice.
    int count(std::string_view what)
    {
        text();
        const std::string& source = m_logged.empty() ? m_stdout : m_logged;
        int found = 0;
        for (auto at = source.find(what); at != std::string::npos; at = source.find(what, at + what.size()))
            ++found;
        return found;
    }

private:
    std::string m_logged;
    std::string m_stdout;
    bool m_stopped{ false };
};
