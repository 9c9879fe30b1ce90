#pragma once
// Work beside the main thread, where the platform has threads. The browser build has none
// (no shared memory is asked of the page): there everything runs on the calling thread, in
// the same order a single thread would take.

#include <cstddef>
#include <functional>
#include <future>

namespace engine {

// The launch policy for one task that overlaps the caller: a thread of its own, or run when
// its result is first asked for in the browser.
#ifdef __EMSCRIPTEN__
inline constexpr std::launch BACKGROUND_LAUNCH = std::launch::deferred;
#else
inline constexpr std::launch BACKGROUND_LAUNCH = std::launch::async;
#endif

// Runs `work` on the calling thread and at once on up to `helpers` more threads (never more
// than the machine has cores besides the caller's; none in the browser), and returns when every
// call has returned. The calls take their shares of the job from a counter they share.
void ParallelRun(std::size_t helpers, const std::function<void()>& work);

} // namespace engine
