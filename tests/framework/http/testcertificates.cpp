#include "testcertificates.h"

#include <cstdio>
#include <stdexcept>

#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace
{
    int s_counter = 0;

    EVP_PKEY* newKey()
    {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        if (!key)
            throw std::runtime_error("key generation failed");
        return key;
    }

    void addExtension(X509* cert, X509* issuer, int nid, const std::string& value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        if (!extension)
            throw std::runtime_error("bad extension " + value);
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }

    X509* newCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey)
    {
        X509* cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), ++s_counter);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600 * 24);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
        if (!issuer) {
            addExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
            addExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
        }
        return cert;
    }

    void sign(X509* cert, EVP_PKEY* key)
    {
        if (X509_sign(cert, key, EVP_sha256()) == 0)
            throw std::runtime_error("signing failed");
    }

    void writeCertificate(const std::filesystem::path& path, X509* cert)
    {
        FILE* file = std::fopen(path.c_str(), "w");
        PEM_write_X509(file, cert);
        std::fclose(file);
    }

    void writeKey(const std::filesystem::path& path, EVP_PKEY* key)
    {
        FILE* file = std::fopen(path.c_str(), "w");
        PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(file);
    }
}

TestCertificates::TestCertificates()
{
    m_dir = std::filesystem::temp_directory_path() / ("brisquel-tls-" + std::to_string(::getpid()) + "-" + std::to_string(++s_counter));
    std::filesystem::create_directories(m_dir);
    EVP_PKEY* key = newKey();
    X509* cert = newCertificate(key, "Brisquel Test Authority", nullptr, nullptr);
    sign(cert, key);
    m_authorityFile = (m_dir / "authority.pem").string();
    writeCertificate(m_authorityFile, cert);
    m_authorityKey = key;
    m_authorityCert = cert;
}

TestCertificates::~TestCertificates()
{
    X509_free(static_cast<X509*>(m_authorityCert));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_authorityKey));
    std::error_code error;
    std::filesystem::remove_all(m_dir, error);
}

TestCertificates::Server TestCertificates::server(const std::string& name, const std::string& subjectAltNames, bool trusted)
{
    EVP_PKEY* issuerKey = static_cast<EVP_PKEY*>(m_authorityKey);
    X509* issuer = static_cast<X509*>(m_authorityCert);
    EVP_PKEY* strangerKey = nullptr;
    X509* stranger = nullptr;
    if (!trusted) {
        strangerKey = newKey();
        stranger = newCertificate(strangerKey, "Unknown Authority", nullptr, nullptr);
        sign(stranger, strangerKey);
        issuerKey = strangerKey;
        issuer = stranger;
    }
    EVP_PKEY* key = newKey();
    X509* cert = newCertificate(key, name, issuer, issuerKey);
    addExtension(cert, issuer, NID_subject_alt_name, subjectAltNames);
    addExtension(cert, issuer, NID_ext_key_usage, "serverAuth");
    sign(cert, issuerKey);

    const std::string stem = (m_dir / ("server-" + std::to_string(++s_counter))).string();
    Server server{ stem + ".crt", stem + ".key" };
    writeCertificate(server.certificate, cert);
    writeKey(server.key, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    X509_free(stranger);
    EVP_PKEY_free(strangerKey);
    return server;
}
