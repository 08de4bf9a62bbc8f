#include "executablesymbols.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
    // Filled once by prepare, before the crash handler is armed; plain static
    // storage, so a crash during the process's exit still finds it.
    struct SymbolSource
    {
        int fd = -1;
        char path[PATH_MAX] = {};
        uintptr_t loadBias = 0;
        uintptr_t codeStart = 0;
        uintptr_t codeEnd = 0;
        off_t symbolsOffset = 0;
        size_t symbolCount = 0;
        off_t namesOffset = 0;
        size_t namesSize = 0;
    };

    SymbolSource programSymbols;
    std::atomic<bool> programSymbolsReady{ false };

    bool readFully(int fd, void* buffer, size_t size, off_t offset)
    {
        auto* bytes = static_cast<char*>(buffer);
        while (size > 0) {
            const ssize_t n = pread(fd, bytes, size, offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            size -= size_t(n);
            offset += n;
        }
        return true;
    }

    // The first object the dynamic linker lists is the program itself.
    int findProgram(dl_phdr_info* info, size_t, void* data)
    {
        auto& found = *static_cast<SymbolSource*>(data);
        found.loadBias = info->dlpi_addr;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& segment = info->dlpi_phdr[i];
            if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
                continue;
            const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
            const uintptr_t end = start + segment.p_memsz;
            if (found.codeStart == found.codeEnd || start < found.codeStart)
                found.codeStart = start;
            if (end > found.codeEnd)
                found.codeEnd = end;
        }
        return 1;
    }

    // Finds the symbol table and its names in the file's section headers.
    bool findSymbolTable(int fd, SymbolSource& found)
    {
        ElfW(Ehdr) header {};
        if (!readFully(fd, &header, sizeof(header), 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
            || header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)
            || header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shnum == 0)
            return false;
        std::vector<ElfW(Shdr)> sections(header.e_shnum);
        if (!readFully(fd, sections.data(), sections.size() * sizeof(ElfW(Shdr)), off_t(header.e_shoff)))
            return false;
        for (const ElfW(Shdr)& section : sections) {
            if (section.sh_type != SHT_SYMTAB || section.sh_entsize != sizeof(ElfW(Sym)) || section.sh_link >= sections.size())
                continue;
            const ElfW(Shdr)& names = sections[section.sh_link];
            if (names.sh_type != SHT_STRTAB)
                continue;
            found.symbolsOffset = off_t(section.sh_offset);
            found.symbolCount = section.sh_size / sizeof(ElfW(Sym));
            found.namesOffset = off_t(names.sh_offset);
            found.namesSize = names.sh_size;
            return true;
        }
        return false;
    }
}

void ExecutableSymbols::prepare()
{
    if (programSymbolsReady.load())
        return;
    SymbolSource found;
    const ssize_t length = readlink("/proc/self/exe", found.path, sizeof(found.path) - 1);
    if (length <= 0)
        return;
    found.path[length] = '\0';
    // The open link stays the running file even when a new build replaces it on disk.
    found.fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (found.fd < 0)
        return;
    dl_iterate_phdr(findProgram, &found);
    if (found.codeStart == found.codeEnd || !findSymbolTable(found.fd, found)) {
        close(found.fd);
        std::memcpy(programSymbols.path, found.path, sizeof(found.path));
        return;
    }
    programSymbols = found;
    programSymbolsReady.store(true);
}

const char* ExecutableSymbols::path() { return programSymbols.path; }

bool ExecutableSymbols::describe(uintptr_t address, char* name, size_t nameSize, uintptr_t& offset)
{
    if (!programSymbolsReady.load() || nameSize == 0 || address < programSymbols.codeStart || address >= programSymbols.codeEnd)
        return false;
    const uintptr_t target = address - programSymbols.loadBias;
    // The table is read in slices into the signal stack (12 KiB of its 64): no allocation here.
    ElfW(Sym) slice[512];
    bool found = false;
    ElfW(Sym) best {};
    for (size_t first = 0; first < programSymbols.symbolCount; first += std::size(slice)) {
        const size_t count = std::min(std::size(slice), programSymbols.symbolCount - first);
        if (!readFully(programSymbols.fd, slice, count * sizeof(ElfW(Sym)), programSymbols.symbolsOffset + off_t(first * sizeof(ElfW(Sym)))))
            return false;
        for (size_t i = 0; i < count; ++i) {
            const ElfW(Sym)& symbol = slice[i];
            // The same low four bits in both classes.
            const int type = ELF64_ST_TYPE(symbol.st_info);
            if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF || symbol.st_value > target)
                continue;
            const uintptr_t end = symbol.st_value + (symbol.st_size ? symbol.st_size : 1);
            if (target < end && (!found || symbol.st_value > best.st_value)) {
                best = symbol;
                found = true;
            }
        }
    }
    if (!found || best.st_name >= programSymbols.namesSize)
        return false;
    const size_t room = std::min(nameSize - 1, programSymbols.namesSize - best.st_name);
    if (!readFully(programSymbols.fd, name, room, programSymbols.namesOffset + off_t(best.st_name)))
        return false;
    name[room] = '\0';
    offset = target - best.st_value;
    return name[0] != '\0';
}
