#include "../JsonRoundTrip.h"

#include <cstdio>
#include <cstdlib>

// libFuzzer entry: any disagreement aborts, so the fuzzer keeps the input.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto problem = checkJsonRoundTrip (data, size);

    if (! problem.empty())
    {
        std::fprintf (stderr, "JSON round trip failed: %s\n", problem.c_str());
        std::abort();
    }

    return 0;
}
