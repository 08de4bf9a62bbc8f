#pragma once

// Every OpenSSL function the program calls, with the library that defines
// it. The program does not link OpenSSL: each name here is a hidden function
// of the program (openssllibrary.cpp) that loads both libraries at the first
// call of any of them and then jumps to the real function.
//
// A call to an OpenSSL function missing here fails to link with an undefined
// reference to that function: add it here, under the library that exports it
// (`nm -D --defined-only` of libcrypto.so.3 or libssl.so.3 tells which).
// Only functions: a variable of OpenSSL's cannot be reached this way.
#define BRISQUEL_OPENSSL_ENTRY_POINTS(X) \
    X(Crypto, BIO_ctrl) \
    X(Crypto, BIO_ctrl_pending) \
    X(Crypto, BIO_free) \
    X(Crypto, BIO_new_bio_pair) \
    X(Crypto, BIO_read) \
    X(Crypto, BIO_write) \
    X(Crypto, BN_CTX_free) \
    X(Crypto, BN_CTX_new) \
    X(Crypto, BN_clear_free) \
    X(Crypto, BN_dec2bn) \
    X(Crypto, BN_div) \
    X(Crypto, BN_dup) \
    X(Crypto, BN_free) \
    X(Crypto, BN_is_negative) \
    X(Crypto, BN_is_zero) \
    X(Crypto, BN_mod_inverse) \
    X(Crypto, BN_new) \
    X(Crypto, BN_num_bits) \
    X(Crypto, BN_sub_word) \
    X(Crypto, ERR_clear_error) \
    X(Crypto, ERR_get_error) \
    X(Crypto, ERR_reason_error_string) \
    X(Crypto, EVP_DigestFinal_ex) \
    X(Crypto, EVP_DigestInit_ex) \
    X(Crypto, EVP_DigestUpdate) \
    X(Crypto, EVP_MD_CTX_free) \
    X(Crypto, EVP_MD_CTX_new) \
    X(Crypto, EVP_PKEY_CTX_free) \
    X(Crypto, EVP_PKEY_CTX_new_from_name) \
    X(Crypto, EVP_PKEY_CTX_new_from_pkey) \
    X(Crypto, EVP_PKEY_CTX_set_rsa_padding) \
    X(Crypto, EVP_PKEY_decrypt) \
    X(Crypto, EVP_PKEY_decrypt_init) \
    X(Crypto, EVP_PKEY_encrypt) \
    X(Crypto, EVP_PKEY_encrypt_init) \
    X(Crypto, EVP_PKEY_free) \
    X(Crypto, EVP_PKEY_fromdata) \
    X(Crypto, EVP_PKEY_fromdata_init) \
    X(Crypto, EVP_sha1) \
    X(Crypto, EVP_sha256) \
    X(Crypto, OPENSSL_cleanse) \
    X(Crypto, OSSL_PARAM_BLD_free) \
    X(Crypto, OSSL_PARAM_BLD_new) \
    X(Crypto, OSSL_PARAM_BLD_push_BN) \
    X(Crypto, OSSL_PARAM_BLD_to_param) \
    X(Crypto, OSSL_PARAM_free) \
    X(Crypto, X509_STORE_load_file) \
    X(Crypto, X509_STORE_new) \
    X(Crypto, X509_STORE_set_default_paths) \
    X(Crypto, X509_VERIFY_PARAM_set1_ip_asc) \
    X(Crypto, X509_VERIFY_PARAM_set_hostflags) \
    X(Crypto, X509_verify_cert_error_string) \
    X(Ssl, SSL_CTX_ctrl) \
    X(Ssl, SSL_CTX_free) \
    X(Ssl, SSL_CTX_get_default_passwd_cb_userdata) \
    X(Ssl, SSL_CTX_get_ex_data) \
    X(Ssl, SSL_CTX_new) \
    X(Ssl, SSL_CTX_set_cert_store) \
    X(Ssl, SSL_CTX_set_default_passwd_cb_userdata) \
    X(Ssl, SSL_CTX_set_ex_data) \
    X(Ssl, SSL_CTX_set_options) \
    X(Ssl, SSL_CTX_set_verify) \
    X(Ssl, SSL_accept) \
    X(Ssl, SSL_connect) \
    X(Ssl, SSL_ctrl) \
    X(Ssl, SSL_free) \
    X(Ssl, SSL_get0_param) \
    X(Ssl, SSL_get_error) \
    X(Ssl, SSL_get_ex_data) \
    X(Ssl, SSL_get_shutdown) \
    X(Ssl, SSL_get_verify_result) \
    X(Ssl, SSL_new) \
    X(Ssl, SSL_read) \
    X(Ssl, SSL_set1_host) \
    X(Ssl, SSL_set_bio) \
    X(Ssl, SSL_set_ex_data) \
    X(Ssl, SSL_set_verify) \
    X(Ssl, SSL_shutdown) \
    X(Ssl, SSL_write) \
    X(Ssl, TLS_client_method) \
    X(Ssl, TLS_method) \
    X(Ssl, TLS_server_method)
