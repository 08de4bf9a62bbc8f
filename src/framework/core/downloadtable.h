#pragma once

#include <memory>
#include <string>
#include <string_view>

// The finished downloads that the virtual directory "/downloads" serves. The
// HTTP client owns them; it answers lookups under its own lock.
class DownloadTable
{
public:
    virtual ~DownloadTable() = default;

    // Received data of the finished download stored under exactly `name`, or null.
    virtual std::shared_ptr<const std::string> find(std::string_view name) const = 0;
    // Whether that download came over HTTPS, whose server the client verified;
    // only such a download may become a file the program runs.
    virtual bool cameOverVerifiedHttps(std::string_view) const { return false; }
};
