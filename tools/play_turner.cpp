#include "play_turner.h"

#ifndef _WIN32
// The workers' lower priority (Windows leaves them at the normal one).
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/file.h"
#include "foundation/file_bytes.h"
#include "foundation/file_sp.h"
#include "foundation/result_text.h"
#include "jpeg_turn.h"
#include "picture_reencoder.h"
#include "shelf_files.h"

namespace {

// The player reads nothing bigger.
constexpr uint64_t kMaxPictureBytes = 512ull * 1024 * 1024;
// Workers at this much lower priority leave the cores to the player.
constexpr int kWorkerNiceness = 10;

// Writes the bytes beside the place, then renames them into it.
bool PutInPlace(const std::string& folder, const std::string& name, size_t index,
                const std::vector<uint8_t>& bytes, std::string& why) {
    // Not a name the player lists: it never sees the file half-written.
    CFileSp temp;
    CFileSp place;
    ResultCode result = temp.Set((folder + "/.turning-" + std::to_string(index)).c_str());
    if (result == resOK) result = place.Set((folder + "/" + name).c_str());
    if (result == resOK) result = WriteNewFileBytes(temp.path, bytes.data(), bytes.size());
    if (result == resOK) {
        CFile file(temp);
        result = file.MoveOver(place);
        if (result != resOK) (void)file.Delete();
    }
    if (result != resOK) {
        why = ResultText(result);
        return false;
    }
    return true;
}

}  // namespace

CPlayTurner::CPlayTurner(std::string folder, std::vector<Job> jobs)
    : folder_(std::move(folder)), jobs_(std::move(jobs)) {}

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
    const ResultCode read = ReadFileBytes(job.source.c_str(), kMaxPictureBytes, stored);
    if (read != resOK) {
        Note(job.source + ": shown as stored: " + ResultText(read));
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
    if (!PutInPlace(folder_, job.name, index, turned.bytes, why)) {
        Note(job.source + ": shown as stored: cannot write its upright copy: " + why);
        return false;
    }
    ++turned_;
    return true;
}

bool CPlayTurner::Prepare(std::string& problem) {
    for (size_t i = 0; i < jobs_.size(); ++i) {
        if (!ShelvePicture(jobs_[i].source, folder_ + "/" + jobs_[i].name, problem)) {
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
