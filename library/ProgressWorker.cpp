#include "ProgressWorker.h"

#include "JobSummary.h"

#include <AsyncMessageBox.h>

#include <atomic>
#include <utility>

namespace
{
    // Workers are created and freed on the message thread only; the lock keeps
    // the list whole for a reader on another thread all the same.
    juce::CriticalSection registryLock;

    juce::Array<ProgressWorker*>& registry()
    {
        static juce::Array<ProgressWorker*> workers;
        return workers;
    }

    std::atomic<int> pauseOverrideMs { -1 };
    std::atomic<int> quitHoldStallOverrideMs { -1 };
    std::atomic<bool> quitRequested { false };

    // The worker whose callback runs on this thread now, if any.
    thread_local ProgressWorker* callingWorker = nullptr;
    // What that worker says of the files its callback is about.
    thread_local bool callingWorkerConfirmed = true;

    constexpr bool hasProgressBar = true;
    constexpr bool hasCancelButton = false;
}

ProgressWorker::ProgressWorker (const juce::String& titleKey, void* ownerToCallBack, OnQuit whenQuitting)
    : juce::ThreadWithProgressWindow (TRANS (titleKey), hasProgressBar, hasCancelButton, stopTimeoutMs, {}, nullptr),
      owner (ownerToCallBack),
      onQuit (whenQuitting)
{
    const juce::ScopedLock sl (registryLock);
    registry().add (this);
}

ProgressWorker::~ProgressWorker()
{
    // The derived parts are gone by now, so the thread must have ended before
    // the delete (threadComplete and stopWorkers make sure of that).
    jassert (! isThreadRunning());

    const juce::ScopedLock sl (registryLock);
    registry().removeFirstMatchingValue (this);
}

int ProgressWorker::liveCount()
{
    const juce::ScopedLock sl (registryLock);
    return registry().size();
}

void ProgressWorker::stopWorkers (const std::function<bool (const ProgressWorker&)>& which, int timeoutMs)
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::Array<ProgressWorker*> chosen;

    {
        const juce::ScopedLock sl (registryLock);

        for (auto* worker : registry())
            if (! worker->abandoned && which (*worker))
                chosen.add (worker);
    }

    // All of them are told first, so that they end side by side.
    for (auto* worker : chosen)
    {
        worker->signalThreadShouldExit();
        worker->notify();
    }

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    for (auto* worker : chosen)
    {
        const auto left = (int) juce::jmax<juce::int64> (0, (juce::int64) deadline - juce::Time::getMillisecondCounter());

        if (worker->waitForThreadToExit (left))
        {
            worker->makeOwedCallback();
            delete worker;
        }
        else
        {
            worker->abandon();
        }
    }
}

void ProgressWorker::abandon()
{
    abandoned = true;
    signalThreadShouldExit();
    notify();

    if (auto* window = getAlertWindow())
    {
        window->exitModalState (0);
        window->setVisible (false);
    }
}

void ProgressWorker::timerCallback()
{
    auto* window = getAlertWindow();

    if (isThreadRunning())
    {
        if (! abandoned && window->isCurrentlyModal (false))
        {
            const juce::ScopedLock sl (statusLock);
            window->setMessage (statusText);
        }
        else
        {
            // The window has gone while the job runs: it is told to stop and
            // awaited here, tick by tick, without ever being killed.
            abandon();
        }

        return;
    }

    window->exitModalState (1);
    window->setVisible (false);
    threadComplete (abandoned);
}

void ProgressWorker::makeOwedCallback()
{
    // The thread has ended: the call runs here as it would have with the
    // message thread held. Not for a pedal that has gone.
    if (owedCallback == nullptr || wasCancelled())
        return;

    callAsCallingWorker (std::exchange (owedCallback, nullptr), owedContext, owedFilesConfirmed);
}

void ProgressWorker::stopWorkersCallingInto (const void* context)
{
    stopWorkers ([context] (const ProgressWorker& worker) { return worker.callsBackInto (context); });
}

void ProgressWorker::cancelWorkersCallingInto (const void* context)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const juce::ScopedLock sl (registryLock);

    for (auto* worker : registry())
    {
        // Not woken: a worker that pauses ends its pause as planned (the
        // initialisation, which a removal leaves to the next arrival to stop,
        // must not run into its steps early).
        if (worker->callsBackInto (context))
            worker->cancelled = true;
    }
}

bool ProgressWorker::isEndingWithEditor() const
{
    if (threadShouldExit() || isQuitRequested())
        return true;

    // Asked from the worker's thread while the message thread may be ending its loop.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->hasStopMessageBeenSent();
}

bool ProgressWorker::shouldStop() const
{
    if (wasCancelled())
        return true;

    return onQuit == OnQuit::finish ? threadShouldExit() : isEndingWithEditor();
}

void ProgressWorker::setQuitRequested (bool requested)
{
    quitRequested = requested;
}

bool ProgressWorker::isQuitRequested()
{
    return quitRequested.load();
}

void ProgressWorker::setQuitHoldStallForTesting (int ms)
{
    quitHoldStallOverrideMs = ms;
}

void ProgressWorker::filesWritten()
{
    writingFiles = false;
}

bool ProgressWorker::holdsQuit() const
{
    // (An abandoned worker has been told to stop, too.)
    if (onQuit != OnQuit::finish || ! writingFiles.load() || wasCancelled() || threadShouldExit() || ! isThreadRunning())
        return false;

    // Read before the clock: the worker may report progress meanwhile, and a
    // later report must not look like one from long ago.
    const auto lastProgress = lastProgressMs.load();
    const auto stallMs = quitHoldStallOverrideMs.load() < 0 ? quitHoldStallMs : quitHoldStallOverrideMs.load();
    return juce::Time::getMillisecondCounter() - lastProgress < (juce::uint32) stallMs;
}

