#pragma once

#include <juce_core/juce_core.h>

// A drive that takes a replaced file but does not confirm it: while this
// lives, every sync of the file's folder fails (EIO) once the file is another
// file than when this was made, that is once a new file has taken its name.
// Syncs before that, and of every other folder, go through, so the other files
// of a job (a new IR written before its list) are confirmed as usual.
//
// The test program's folder syncs reach this through the linker: it is linked
// with every call of fsync going to the test's own wrapper
// (UnconfirmedReplacement.cpp), which answers as above and otherwise calls the
// system's fsync.
class UnconfirmedReplacement
{
public:
    explicit UnconfirmedReplacement (const juce::File& file);
    ~UnconfirmedReplacement();

    // Folder syncs this made fail so far.
    int failedSyncs() const;

    UnconfirmedReplacement (const UnconfirmedReplacement&) = delete;
    UnconfirmedReplacement& operator= (const UnconfirmedReplacement&) = delete;
};
