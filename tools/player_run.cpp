#include "player_run.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "foundation/run_temp_folder.h"

namespace {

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
int RunHolding(const std::string& program, int held) {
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

}  // namespace

// The name another process knows the run folder's copy of the player by:
// the folder's own descriptor name means nothing to it (a script player
// opens itself again after the exec).
std::string ProgramName(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) != nullptr ? std::string(real) : path;
}

int RunAndWait(const std::string& program) {
    // The player holds the folder too: should this tool be killed, the
    // folder stays while the player still runs from it.
    return RunHolding(ProgramName(program), RunTempFolderDescriptor());
}
