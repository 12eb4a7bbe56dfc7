#include "UnconfirmedReplacement.h"

#include <cerrno>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace
{
    struct Watched
    {
        std::string path;
        dev_t folderDevice;
        ino_t folderInode;
        ino_t fileInode;
        int failed = 0;
    };

    std::mutex lock;
    std::optional<Watched> watched;

    // A sync of the watched file's folder after the file has been replaced.
    bool mustFail (int fd)
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (! watched)
            return false;

        struct stat folder {}, file {};

        if (::fstat (fd, &folder) != 0 || ! S_ISDIR (folder.st_mode)
            || folder.st_dev != watched->folderDevice || folder.st_ino != watched->folderInode)
            return false;

        if (::stat (watched->path.c_str(), &file) == 0 && file.st_ino == watched->fileInode)
            return false;

        ++watched->failed;
        return true;
    }
}

extern "C" int __real_fsync (int fd);

// Every fsync of the test program comes here (it is linked with --wrap=fsync).
extern "C" int __wrap_fsync (int fd)
{
    if (mustFail (fd))
    {
        errno = EIO;
        return -1;
    }

    return __real_fsync (fd);
}

UnconfirmedReplacement::UnconfirmedReplacement (const juce::File& file)
{
    struct stat folder {}, original {};
    const auto path = file.getFullPathName().toStdString();

    if (::stat (file.getParentDirectory().getFullPathName().toRawUTF8(), &folder) != 0 || ::stat (path.c_str(), &original) != 0)
        return;

    const std::lock_guard<std::mutex> guard (lock);
    watched = Watched { path, folder.st_dev, folder.st_ino, original.st_ino };
}

UnconfirmedReplacement::~UnconfirmedReplacement()
{
    const std::lock_guard<std::mutex> guard (lock);
    watched.reset();
}

int UnconfirmedReplacement::failedSyncs() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return watched ? watched->failed : 0;
}
