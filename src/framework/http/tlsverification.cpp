#include "tlsverification.h"

#include <boost/asio/ip/address.hpp>

#include <openssl/x509v3.h>

bool TlsVerification::prepare(SSL* ssl, const std::string& host)
{
    if (!ssl)
        return false;
    SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    boost::system::error_code notAnAddress;
    boost::asio::ip::make_address(host, notAnAddress);
    if (!notAnAddress)
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1;
    X509_VERIFY_PARAM_set_hostflags(SSL_get0_param(ssl), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && SSL_set1_host(ssl, host.c_str()) == 1;
}

std::string TlsVerification::describe(SSL* ssl, const std::string& fallback)
{
    const long result = ssl ? SSL_get_verify_result(ssl) : X509_V_OK;
    if (result != X509_V_OK)
        return std::string("certificate verification failed: ") + X509_verify_cert_error_string(result);
    return fallback;
}
