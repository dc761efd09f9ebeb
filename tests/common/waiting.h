#pragma once

namespace programtesting {

// How long a test waits for what it checks before it gives up: long enough for a busy machine,
// short enough that a fault ends the run rather than holding it.
inline constexpr int TimeoutMs = 20000;

} // namespace programtesting
