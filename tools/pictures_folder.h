#pragma once

#include <string>

// The user's pictures folder, where `play` looks when it is given nothing
// and the current folder holds no pictures (as when the desktop's menu
// starts it in the home folder): XDG_PICTURES_DIR of user-dirs.dirs (in
// $XDG_CONFIG_HOME, else ~/.config), else ~/Pictures. Empty without a home.
std::string UserPicturesFolder();
