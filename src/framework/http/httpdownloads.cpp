#include "httpdownloads.h"

std::string HttpDownloads::key(std::string_view path)
{
    if (path.starts_with('/'))
        path.remove_prefix(1);
    return std::string(path);
}

HttpResultPtr HttpDownloads::get(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key(path));
    return found == m_entries.end() ? nullptr : found->second;
}

std::shared_ptr<const std::string> HttpDownloads::find(std::string_view name) const
{
    HttpResultPtr result = get(name);
    if (!result)
        return nullptr;
    // The body lives as long as its record.
    const std::string* body = &result->response;
    return std::shared_ptr<const std::string>(std::move(result), body);
}

bool HttpDownloads::cameOverVerifiedHttps(std::string_view name) const
{
    const HttpResultPtr result = get(name);
    if (!result || result->url.size() < 8)
        return false;
    std::string scheme = result->url.substr(0, 8);
    for (char& c : scheme)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return scheme == "https://";
}

void HttpDownloads::store(std::string_view path, HttpResultPtr result)
{
    std::lock_guard lock(m_mutex);
    m_entries[key(path)] = std::move(result);
}

void HttpDownloads::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}
