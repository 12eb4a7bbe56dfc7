// The libFuzzer entry of one reader's fuzz target (KAVO_FUZZ_TARGET names it,
// see ReaderChecks::targets): a check that does not hold aborts, so that the
// fuzzer keeps the input as a finding.
#include "ReaderChecks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    ReaderChecks::Check checkOfThisTarget()
    {
        for (const auto& target : ReaderChecks::targets)
            if (std::strcmp (target.name, KAVO_FUZZ_TARGET) == 0)
                return target.check;

        std::fprintf (stderr, "No reader check is named %s\n", KAVO_FUZZ_TARGET);
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto check = checkOfThisTarget();
    const auto problem = check (data, size);

    if (! problem.empty())
    {
        std::fprintf (stderr, "%s: %s\n", KAVO_FUZZ_TARGET, problem.c_str());
        std::abort();
    }

    return 0;
}
