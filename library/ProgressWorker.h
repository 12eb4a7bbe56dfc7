#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

// A function that a worker calls back with its context alone.
using ThreadDoneCallback = void (*) (void* context);

// The base of every long job on the pedal's drive: the job runs on a thread of
// its own while a modal progress window, without any button, stands in front
// of the editor. What every worker shares:
//
//  - the window: a translated title, a progress bar, no cancel button (so the
//    Escape key does not stop it either), 10 seconds to stop when told to;
//  - the opening: a moving bar (-1), the first status text, a pause of one
//    second that only a request to stop cuts short, then the second status text;
//  - progress (i + 1) / n after item i of n;
//  - callbacks into the editor on the worker's thread while it holds the
//    message-manager lock, skipped once the thread has been told to stop;
//  - closing boxes that do not wait, opened on the message thread.
//
// Lifetime: a worker is created with new on the message thread and started
// with launchThread(); once its window has closed after the job, it deletes
// itself. The object whose context a worker calls back into stops and frees it
// first when it goes away (stopWorkersCallingInto), so no callback ever reaches
// a deleted editor.
//
// A worker is never deleted while its thread runs, and its thread is never
// killed: a thread killed by force leaves locks held and, when it runs on,
// reads the deleted worker. A worker that does not stop in time (its thread
// hangs on a drive that stopped answering) is abandoned instead: its window
// goes, it is told to stop (so it calls back into nobody), and it frees itself
// once its thread has ended on its own.
class ProgressWorker : public juce::ThreadWithProgressWindow
{
public:
    ~ProgressWorker() override;

    static constexpr int pauseMs = 1000;
    static constexpr int stopTimeoutMs = 10000;

    // Tests shorten the opening pause of every worker started from now on (0
    // for none); a negative value restores pauseMs.
    static void setPauseForTesting (int ms);
    static int currentPauseMs();

    // True when the worker calls back into `context`.
    bool callsBackInto (const void* context) const noexcept { return context != nullptr && owner == context; }

    // Stops every live worker that `which` chooses: each is told to stop, and
    // each whose thread has ended within `timeoutMs` (all of them together) is
    // freed, window and all; one still running then is abandoned (see above).
    // A worker that ended without calling back for its last item (it was told
    // to stop just then) makes that callback here first, on the message thread,
    // so that what it did on the drive reaches the drive's list.
    // Message thread only.
    static void stopWorkers (const std::function<bool (const ProgressWorker&)>& which, int timeoutMs = stopTimeoutMs);
    static void stopWorkersCallingInto (const void* context);

    // Told to stop and left to end on its own.
    bool isAbandoned() const noexcept { return abandoned; }

    // The pedal whose drive the workers calling back into `context` work on has
    // gone: each is asked to end after the item at hand (writing nothing after
    // a pause or a question the removal came in) and to call back no more, and
    // says in its closing box that it stopped. Nothing waits here, so the
    // editor can go on to its start screen at once. Message thread only.
    static void cancelWorkersCallingInto (const void* context);
    bool wasCancelled() const noexcept { return cancelled.load(); }

    // The editor that started the job is going: the program has been asked to
    // quit (its window's close button, or a signal), or the worker has been told
    // to stop. The job ends after the item at hand, whose last callback
    // stopWorkers then makes, and shows no box: nobody is there to read it.
    bool isEndingWithEditor() const;
    // The job is to end after the item at hand: its pedal has gone, or its
    // editor is going. A job that finishes before the program quits (see
    // OnQuit) ends early only when its pedal has gone or it is told to stop.
    bool shouldStop() const;

    // What a job does when the program is asked to quit while it runs.
    enum class OnQuit
    {
        // Ends after the item at hand; the drive's list names what the drive holds.
        endAfterItem,
        // Puts the program's own files back whole (a factory reset): one cut
        // short leaves a list, presets and IR files from two different sets. It
        // takes seconds, and the program waits for it with its window up.
        finish
    };

    // The program has been asked to quit (true), or the request is over (false:
    // the program's editor has gone).
    static void setQuitRequested (bool requested);
    static bool isQuitRequested();

    // A job that finishes before the program quits is still writing its files,
    // for a pedal that is there, and not stalled: it has reported progress
    // within quitHoldStallMs (a drive that stopped answering must not keep the
    // program from ending; the job then ends as any other does).
    static bool anyJobHoldsQuit();
    static constexpr int quitHoldStallMs = stopTimeoutMs;
    // Tests shorten that time; a negative value restores quitHoldStallMs.
    static void setQuitHoldStallForTesting (int ms);

