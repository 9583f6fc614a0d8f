#pragma once
// The entry of the menu-bar application.

namespace tarnwick {

// The two command-line modes first, before any toolkit object exists; then
// the normal start and the event loop. Returns the process's status.
int main(int argc, char** argv);

}  // namespace tarnwick
