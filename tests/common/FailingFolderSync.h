#pragma once

#include <SafeFileWriter.h>

#include <cerrno>

// While it lives, every sync of a folder fails as on a drive that stops
// answering: a replaced file has taken its name, but the drive has not
// confirmed it. With `times` not negative, only the next `times` syncs fail:
// the drive answers again after a hiccup.
struct FailingFolderSync
{
    explicit FailingFolderSync (int times = -1) { SafeFileWriter::failFolderSyncForTesting (EIO, times); }
    ~FailingFolderSync() { SafeFileWriter::failFolderSyncForTesting (0); }

    FailingFolderSync (const FailingFolderSync&) = delete;
    FailingFolderSync& operator= (const FailingFolderSync&) = delete;
};
