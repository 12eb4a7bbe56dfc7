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

    juce::File fileBelow (const juce::String& root, const juce::String& relativePath)
    {
        if (! isUsableRoot (root))
            return {};

        // Empty parts ("a//b", a leading or trailing "/") are refused with the rest.
        const auto names = juce::StringArray::fromTokens (relativePath, "/", {});
        auto folder = juce::File (root).getFullPathName();

        for (int i = 0; i < names.size() - 1; ++i)
        {
            if (! isPlainName (names[i]))
                return {};

            folder << "/" << names[i];

            // A link would lead off the drive.
            if (juce::File (folder).isSymbolicLink())
                return {};
        }

        return names.isEmpty() ? juce::File() : file (folder, names[names.size() - 1]);
    }

    juce::String pathBelow (const juce::String& root, const juce::String& relativePath)
    {
        return fileBelow (root, relativePath).getFullPathName();
    }
}
