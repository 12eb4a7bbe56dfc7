// Makes the program's factory files in the program folder given as the argument.
#include "FactoryFiles.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: kavo_factory_files <program folder>\n";
        return 2;
    }

    const auto result = FactoryFiles::write (juce::File (juce::String::fromUTF8 (argv[1])));

    if (result.failed())
    {
        std::cerr << result.getErrorMessage() << "\n";
        return 1;
    }

    return 0;
}
