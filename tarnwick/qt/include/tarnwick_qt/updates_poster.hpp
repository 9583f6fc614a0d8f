#pragma once
// Work for the UI event loop from any thread. Make it on the UI thread while
// the application exists; once the loop has ended (or the application is
// gone) a post is refused and its work never runs.

#include "tarnwick/updates.hpp"

namespace tarnwick_qt {

tarnwick::Post ui_loop_poster();

}  // namespace tarnwick_qt
