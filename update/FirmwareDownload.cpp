/*
 * Runs one bounded fetch on a thread of its own, writing into a file that `start` opens before the
 * thread begins. The thread keeps the task's progress and status fields current, removes the file
 * on any outcome other than complete, and reports to the listener only while destruction has not
 * asked it to exit.
 */
#include "FirmwareDownload.h"

std::unique_ptr<FirmwareDownload> FirmwareDownload::start (const juce::String& url, const juce::File& target,
                                                         BoundedRequest::AddressRule rule, BoundedRequest::Limits limits,
                                                         juce::URL::DownloadTask::Listener* listener)
{
    // An existing file that cannot be removed stops the download before any thread starts.
    if (target.exists() && ! target.deleteFile())
        return nullptr;

    auto file = std::make_unique<juce::FileOutputStream> (target);

    if (! file->openedOk())
        return nullptr;

    std::unique_ptr<FirmwareDownload> download (new FirmwareDownload (url, std::move (file), std::move (rule), limits, listener));
    download->startThread();
    return download;
}

FirmwareDownload::FirmwareDownload (const juce::String& url, std::unique_ptr<juce::FileOutputStream> f,
                                  BoundedRequest::AddressRule rule, BoundedRequest::Limits limits, juce::URL::DownloadTask::Listener* l)
    : juce::Thread ("FirmwareDownload"),
      address (url),
      target (f->getFile()),
      file (std::move (f)),
      request (std::move (rule), limits),
      listener (l)
{
}

FirmwareDownload::~FirmwareDownload()
{
    // The cancelled request returns at once; the thread then removes the partial file.
    signalThreadShouldExit();
    request.cancel();
    // Waits with no limit, so the thread has finished and removed any partial file before the
    // members go.
    stopThread (-1);
}

void FirmwareDownload::run()
{
    const auto result = request.fetch (address, *file, [this] (juce::int64 bytesRead, juce::int64 total)
    {
        downloaded = bytesRead;
        contentLength = total;

        if (listener != nullptr && ! threadShouldExit())
            listener->progress (this, bytesRead, total);
    });

    // The stream is closed here, before the file is deleted below, so it no longer holds the file
    // open.
    file = nullptr;
    httpCode = result.status;
    tooLarge = result.outcome == BoundedRequest::Outcome::tooLarge;
    error = result.outcome != BoundedRequest::Outcome::complete;

    if (error)
        target.deleteFile();

    finished = true;

    if (listener != nullptr && ! threadShouldExit())
        listener->finished (this, ! error);
}
