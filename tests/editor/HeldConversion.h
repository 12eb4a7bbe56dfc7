#pragma once

#include <AppUtility.h>

#include <condition_variable>
#include <memory>
#include <mutex>

// A job held inside the conversion of one of its files: the conversion
// numbered `heldConversion` (1 for the first) waits as it begins until the
// test lets it go. So a test can pull the pedal while a worker converts a file,
// after every check the worker makes before it.
class HeldConversion
{
public:
    explicit HeldConversion (int heldConversion = 1) : state (std::make_shared<State>())
    {
        state->heldConversion = heldConversion;

        AppUtility::setConversionHookForTesting ([s = state]
        {
            std::unique_lock<std::mutex> g (s->lock);

            if (++s->begun != s->heldConversion)
                return;

            s->holding = true;
            s->changed.wait (g, [&s] { return s->released; });
            s->holding = false;
        });
    }

    ~HeldConversion()
    {
        letGo();
        AppUtility::setConversionHookForTesting ({});
    }

    // The held conversion has begun and waits.
    bool isHolding() const
    {
        const std::lock_guard<std::mutex> g (state->lock);
        return state->holding;
    }

    void letGo()
    {
        const std::lock_guard<std::mutex> g (state->lock);
        state->released = true;
        state->changed.notify_all();
    }

    HeldConversion (const HeldConversion&) = delete;
    HeldConversion& operator= (const HeldConversion&) = delete;

private:
    struct State
    {
        int heldConversion = 1;
        mutable std::mutex lock;
        std::condition_variable changed;
        int begun = 0;
        bool holding = false, released = false;
    };

    std::shared_ptr<State> state;
};
