// The release program's relative relocations are packed (DT_RELR): a bitmap
// of the words the loader adjusts at start, instead of a 24-byte entry for
// each that the loader reads once and that then stays resident (0.3 MiB).
// The C library runs such a program only when it depends on the C library's
// GLIBC_ABI_DT_RELR version. The system's linker adds that dependency by
// itself; LLVM's 14, which lays out the release program, does not, and this
// reference to the version's own symbol adds it.
#if defined(BRISQUEL_PACKED_RELOCATIONS)
extern "C" const char GLIBC_ABI_DT_RELR;
[[gnu::used]] static const void* const packedRelocationsVersion = &GLIBC_ABI_DT_RELR;
#endif
