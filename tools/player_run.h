#pragma once

// How `play` runs the player and waits for it (player_run.cpp on Linux,
// player_run_win32.cpp on Windows): the program, a copy in this run's
// temporary folder, with no arguments; Ctrl+C, a logout or the terminal's
// closing reach the player, and the tool lives on to clean up.

#include <string>

// The exit status to pass on (128 + the signal when it was killed), or -1
// with errno set when it could not be started.
int RunAndWait(const std::string& program);

// The name another process knows a path of this run's folder by, for
// messages and for running what is there.
std::string ProgramName(const std::string& path);
