// The player search, the same on every system over the places and the test
// of player_location.cpp.

#include "player_location.h"

std::string BesideTool(const char* name) {
    std::string tool;
    if (!ToolProgramPath(tool)) {
        return std::string();
    }
    return tool.substr(0, tool.rfind('/') + 1) + name;
}

bool FindPlayer(const std::string& chosen, std::string& player, std::string& problem) {
    if (!chosen.empty()) {
        if (!IsRunnableFile(chosen)) {
            problem = chosen + " is not a program that can be run";
            return false;
        }
        player = chosen;
        return true;
    }
    for (const std::string& place : PlayerPlaces()) {
        if (!place.empty() && IsRunnableFile(place)) {
            player = place;
            return true;
        }
    }
    problem = kNoPlayerProblem;
    return false;
}
