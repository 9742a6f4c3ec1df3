// glimmerly-tool play: shows a folder, or some pictures, with the real
// player. The player plays the pictures of the folder it sits in, so it is
// copied into this run's temporary folder (inside the private one, as the
// player's own) together with links to the pictures, run there, and the
// folder is removed afterwards.

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/file_sp.h"
#include "foundation/result_text.h"
#include "foundation/run_temp_folder.h"
#include "play_settings.h"
#include "pictures_folder.h"
#include "play_shelf.h"
#include "player_location.h"
#include "tool_command.h"
#include "tool_desktop.h"

namespace {

constexpr const char* kTool = "glimmerly-tool play";

volatile sig_atomic_t gChild = 0;

// Ctrl+C or a logout reaches the player, and the tool lives on to clean up.
void ForwardSignal(int signal) {
    const pid_t child = static_cast<pid_t>(gChild);
    if (child > 0) {
        kill(child, signal);
    }
}

constexpr int kForwardedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Runs the program with no arguments and waits for it; the exit status to
// pass on (128 + the signal when it was killed), or -1 with errno set when
// it could not be started. The program inherits `held` (-1: nothing).
int RunAndWait(const std::string& program, int held) {
    // The child reports a failed exec through this pipe; a successful one
    // closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return -1;
    }
    sigset_t forwarded, previous;
    sigemptyset(&forwarded);
    for (int signal : kForwardedSignals) sigaddset(&forwarded, signal);
    sigprocmask(SIG_BLOCK, &forwarded, &previous);

    struct sigaction forward {};
    forward.sa_handler = ForwardSignal;
    sigemptyset(&forward.sa_mask);
    struct sigaction saved[4];
    for (size_t i = 0; i < 4; ++i) sigaction(kForwardedSignals[i], &forward, &saved[i]);

    const pid_t child = fork();
    if (child == 0) {
        for (size_t i = 0; i < 4; ++i) sigaction(kForwardedSignals[i], &saved[i], nullptr);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        if (held >= 0) {
            fcntl(held, F_SETFD, 0);
        }
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execv(program.c_str(), argv);
        const int problem = errno;
        (void)!write(report[1], &problem, sizeof(problem));
        _exit(127);
    }
    const int forkProblem = errno;
    gChild = child > 0 ? child : 0;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    ::close(report[1]);
    int execProblem = 0;
    bool execFailed = false;
    if (child > 0) {
        ssize_t n;
        do {
            n = ::read(report[0], &execProblem, sizeof(execProblem));
        } while (n < 0 && errno == EINTR);
        execFailed = n == static_cast<ssize_t>(sizeof(execProblem));
    }
    ::close(report[0]);
    int status = -1;
    if (child > 0) {
        int raw = 0;
        pid_t done;
        do {
            done = waitpid(child, &raw, 0);
        } while (done < 0 && errno == EINTR);
        if (done == child) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 1;
        }
    }
    gChild = 0;
    for (size_t i = 0; i < 4; ++i) sigaction(kForwardedSignals[i], &saved[i], nullptr);
    if (child < 0 || execFailed) {
        errno = child < 0 ? forkProblem : execProblem;
        return -1;
    }
    return status;
}

// The name another process knows the run folder's copy of the player by:
// the folder's own descriptor name means nothing to it (a script player
// opens itself again after the exec).
std::string ProgramName(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) != nullptr ? std::string(real) : path;
}

// Nothing given: the current folder, or when it holds no pictures (the
// desktop's menu starts the tool in the home folder) the user's pictures
// folder. 0, 1 or 2 as CPlayShelf::Collect gives them.
int CollectDefault(CPlayShelf& shelf, std::string& problem) {
    const int collected = shelf.Collect({"."}, problem);
    if (collected != 0 || !shelf.Items().empty()) {
        return collected;
    }
    const std::string pictures = UserPicturesFolder();
    if (pictures.empty() || !IsFolder(pictures)) {
        return collected;
    }
    std::fprintf(stderr, "%s: no pictures in the current folder; showing %s\n", kTool, pictures.c_str());
    shelf = CPlayShelf();
    return shelf.Collect({pictures}, problem);
}

int RunPlay(const std::vector<std::string>& args);

ToolCommand gPlay("play", "[--player PATH] [FOLDER | PICTURE...]",
                  "plays the pictures of FOLDER (the current folder by default), or the PICTUREs",
                  "The player shows them full screen as it shows the pictures of its own folder:\n"
                  "sorted by name, JPEG and BMP pictures and those the importer reads (PNG, GIF,\n"
                  "TIFF, ...), one pass. Its settings are the prefs.dat of FOLDER (of the first\n"
                  "picture's folder for PICTUREs), kept there when \"Remember settings\" is ticked.\n"
                  "The exit status is the player's. Given nothing, it plays the current folder, or\n"
                  "when that holds no pictures the user's pictures folder (XDG_PICTURES_DIR).\n"
                  "\n"
                  "The player runs from a private temporary folder that holds a copy of it and\n"
                  "links to the pictures, removed when it ends. The player is `glimmerly`\n"
                  "beside glimmerly-tool, else the installed one; --player PATH names another.\n",
                  RunPlay);

int RunPlay(const std::vector<std::string>& args) {
    std::string chosenPlayer;
    std::vector<std::string> inputs;
    if (!SplitPlayerOption(kTool, args, chosenPlayer, inputs)) {
        return ToolUsageError(gPlay);
    }

    std::string player;
    std::string problem;
    if (!FindPlayer(chosenPlayer, player, problem)) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
        return 1;
    }
    CPlayShelf shelf;
    const int collected = inputs.empty() ? CollectDefault(shelf, problem) : shelf.Collect(inputs, problem);
    if (collected != 0) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
        return collected == 2 ? ToolUsageError(gPlay) : 1;
    }
    for (const std::string& warning : shelf.Warnings()) {
        std::fprintf(stderr, "%s: %s\n", kTool, warning.c_str());
    }
    if (shelf.Items().empty()) {
        std::fprintf(stderr, "%s: no pictures to show\n", kTool);
        return 1;
    }

    // This run's temporary folder, as the player's own: what runs killed
    // before they could tidy up left (a copy of the player, links) goes first.
    ClearStaleTempFolders();
    char folder[kFileSpPathCapacity];
    const ResultCode made = RunTempFolder(folder, sizeof(folder));
    if (made != resOK) {
        std::fprintf(stderr, "%s: cannot make a temporary folder: %s\n", kTool, ResultText(made).c_str());
        return 1;
    }
    std::string program;
    if (!shelf.Stock(folder, player, program, problem)) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
        return 1;
    }
    CPlaySettings settings(shelf.SettingsFolder());
    settings.CopyIn(folder);

    // The player holds the folder too: should this tool be killed, the
    // folder stays while the player still runs from it.
    const int status = RunAndWait(ProgramName(program), RunTempFolderDescriptor());
    if (status < 0) {
        std::fprintf(stderr, "%s: cannot run the player %s: %s\n", kTool, player.c_str(), std::strerror(errno));
    }
    if (!settings.CopyOut(folder, problem)) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
    }
    const std::string folderName = ProgramName(folder);
    if (!ReleaseRunTempFolder()) {
        std::fprintf(stderr, "%s: could not remove all of the temporary folder %s\n", kTool, folderName.c_str());
    }
    return status < 0 ? 1 : status;
}

}  // namespace
