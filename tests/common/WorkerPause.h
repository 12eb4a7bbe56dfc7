#pragma once

#include <ProgressWorker.h>

// Workers started while this lives skip their opening pause (or take `ms`):
// tests do not wait in real time for a pause that only shows the window.
class ScopedWorkerPause
{
public:
    explicit ScopedWorkerPause (int ms = 0)   { ProgressWorker::setPauseForTesting (ms); }
    ~ScopedWorkerPause()                      { ProgressWorker::setPauseForTesting (-1); }

    ScopedWorkerPause (const ScopedWorkerPause&) = delete;
    ScopedWorkerPause& operator= (const ScopedWorkerPause&) = delete;
};
