/*
 * Holds one receiver in an atomic, so setting it and passing marks need no lock; `mark` does
 * nothing until a receiver is set.
 */
#include "StartupMarks.h"

#include <atomic>

namespace StartupMarks
{
    namespace
    {
        std::atomic<Receiver> receiver { nullptr };
    }

    void setReceiver (Receiver r)
    {
        receiver = r;
    }

    void mark (const char* m)
    {
        if (auto r = receiver.load())
            r (m);
    }
}
