#pragma once

#include "DriveSyncs.h"

#include <condition_variable>
#include <memory>
#include <mutex>

// A job held inside the writing of one of its files: the files written into a
// folder are counted as their data is synced, and the one numbered `heldWrite`
// (1 for the first) waits there, before its sync, until the test lets it go.
// So a test can pull the pedal while a worker is in the middle of a file, and
// count the files written after that. With `writeMs`, the folder is on a slow
// drive: every file's write takes that long more.
class HeldFileWrite
{
public:
    HeldFileWrite (const juce::File& folder, int heldWrite, int writeMs = 0);
    ~HeldFileWrite();

    // The held write has come and waits.
    bool isHolding() const;
    void letGo();
    // Files written into the folder so far (the held one included once it came).
    int filesWritten() const;

private:
    struct State
    {
        juce::File folder;
        int heldWrite = 0;
        int writeMs = 0;
        mutable std::mutex lock;
        std::condition_variable changed;
        int written = 0;
        bool holding = false, released = false;
    };

    static std::shared_ptr<State> makeState (const juce::File& folder, int heldWrite, int writeMs);

    std::shared_ptr<State> state;
    DriveSyncs syncs;
};
