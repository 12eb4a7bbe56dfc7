#include "PedalDrive.h"

namespace PedalDrive
{
    juce::String normaliseRoot (const juce::String& drive)
    {
        auto root = drive.replaceCharacter ('\\', '/');

        if (root.isNotEmpty() && ! root.endsWithChar ('/'))
            root << "/";

        return root;
    }

    bool isUsableRoot (const juce::String& root)
    {
        if (root.isEmpty() || ! juce::File::isAbsolutePath (root))
            return false;

        const juce::File folder (root);
        return folder.isDirectory() && ! folder.isRoot();
    }

    bool isPlainName (const juce::String& name)
    {
        if (name.isEmpty() || name == "." || name == "..")
            return false;

        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
                return false;
        }

        return true;
    }

    juce::File file (const juce::String& root, const juce::String& name)
    {
        if (! isUsableRoot (root) || ! isPlainName (name))
            return {};

        const juce::File folder (root);
        // Joined as text: the framework would take a name that starts with "~"
        // as a path in the home folder.
        const juce::File child (folder.getFullPathName() + "/" + name);

        // Whatever the name held, the result must sit directly in the root.
        if (child.getParentDirectory() != folder)
            return {};

        return child;
    }

    juce::String path (const juce::String& root, const juce::String& name)
    {
        return file (root, name).getFullPathName();
    }
}
