#pragma once

#include <juce_core/juce_core.h>

// Replaces a file without ever leaving it deleted or half written: the bytes go
// to a new file beside the target, reach the device (the file and its folder are
// synced, since the pedal reads its drive as soon as it is told that files
// changed), and only then take the target's name. A failure before that leaves
// the target as it was and says why; callers report it and do not tell the
// pedal that files changed.
//
// The rename is the point of no return: once the new file has the target's
// name, the target holds the new bytes whatever follows. What can still fail is
// the sync of the folder that makes the rename durable; that is reported as
// such, and a caller keeps the new state (it must not roll back what it holds
// while the drive holds the new file), but does not tell the pedal either.
namespace SafeFileWriter
{
    class Outcome
    {
    public:
        static Outcome written() { return { State::written, {} }; }
        static Outcome notWritten (const juce::String& why) { return { State::notWritten, why }; }
        static Outcome notConfirmed (const juce::String& why) { return { State::notConfirmed, why }; }

        // Written and on the device.
        bool wasOk() const noexcept { return state == State::written; }
        bool failed() const noexcept { return ! wasOk(); }
        // The target holds the new bytes, confirmed by the drive or not.
        bool tookEffect() const noexcept { return state != State::notWritten; }
        const juce::String& getErrorMessage() const noexcept { return message; }

        // For callers that only report.
        operator juce::Result() const { return wasOk() ? juce::Result::ok() : juce::Result::fail (message); }

    private:
        enum class State { written, notConfirmed, notWritten };

        Outcome (State s, const juce::String& why) : state (s), message (why) {}

        State state;
        juce::String message;
    };

    Outcome replaceWithData (const juce::File& target, const void* data, size_t size);
    Outcome replaceWithData (const juce::File& target, const juce::MemoryBlock& data);

    // The name of a file this writer makes beside a target and renames over it:
    // ".kavo-", 1 to 16 lower-case hex digits, ".tmp". Such a file outlives its
    // write only when the program is killed in the middle of it.
    bool isTemporaryName (const juce::String& name);

    // Removes those files from `folder` itself (its sub-folders are not looked
    // into): only regular files of exactly that name; a link is not followed
    // and stays, as does a folder. Call it only while nothing writes into the
    // folder. The number of files removed.
    int removeLeftovers (const juce::File& folder);

    // Tests make every sync of a folder fail with `error` from now on (0: the
    // real sync again), as a drive that stops answering does; with `times`
    // not negative, only the next `times` syncs fail.
    void failFolderSyncForTesting (int error, int times = -1);
}
