#include "DeviceWatcher.h"
#include "PedalSession.h"

DeviceWatcher::DeviceWatcher (std::unique_ptr<DeviceEventSource> s)
    : source (std::move (s))
{
}

DeviceWatcher::~DeviceWatcher()
{
    stopTimer();
}

void DeviceWatcher::setCallback (DeviceChangeCallback newCallback, void* newContext) noexcept
{
    callback = newCallback;
    callbackContext = newContext;
}

void DeviceWatcher::init (DeviceChangeCallback newCallback, void* newContext)
{
    setCallback (newCallback, newContext);
    createWindow();
    scanAtStartup();
}

bool DeviceWatcher::createWindow()
{
    if (sourceStarted)
        return true;

    if (source == nullptr)
        source = DeviceEventSource::createForSystem();

    sourceStarted = source != nullptr && source->start (*this);

    if (! sourceStarted)
    {
        DBG ("Device notifications are not available; only the start-up scan will find a pedal.");
    }

    return sourceStarted;
}

bool DeviceWatcher::connectPedal()
{
    currentType = PedalSession::getInstance()->connect();

    if (! DeviceTypes::isPedal (currentType))
        return false;

    // Set before the report, so that an arrival during the report is ignored.
    connected = true;
    return true;
}

void DeviceWatcher::scanAtStartup()
{
    if (! connectPedal())
        return;

    auto& session = *PedalSession::getInstance();
    const auto type = currentType;
    const auto product = session.getProductString();
    juce::String version;
    session.readFirmwareVersion (version);

    juce::String root;

    if ((type == DeviceTypes::AcPedal || type == DeviceTypes::IrPedal) && source != nullptr)
        root = source->removableDrives()[0];

    report (product, version, root, 1, type);
}

void DeviceWatcher::handleArrival (const juce::String& volumeRoot)
{
    if (connectPedal())
        reportConnected (volumeRoot);
}

void DeviceWatcher::reportConnected (const juce::String& root)
{
    auto& session = *PedalSession::getInstance();
    const auto type = currentType;

    // Version first, then product string: the reverse of the start-up scan.
    juce::String version;
    session.readFirmwareVersion (version);
    const auto product = session.getProductString();

    report (product, version, root, 1, type);
}

void DeviceWatcher::handleRemoval()
{
    juce::Thread::sleep (removalSettleMs);

    if (probePedalPresent())
        return;

    reportGone();
}

void DeviceWatcher::resync()
{
    switch (connectAfterHold())
    {
        case Reconnect::answered:
            reportConnected (DeviceTypes::isBootLoader (currentType) ? juce::String() : mountedDrive());
            return;

        case Reconnect::lost:
            reportGone();
            return;

        case Reconnect::unchanged:
        case Reconnect::absent:
            return;
    }
}

DeviceWatcher::Reconnect DeviceWatcher::connectAfterHold()
{
    held = false;
    const auto wasConnected = connected;
    const auto previousType = currentType;

    if (! connectPedal())
        return wasConnected ? Reconnect::lost : Reconnect::absent;

    // A boot loader that was already reported is not reported again.
    if (wasConnected && currentType == previousType && DeviceTypes::isBootLoader (currentType))
        return Reconnect::unchanged;

    return Reconnect::answered;
}

void DeviceWatcher::reportGone()
{
    currentType = DeviceTypes::Disconnected;
    connected = false;
    PedalSession::getInstance()->close();
    report ({}, {}, {}, 0, DeviceTypes::Disconnected);
}

void DeviceWatcher::awaitReturn (int waitMs)
{
    const auto reconnect = connectAfterHold();

    if (reconnect == Reconnect::unchanged || reconnect == Reconnect::absent)
        return;

    // Back in normal mode, its drive not yet mounted: the source announces it
    // once it is, and the arrival is taken then.
    if (reconnect == Reconnect::answered && reportIfReady())
        return;

    // Until the pedal is announced, removals are the restart's, and the editor
    // keeps what it holds: no start screen for a pedal that is on its way back.
    connected = false;
    awaitingReturn = true;
    startTimer (juce::jmax (1, waitMs));
}

bool DeviceWatcher::reportIfReady()
{
    const auto bootLoader = DeviceTypes::isBootLoader (currentType);
    const auto root = bootLoader ? juce::String() : mountedDrive();

    if (! bootLoader && root.isEmpty())
        return false;

    reportConnected (root);
    return true;
}

juce::String DeviceWatcher::mountedDrive() const
{
    return source != nullptr ? source->removableDrives()[0] : juce::String();
}

void DeviceWatcher::timerCallback()
{
    stopTimer();

    if (! awaitingReturn || connected)
        return;

    awaitingReturn = false;

    if (connectPedal())
    {
        if (reportIfReady())
            return;

        // Back in normal mode with its drive still on its way: the source
        // announces it once mounted (or once its own wait for it is over).
        connected = false;
        return;
    }

    // Not back: unplugged during the transfer, or it never restarted.
    reportGone();
}

void DeviceWatcher::volumeArrived (const juce::String& root)
{
    if (! connected && ! held)
        handleArrival (root);
}

void DeviceWatcher::deviceRemoved()
{
    if (connected && ! held)
        handleRemoval();
}

void DeviceWatcher::report (const juce::String& product, const juce::String& version,
                            const juce::String& root, int isConnected, DeviceType type)
{
    // Whatever is reported ends a wait for a pedal's return.
    awaitingReturn = false;
    stopTimer();

    if (callback != nullptr)
        callback (product, version, root, isConnected, type, callbackContext);
}
