#pragma once

#include <juce_core/juce_core.h>

// Addresses as RFC 3986 reads them: a reference (the "Location" of a
// redirect, say) resolved against the address it was found at.
namespace UrlReference
{
    // The target address of `reference` seen from `base` (an absolute
    // address), by the algorithm of RFC 3986 section 5.2: a reference with a
    // scheme stands alone, "//host/..." keeps the base's scheme, "/..." its
    // scheme and host, a query alone ("?...") its path, any other path is
    // merged with the base's path, and dot segments are removed. A fragment
    // is kept as written; it never reaches the server.
    juce::String resolve (const juce::String& base, const juce::String& reference);
}
