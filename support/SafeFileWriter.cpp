#include "SafeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr int maxNameAttempts = 16;

    // The file a write goes to first: the prefix, the hex digits of a random
    // 64-bit number (1 to 16, lower case, as juce::String writes them), the suffix.
    constexpr const char* temporaryPrefix = ".kavo-";
    constexpr const char* temporarySuffix = ".tmp";
    constexpr int maxTemporaryDigits = 16;

    juce::String temporaryName (juce::Random& random)
    {
        return temporaryPrefix + juce::String::toHexString (random.nextInt64()) + temporarySuffix;
    }

    SafeFileWriter::Outcome failure (const juce::File& target, const char* what, int error)
    {
        return SafeFileWriter::Outcome::notWritten ("Cannot write " + target.getFullPathName() + ": " + what
                                                    + " (" + juce::String (std::strerror (error)) + ")");
    }

    bool writeAll (int fd, const std::uint8_t* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                return false;
            }

            data += written;
            size -= (size_t) written;
        }

        return true;
    }

    std::atomic<int> folderSyncFailure { 0 };
    std::atomic<int> folderSyncFailuresLeft { -1 }; // -1: no end to them

    // The error a test makes this folder sync fail with; 0 for none.
    int failureForTesting()
    {
        const auto error = folderSyncFailure.load();

        if (error == 0)
            return 0;

        for (auto left = folderSyncFailuresLeft.load(); left != 0;)
            if (left < 0 || folderSyncFailuresLeft.compare_exchange_weak (left, left - 1))
                return error;

        return 0;
    }

    // Makes the rename itself durable. Some file systems cannot sync a folder
    // and say so with EINVAL; their renames are as durable as they get.
    int syncFolder (const juce::File& folder)
    {
        if (const auto error = failureForTesting(); error != 0)
            return error;

        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fd < 0)
            return errno;

        const auto result = ::fsync (fd) == 0 || errno == EINVAL ? 0 : errno;
        ::close (fd);
        return result;
    }
}

namespace SafeFileWriter
{
    Outcome replaceWithData (const juce::File& target, const void* data, size_t size)
    {
        const auto targetPath = target.getFullPathName();

        if (targetPath.isEmpty() || ! juce::File::isAbsolutePath (targetPath))
            return Outcome::notWritten ("No file to write");

        if (target.isDirectory())
            return failure (target, "a folder has that name", EISDIR);

        const auto folder = target.getParentDirectory();

        if (! folder.isDirectory())
            return failure (target, "its folder does not exist", ENOENT);

        // A replaced file keeps its permissions; a new one gets the usual ones.
        mode_t mode = 0666;
        struct stat existing {};

        if (::stat (targetPath.toRawUTF8(), &existing) == 0)
            mode = existing.st_mode & 07777;

        juce::File temporary;
        int fd = -1;
        juce::Random random;

        for (int attempt = 0; attempt < maxNameAttempts && fd < 0; ++attempt)
        {
            temporary = folder.getChildFile (temporaryName (random));
            fd = ::open (temporary.getFullPathName().toRawUTF8(),
                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);

            if (fd < 0 && errno != EEXIST)
                return failure (target, "cannot create a file beside it", errno);
        }

        if (fd < 0)
            return failure (target, "cannot create a file beside it", EEXIST);

        auto abandon = [&] (const char* what, int error)
        {
            if (fd >= 0)
                ::close (fd);

            ::unlink (temporary.getFullPathName().toRawUTF8());
            return failure (target, what, error);
        };

        if (existing.st_mode != 0)
            ::fchmod (fd, mode); // the umask must not narrow a replaced file's permissions

        if (! writeAll (fd, static_cast<const std::uint8_t*> (data), size))
            return abandon ("the write failed", errno);

        if (::fsync (fd) != 0)
            return abandon ("the data did not reach the device", errno);

        const auto closed = ::close (fd);
        fd = -1;

        if (closed != 0)
            return abandon ("the write failed", errno);

        if (::rename (temporary.getFullPathName().toRawUTF8(), targetPath.toRawUTF8()) != 0)
            return abandon ("the new file could not take its name", errno);

        // The new bytes have the target's name now: nothing is undone after this.
        if (const auto error = syncFolder (folder); error != 0)
            return Outcome::notConfirmed (target.getFullPathName() + " was written, but the drive did not confirm it"
                                          + " (" + juce::String (std::strerror (error)) + ")");

        return Outcome::written();
    }

    Outcome replaceWithData (const juce::File& target, const juce::MemoryBlock& data)
    {
        return replaceWithData (target, data.getData(), data.getSize());
    }

    bool isTemporaryName (const juce::String& name)
    {
        if (! name.startsWith (temporaryPrefix) || ! name.endsWith (temporarySuffix))
            return false;

        const auto digits = name.substring ((int) std::strlen (temporaryPrefix), name.length() - (int) std::strlen (temporarySuffix));
        return digits.isNotEmpty() && digits.length() <= maxTemporaryDigits && digits.containsOnly ("0123456789abcdef");
    }

    int removeLeftovers (const juce::File& folder)
    {
        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fd < 0)
            return 0;

        auto* listing = ::fdopendir (fd);

        if (listing == nullptr)
        {
            ::close (fd);
            return 0;
        }

        int removed = 0;

        while (const auto* entry = ::readdir (listing))
        {
            if (! isTemporaryName (juce::String::fromUTF8 (entry->d_name)))
                continue;

            // Looked at through the folder itself, without following a link: only
            // a plain file goes (a link of that name is a link, and stays).
            struct stat info {};

            if (::fstatat (fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (info.st_mode))
                continue;

            if (::unlinkat (fd, entry->d_name, 0) == 0)
                ++removed;
        }

        ::closedir (listing); // closes fd too
        return removed;
    }

    void failFolderSyncForTesting (int error, int times)
    {
        folderSyncFailuresLeft = times;
        folderSyncFailure = error;
    }
}
