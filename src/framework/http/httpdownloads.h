#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <framework/core/downloadtable.h>
#include <framework/http/httpresult.h>

// The finished downloads, by the script's path without one leading "/";
// the resource layer reads them as "/downloads/<path>".
class HttpDownloads : public DownloadTable
{
public:
    std::shared_ptr<const std::string> find(std::string_view name) const override;
    // The client verifies every HTTPS server and refuses a redirect to plain
    // HTTP, so the requested address tells.
    bool cameOverVerifiedHttps(std::string_view name) const override;

    HttpResultPtr get(std::string_view path) const;
    void store(std::string_view path, HttpResultPtr result);
    void clear();

    static std::string key(std::string_view path);

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, HttpResultPtr> m_entries;
};
