// SPDX-License-Identifier: GPL-3.0-or-later
#include "background_writer.h"

#include "atomic_write.h"

#include <cerrno>
#include <system_error>

BackgroundWriter::BackgroundWriter(std::filesystem::path path, WriterRules rules)
    : path_(std::move(path))
    , rules_(std::move(rules))
    , thread_([this] { Run(); })
{
}

BackgroundWriter::~BackgroundWriter()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundWriter::Write(std::string bytes, bool routine)
{
    {
        const std::lock_guard lock(mutex_);
        // A routine copy that replaces one still waiting keeps that one's need of a flush.
        pendingRoutine_ = routine && (!pending_ || pendingRoutine_);
        pending_ = std::move(bytes);
        removePending_ = false;
    }
    wake_.notify_one();
}

void BackgroundWriter::Remove()
{
    {
        const std::lock_guard lock(mutex_);
        pending_.reset();
        removePending_ = true;
    }
    wake_.notify_one();
}

void BackgroundWriter::Flush()
{
    std::unique_lock lock(mutex_);
    flushWanted_ = true;
    wake_.notify_one();
    done_.wait(lock, [this] { return !busy_ && !pending_ && !removePending_ && !syncOwed_; });
    flushWanted_ = false;
}

void BackgroundWriter::Settle()
{
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !busy_ && !pending_ && !removePending_; });
}

int BackgroundWriter::Syncs() const
{
    const std::lock_guard lock(mutex_);
    return syncs_;
}

FileError BackgroundWriter::LastError() const
{
    const std::lock_guard lock(mutex_);
    return lastError_;
}

void BackgroundWriter::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto owedFlush = [this] { return syncOwed_ && (flushWanted_ || stop_) && !pending_ && !removePending_; };
        wake_.wait(lock, [&] { return stop_ || pending_ || removePending_ || owedFlush(); });
        if (!pending_ && !removePending_ && !owedFlush())
            return; // stopping with nothing left to do
        const std::optional<std::string> bytes = std::move(pending_);
        const bool routine = pendingRoutine_;
        const bool remove = removePending_;
        pending_.reset();
        pendingRoutine_ = false;
        removePending_ = false;
        busy_ = true;
        const auto now = rules_.now();
        const bool sync = !routine || rules_.routineSyncEvery.count() <= 0 || !lastSync_ ||
                          now - *lastSync_ >= rules_.routineSyncEvery;
        lock.unlock();

        FileError error;
        bool synced = false;
        if (bytes) {
            error = WriteFileAtomically(path_, *bytes, rules_.links, FileMode::Keep,
                                        sync ? Durability::Synced : Durability::CacheOnly);
            synced = sync;
        } else if (!remove) {
            // The last routine copy, flushed for whoever waits for the disk.
            error = SyncFile(path_);
            synced = true;
        } else if (remove && rules_.remove) {
            error = rules_.remove(path_);
        } else if (remove) {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
            if (ec)
                error = ErrorFromErrno(ec.value(), FileStep::Write, path_);
        }

        lock.lock();
        if (bytes) {
            if (!error) {
                syncOwed_ = !synced;
                if (synced) {
                    lastSync_ = now;
                    ++syncs_;
                }
            }
        } else if (!remove) {
            // Owed no longer, flushed or not: a flush that failed is told, not tried forever.
            syncOwed_ = false;
            if (!error) {
                lastSync_ = now;
                ++syncs_;
            }
        } else if (!error) {
            syncOwed_ = false; // nothing left to flush
        }
        const bool changed = error.problem != lastError_.problem;
        lastError_ = error;
        if (changed && rules_.outcomeChanged) {
            // Told before Flush returns, so whoever waited sees the news queued.
            lock.unlock();
            rules_.outcomeChanged(error);
            lock.lock();
        }
        busy_ = false;
        done_.notify_all();
    }
}
