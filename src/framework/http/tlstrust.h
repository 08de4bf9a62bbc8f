#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <openssl/ssl.h>

// Where HTTPS requests, secure WebSockets and the login find the certificates
// they trust: the system's store, plus an optional "cacert.pem" bundle in the
// user or the work directory. Never a file of the process's current directory.
class TlsTrust
{
public:
    static constexpr const char* BundleName = "cacert.pem";

    // A store with the system's certificates and every bundle found; null on failure.
    static X509_STORE* createStore();
    // Verification on, at least TLS 1.2, and the store above.
    static bool configure(SSL_CTX* context);

    // Looks for the bundles in the user and work directories; called on the
    // thread that owns the resource manager, before requests that need them.
    static void locateBundles();
    // The same in the given directories: only absolute ones are searched.
    static void locateBundlesIn(const std::vector<std::string>& directories);
    // Extra bundle files (tests name their own authority here); the default is none.
    static void setExtraBundles(std::vector<std::string> paths);

private:
    static std::vector<std::string> bundlePaths();

    static inline std::mutex s_mutex;
    static inline std::vector<std::string> s_foundBundles;
    static inline std::vector<std::string> s_extraBundles;
};
