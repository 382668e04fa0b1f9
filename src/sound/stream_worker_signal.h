// StreamWorkerSignal: what a music stream's worker waits on. An auto-reset event (one
// Set wakes one wait, which clears it) and a quit request, the only message a worker is
// ever sent; both under one mutex with a condition variable.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class StreamWorkerSignal {
public:
    enum class Wake { kEvent, kQuit, kTimeout };

    void Set() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            signalled_ = true;
        }
        cv_.notify_one();
    }
    void PostQuit() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        cv_.notify_one();
    }
    // The event first (and cleared), then a quit request, else a timeout.
    Wake Wait(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_for(lock, timeout, [this] { return signalled_ || quit_; });
        return TakeLocked();
    }
    // The same without waiting: what a worker served by hand sees.
    Wake Poll() {
        std::lock_guard<std::mutex> lock(mutex_);
        return TakeLocked();
    }
    bool QuitPosted() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return quit_;
    }
    // Back to not signalled with no quit request, for the next worker.
    void Reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = false;
        quit_ = false;
    }

private:
    Wake TakeLocked() {
        if (signalled_) {
            signalled_ = false;
            return Wake::kEvent;
        }
        return quit_ ? Wake::kQuit : Wake::kTimeout;
    }

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
    bool quit_ = false;
};
