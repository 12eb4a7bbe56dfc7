#pragma once

#include <juce_core/juce_core.h>

// A name server that does not answer, for the names of one domain: a lookup
// of "stall-N.slow.example" (through the system's resolver, as the network
// library makes it, from any thread) takes N milliseconds and then finds this
// machine (127.0.0.1). Every other name is looked up as usual.
//
// A test program that uses these functions takes the system's lookup over for
// the whole program: the program defines the lookup function itself, and the
// network library's calls come to it.
namespace StalledLookup
{
    // A host name whose lookup takes `ms` milliseconds.
    juce::String hostTaking (int ms);

    // Lookups of such names begun so far (in the whole program).
    int lookupsBegun();

    // Ends every stalled lookup now, finding nothing, and waits until none is
    // left; later lookups stall again.
    void endAll();
}
