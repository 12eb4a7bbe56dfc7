/*
 * Makes, mounts and removes the exFAT drive image behind FatDrive by running shell tools through
 * std::system. The constructor first clears mounts left by killed test processes. It then makes a
 * folder in the temp directory, named after the process id and a random number, that holds the
 * image and the mount point; mount() runs the tools in turn and unmount() undoes whatever is left.
 * run() is the one path for commands whose failure matters: it keeps each command's output and, on
 * a nonzero status, stores the reason in problem, which failure() returns. The mount table is read
 * afresh at each check.
 */
#include "FatDrive.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/types.h>
#include <unistd.h>

namespace
{
    // The folder name is this prefix, the process id, a dash and a random hex number;
    // removeMountsOfEndedProcesses reads the id back from it, so the two must stay in step.
    const juce::String folderPrefix ("kavo-fat-");

    // Wraps the path in single quotes for the shell; a quote inside becomes '\'' (close, escaped
    // quote, reopen), so a'b gives 'a'\''b'.
    juce::String quoted (const juce::File& f) { return "'" + f.getFullPathName().replace ("'", "'\\''") + "'"; }

    // The mount points of the mount table, with its octal escapes (a space is "\040") undone.
    juce::StringArray mountPoints()
    {
        juce::StringArray points;
        juce::StringArray lines;
        lines.addLines (juce::File ("/proc/self/mounts").loadFileAsString());

        for (const auto& line : lines)
        {
            // The second space-separated field of a mount table line is its mount point; a line
            // with fewer fields gives an empty string.
            const auto field = juce::StringArray::fromTokens (line, " ", {})[1];
            juce::String point;

            for (int i = 0; i < field.length(); ++i)
            {
                if (field[i] == '\\' && i + 3 < field.length())
                {
                    const auto octal = field.substring (i + 1, i + 4);
                    // Three octal digits give one character: \040 is 0*64 + 4*8 + 0 = 32, a space.
                    // appearsInMountTable compares these decoded points with real paths.
                    point << juce::String::charToString ((juce::juce_wchar) ((octal[0] - '0') * 64 + (octal[1] - '0') * 8 + (octal[2] - '0')));
                    i += 3;
                    continue;
                }

                point << juce::String::charToString (field[i]);
            }

            points.add (point);
        }

        return points;
    }
}

