// Counts every heap allocation of the program that includes it, and, while
// `recordAllocationSites` is on, where they come from. Include it from exactly one source file
// per benchmark program: it replaces the C library's malloc family (not just operator new, which
// allocates through malloc), so what the C libraries allocate for us - SQLite's statements and
// pages, Bullet's manifolds - counts as well. Each allocation's call stack is counted in a fixed
// table (no heap inside the allocator), and PrintAllocationSites lists the busiest stacks with
// their function names. Link the program with exported symbols (-rdynamic) so the game's own
// functions have names.
#pragma once

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long> allocations{0};
std::atomic<bool> recordAllocationSites{false};

namespace alloc_sites {

constexpr int kDepth = 16;
constexpr int kSlots = 8192;
constexpr int kFrameLog = 1 << 18;

struct Site {
    std::uintptr_t hash = 0;
    long count = 0;
    int depth = 0;
    void* frames[kDepth] = {};
};

Site table[kSlots];
long unrecorded = 0;  // the table was full
// The slots counted since BeginFrame, so a frame that turns out not to count (a scene load)
// can be taken back.
int frameLog[kFrameLog];
int frameLogSize = 0;
std::atomic_flag busy = ATOMIC_FLAG_INIT;
thread_local bool inside = false;

[[gnu::noinline]] void Record() {
    if (inside) return;  // backtrace itself may allocate the first time
    inside = true;
    void* frames[kDepth + 3];
    const int n = backtrace(frames, kDepth + 3);
    // Frame 0 is this function, then CountAllocation and the malloc it counts for.
    const int skip = std::min(n, 3);
    std::uintptr_t h = 1469598103934665603ull;
    for (int i = skip; i < n; ++i) h = (h ^ reinterpret_cast<std::uintptr_t>(frames[i])) * 1099511628211ull;
    if (h == 0) h = 1;
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
    std::size_t slot = h % kSlots;
    bool stored = false;
    for (int probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
        Site& s = table[slot];
        if (s.hash == h || s.hash == 0) {
            if (s.hash == 0) {
                s.hash = h;
                s.depth = n - skip;
                std::copy(frames + skip, frames + n, s.frames);
            }
            ++s.count;
            if (frameLogSize < kFrameLog) frameLog[frameLogSize++] = static_cast<int>(slot);
            stored = true;
            break;
        }
    }
    if (!stored) ++unrecorded;
    busy.clear(std::memory_order_release);
    inside = false;
}

[[maybe_unused]] std::string Symbol(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_sname) return {};
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : info.dli_sname;
    std::free(demangled);
    // Keep the function's name, not its parameter list.
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        if (name[i] == '(' && depth == 0 && i > 0) return name.substr(0, i);
    }
    return name;
}

[[maybe_unused]] bool LibraryFrame(const std::string& name) {
    for (const char* prefix : {"std::", "operator new", "__gnu_cxx::", "void std::", "__", "fmt::"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace alloc_sites

// Frames whose allocations may not count: BeginAllocationFrame before the frame, and
// DiscardAllocationFrame after it when it turned out not to count.
[[maybe_unused]] void BeginAllocationFrame() {
    alloc_sites::frameLogSize = 0;
}
[[maybe_unused]] void DiscardAllocationFrame() {
    for (int i = 0; i < alloc_sites::frameLogSize && i < alloc_sites::kFrameLog; ++i)
        --alloc_sites::table[alloc_sites::frameLog[i]].count;
    alloc_sites::frameLogSize = 0;
}

// Lists the `top` call stacks that allocated most while recording was on, each as its count
// (and per `frames` when given) and the first few of the game's own functions on it, innermost
// first.
[[maybe_unused]] void PrintAllocationSites(std::FILE* out, int top, long frames = 0) {
    recordAllocationSites = false;
    std::vector<const alloc_sites::Site*> sites;
    for (const auto& s : alloc_sites::table)
        if (s.hash != 0 && s.count > 0) sites.push_back(&s);
    std::sort(sites.begin(), sites.end(), [](auto* a, auto* b) { return a->count > b->count; });
    if (sites.empty()) {
        std::fprintf(out, "  allocation sites: none recorded\n");
        return;
    }
    std::fprintf(out, "  top allocation sites (innermost game function first):\n");
    for (int i = 0; i < top && i < static_cast<int>(sites.size()); ++i) {
        const auto& s = *sites[static_cast<std::size_t>(i)];
        std::string chain;
        int named = 0;
        for (int f = 0; f < s.depth && named < 4; ++f) {
            const std::string name = alloc_sites::Symbol(s.frames[f]);
            if (name.empty() || alloc_sites::LibraryFrame(name)) continue;
            chain += (named ? " <- " : "") + name;
            ++named;
        }
        if (chain.empty()) chain = "(library code only)";
        if (frames > 0)
            std::fprintf(out, "  %8ld  (%.4f per frame)  %s\n", s.count,
                         static_cast<double>(s.count) / static_cast<double>(frames), chain.c_str());
        else
            std::fprintf(out, "  %8ld  %s\n", s.count, chain.c_str());
    }
    if (alloc_sites::unrecorded)
        std::fprintf(out, "  (%ld allocations beyond the table)\n", alloc_sites::unrecorded);
}

}  // namespace

// glibc's own entry points, under the names it exports for allocators that wrap it.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
[[gnu::noinline]] void CountAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (recordAllocationSites.load(std::memory_order_relaxed)) alloc_sites::Record();
}
// backtrace loads its unwinder on first use; do that now, not inside the first recorded
// allocation.
[[maybe_unused]] const bool unwinderLoaded = [] {
    void* frames[2];
    return backtrace(frames, 2) >= 0;
}();
}  // namespace

extern "C" {
void* malloc(std::size_t size) noexcept {
    CountAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    CountAllocation();
    return __libc_calloc(count, size);
}
// A realloc may move the block: it counts as an allocation unless it only frees.
void* realloc(void* p, std::size_t size) noexcept {
    if (size) CountAllocation();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    CountAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    CountAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    CountAllocation();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) noexcept {
    __libc_free(p);
}
}
