/*
 * Sends each fsync through the answer a live DriveSyncs holds. The constructor stores it as a
 * shared pointer under the mutex and the destructor clears it. The wrapper copies the pointer
 * before calling, so an answer waiting on the syncing thread stays alive past a concurrent reset.
 */
#include "DriveSyncs.h"

#include <cerrno>
#include <memory>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    std::mutex lock;
    std::shared_ptr<DriveSyncs::Answer> current;

    std::shared_ptr<DriveSyncs::Answer> answerInForce()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return current;
    }

    DriveSyncs::Sync syncOf (int fd)
    {
        char path[4096] {};
        const auto link = "/proc/self/fd/" + std::to_string (fd);
        // The size limit and zero-filled buffer keep the path terminated; a failed readlink gives
        // -1, which becomes an empty File.
        const auto length = ::readlink (link.c_str(), path, sizeof (path) - 1);

        struct stat info {};
        // A descriptor that fstat cannot query counts as no folder.
        const auto isFolder = ::fstat (fd, &info) == 0 && S_ISDIR (info.st_mode);

        return { length > 0 ? juce::File (juce::String::fromUTF8 (path, (int) length)) : juce::File(), isFolder };
    }
}

extern "C" int __real_fsync (int fd);

// Every fsync of the test program comes here (it is linked with --wrap=fsync).
extern "C" int __wrap_fsync (int fd)
{
    // Called outside the lock: an answer may wait for the test.
    if (const auto answer = answerInForce())
    {
        if (const auto error = (*answer) (syncOf (fd)); error != 0)
        {
            errno = error;
            return -1;
        }
    }

    return __real_fsync (fd);
}

bool DriveSyncs::isSameNode (const juce::File& a, const juce::File& b)
{
    struct stat x {}, y {};
    // False when either name cannot be stat'ed.
    return ::stat (a.getFullPathName().toRawUTF8(), &x) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &y) == 0
        && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

DriveSyncs::DriveSyncs (Answer answer)
{
    const std::lock_guard<std::mutex> guard (lock);
    // A second live instance replaces the first's answer, and either destructor clears whichever
    // is current.
    current = std::make_shared<Answer> (std::move (answer));
}

DriveSyncs::~DriveSyncs()
{
    const std::lock_guard<std::mutex> guard (lock);
    current.reset();
}
