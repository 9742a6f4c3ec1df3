#pragma once

// A private folder for one run of the player: made fresh with mode 0700 in
// the temporary folder, and removed with everything in it without following
// any link it holds.

#include <string>

class CPrivateFolder {
public:
    CPrivateFolder() = default;
    // Removes the folder if it was made.
    ~CPrivateFolder();

    CPrivateFolder(const CPrivateFolder&) = delete;
    CPrivateFolder& operator=(const CPrivateFolder&) = delete;

    // Makes "<TMPDIR or /tmp>/<prefix>.XXXXXX"; false with errno set.
    bool Make(const char* prefix);
    // Removes it and its contents; true when nothing is left.
    bool Remove();

    const std::string& Path() const { return path_; }
    // An open descriptor of the folder itself, for the *at() calls; -1 when
    // there is none.
    int Fd() const { return fd_; }

private:
    std::string path_;
    int fd_ = -1;
};
