#pragma once

#include <IrNameList.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// A drive that stops answering, for tests of what happens around a worker that
// hangs in its drive stage (which runs without the message thread): the stage
// hangs where it stores what it read, because this holds the name store's lock
// on a thread of its own until released. Make it only once nothing on the
// message thread needs the store until the release (panels read it as they are built).
class StuckDrive
{
public:
    StuckDrive()
        : thread ([this]
          {
              const juce::ScopedLock held (IrNameList::getInstance()->getLock());
              std::unique_lock<std::mutex> g (lock);
              holding = true;
              changed.notify_all();
              changed.wait (g, [this] { return released; });
          })
    {
        std::unique_lock<std::mutex> g (lock);
        changed.wait (g, [this] { return holding; });
    }

    ~StuckDrive()
    {
        release();
        thread.join();
    }

    // The drive answers again.
    void release()
    {
        const std::lock_guard<std::mutex> g (lock);
        released = true;
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool holding = false, released = false;
    std::thread thread;
};
