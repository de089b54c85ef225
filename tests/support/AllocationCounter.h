#pragma once
// Replaces the global allocation functions of a test or benchmark program to count heap allocations, so it
// can show that steady frames allocate nothing. Include in exactly one file of a program.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free; GCC cannot see that through inlining and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Atomic: a library thread (audio, the tool chain) may allocate too.
inline std::atomic<long> g_allocations{0};

namespace alloc_counter {
inline void* Take(std::size_t n, std::size_t align = 0) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (n == 0) n = 1;
  if (align > alignof(std::max_align_t)) return std::aligned_alloc(align, (n + align - 1) / align * align);
  return std::malloc(n);
}
}  // namespace alloc_counter

void* operator new(std::size_t n) {
  if (void* p = alloc_counter::Take(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return alloc_counter::Take(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return alloc_counter::Take(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = alloc_counter::Take(n, std::size_t(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
