#include <framework/core/crypt.h>
#include <framework/core/openssllibrary.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>

// Each case runs in a process of its own (a death test re-executes the
// binary), in which no OpenSSL function has been called yet: the first call
// in it is the one under test.
namespace
{
    struct Digest
    {
        std::string_view text;
        std::string_view sha256;
    };

    constexpr Digest Digests[] = {
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
          "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
    };

    bool isMapped(const char* fileName)
    {
        struct Search
        {
            const char* fileName;
            bool found;
        } search{ fileName, false };
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                auto* search = static_cast<Search*>(data);
                const char* slash = std::strrchr(info->dlpi_name, '/');
                const char* name = slash ? slash + 1 : info->dlpi_name;
                search->found = search->found || std::strcmp(name, search->fileName) == 0;
                return 0;
            },
            &search);
        return search.found;
    }

    [[noreturn]] void fail(const std::string& why)
    {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::exit(1);
    }

    void expectNothingLoaded()
    {
        if (isMapped(OpenSslLibrary::CryptoFileName) || isMapped(OpenSslLibrary::SslFileName))
            fail("OpenSSL is mapped before its first call");
    }

    void expectDigest(const Digest& digest, const std::string& got)
    {
        if (got != digest.sha256)
            fail("SHA-256 of \"" + std::string(digest.text) + "\" is \"" + got + "\"");
    }

    // The check, in a fresh process: it exits 0 when it holds, else says why.
    [[noreturn]] void inFreshProcess(void (*check)())
    {
        check();
        std::exit(0);
    }

    void firstCallLoadsBothLibraries()
    {
        expectNothingLoaded();
        expectDigest(Digests[0], g_crypt.sha256(Digests[0].text));
        if (!isMapped(OpenSslLibrary::CryptoFileName) || !isMapped(OpenSslLibrary::SslFileName))
            fail("OpenSSL is not mapped after its first call");
        for (const Digest& digest : Digests)
            expectDigest(digest, g_crypt.sha256(digest.text));
    }

    // Each thread's first call clears a buffer of its own length, then hashes:
    // a thread given another's arguments clears the wrong bytes.
    void racingFirstCalls()
    {
        expectNothingLoaded();
        constexpr size_t Threads = 12;
        constexpr size_t BufferSize = 64;
        std::latch start(Threads);
        std::vector<std::string> buffers(Threads, std::string(BufferSize, 'x'));
        std::vector<std::string> results(Threads);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < Threads; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                OPENSSL_cleanse(buffers[i].data(), i + 1);
                results[i] = g_crypt.sha256(Digests[i % std::size(Digests)].text);
            });
        for (std::thread& thread : threads)
            thread.join();
        for (size_t i = 0; i < Threads; ++i) {
            if (buffers[i] != std::string(i + 1, '\0') + std::string(BufferSize - i - 1, 'x'))
                fail("thread " + std::to_string(i) + " cleared the wrong bytes");
            expectDigest(Digests[i % std::size(Digests)], results[i]);
        }
    }

    // BN_div takes five arguments. Its numbers are made by OpenSSL's own
    // functions, found without the program's entry points, so that BN_div is
    // the program's first OpenSSL call; libssl is loaded by that call only.
    void firstCallWithFiveArguments()
    {
        expectNothingLoaded();
        void* crypto = dlopen(OpenSslLibrary::CryptoFileName, RTLD_NOW | RTLD_LOCAL);
        if (!crypto)
            fail(dlerror());
        const auto real = [crypto](const char* name) {
            void* function = dlsym(crypto, name);
            if (!function)
                fail(name);
            return function;
        };
        const auto newNumber = reinterpret_cast<BIGNUM* (*)()>(real("BN_new"));
        const auto fromDecimal = reinterpret_cast<int (*)(BIGNUM**, const char*)>(real("BN_dec2bn"));
        const auto toDecimal = reinterpret_cast<char* (*)(const BIGNUM*)>(real("BN_bn2dec"));
        const auto newContext = reinterpret_cast<BN_CTX* (*)()>(real("BN_CTX_new"));
        const auto freeMemory = reinterpret_cast<void (*)(void*, const char*, int)>(real("CRYPTO_free"));
        const auto decimal = [&](const BIGNUM* number) {
            char* text = toDecimal(number);
            std::string result = text ? text : "(none)";
            freeMemory(text, __FILE__, __LINE__);
            return result;
        };

        BIGNUM* dividend = nullptr;
        BIGNUM* divisor = nullptr;
        fromDecimal(&dividend, "1000000000000000000000000000000000000000007");
        fromDecimal(&divisor, "1000");
        BIGNUM* quotient = newNumber();
        BIGNUM* remainder = newNumber();
        BN_CTX* context = newContext();
        if (!dividend || !divisor || !quotient || !remainder || !context)
            fail("numbers not made");
        if (isMapped(OpenSslLibrary::SslFileName))
            fail("libssl is mapped before the first call");

        if (BN_div(quotient, remainder, dividend, divisor, context) != 1)
            fail("BN_div failed");
        if (!isMapped(OpenSslLibrary::SslFileName))
            fail("BN_div was not the first call");
        if (decimal(quotient) != "1000000000000000000000000000000000000000" || decimal(remainder) != "7")
            fail("quotient " + decimal(quotient) + ", remainder " + decimal(remainder));

        BN_CTX_free(context);
        for (BIGNUM* number : { dividend, divisor, quotient, remainder })
            BN_free(number);
    }
}

TEST(OpenSslLibrary, FirstCallLoadsBothLibrariesAndGivesTheRealResult)
{
    EXPECT_EXIT(inFreshProcess(firstCallLoadsBothLibraries), testing::ExitedWithCode(0), "");
}

TEST(OpenSslLibrary, RacingFirstCallsAllGetTheRealResult)
{
    EXPECT_EXIT(inFreshProcess(racingFirstCalls), testing::ExitedWithCode(0), "");
}

TEST(OpenSslLibrary, FirstCallWithFiveArgumentsKeepsThemAll)
{
    EXPECT_EXIT(inFreshProcess(firstCallWithFiveArguments), testing::ExitedWithCode(0), "");
}
