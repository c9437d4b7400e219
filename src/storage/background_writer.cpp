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

void BackgroundWriter::Write(std::string bytes)
{
    {
        const std::lock_guard lock(mutex_);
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
    done_.wait(lock, [this] { return !busy_ && !pending_ && !removePending_; });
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
        wake_.wait(lock, [this] { return stop_ || pending_ || removePending_; });
        if (!pending_ && !removePending_)
            return; // stopping with nothing left to do
        const std::optional<std::string> bytes = std::move(pending_);
        const bool remove = removePending_;
        pending_.reset();
        removePending_ = false;
        busy_ = true;
        lock.unlock();

        FileError error;
        if (bytes) {
            error = WriteFileAtomically(path_, *bytes, rules_.links);
        } else if (remove && rules_.remove) {
            error = rules_.remove(path_);
        } else if (remove) {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
            if (ec)
                error = ErrorFromErrno(ec.value(), FileStep::Write, path_);
        }

        lock.lock();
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
