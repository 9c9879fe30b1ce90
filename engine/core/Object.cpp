#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_NextInstanceId { 1 };
}

Object::Object()
    : m_InstanceId(g_NextInstanceId++)
    , m_Life(std::make_shared<char>(0))
{ }

Object::~Object() = default;

} // namespace engine
