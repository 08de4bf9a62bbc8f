#pragma once

// OpenSSL, loaded at the first call of any of its functions (on x86-64
// Linux; elsewhere the program links it). Until a player logs in or a script
// makes a secure request, the program maps neither library, and holds none
// of their relocations and symbol tables.
//
// The program calls OpenSSL by the functions' own names, as if linked: each
// function of opensslentrypoints.h is a hidden function of the program that
// jumps through a slot of its own. Every slot first leads to load(), which
// points all of them at the real functions, then the call goes on there.
class OpenSslLibrary
{
public:
    enum Library { Crypto, Ssl };

    // The names the linker records for OpenSSL 3, so that loading searches
    // the folders the dynamic linker would have searched at the start.
    static constexpr const char* CryptoFileName = "libcrypto.so.3";
    static constexpr const char* SslFileName = "libssl.so.3";

    // Loads both libraries once (any thread; racing first calls wait for
    // the first) and fills every slot. A missing library or function ends
    // the program with a fatal error naming it: no call can go on without it.
    static void load() noexcept;
};
