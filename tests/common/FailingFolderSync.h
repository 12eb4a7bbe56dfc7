#pragma once

#include <SafeFileWriter.h>

#include <cerrno>

// While it lives, every sync of a folder fails as on a drive that stops
// answering: a replaced file has taken its name, but the drive has not
// confirmed it.
struct FailingFolderSync
{
    FailingFolderSync()  { SafeFileWriter::failFolderSyncForTesting (EIO); }
    ~FailingFolderSync() { SafeFileWriter::failFolderSyncForTesting (0); }

    FailingFolderSync (const FailingFolderSync&) = delete;
    FailingFolderSync& operator= (const FailingFolderSync&) = delete;
};
