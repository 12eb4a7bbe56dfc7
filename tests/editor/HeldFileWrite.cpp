/*
 * Counts, through a DriveSyncs hook, the files a job writes directly into one folder, and parks
 * the thread writing the numbered one until letGo. The hook's lambda holds the State by shared
 * pointer, and the destructor's letGo runs before the syncs member goes, so a parked writer is
 * woken first.
 */
#include "HeldFileWrite.h"

std::shared_ptr<HeldFileWrite::State> HeldFileWrite::makeState (const juce::File& folder, int heldWrite, int writeMs)
{
    auto s = std::make_shared<State>();
    s->folder = folder;
    s->heldWrite = heldWrite;
    s->writeMs = writeMs;
    return s;
}

HeldFileWrite::HeldFileWrite (const juce::File& folder, int heldWrite, int writeMs)
    : state (makeState (folder, heldWrite, writeMs)),
      syncs ([s = state] (const DriveSyncs::Sync& sync)
      {
          if (sync.isFolder || ! DriveSyncs::isSameNode (sync.target.getParentDirectory(), s->folder))
              return 0;

          // Outside the lock: the test looks at the count meanwhile.
          if (s->writeMs > 0)
              juce::Thread::sleep (s->writeMs);

          std::unique_lock<std::mutex> g (s->lock);

          // The first file makes the count 1; a heldWrite of 0 is never reached, so nothing is
          // held.
          if (++s->written == s->heldWrite)
          {
              s->holding = true;
              s->changed.wait (g, [&s] { return s->released; });
              s->holding = false;
          }

          return 0;
      })
{
}

HeldFileWrite::~HeldFileWrite()
{
    letGo();
}

bool HeldFileWrite::isHolding() const
{
    const std::lock_guard<std::mutex> g (state->lock);
    return state->holding;
}

void HeldFileWrite::letGo()
{
    const std::lock_guard<std::mutex> g (state->lock);
    state->released = true;
    state->changed.notify_all();
}

int HeldFileWrite::filesWritten() const
{
    const std::lock_guard<std::mutex> g (state->lock);
    return state->written;
}
