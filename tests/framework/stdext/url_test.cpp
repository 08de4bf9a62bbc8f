#include <gtest/gtest.h>

#include <framework/stdext/url.h>

TEST(StdextUrl, Splits)
{
    struct Case { const char* url; const char* protocol; const char* domain; const char* port; const char* path; };
    const Case cases[] = {
        { "wss://srv:7171/ws", "wss", "srv", "7171", "/ws" },
        { "srv/a", "http", "srv", "80", "/a" },
        { "https://srv/", "https", "srv", "443", "/" },
        { "HTTPS://srv/x", "HTTPS", "srv", "80", "/x" },
        { "http://a.b.c:8080/path with space?q=1", "http", "a.b.c", "8080", "/path with space?q=1" },
        { "ws://srv/", "ws", "srv", "80", "/" },
        // Not a match: no path, no domain, bad port, unknown protocol, line break in the path.
        { "https://srv", "", "", "", "" },
        { "srv:80", "", "", "", "" },
        { "http:///a", "", "", "", "" },
        { "srv:x/a", "", "", "", "" },
        { "ftp://srv/a", "", "", "", "" },
        { "httpss://srv/a", "", "", "", "" },
        { "srv/a\nb", "", "", "", "" },
        { "s rv/a", "", "", "", "" },
        { "", "", "", "", "" },
    };
    for (const auto& c : cases) {
        const auto url = stdext::parseUrl(c.url);
        EXPECT_EQ(url.protocol, c.protocol) << c.url;
        EXPECT_EQ(url.domain, c.domain) << c.url;
        EXPECT_EQ(url.port, c.port) << c.url;
        EXPECT_EQ(url.path, c.path) << c.url;
    }
}

TEST(StdextUrl, LongTextDoesNotExhaustTheStack)
{
    const std::string url = "http://srv/" + std::string(1 << 20, 'a');
    EXPECT_EQ(stdext::parseUrl(url).path.size(), (1u << 20) + 1);
}
