#include "TempProgramFolder.h"

#include <AppUtility.h>

TempProgramFolder::TempProgramFolder()
    : dir (juce::File::createTempFile ("kavo-program"))
{
    dir.createDirectory();
    AppUtility::overrideAppDirectoryForTesting (dir.getFullPathName());
}

TempProgramFolder::~TempProgramFolder()
{
    AppUtility::overrideAppDirectoryForTesting ({});
    dir.deleteRecursively();
}

juce::File TempProgramFolder::write (const juce::String& relativePath, const juce::String& text) const
{
    auto f = file (relativePath);
    f.getParentDirectory().createDirectory();
    f.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return f;
}

juce::File TempProgramFolder::copyFromProgramFolder (const juce::String& relativePath) const
{
    const auto source = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getChildFile (relativePath);
    auto target = file (relativePath);
    target.getParentDirectory().createDirectory();

    if (source.isDirectory())
        source.copyDirectoryTo (target);
    else
        source.copyFileTo (target);

    return target;
}
