/*
 * Reads files from outside through PlainFile, which checks a path with lstat, opens it without
 * following a link or blocking, and confirms with fstat that the open descriptor is the same
 * regular file. readWhole and readStart pass that object to readFirst, which reads an exact byte
 * count into a Result. openStream instead takes the descriptor with release and hands it to
 * PlainFileStream, which closes it. forEachPlainFile walks folders through walk, with one folder
 * open at a time.
 */
#include "SafeFileReader.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFileReader
{
    namespace
    {
        // Sorts an lstat or open error into a Problem: a missing name or a non-folder along the
        // path is missing; ENXIO and ENODEV, which opening a special file can give, count as
        // notPlainFile; any other error, such as EACCES or EIO, is unreadable.
        Problem problemOfErrno (int error)
        {
            switch (error)
            {
                case ENOENT:
                case ENOTDIR:
                    return Problem::missing;

                case ELOOP: // O_NOFOLLOW met a link that appeared after the check
                case ENXIO:
                case ENODEV:
                    return Problem::notPlainFile;

                default:
                    return Problem::unreadable;
            }
        }

        // An open regular file, closed with the object.
        class PlainFile
        {
        public:
            // Each early return leaves fd at -1 and problem at what it was set to; an empty or
            // relative path keeps the default, missing.
            explicit PlainFile (const juce::File& file)
            {
                const auto path = file.getFullPathName();

                if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
                    return;

                struct stat named {};

                // lstat looks at the name itself, so a link is seen as a link and refused below,
                // never as its target.
                if (::lstat (path.toRawUTF8(), &named) != 0)
                {
                    problem = problemOfErrno (errno);
                    return;
                }

                if (! S_ISREG (named.st_mode))
                {
                    problem = Problem::notPlainFile;
                    return;
                }

                // If the name was swapped for a pipe or device after the lstat, O_NONBLOCK keeps
                // this open from waiting, and the fstat check below refuses it.
                fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);

                if (fd < 0)
                {
                    problem = problemOfErrno (errno);
                    return;
                }

                struct stat opened {};

                // What was opened must be the plain file that was checked, not
                // something put in its place since.
                if (::fstat (fd, &opened) != 0 || ! S_ISREG (opened.st_mode)
                    || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
                {
                    problem = Problem::notPlainFile;
                    close();
                    return;
                }

                // The size is fixed here, at open time; readWhole and readStart decide how much to
                // read from it, not from the file's later size.
                size = (juce::int64) opened.st_size;
                problem = Problem::none;
            }

            ~PlainFile() { close(); }

            // Reads up to `count` bytes; fewer only at the end of the file.
            juce::int64 read (void* destination, juce::int64 count)
            {
                auto* out = static_cast<char*> (destination);
                juce::int64 done = 0;

                while (done < count)
                {
                    // Each read call asks for at most 1 << 24 bytes (16 MiB); a 40 MiB request
                    // goes as 16, 16 and 8 MiB.
                    const auto chunk = (size_t) juce::jmin<juce::int64> (count - done, 1 << 24);
                    const auto got = ::read (fd, out + done, chunk);

                    if (got < 0 && errno == EINTR)
                        continue;

                    if (got < 0)
                        return -1;

                    // End of file: the short count is returned, and readFirst takes any short
                    // count as unreadable.
                    if (got == 0)
                        break;

                    done += got;
                }

                return done;
            }

            // After release the destructor closes nothing; the caller owns the descriptor.
            int release() noexcept { const auto f = fd; fd = -1; return f; }

            Problem problem = Problem::missing;
            juce::int64 size = -1;

        private:
            void close()
            {
                if (fd >= 0)
                    ::close (fd);

                fd = -1;
            }

            int fd = -1;

            JUCE_DECLARE_NON_COPYABLE (PlainFile)
        };

        // Problem and size are copied first, so even a failed Result tells the caller the file's
        // size when it was known.
        Result readFirst (PlainFile& file, juce::int64 count)
        {
            Result result;
            result.problem = file.problem;
            result.fileSize = file.size;

            if (file.problem != Problem::none)
                return result;

            // The block is zero-filled; a count of 0 gives an empty block, and reading 0 bytes
            // returns 0, which counts as success.
            result.data.setSize ((size_t) count, true);

            // A file that shrank while it was read is as unusable as one that cannot be read.
            if (file.read (result.data.getData(), count) != count)
            {
                result.problem = Problem::unreadable;
                result.data.reset();
            }

            return result;
        }

        // A stream over a descriptor opened by PlainFile.
        class PlainFileStream : public juce::InputStream
        {
        public:
            // Takes over a descriptor already checked by PlainFile and closes it when destroyed;
            // the length never changes, so isExhausted does not see a file that grows.
            PlainFileStream (int descriptor, juce::int64 length) : fd (descriptor), total (length) {}
            ~PlainFileStream() override { ::close (fd); }

            juce::int64 getTotalLength() override { return total; }
            bool isExhausted() override { return position >= total; }
            juce::int64 getPosition() override { return position; }

            bool setPosition (juce::int64 newPosition) override
            {
                if (newPosition < 0)
                    return false;

                // The file offset is moved before position is updated, so a failed seek leaves
                // both where they were.
                if (::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
                    return false;

                position = newPosition;
                return true;
            }

            int read (void* destination, int maxBytes) override
            {
                if (maxBytes <= 0)
                    return 0;

                for (;;)
                {
                    const auto got = ::read (fd, destination, (size_t) maxBytes);

                    if (got < 0 && errno == EINTR)
                        continue;

                    // End of file and read errors both return 0 and leave position unchanged.
                    if (got <= 0)
                        return 0;

                    position += got;
                    return (int) got;
                }
            }

        private:
            const int fd;
            const juce::int64 total;
            juce::int64 position = 0;

            JUCE_DECLARE_NON_COPYABLE (PlainFileStream)
        };

        // The folder the caller names is taken as it is named (a drive root may be
        // reached through a link); every folder below it is entered only as
        // itself, never through a link.
        void walk (const juce::String& folder, int depthLeft, bool isTop,
                   const std::function<void (const juce::File&)>& visit)
        {
            // Below the top, O_NOFOLLOW makes opening a folder that was replaced by a link fail,
            // so that folder is skipped.
            const auto fd = ::open (folder.toRawUTF8(),
                                    O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | (isTop ? 0 : O_NOFOLLOW));

            if (fd < 0)
                return;

            // On success the DIR owns fd, and closedir below closes it.
            auto* dir = ::fdopendir (fd);

            if (dir == nullptr)
            {
                ::close (fd);
                return;
            }

            juce::StringArray folders;

            while (const auto* entry = ::readdir (dir))
            {
                const juce::String name (juce::CharPointer_UTF8 (entry->d_name));

                if (name == "." || name == "..")
                    continue;

                struct stat info {};

                // Looked at through the open folder without following links: a link is neither a
                // regular file nor a folder, so it is skipped.
                if (::fstatat (fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;

                const auto path = folder + "/" + name;

                // With maxDepth 1, the top folder queues its subfolders with depthLeft 0; they
                // list their files but queue nothing further.
                if (S_ISREG (info.st_mode))
                    visit (juce::File (path));
                else if (S_ISDIR (info.st_mode) && depthLeft > 0)
                    folders.add (path);
            }

            ::closedir (dir);

            // One folder open at a time, however deep the walk goes.
            for (const auto& sub : folders)
                walk (sub, depthLeft - 1, false, visit);
        }
    }

    // A negative limit counts as 0, so only an empty file passes it; with a limit of 100, a
    // 101-byte file gives tooLarge with fileSize 101.
    Result readWhole (const juce::File& file, juce::int64 maxBytes)
    {
        PlainFile plain (file);

        if (plain.problem == Problem::none && plain.size > juce::jmax<juce::int64> (0, maxBytes))
        {
            Result result;
            result.problem = Problem::tooLarge;
            result.fileSize = plain.size;
            return result;
        }

        // If the open failed, readFirst returns before it uses the size of -1.
        return readFirst (plain, plain.size);
    }

    Result readStart (const juce::File& file, size_t maxBytes)
    {
        PlainFile plain (file);
        // For a 1000-byte file and maxBytes 64, exactly 64 bytes are read; a 10-byte file gives
        // all 10.
        return readFirst (plain, juce::jmin (plain.size, (juce::int64) maxBytes));
    }

    std::unique_ptr<juce::InputStream> openStream (const juce::File& file, Problem* problem)
    {
        PlainFile plain (file);

        // The reason is written on success too, as none.
        if (problem != nullptr)
            *problem = plain.problem;

        if (plain.problem != Problem::none)
            return nullptr;

        const auto size = plain.size;
        // The size is saved before release so the stream gets it; plain's destructor then closes
        // nothing.
        return std::make_unique<PlainFileStream> (plain.release(), size);
    }

    bool isPlainFile (const juce::File& file)
    {
        // Nothing is opened: lstat alone decides, so a link, even one to a regular file, gives
        // false, and so does a relative path.
        const auto path = file.getFullPathName();
        struct stat info {};
        return juce::File::isAbsolutePath (path) && ::lstat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

    void forEachPlainFile (const juce::File& folder, int maxDepth, const std::function<void (const juce::File&)>& visit)
    {
        // Trailing slashes are trimmed, so "/media/x/" becomes "/media/x" and "/" becomes empty
        // and is refused.
        const auto path = folder.getFullPathName().trimCharactersAtEnd ("/");

        // The file-system root is never walked: it is no drive.
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || maxDepth < 0)
            return;

        // isTop lets the named folder itself be reached through a link.
        walk (path, maxDepth, true, visit);
    }

    juce::String describe (Problem problem)
    {
        switch (problem)
        {
            case Problem::none:         return "read";
            case Problem::missing:      return "missing";
            case Problem::notPlainFile: return "not a plain file";
            case Problem::tooLarge:     return "too large";
            case Problem::unreadable:   return "unreadable";
        }

        // Reached only for a value outside the listed cases.
        return {};
    }
}
