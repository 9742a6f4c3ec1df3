#pragma once

// The pictures of a played show that must be turned upright, written into
// the run folder the player plays as upright JPEG files. The first picture of the show
// is turned before the player starts; the others are turned in show order
// on worker threads of low priority while it runs (a 12-megapixel photo
// takes a fraction of the time a slide is shown). Each is written beside
// its place and renamed into it, so the player never reads half a picture;
// until then the place holds a link to the picture as it is stored.
// Pictures of the importer's types are decoded through the platform layer,
// so they are turned before the player starts.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "picture_kind.h"

class CPlayTurner {
public:
    struct Job {
        std::string source;      // the picture as stored
        std::string name;        // its place in the private folder
        PictureKind kind = PictureKind::Jpeg;
        int32_t orientation = 1;
        bool first = false;      // the show's first picture
    };

    // `folder`: this run's temporary folder, where the player runs.
    CPlayTurner(std::string folder, std::vector<Job> jobs);
    // Stops the workers and waits for them.
    ~CPlayTurner();

    CPlayTurner(const CPlayTurner&) = delete;
    CPlayTurner& operator=(const CPlayTurner&) = delete;

    // Puts a link at every place, turns the show's first picture and those
    // of the importer's types. False with `problem` when a link cannot be
    // made; a picture that cannot be turned keeps its link and a line in
    // Problems().
    bool Prepare(std::string& problem);
    // Starts turning the others.
    void Start();
    // Lets the pictures being turned finish, drops the rest, waits.
    void Stop();
    // Waits until every picture is turned (for tests).
    void Wait();

    // "<source>: shown as stored: <why>" for each picture left unturned.
    std::vector<std::string> Problems() const;
    // How many were turned, and of those without loss.
    size_t TurnedCount() const { return turned_.load(); }

private:
    void Work();
    bool TurnOne(const Job& job, size_t index);
    void Note(const std::string& line);

    std::string folder_;
    std::vector<Job> jobs_;
    std::vector<size_t> later_;  // jobs for the workers, in show order
    std::atomic<size_t> next_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> turned_{0};
    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    std::vector<std::string> problems_;
};
