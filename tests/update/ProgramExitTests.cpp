#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <chrono>

namespace
{
    // What ConnectionExitProbe passes to the program's end as its exit status.
    constexpr juce::uint32 probeExitStatus = 7;
    // What "at once" allows for, on a loaded machine under the sanitizers.
    constexpr double promptMs = 1000;

    juce::int64 steadyNowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // The number printed after `label` on a line of its own, -1 when there is none.
    juce::int64 printed (const juce::String& output, const juce::String& label)
    {
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith (label))
                return line.fromFirstOccurrenceOf (label, false, false).getLargeIntValue();

        return -1;
    }
}

// A program that made a request ends with no thread of it inside the network
// library once its exit handlers run (the library's TLS layer frees every
// thread's state there, and a thread that ends later frees it again). A
// request ended while it reads, or while it waits for a server that never
// answers, is awaited (its thread is woken, not left to its next look at the
// sockets); one held by a name lookup that does not give up is not waited
// for: the program then ends without its exit handlers, at once and with its
// own exit status.
TEST (ProgramExit, NoConnectionIsLeftInTheNetworkLibraryWhenTheExitHandlersRun)
{
    struct Case
    {
        const char* reply; // the probe's arguments
        bool exitHandlersRun;
    };
    const Case cases[] = {
        { "endless", true },
        // Quits spread over a second: a connection's thread also looks at its
        // sockets now and then on its own (at least once a second), and one of
        // these quits comes long before its next look.
        { "silent 0", true },
        { "silent 200", true },
        { "silent 400", true },
        { "silent 600", true },
        { "silent 800", true },
        { "stalled-lookup", false },
    };

    const auto probe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("ConnectionExitProbe");

    for (const auto& c : cases)
    {
        auto command = juce::StringArray::fromTokens (c.reply, false);
        command.insert (0, probe.getFullPathName());
        juce::ChildProcess child;
        ASSERT_TRUE (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr)) << c.reply;
        const auto output = child.readAllProcessOutput();
        const auto endedAt = steadyNowMs();
        ASSERT_TRUE (child.waitForProcessToFinish (10000)) << c.reply << ": " << output;

        EXPECT_EQ (child.getExitCode(), probeExitStatus) << c.reply << ": " << output;
        const auto endingAt = printed (output, "ending at ");
        ASSERT_GE (endingAt, 0) << c.reply << ": " << output;
        EXPECT_LT ((double) (endedAt - endingAt), promptMs) << c.reply << ": " << output;

        const auto threadsAtExit = printed (output, "connection threads at exit: ");

        if (c.exitHandlersRun)
            EXPECT_EQ (threadsAtExit, 0) << c.reply << ": " << output;
        else
            EXPECT_EQ (threadsAtExit, -1) << c.reply << ": the exit handlers ran with " << threadsAtExit << " left";
    }
}