FatDrive::FatDrive (int megabytes)
{
    removeMountsOfEndedProcesses();

    // The process id lets a later FatDrive tell whether this process still runs; the random part
    // keeps two drives of one process apart.
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile (folderPrefix + juce::String ((int) getpid()) + "-"
                                + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
    image = folder.getChildFile ("drive.img");
    mountPoint = folder.getChildFile ("mnt");

    if (! mountPoint.createDirectory())
    {
        problem = "cannot make the folder " + mountPoint.getFullPathName();
        return;
    }

    mounted = mount (megabytes);

    // A failed mount may leave the mount point mounted or the folder behind; unmount() clears
    // whichever is there.
    if (! mounted)
        unmount();
}

FatDrive::~FatDrive()
{
    unmount();
}

bool FatDrive::run (const juce::String& what, const juce::String& command, juce::String* output)
{
    const auto log = folder.getChildFile ("command.log");
    // Both output streams go to a log in the drive's folder, and standard input is /dev/null so no
    // tool waits on the terminal; the log is read back as the output or as the reason for a
    // failure.
    const auto status = std::system ((command + " >" + quoted (log) + " 2>&1 </dev/null").toRawUTF8());
    const auto text = log.loadFileAsString().trim();
    log.deleteFile();

    if (output != nullptr)
        *output = text;

    if (status == 0)
        return true;

    problem = "the FAT drive image cannot be mounted: " + what + " failed (" + command + "): "
              + (text.isEmpty() ? juce::String ("exit status ") + juce::String (status) : text)
              + ". The FatDrive tests need root, /dev/fuse, a free loop device and the packages"
                " exfatprogs, exfat-fuse and mount (scripts/install-deps.sh).";
    return false;
}

bool FatDrive::mount (int megabytes)
{
    if (! run ("making the image", "truncate -s " + juce::String (megabytes) + "M " + quoted (image)))
        return false;

    if (! run ("formatting it", "mkfs.exfat " + quoted (image)))
        return false;

    juce::String device;

    // With --show, losetup prints the device it picked, such as /dev/loop3; the trimmed output is
    // used as the device path.
    if (! run ("attaching a loop device", "losetup -f --show " + quoted (image), &device))
        return false;

    const auto mountedNow = run ("mounting it", "mount.exfat-fuse " + device + " " + quoted (mountPoint));

    // Detached at once: while the FUSE driver holds the device the kernel only
    // marks it to be freed when the driver lets go, so no loop device is left
    // behind whatever becomes of this process.
    juce::String ignored;
    // run() would record a failed detach as the problem; restoring it keeps the mount's own result
    // as the reason, and keeps failure() empty when the mount worked.
    const auto keepProblem = problem;
    run ("detaching the loop device", "losetup -d " + device, &ignored);
    problem = keepProblem;

    if (! mountedNow)
        return false;

    // A zero exit status is not taken alone: the mount point must also be listed in the table.
    if (! appearsInMountTable())
    {
        problem = "the FAT drive image cannot be mounted: " + mountPoint.getFullPathName() + " is not in the mount table";
        return false;
    }

    return true;
}

bool FatDrive::appearsInMountTable() const
{
    return mountPoints().contains (mountPoint.getFullPathName());
}

void FatDrive::unmount()
{
    // With no folder set there is nothing to unmount or delete.
    if (folder == juce::File())
        return;

    if (appearsInMountTable())
    {
        // A file still open on the drive makes a plain unmount fail; a lazy one
        // takes the drive away now and frees it when the last file is closed.
        if (std::system (("umount " + quoted (mountPoint) + " >/dev/null 2>&1").toRawUTF8()) != 0)
            std::system (("umount -l " + quoted (mountPoint) + " >/dev/null 2>&1").toRawUTF8());
    }

    mounted = false;

    // The folder holds the mount point, so it is deleted only once the drive has left the table;
    // otherwise deleteRecursively would walk into the drive.
    if (! appearsInMountTable())
        folder.deleteRecursively();
}

void FatDrive::clear() const
{
    if (! mounted)
        return;

    // Only the drive's top-level entries are listed; each is deleted with everything under it.
    for (const auto& f : mountPoint.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        f.deleteRecursively();
}

void FatDrive::removeMountsOfEndedProcesses()
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (const auto& point : mountPoints())
    {
        const juce::File mountedFolder (point);
        const auto owner = mountedFolder.getParentDirectory();

        // Only mount points shaped like <temp>/kavo-fat-<pid>-<hex>/mnt are candidates.
        if (mountedFolder.getFileName() != "mnt" || owner.getParentDirectory() != temp
            || ! owner.getFileName().startsWith (folderPrefix))
            continue;

        // For kavo-fat-4242-1a2b, the text between the prefix and the next dash gives 4242.
        const auto pid = owner.getFileName().fromFirstOccurrenceOf (folderPrefix, false, false)
                             .upToFirstOccurrenceOf ("-", false, false).getIntValue();

        // Signal 0 only checks for the process: success, or an error other than ESRCH (no such
        // process), means it may still live, so its mount stays; this process's own mounts are
        // never touched.
        if (pid <= 0 || pid == (int) getpid() || kill ((pid_t) pid, 0) == 0 || errno != ESRCH)
            continue;

        // A lazy unmount takes the drive away even while files on it are still open.
        std::system (("umount -l " + quoted (mountedFolder) + " >/dev/null 2>&1").toRawUTF8());
        owner.deleteRecursively();
    }
}
