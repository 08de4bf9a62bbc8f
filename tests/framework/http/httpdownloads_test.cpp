#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <framework/http/httpdownloads.h>

namespace
{
    HttpResultPtr resultFrom(const std::string& url)
    {
        auto result = std::make_shared<HttpResult>();
        result->url = url;
        result->response = "body";
        return result;
    }
}

// Only a download asked of an HTTPS address counts as verified: the client
// checks every HTTPS server and refuses a redirect from it to plain HTTP.
TEST(HttpDownloads, OnlyAnHttpsAddressCountsAsVerified)
{
    HttpDownloads downloads;
    const struct
    {
        const char* path;
        const char* url;
        bool verified;
    } cases[] = {
        { "/secure.bin", "https://example.org/secure.bin", true },
        { "shout.bin", "HTTPS://example.org/shout.bin", true },
        { "plain.bin", "http://example.org/plain.bin", false },
        { "short.bin", "https:/", false },
    };
    for (const auto& c : cases)
        downloads.store(c.path, resultFrom(c.url));
    for (const auto& c : cases) {
        EXPECT_EQ(downloads.cameOverVerifiedHttps(HttpDownloads::key(c.path)), c.verified) << c.url;
        EXPECT_NE(downloads.find(HttpDownloads::key(c.path)), nullptr) << c.url;
    }
    EXPECT_FALSE(downloads.cameOverVerifiedHttps("absent.bin"));
}
