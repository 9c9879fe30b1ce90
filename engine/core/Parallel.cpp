#include "engine/core/Parallel.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace engine {

void ParallelRun(std::size_t helpers, const std::function<void()>& work)
{
#ifdef __EMSCRIPTEN__
    helpers = 0;
#else
    helpers = std::min<std::size_t>(helpers, std::max(1u, std::thread::hardware_concurrency()) - 1);
#endif
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace engine
