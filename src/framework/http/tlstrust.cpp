#include "tlstrust.h"

#include <filesystem>

#include <openssl/x509_vfy.h>

#include <framework/core/resourcemanager.h>
#include <framework/stdext/logger.h>

void TlsTrust::setExtraBundles(std::vector<std::string> paths)
{
    std::lock_guard lock(s_mutex);
    s_extraBundles = std::move(paths);
}

void TlsTrust::locateBundles()
{
    // The write directory is the user's directory once the application has set it up.
    locateBundlesIn({ g_resources.getWriteDir(), g_resources.getWorkDir() });
}

void TlsTrust::locateBundlesIn(const std::vector<std::string>& directories)
{
    std::vector<std::string> paths;
    for (const std::string& dir : directories) {
        if (dir.empty() || !std::filesystem::path(dir).is_absolute())
            continue;
        std::error_code error;
        const std::filesystem::path bundle = std::filesystem::path(dir) / BundleName;
        if (std::filesystem::is_regular_file(bundle, error))
            paths.push_back(bundle.string());
    }
    std::lock_guard lock(s_mutex);
    s_foundBundles = std::move(paths);
}

std::vector<std::string> TlsTrust::bundlePaths()
{
    std::lock_guard lock(s_mutex);
    std::vector<std::string> paths = s_foundBundles;
    paths.insert(paths.end(), s_extraBundles.begin(), s_extraBundles.end());
    return paths;
}

X509_STORE* TlsTrust::createStore()
{
    X509_STORE* store = X509_STORE_new();
    if (!store)
        return nullptr;
    if (X509_STORE_set_default_paths(store) != 1)
        g_logger.warning("The system's certificate store could not be loaded");
    for (const std::string& path : bundlePaths())
        if (X509_STORE_load_file(store, path.c_str()) != 1)
            g_logger.warning("Unable to load the certificate bundle '{}'", path);
    return store;
}

bool TlsTrust::configure(SSL_CTX* context)
{
    if (!context)
        return false;
    X509_STORE* store = createStore();
    if (!store)
        return false;
    SSL_CTX_set_cert_store(context, store);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    return SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1;
}
