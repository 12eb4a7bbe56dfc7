#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Makes a folder refuse new, renamed and deleted entries while this lives, as
// a write-protected drive does: through its permissions, or, for a user whom
// permissions do not stop (root), through the file system's immutable flag.
// isReadOnly() says whether either took hold; tests skip otherwise.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (const juce::File& f) : folder (f)
    {
        folder.setReadOnly (true, false);

        if (! refusesWrites())
            immutable = setImmutable (true);

        readOnly = refusesWrites();
    }

    ~ReadOnlyFolder()
    {
        if (immutable)
            setImmutable (false);

        folder.setReadOnly (false, false);
    }

    bool isReadOnly() const noexcept { return readOnly; }

private:
    bool refusesWrites() const
    {
        const auto probe = folder.getChildFile (".probe");

        if (probe.create().wasOk())
        {
            probe.deleteFile();
            return false;
        }

        return true;
    }

    bool setImmutable (bool on) const
    {
        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fd < 0)
            return false;

        int flags = 0;
        auto ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;

        if (ok)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }

        ::close (fd);
        return ok;
    }

    juce::File folder;
    bool immutable = false;
    bool readOnly = false;

    JUCE_DECLARE_NON_COPYABLE (ReadOnlyFolder)
};
