#include "engine/core/Object.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_NextInstanceId { 1 };

// Blocks of objects made one after the other. Every allocation starts with a header naming
// its block (none for one too large for a block, which comes from the system alone); a block
// counts its live allocations and is freed when the last one goes, or, when it is the block
// being filled, starts over from its beginning.
#if defined(__SANITIZE_ADDRESS__)
#define ZZ_OBJECT_BLOCKS 0 // each object its own allocation, so the sanitizer sees every one
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZZ_OBJECT_BLOCKS 0
#endif
#endif
#ifndef ZZ_OBJECT_BLOCKS
#define ZZ_OBJECT_BLOCKS 1
#endif

constexpr std::size_t ALIGN = alignof(std::max_align_t);
constexpr std::size_t BLOCK_BYTES = std::size_t { 256 } * 1024;
constexpr std::size_t LARGEST_IN_BLOCK = BLOCK_BYTES / 8;

struct Block {
    std::size_t live = 0;
    std::size_t used = 0;
};
struct alignas(ALIGN) Header {
    Block* block;
};
constexpr std::size_t FIRST = (sizeof(Block) + ALIGN - 1) / ALIGN * ALIGN;

std::mutex g_BlockMutex;
Block* g_Current = nullptr;

constexpr std::size_t RoundUp(std::size_t n)
{
    return (n + ALIGN - 1) / ALIGN * ALIGN;
}

void* AllocateInBlock(std::size_t size)
{
    const std::size_t bytes = sizeof(Header) + RoundUp(size);
    if (!ZZ_OBJECT_BLOCKS || bytes > LARGEST_IN_BLOCK) {
        void* raw = std::malloc(bytes);
        if (!raw) {
            throw std::bad_alloc();
        }
        static_cast<Header*>(raw)->block = nullptr;
        return static_cast<unsigned char*>(raw) + sizeof(Header);
    }
    std::lock_guard lock(g_BlockMutex);
    if (!g_Current || FIRST + g_Current->used + bytes > BLOCK_BYTES) {
        Block* old = g_Current;
        void* raw = std::malloc(BLOCK_BYTES);
        if (!raw) {
            throw std::bad_alloc();
        }
        g_Current = new (raw) Block();
        if (old && old->live == 0) {
            std::free(old);
        }
    }
    auto* at = reinterpret_cast<unsigned char*>(g_Current) + FIRST + g_Current->used;
    g_Current->used += bytes;
    ++g_Current->live;
    reinterpret_cast<Header*>(at)->block = g_Current;
    return at + sizeof(Header);
}

void FreeInBlock(void* p) noexcept
{
    if (!p) {
        return;
    }
    auto* header = reinterpret_cast<Header*>(static_cast<unsigned char*>(p) - sizeof(Header));
    Block* block = header->block;
    if (!block) {
        std::free(header);
        return;
    }
    std::lock_guard lock(g_BlockMutex);
    if (--block->live > 0) {
        return;
    }
    if (block == g_Current) {
        block->used = 0;
    } else {
        std::free(block);
    }
}

} // namespace

void* Object::operator new(std::size_t size)
{
    return AllocateInBlock(size);
}

void Object::operator delete(void* p) noexcept
{
    FreeInBlock(p);
}

Object::Object()
    : m_InstanceId(g_NextInstanceId++)
    // The life token's shared block comes from the object blocks too, beside its object.
    , m_Life(std::allocate_shared<char>(ObjectAllocator<char>(), 0))
{ }

Object::~Object() = default;

} // namespace engine