bool ProgressWorker::anyJobHoldsQuit()
{
    const juce::ScopedLock sl (registryLock);

    for (auto* worker : registry())
        if (worker->holdsQuit())
            return true;

    return false;
}

bool ProgressWorker::runsAlone() const
{
    const juce::ScopedLock sl (registryLock);

    for (auto* worker : registry())
        if (worker != this && worker->isThreadRunning())
            return false;

    return true;
}

bool ProgressWorker::reportToCallingWorker (const juce::String& message)
{
    if (callingWorker == nullptr)
        return false;

    callingWorker->reportedByCallbacks.addIfNotAlreadyThere (message);
    return true;
}

bool ProgressWorker::callingWorkerFilesConfirmed()
{
    return callingWorker == nullptr || callingWorkerConfirmed;
}

juce::StringArray ProgressWorker::callbackFailures() const
{
    // The callbacks have returned by now, and ran on this thread.
    return reportedByCallbacks;
}

void ProgressWorker::threadComplete (bool)
{
    // The framework calls this from its refresh timer once the window has left
    // its modal state and the thread has ended, and touches the worker no more.
    delete this;
}

//==============================================================================
void ProgressWorker::beginWork (const juce::String& firstStatusKey, const juce::String& secondStatusKey)
{
    reportProgress (-1.0);
    reportStatus (firstStatusKey);
    pause();
    reportStatus (secondStatusKey);
}

void ProgressWorker::setPauseForTesting (int ms)
{
    pauseOverrideMs = ms;
}

int ProgressWorker::currentPauseMs()
{
    const auto ms = pauseOverrideMs.load();
    return ms < 0 ? pauseMs : ms;
}

bool ProgressWorker::pause()
{
    // Thread::wait returns early when the thread is woken to stop.
    if (const auto ms = currentPauseMs(); ms > 0)
        wait (ms);

    return ! threadShouldExit() && ! wasCancelled();
}

void ProgressWorker::reportProgress (double value)
{
    lastProgressMs = juce::Time::getMillisecondCounter();
    setProgress (value);
    progressReported (value);
}

void ProgressWorker::reportItemDone (int item, int count)
{
    if (count > 0)
        reportProgress ((double) (item + 1) / (double) count);
}

void ProgressWorker::reportStatus (const juce::String& key)
{
    const auto text = TRANS (key);
    setStatusMessage (text);
    statusReported (text);
}

void ProgressWorker::setStatusMessage (const juce::String& text)
{
    const juce::ScopedLock sl (statusLock);
    statusText = text;
}

ProgressWorker::CallResult ProgressWorker::callUnderMessageLock (const std::function<void()>& call)
{
    if (threadShouldExit())
        return CallResult::skipped;

    // Keeps trying until it holds the message thread or the thread is told to
    // stop; told to stop just as it gained it, it does not call either (a
    // worker abandoned by an editor that has gone since must not reach it).
    const juce::MessageManagerLock lock (this);

    if (! lock.lockWasGained() || threadShouldExit())
        return CallResult::lockFailed;

    call();
    return CallResult::called;
}

ProgressWorker::CallResult ProgressWorker::callForPedal (const std::function<void()>& call)
{
    auto cancelledMeanwhile = false;

    const auto result = callUnderMessageLock ([this, &call, &cancelledMeanwhile]
    {
        // Tested under the lock: the removal that cancels the worker runs on
        // the message thread, so it is either seen here or comes after the call.
        if (wasCancelled())
        {
            cancelledMeanwhile = true;
            return;
        }

        call();
    });

    return cancelledMeanwhile ? CallResult::skipped : result;
}

void ProgressWorker::callAsCallingWorker (ThreadDoneCallback callback, void* context, bool filesConfirmed)
{
    if (callback == nullptr)
        return;

    callingWorker = this;
    callingWorkerConfirmed = filesConfirmed;
    callback (context);
    callingWorker = nullptr;
    callingWorkerConfirmed = true;
}

ProgressWorker::CallResult ProgressWorker::callBack (ThreadDoneCallback callback, void* context, bool filesConfirmed)
{
    const auto result = callForPedal ([this, callback, context, filesConfirmed]
    {
        callAsCallingWorker (callback, context, filesConfirmed);
    });

    // Told to stop as it was about to call back (its editor is going): the
    // drive has changed all the same, and stopWorkers makes the call once the
    // thread has ended.
    if (result != CallResult::called && ! wasCancelled())
    {
        owedCallback = callback;
        owedContext = context;
        owedFilesConfirmed = filesConfirmed;
    }

    return result;
}

bool ProgressWorker::endsBeforeItem()
{
    return endsWhen (shouldStop());
}

bool ProgressWorker::endsBeforeWrite()
{
    return endsWhen (wasCancelled());
}

bool ProgressWorker::endsWhen (bool stopping)
{
    // Only a removal is said: an editor that is going has nobody to read it.
    if (stopping && ! isEndingWithEditor())
        showStoppedBox();

    return stopping;
}

void ProgressWorker::showStoppedBox()
{
    AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon, TRANS (JobSummary::stoppedKey), TRANS ("OK"));
}

void ProgressWorker::showClosingBox (juce::MessageBoxIconType icon, const juce::String& messageKey)
{
    AsyncMessageBox::show (icon, TRANS (messageKey), TRANS ("OK"));
}
