#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A throw-away certificate authority and server certificates it signs, as
// PEM files in a temporary directory, for loopback TLS servers.
class TestCertificates
{
public:
    struct Server
    {
        std::string certificate;
        std::string key;
    };

    TestCertificates();
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // The authority's certificate (the bundle a client trusts).
    const std::string& authority() const { return m_authorityFile; }
    // A certificate for the names ("DNS:localhost", "IP:127.0.0.1"), signed by
    // this authority, or by a fresh one that nobody trusts.
    Server server(const std::string& name, const std::string& subjectAltNames, bool trusted = true);

private:
    std::filesystem::path m_dir;
    std::string m_authorityFile;
    void* m_authorityKey{ nullptr };
    void* m_authorityCert{ nullptr };
};
