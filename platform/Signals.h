#pragma once
// The signals that ask a desktop program to end (SIGTERM from a session ending or `kill`, SIGINT
// from Ctrl+C, SIGHUP from a closed terminal). The handler only raises a flag; the game's loop sees
// it as a quit event at its next turn, saves and ends the usual way.

namespace platform {

// Installs the handler for SIGTERM, SIGINT and SIGHUP (the game does this once, at start).
void InstallQuitSignalHandlers();
// True once for every arrival of one of those signals since the last call; clears the flag.
bool TakeQuitSignal();
// Raises the flag as the handler does (for tests of the loop's side).
void RaiseQuitFlag(int signal);
// The last signal that raised the flag (0: none yet).
int LastQuitSignal();

}  // namespace platform
