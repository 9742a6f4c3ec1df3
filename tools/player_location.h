#pragma once

// Where `pack` and `play` find the player program: the file named with
// --player, else `glimmerly` beside this tool, else `glimmerly` in the
// folder the install puts programs in. On Windows: --player, else
// `glimmerly.exe` beside the tool.

#include <string>
#include <vector>

// Full path of the running glimmerly-tool; false when it cannot be read.
bool ToolProgramPath(std::string& path);

// Sets `player` to the player to use. `chosen` (from --player) is taken
// as it is when not empty. False, with `problem` saying why, when no
// readable, executable regular file is there. (player_search.cpp: the same
// on every system.)
bool FindPlayer(const std::string& chosen, std::string& player, std::string& problem);

// What FindPlayer asks of this system: the places tried in turn when no
// --player is given, whether a file will do as the player, and what is said
// when no place holds one.
std::vector<std::string> PlayerPlaces();
bool IsRunnableFile(const std::string& path);
extern const char kNoPlayerProblem[];

// `name` in this tool's folder; empty when the tool's path cannot be read.
std::string BesideTool(const char* name);

// The paragraph of `--help` that says where the player is found.
extern const char kPlayerLocationHelp[];

// Splits a command's arguments into the --player choice (`--player PATH` or
// `--player=PATH`) and the rest; `--` ends the options. False, after saying
// what was wrong on stderr under `tool`'s name, for a missing path or an
// unknown option. (player_option.cpp: the same on every system.)
bool SplitPlayerOption(const char* tool, const std::vector<std::string>& args, std::string& chosen,
                       std::vector<std::string>& operands);
