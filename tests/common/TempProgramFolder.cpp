/*
 * Gives each test a fresh program folder: the constructor makes a temporary directory and points
 * the application's folder lookup at it, the destructor clears that override before deleting the
 * directory, and the helpers write or copy files into it by relative path.
 */
#include "TempProgramFolder.h"

#include <AppUtility.h>

TempProgramFolder::TempProgramFolder()
    : dir (juce::File::createTempFile ("kavo-program"))
{
    // The temporary path is made a directory before lookups are sent to it.
    dir.createDirectory();
    AppUtility::overrideAppDirectoryForTesting (dir.getFullPathName());
}

TempProgramFolder::~TempProgramFolder()
{
    // The override goes first, so later lookups fall back to the real program folder rather than a
    // deleted one.
    AppUtility::overrideAppDirectoryForTesting ({});
    dir.deleteRecursively();
}

juce::File TempProgramFolder::write (const juce::String& relativePath, const juce::String& text) const
{
    auto f = file (relativePath);
    // Parent folders of a nested path such as "sub/a.xml" are made first, so the write has a
    // folder to land in.
    f.getParentDirectory().createDirectory();
    f.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return f;
}

juce::File TempProgramFolder::copyFromProgramFolder (const juce::String& relativePath) const
{
    // A file the project ships comes from the sources: the program may have
    // rewritten its copy in the build's program folder (its settings file).
    const auto shipped = juce::File (KAVO_RESOURCE_SOURCE_DIR).getChildFile (relativePath);
    // When the sources do not have the path, the copy comes from the folder beside the test
    // executable.
    const auto source = shipped.exists() ? shipped
                                         : juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                               .getParentDirectory().getChildFile (relativePath);
    auto target = file (relativePath);
    target.getParentDirectory().createDirectory();

    if (source.isDirectory())
        source.copyDirectoryTo (target);
    else
        source.copyFileTo (target);

    return target;
}