    // No other worker's thread runs beside this one.
    bool runsAlone() const;

    // Said by a callback from inside it, on the worker's thread: what it could
    // not do (a "FileList" that did not reach the drive), for the worker's
    // closing box, which names each such message once. False when no worker is
    // calling back on this thread: the caller then reports it itself.
    static bool reportToCallingWorker (const juce::String& message);

    // Asked by a callback from inside it, on the worker's thread: false when
    // the worker calls back about a file that has taken its place on the drive
    // without the drive confirming it. The pedal is not told about such a file,
    // as it is not told about a "FileList" the drive did not confirm.
    static bool callingWorkerFilesConfirmed();

    // Workers created and not yet freed.
    static int liveCount();

protected:
    // `owner` is what the worker calls back into (null for none).
    ProgressWorker (const juce::String& titleKey, void* owner, OnQuit onQuit = OnQuit::endAfterItem);

    // A job that finishes before the program quits has written its last file:
    // the program need not wait for the rest (its closing box).
    void filesWritten();

    // The moving bar, the first status text, the pause and the second status text.
    void beginWork (const juce::String& firstStatusKey, const juce::String& secondStatusKey);
    // The pause alone; false when it was cut short by a request to stop.
    bool pause();

    void reportProgress (double value);
    void reportItemDone (int item, int count);
    void reportStatus (const juce::String& key);
    // The status text as it stands (untranslated); workers use it in place of the framework's.
    void setStatusMessage (const juce::String& text);

    enum class CallResult
    {
        called,     // with the message thread held
        skipped,    // the thread had been told to stop
        lockFailed  // told to stop while waiting for the message thread: the job ends
    };

    // Runs `call` on this thread while holding the message-manager lock.
    CallResult callUnderMessageLock (const std::function<void()>& call);
    // The same, unless the pedal has gone (skipped): the call is for its pedal
    // (it may send frames), and the test is made under the lock, so that a
    // removal is either seen or comes after the call.
    CallResult callForPedal (const std::function<void()>& call);
    // callForPedal for a ThreadDoneCallback; a null one is not called, but the
    // lock is taken all the same. `filesConfirmed` is what the callback learns
    // from callingWorkerFilesConfirmed.
    CallResult callBack (ThreadDoneCallback callback, void* context, bool filesConfirmed = true);

    // Before the next item of a job: true when the job must end here (its pedal
    // has gone or its editor is going). Before a write inside an item: true
    // when its pedal has gone; the editor going lets the item finish, so that
    // the drive's list names what the drive holds. A job cut short by the
    // removal says so in its one box.
    bool endsBeforeItem();
    bool endsBeforeWrite();
    // The one box of a job cut short by the pedal's removal.
    static void showStoppedBox();

    // What the callbacks reported through reportToCallingWorker, each message once.
    juce::StringArray callbackFailures() const;

    // A closing box that does not wait; the texts are translated here.
    static void showClosingBox (juce::MessageBoxIconType icon, const juce::String& messageKey);

    // What the worker reports, as it reports it (on its own thread); tests listen here.
    virtual void progressReported (double) {}
    virtual void statusReported (const juce::String&) {}

private:
    // The window has closed after the job: nothing of the framework touches the worker any more.
    void threadComplete (bool userPressedCancel) override;

    // In place of the framework's refresh, which stops a thread whose window has
    // gone by killing it after its time-out: the window shows the status text;
    // once the thread has ended, the window goes and the worker frees itself;
    // a thread still running without its window is told to stop and awaited.
    void timerCallback() override;
    void abandon();
    bool endsWhen (bool stopping);
    // The callback skipped for the last item, made on the message thread once the thread has ended.
    void makeOwedCallback();
    // Calls back with this worker as the one callbacks report to.
    void callAsCallingWorker (ThreadDoneCallback callback, void* context, bool filesConfirmed);

    bool holdsQuit() const;

    void* const owner;
    const OnQuit onQuit;
    std::atomic<bool> writingFiles { true };
    std::atomic<juce::uint32> lastProgressMs { juce::Time::getMillisecondCounter() };
    bool abandoned = false;
    std::atomic<bool> cancelled { false };
    // Written by the worker's thread, read once it has ended.
    ThreadDoneCallback owedCallback = nullptr;
    void* owedContext = nullptr;
    bool owedFilesConfirmed = true;
    juce::StringArray reportedByCallbacks; // written under the message-manager lock, read by the worker
    juce::CriticalSection statusLock;
    juce::String statusText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressWorker)
};
