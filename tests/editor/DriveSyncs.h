#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// How the drive answers the syncs that make a written file and its rename
// durable, decided by a test. The editor's test program is linked with every
// call of fsync going to its own wrapper (DriveSyncs.cpp): while a DriveSyncs
// lives, the wrapper asks it first, on the syncing thread; otherwise, and when
// it says so, the system answers.
class DriveSyncs
{
public:
    // What is being synced: the file or folder the descriptor is open on.
    struct Sync
    {
        juce::File target;
        bool isFolder;
    };

    // 0 for the system's own answer (after whatever the function did, such as
    // waiting), or the error the sync fails with.
    using Answer = std::function<int (const Sync&)>;

    explicit DriveSyncs (Answer answer);
    ~DriveSyncs();

    // The two names are one file or folder (links and spellings aside).
    static bool isSameNode (const juce::File& a, const juce::File& b);

    DriveSyncs (const DriveSyncs&) = delete;
    DriveSyncs& operator= (const DriveSyncs&) = delete;
};
