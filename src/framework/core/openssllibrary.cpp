#include "openssllibrary.h"

#if defined(BRISQUEL_OPENSSL_AT_FIRST_CALL)

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>

#include <fmt/format.h>
#include <openssl/opensslv.h>

#include <framework/stdext/logger.h>

#include "opensslentrypoints.h"

static_assert(OPENSSL_VERSION_MAJOR == 3, "OpenSslLibrary's file names are those of OpenSSL 3");

namespace
{
    struct EntryPoint
    {
        OpenSslLibrary::Library library;
        const char* name;
    };

#define BRISQUEL_OPENSSL_ENTRY(library, name) EntryPoint{ OpenSslLibrary::library, #name },
    constexpr EntryPoint EntryPoints[] = { BRISQUEL_OPENSSL_ENTRY_POINTS(BRISQUEL_OPENSSL_ENTRY) };
#undef BRISQUEL_OPENSSL_ENTRY

    constexpr const char* FileNames[] = { OpenSslLibrary::CryptoFileName, OpenSslLibrary::SslFileName };
}

// The slots are laid out by the assembly below, one per entry point in the
// list's order; the entry points read them with plain loads, which are
// acquire loads on x86-64.
static_assert(sizeof(std::atomic<void*>) == sizeof(void*) && std::atomic<void*>::is_always_lock_free);
extern "C" __attribute__((visibility("hidden"))) std::atomic<void*> brisquel_openssl_slots[std::size(EntryPoints)];
extern "C" __attribute__((visibility("hidden"))) void brisquel_openssl_load() noexcept { OpenSslLibrary::load(); }

namespace
{
    std::string lastError()
    {
        const char* reason = dlerror();
        return reason ? reason : "unknown error";
    }

    [[noreturn]] void failToLoad(const std::string& message)
    {
        // On the logic thread, or before it runs, this ends the program as
        // every fatal error does. Another thread's fatal message is handed to
        // the logic thread, and this thread cannot go on without the function.
        g_logger.fatal(message);
        std::fprintf(stderr, "FATAL ERROR: %s\n", message.c_str());
        std::abort();
    }

    void* openLibrary(const char* fileName)
    {
        void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            failToLoad(fmt::format("{} could not be loaded: {}", fileName, lastError()));
        return library;
    }

    void loadAll()
    {
        // libssl needs libcrypto: loading it first names libcrypto when that is the one missing.
        void* const libraries[] = { openLibrary(OpenSslLibrary::CryptoFileName), openLibrary(OpenSslLibrary::SslFileName) };
        void* functions[std::size(EntryPoints)];
        for (size_t i = 0; i < std::size(EntryPoints); ++i) {
            const EntryPoint& entry = EntryPoints[i];
            dlerror();
            // From the library's own handle, never the global scope: a program
            // that also links OpenSSL finds there only these entry points.
            functions[i] = dlsym(libraries[entry.library], entry.name);
            if (!functions[i])
                failToLoad(fmt::format("{} has no function {}: {}", FileNames[entry.library], entry.name, lastError()));
        }
        for (size_t i = 0; i < std::size(EntryPoints); ++i)
            brisquel_openssl_slots[i].store(functions[i], std::memory_order_release);
    }
}

void OpenSslLibrary::load() noexcept
{
    static std::once_flag loaded;
    std::call_once(loaded, loadAll);
}

// The entry points, written the way the dynamic linker's lazy binding works:
// OpenSSL's calls come from inline code of Boost.Asio and Beast too, so they
// cannot be wrapped where they are made. Each entry point jumps through its
// slot; a slot starts at a stub that puts the slot's address in %r11 (free
// at a call: no argument travels in it) and enters the common first call.
#define BRISQUEL_OPENSSL_TRAMPOLINE(library, name) \
    "    .pushsection .data\n" \
    ".Lslot_" #name ":\n" \
    "    .quad .Lfirst_" #name "\n" \
    "    .popsection\n" \
    "    .globl " #name "\n" \
    "    .hidden " #name "\n" \
    "    .type " #name ", @function\n" \
    #name ":\n" \
    "    jmp *.Lslot_" #name "(%rip)\n" \
    ".Lfirst_" #name ":\n" \
    "    lea .Lslot_" #name "(%rip), %r11\n" \
    "    jmp brisquel_openssl_first_call\n" \
    "    .size " #name ", .-" #name "\n"

// The first call keeps every register an argument may travel in (%rax holds
// the vector count of a variadic call), calls brisquel_openssl_load with the
// stack 16-byte aligned (8 off at entry, then nine pushes and the vector
// registers' 128 bytes), restores them and jumps to the filled slot.
asm(R"(
    .pushsection .data
    .balign 8
    .globl brisquel_openssl_slots
    .hidden brisquel_openssl_slots
brisquel_openssl_slots:
    .popsection
    .pushsection .text
    .balign 16
    .type brisquel_openssl_first_call, @function
brisquel_openssl_first_call:
    .cfi_startproc
    push %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    mov %rsp, %rbp
    .cfi_def_cfa_register %rbp
    push %rdi
    push %rsi
    push %rdx
    push %rcx
    push %r8
    push %r9
    push %rax
    push %r11
    sub $128, %rsp
    movaps %xmm0, 0(%rsp)
    movaps %xmm1, 16(%rsp)
    movaps %xmm2, 32(%rsp)
    movaps %xmm3, 48(%rsp)
    movaps %xmm4, 64(%rsp)
    movaps %xmm5, 80(%rsp)
    movaps %xmm6, 96(%rsp)
    movaps %xmm7, 112(%rsp)
    call brisquel_openssl_load
    movaps 0(%rsp), %xmm0
    movaps 16(%rsp), %xmm1
    movaps 32(%rsp), %xmm2
    movaps 48(%rsp), %xmm3
    movaps 64(%rsp), %xmm4
    movaps 80(%rsp), %xmm5
    movaps 96(%rsp), %xmm6
    movaps 112(%rsp), %xmm7
    add $128, %rsp
    pop %r11
    pop %rax
    pop %r9
    pop %r8
    pop %rcx
    pop %rdx
    pop %rsi
    pop %rdi
    pop %rbp
    .cfi_def_cfa %rsp, 8
    jmp *(%r11)
    .cfi_endproc
    .size brisquel_openssl_first_call, .-brisquel_openssl_first_call
)"
    BRISQUEL_OPENSSL_ENTRY_POINTS(BRISQUEL_OPENSSL_TRAMPOLINE)
    "    .popsection\n");

#undef BRISQUEL_OPENSSL_TRAMPOLINE

#else

// Linked with the program: there is nothing to load.
void OpenSslLibrary::load() noexcept {}

#endif
