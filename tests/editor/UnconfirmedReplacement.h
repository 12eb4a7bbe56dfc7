#pragma once

#include "DriveSyncs.h"

#include <atomic>
#include <memory>

#include <sys/types.h>

// A drive that takes a replaced file but does not confirm it: while this
// lives, every sync of the file's folder fails (EIO) once the file is another
// file than when this was made, that is once a new file has taken its name.
// Syncs before that, and of every other folder, go through, so the other files
// of a job (a new IR written before its list) are confirmed as usual.
class UnconfirmedReplacement
{
public:
    explicit UnconfirmedReplacement (const juce::File& file);

    // Folder syncs this made fail so far.
    int failedSyncs() const noexcept { return state->failed; }

private:
    struct State
    {
        juce::File file;
        juce::File folder;
        ino_t original = 0;
        std::atomic<int> failed { 0 };
    };

    static std::shared_ptr<State> watch (const juce::File& file);

    std::shared_ptr<State> state;
    DriveSyncs syncs;
};
