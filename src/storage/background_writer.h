// SPDX-License-Identifier: GPL-3.0-or-later
// Writes one file on a thread of its own, so that the window thread only hands over the
// bytes. Only the newest request matters: a copy still waiting when a newer one comes is
// dropped, and a removal drops any copy still waiting. Every write is atomic.
#pragma once
#include "file_error.h"
#include "file_reader.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// How a writer treats its file, and whom it tells.
struct WriterRules {
    LinkRule links = LinkRule::FollowOwn;
    // Carries out a removal; when empty the file is simply removed.
    std::function<FileError(const std::filesystem::path&)> remove;
    // Called on the writer's thread whenever the outcome turns from success to failure,
    // from one failure to another of a different kind, or back to success. Never called
    // for a failure the previous outcome already told.
    std::function<void(const FileError&)> outcomeChanged;
    // A routine write is flushed to the disk only when the last flush is this old (0: every
    // write is): each is renamed into place at once, which a crash of the program keeps, and
    // a power cut costs at most this much. A write that is not routine is always flushed.
    std::chrono::milliseconds routineSyncEvery{0};
    // The clock the age of the last flush is read on.
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
};

class BackgroundWriter {
public:
    explicit BackgroundWriter(std::filesystem::path path, WriterRules rules = {});
    // Carries out what is still waiting, then stops.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // `routine`: a copy like the one before it but for the time gone by (a second of a
    // running clock), flushed as WriterRules::routineSyncEvery says.
    void Write(std::string bytes, bool routine = false);
    void Remove();
    // Returns once everything asked so far is on disk (or failed), flushed.
    void Flush();
    // Returns once everything asked so far has been carried out, a routine copy perhaps
    // not yet flushed.
    void Settle();
    // How many writes (and later flushes of a routine write) have gone to the disk itself.
    int Syncs() const;
    // The outcome of the last write or removal carried out.
    FileError LastError() const;
    const std::filesystem::path& Path() const { return path_; }

private:
    void Run();

    const std::filesystem::path path_;
    const WriterRules rules_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::optional<std::string> pending_; // bytes to write
    bool pendingRoutine_ = false;
    bool removePending_ = false;
    // The file on disk was renamed into place without a flush, which Flush owes it.
    bool syncOwed_ = false;
    bool flushWanted_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastSync_;
    int syncs_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    FileError lastError_;
    std::thread thread_;
};
