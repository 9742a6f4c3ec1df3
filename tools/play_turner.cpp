#include "play_turner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_bytes.h"
#include "jpeg_turn.h"
#include "picture_reencoder.h"

namespace {

// The player reads nothing bigger.
constexpr uint64_t kMaxPictureBytes = 512ull * 1024 * 1024;
// Workers at this much lower priority leave the cores to the player.
constexpr int kWorkerNiceness = 10;

// Writes the bytes beside the place, then renames them into it.
bool PutInPlace(int folderFd, const std::string& name, size_t index, const std::vector<uint8_t>& bytes,
                std::string& why) {
    // Not a name the player lists: it never sees the file half-written.
    const std::string temp = ".turning-" + std::to_string(index);
    const int fd = openat(folderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    const int problem = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && renameat(folderFd, temp.c_str(), folderFd, name.c_str()) == 0) {
        return true;
    }
    why = std::strerror(ok ? errno : problem);
    unlinkat(folderFd, temp.c_str(), 0);
    return false;
}

}  // namespace

CPlayTurner::CPlayTurner(const CPrivateFolder& folder, std::vector<Job> jobs)
    : folder_(folder), jobs_(std::move(jobs)) {}

CPlayTurner::~CPlayTurner() { Stop(); }

void CPlayTurner::Note(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    problems_.push_back(line);
}

std::vector<std::string> CPlayTurner::Problems() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return problems_;
}

bool CPlayTurner::TurnOne(const Job& job, size_t index) {
    std::vector<uint8_t> stored;
    if (!ReadFile(job.source, kMaxPictureBytes, stored)) {
        Note(job.source + ": shown as stored: " + std::strerror(errno));
        return false;
    }
    std::string why;
    TurnedJpeg turned;
    if (job.kind == PictureKind::Jpeg) {
        if (!TurnJpegUpright(stored.data(), stored.size(), job.orientation, turned, why)) {
            Note(job.source + ": shown as stored: " + why);
            return false;
        }
    } else {
        // Decoded as the player decodes it, on this thread: the platform layer's.
        CPictureReencoder reencoder;
        if (!reencoder.Reencode(job.source, job.kind, job.orientation, turned.bytes, why)) {
            Note(job.source + ": shown as stored: " + why);
            return false;
        }
    }
    stored = std::vector<uint8_t>();
    if (!PutInPlace(folder_.Fd(), job.name, index, turned.bytes, why)) {
        Note(job.source + ": shown as stored: cannot write its upright copy: " + why);
        return false;
    }
    ++turned_;
    return true;
}

bool CPlayTurner::Prepare(std::string& problem) {
    for (size_t i = 0; i < jobs_.size(); ++i) {
        if (symlinkat(jobs_[i].source.c_str(), folder_.Fd(), jobs_[i].name.c_str()) != 0) {
            problem = "cannot link " + jobs_[i].source + " into the temporary folder: " + std::strerror(errno);
            return false;
        }
    }
    for (size_t i = 0; i < jobs_.size(); ++i) {
        if (jobs_[i].first || jobs_[i].kind != PictureKind::Jpeg) {
            TurnOne(jobs_[i], i);
        } else {
            later_.push_back(i);
        }
    }
    return true;
}

void CPlayTurner::Work() {
#ifdef SYS_gettid
    // This thread alone: the player keeps the cores it needs.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kWorkerNiceness);
#endif
    for (size_t k = next_.fetch_add(1); k < later_.size() && !stopping_.load(); k = next_.fetch_add(1)) {
        TurnOne(jobs_[later_[k]], later_[k]);
    }
}

void CPlayTurner::Start() {
    if (later_.empty() || !workers_.empty()) {
        return;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t count = std::min<size_t>({later_.size(), std::max(1u, cores / 2), 4});
    for (size_t t = 0; t < count; ++t) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (...) {
            break;
        }
    }
    if (workers_.empty()) {
        Work();  // no thread to be had: turned here, before the show
    }
}

void CPlayTurner::Stop() {
    stopping_.store(true);
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
}

void CPlayTurner::Wait() {
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
}
