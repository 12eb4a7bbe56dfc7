/*
 * Watches one file and makes its folder's syncs fail with EIO once the path names another inode
 * than when watching began. The inode is taken once; the sync callback holds its own reference to
 * the shared state, so the state lives as long as the callback does, and failed syncs are counted
 * there.
 */
#include "UnconfirmedReplacement.h"

#include <cerrno>

#include <sys/stat.h>

namespace
{
    bool statOf (const juce::File& f, struct stat& info)
    {
        return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0;
    }
}

std::shared_ptr<UnconfirmedReplacement::State> UnconfirmedReplacement::watch (const juce::File& file)
{
    auto s = std::make_shared<State>();
    struct stat original {};
    statOf (file, original);
    s->file = file;
    s->folder = file.getParentDirectory();
    s->original = original.st_ino;
    return s;
}

UnconfirmedReplacement::UnconfirmedReplacement (const juce::File& file)
    : state (watch (file)),
      syncs ([s = state] (const DriveSyncs::Sync& sync)
      {
          struct stat now {};

          // Only a folder sync of the watched folder can fail; it passes while the file still has
          // its original inode, and a missing file counts as replaced.
          if (! sync.isFolder || ! DriveSyncs::isSameNode (sync.target, s->folder) || (statOf (s->file, now) && now.st_ino == s->original))
              return 0;

          ++s->failed;
          return EIO;
      })
{
}
