#pragma once

#include "BoundedRequest.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// The download of a firmware package into a file, on a thread of its own, told
// to a `juce::URL::DownloadTask::Listener` as the framework's downloads are.
// Unlike those it follows only redirects that pass its address rule, stops at
// `maxBytes`, and leaves no partial file: a download that fails, is too large
// or is cut short by destruction removes what it wrote. Destruction ends a
// running download at once and calls no listener after that.
class FirmwareDownload : public juce::URL::DownloadTask,
                        private juce::Thread
{
public:
    // Nothing when the target file cannot be made; an existing file of that name is replaced.
    static std::unique_ptr<FirmwareDownload> start (const juce::String& url, const juce::File& target,
                                                   BoundedRequest::AddressRule rule, BoundedRequest::Limits limits,
                                                   juce::URL::DownloadTask::Listener* listener);
    ~FirmwareDownload() override;

    // The package was larger than `maxBytes` and was dropped.
    bool wasTooLarge() const noexcept { return tooLarge; }

private:
    FirmwareDownload (const juce::String& url, std::unique_ptr<juce::FileOutputStream> file,
                     BoundedRequest::AddressRule rule, BoundedRequest::Limits limits, juce::URL::DownloadTask::Listener* listener);
    void run() override;

    const juce::String address;
    const juce::File target;
    std::unique_ptr<juce::FileOutputStream> file;
    BoundedRequest request;
    juce::URL::DownloadTask::Listener* const listener;
    std::atomic<bool> tooLarge { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareDownload)
};
