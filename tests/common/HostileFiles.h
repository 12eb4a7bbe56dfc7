#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// What a damaged or tampered drive can hold, made by tests: named pipes,
// symbolic links, sparse giant files; and a way to run code that might hang
// there with a time bound.
namespace HostileFiles
{
    // A named pipe. Whoever opens it for reading waits for a writer: release()
    // plays that writer (and ends at once, so the reader sees an empty file),
    // which frees a reader that hangs in open(). The pipe is released and
    // removed when the object goes.
    class NamedPipe
    {
    public:
        explicit NamedPipe (const juce::File& f) : file (f)
        {
            file.deleteFile();
            made = ::mkfifo (file.getFullPathName().toRawUTF8(), 0644) == 0;
        }

        ~NamedPipe()
        {
            release();
            file.deleteFile();
        }

        bool wasMade() const noexcept { return made; }

        void release() const
        {
            const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

            if (fd >= 0)
                ::close (fd);
        }

        const juce::File file;

    private:
        bool made = false;
    };

    inline bool makeLink (const juce::File& link, const juce::String& target)
    {
        link.deleteFile();
        return ::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
    }

    // A file of `size` bytes that takes no room on the disk (a hole after `start`).
    inline bool makeSparse (const juce::File& file, juce::int64 size, const juce::MemoryBlock& start = {})
    {
        if (! file.replaceWithData (start.getData(), start.getSize()))
            return false;

        return ::truncate (file.getFullPathName().toRawUTF8(), (off_t) size) == 0;
    }

    // A regular file, not a link (nothing is opened).
    inline bool isPlainFile (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

    // The most memory this process has held so far, in bytes.
    inline juce::int64 peakMemory()
    {
        rusage usage {};
        ::getrusage (RUSAGE_SELF, &usage);
        return (juce::int64) usage.ru_maxrss * 1024;
    }

    // Runs `work` on a thread of its own. finishedWithin tells whether it ended
    // in time; a run that hangs keeps its thread until the test frees it (for
    // example by releasing a pipe), and the destructor waits for that.
    class BoundedRun
    {
    public:
        explicit BoundedRun (std::function<void()> work)
            : thread ([this, w = std::move (work)]
              {
                  w();
                  const std::lock_guard<std::mutex> g (lock);
                  done = true;
                  ended.notify_all();
              })
        {
        }

        ~BoundedRun() { thread.join(); }

        bool finishedWithin (std::chrono::milliseconds limit)
        {
            std::unique_lock<std::mutex> g (lock);
            return ended.wait_for (g, limit, [this] { return done; });
        }

    private:
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        std::thread thread;
    };
}
