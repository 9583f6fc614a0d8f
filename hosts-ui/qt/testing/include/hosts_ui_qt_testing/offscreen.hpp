#pragma once
// How a test program outside this component draws windows as the window
// tests do: without a display, by the software renderer, with the tests'
// own fonts. Call it before the application object is made.

namespace hosts_ui_qt::testing {

void draw_offscreen();

}  // namespace hosts_ui_qt::testing
