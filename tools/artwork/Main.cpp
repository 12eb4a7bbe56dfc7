// Draws every picture of the editor; the build runs it, see tools/artwork/CMakeLists.txt.
//
//   kavo_artwork <program folder> <built-in folder> [--preview <folder>]

#include "ArtworkGenerator.h"

#include <iostream>
#include <stdexcept>

#ifndef KAVO_APP_VERSION
 #error "KAVO_APP_VERSION must name the program's version"
#endif

int main (int argc, char** argv)
{
    if (argc != 3 && ! (argc == 5 && juce::String (argv[3]) == "--preview"))
    {
        std::cerr << "usage: " << argv[0] << " <program folder> <built-in folder> [--preview <folder>]\n";
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();

    try
    {
        ArtworkGenerator generator (cwd.getChildFile (argv[1]), cwd.getChildFile (argv[2]), KAVO_APP_VERSION);
        generator.writeAll();

        if (argc == 5)
            generator.writePreviews (cwd.getChildFile (argv[4]));
    }
    catch (const std::exception& e)
    {
        std::cerr << "kavo_artwork: " << e.what() << "\n";
        return 1;
    }

    return 0;
}
