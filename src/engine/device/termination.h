// Lets SIGINT and SIGTERM ask the main loop to stop, so that it can save and exit cleanly.
#pragma once

namespace bg {

// Installs handlers that only set a flag (nothing else is safe inside a signal handler). After
// the first signal the default action is restored, so a second one ends a hung process at once.
void InstallTerminationFlag();
// Polled by the main loop once per frame.
bool TerminationRequested();
// The first signal received (SIGINT or SIGTERM), or 0.
int TerminationSignal();

}  // namespace bg
