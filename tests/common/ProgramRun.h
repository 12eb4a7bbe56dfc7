#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <vector>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// A program run to its end, with what it printed (its output and its errors
// together) and how it ended: by exit with a status, or by a signal. Unlike
// juce::ChildProcess, a run tells the two apart.
class ProgramRun
{
public:
    // Runs the program (the first argument is its path) with the test's
    // environment; a program still running after `limitMs` is killed. It
    // starts with the `ignored` signals ignored, as nohup (SIGHUP) or a
    // script's background job (SIGINT) starts a program.
    ProgramRun (const juce::StringArray& arguments, int limitMs, const std::vector<int>& ignored = {})
    {
        int fds[2];

        if (::pipe (fds) != 0)
            return;

        std::vector<std::string> strings;
        std::vector<char*> argv;

        for (const auto& a : arguments)
            strings.push_back (a.toStdString());

        for (auto& a : strings)
            argv.push_back (a.data());

        argv.push_back (nullptr);

        pid = ::fork();

        if (pid == 0)
        {
            ::dup2 (fds[1], STDOUT_FILENO);
            ::dup2 (fds[1], STDERR_FILENO);
            ::close (fds[0]);
            ::close (fds[1]);

            // (sigaction, not signal: only calls safe in a signal handler are
            // made between fork and exec of a program with threads.)
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;

            for (const auto signal : ignored)
                ::sigaction (signal, &ignore, nullptr);

            ::execv (argv[0], argv.data());
            ::_exit (127);
        }

        ::close (fds[1]);

        if (pid > 0)
            collect (fds[0], limitMs);

        ::close (fds[0]);
    }

    bool started() const { return pid > 0; }
    // It ended within the limit.
    bool ended() const { return status.has_value(); }
    bool exitedNormally() const { return ended() && WIFEXITED (*status); }
    int exitCode() const { return exitedNormally() ? WEXITSTATUS (*status) : -1; }
    // The signal that ended it; 0 when it exited.
    int endingSignal() const { return ended() && WIFSIGNALED (*status) ? WTERMSIG (*status) : 0; }
    const juce::String& output() const { return printed; }

private:
    void collect (int fd, int limitMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
        juce::MemoryOutputStream text;

        for (;;)
        {
            const auto left = (int) deadline - (int) juce::Time::getMillisecondCounter();

            if (left <= 0)
                break;

            pollfd p { fd, POLLIN, 0 };

            if (::poll (&p, 1, left) <= 0)
                continue;

            char buffer[4096];
            const auto n = ::read (fd, buffer, sizeof (buffer));

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                break; // the program and its children closed their output

            text.write (buffer, (size_t) n);
        }

        printed = text.toString();

        int result = 0;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            if (::waitpid (pid, &result, WNOHANG) == pid)
            {
                status = result;
                return;
            }

            juce::Thread::sleep (10);
        }

        ::kill (pid, SIGKILL);
        ::waitpid (pid, &result, 0);
    }

    pid_t pid = -1;
    std::optional<int> status;
    juce::String printed;
};
