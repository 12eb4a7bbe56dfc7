#include "StalledLookup.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <dlfcn.h>
#include <netdb.h>

namespace
{
    constexpr const char* stalledDomain = ".slow.example";
    constexpr const char* stallPrefix = "stall-";

    using LookupFunction = int (*) (const char*, const char*, const struct addrinfo*, struct addrinfo**);

    struct Stalls
    {
        std::mutex mutex;
        std::condition_variable changed;
        int begun = 0;
        int running = 0;
        int round = 0; // endAll ends the lookups of the rounds before
    };

    Stalls& stalls()
    {
        static Stalls s;
        return s;
    }

    LookupFunction systemLookup()
    {
        static const auto found = reinterpret_cast<LookupFunction> (dlsym (RTLD_NEXT, "getaddrinfo"));
        return found;
    }

    // The stall of a name, in milliseconds; -1 for a name looked up as usual.
    int stallOf (const char* name)
    {
        if (name == nullptr)
            return -1;

        const juce::String host (name);

        if (! host.endsWithIgnoreCase (stalledDomain) || ! host.startsWithIgnoreCase (stallPrefix))
            return -1;

        return host.fromFirstOccurrenceOf (stallPrefix, false, true).upToFirstOccurrenceOf (".", false, false).getIntValue();
    }

    // True when the stall ran its full time, false when endAll ended it.
    bool stall (int ms)
    {
        auto& s = stalls();
        std::unique_lock<std::mutex> lock (s.mutex);
        const auto round = s.round;
        ++s.begun;
        ++s.running;
        s.changed.notify_all();

        const auto ended = s.changed.wait_for (lock, std::chrono::milliseconds (ms), [&] { return s.round != round; });

        --s.running;
        s.changed.notify_all();
        return ! ended;
    }
}

// Takes the place of the C library's lookup in this program, for every caller
// in it (the network library's resolver thread included).
extern "C" int getaddrinfo (const char* name, const char* service, const struct addrinfo* hints, struct addrinfo** result)
{
    const auto ms = stallOf (name);

    if (ms < 0)
        return systemLookup() (name, service, hints, result);

    if (! stall (ms))
        return EAI_NONAME;

    return systemLookup() ("127.0.0.1", service, hints, result);
}

namespace StalledLookup
{
    juce::String hostTaking (int ms)
    {
        return stallPrefix + juce::String (ms) + stalledDomain;
    }

    int lookupsBegun()
    {
        auto& s = stalls();
        const std::lock_guard<std::mutex> lock (s.mutex);
        return s.begun;
    }

    void endAll()
    {
        auto& s = stalls();
        std::unique_lock<std::mutex> lock (s.mutex);
        ++s.round;
        s.changed.notify_all();
        s.changed.wait (lock, [&] { return s.running == 0; });
    }
}
