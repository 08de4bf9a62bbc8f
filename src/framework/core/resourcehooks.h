#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class DownloadTable;

// What the resource layer asks of subsystems that sit above it. The defaults
// use the script engine and the crypto functions; tests and the application
// may replace any of them.
struct ResourceHooks
{
    // Directory of the running Lua script; "" (the root) while none runs.
    std::function<std::string()> currentSourcePath;
    // True on a thread that is preparing a draw pool (it must not ask Lua);
    // to be connected to DrawPoolManager::getCurrentType() != 5.
    std::function<bool()> preparingDrawPool;
    // Organisation and compact name of the application (the preference
    // directory); to be connected to g_app.
    std::function<std::string()> organizationName;
    std::function<std::string()> compactName;
    // Lower-case hexadecimal CRC-32 without leading zeros, and SHA-256 (64 digits, or "").
    std::function<std::string(std::string_view)> crc32;
    std::function<std::string(std::string_view)> sha256;
    // Finished HTTP downloads; none when null. To be connected to g_http.
    std::shared_ptr<DownloadTable> downloads;
    // Told of a user directory found in use by another copy of the program,
    // which this one only reads; null does nothing. The application moves
    // this copy's crash report out of the other's way.
    std::function<void(const std::string& directory)> userDirInUse;

    static ResourceHooks defaults();
};
