#pragma once

#include <juce_core/juce_core.h>

// A small exFAT drive image mounted through FUSE on a loop device, as the
// pedal's drive is a FAT-family file system: names compare without case,
// `" * : < > ? |` are refused, a case-only rename is one file. The mount lives
// as long as the object; root() is the mounted folder.
//
// Mounting needs root, /dev/fuse, a free loop device, mkfs.exfat (exfatprogs),
// losetup (mount) and mount.exfat-fuse (exfat-fuse). When any of them is
// missing, isMounted() is false and failure() says what went wrong: tests
// assert on it and fail, they never skip.
//
// Leftovers cannot outlive the test: the loop device is detached at once after
// the mount (the kernel frees it when the FUSE driver lets go of it), the
// destructor unmounts lazily when a plain unmount is refused, and a mount left
// by a test process that was killed is removed by the next FatDrive.
class FatDrive
{
public:
    explicit FatDrive (int megabytes = 64);
    ~FatDrive();

    bool isMounted() const noexcept { return mounted; }
    // The mounted folder (the drive's root).
    const juce::File& root() const noexcept { return mountPoint; }
    // Why the drive could not be mounted (empty when it is).
    const juce::String& failure() const noexcept { return problem; }

    // Every file and folder on the drive is removed; the mount stays.
    void clear() const;

private:
    bool run (const juce::String& what, const juce::String& command, juce::String* output = nullptr);
    bool mount (int megabytes);
    bool appearsInMountTable() const;
    void unmount();
    static void removeMountsOfEndedProcesses();

    juce::File folder, image, mountPoint;
    juce::String problem;
    bool mounted = false;

    JUCE_DECLARE_NON_COPYABLE (FatDrive)
};
