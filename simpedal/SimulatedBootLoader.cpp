/*
 * Simulates a flashable pedal as two SimulatedPedal devices that share one state object.
 * NormalMode passes every frame except EnterBootLoader to its base class, and BootLoaderMode hands
 * all boot-loader frames to FlashablePedal::bootLoaderFrame. A restart detaches one guise and
 * attaches the other: at once, after restartDelayMs on a detached thread, or, for the return after
 * an update held back, when comeBack() is called. bootLoaderFrame tracks the update through a
 * sequence of flags and refuses, with a recorded reason, any frame that is out of turn or differs
 * from the expected frame. When the pedal returns, the flashed chunks are read back and their
 * version marker becomes the normal mode's reported version.
 */
#include "SimulatedBootLoader.h"

#include <AppUtility.h>
#include <BootLoaderFrames.h>
#include <PedalCodes.h>

#include <cstring>
#include <thread>

namespace sim
{
    namespace
    {
        using Lock = std::lock_guard<std::recursive_mutex>;

        // The bus's mutex guards the boot loader state. Because it is recursive, code that already
        // holds it may lock it again.
        std::recursive_mutex& busLock() { return SimulatedBus::instance().lock(); }

        constexpr char firmwareMarker[] = "SIMFW";
        constexpr std::size_t markerLength = 5;
    }

    std::vector<std::uint8_t> makeFirmwareImage (bool acModel, int major, int minor, std::size_t payloadSize)
    {
        // Zero-filled, so header bytes not set below stay 0. The minor version goes at byte 10,
        // the major at byte 11 and the model text at byte 16.
        std::vector<std::uint8_t> image ((std::size_t) AppUtility::firmwareHeaderSize + payloadSize, 0);
        image[10] = (std::uint8_t) minor;
        image[11] = (std::uint8_t) major;
        std::memcpy (image.data() + 16, acModel ? "KAVOAC" : "KAVOIR", 6);

        auto* payload = image.data() + AppUtility::firmwareHeaderSize;

        for (std::size_t i = 0; i < payloadSize; ++i)
            payload[i] = (std::uint8_t) (i * 7 + 3);

        // A payload of fewer than seven bytes has no room for the marker and version, so such an
        // image reports no version once flashed. Major 2, minor 5 gives a payload beginning
        // "SIMFW", 2, 5.
        if (payloadSize >= markerLength + 2)
        {
            std::memcpy (payload, firmwareMarker, markerLength);
            payload[markerLength] = (std::uint8_t) major;
            payload[markerLength + 1] = (std::uint8_t) minor;
        }

        return image;
    }

    //==========================================================================
    class FlashablePedal::NormalMode : public SimulatedPedal
    {
    public:
        NormalMode (unsigned short productId, std::weak_ptr<FlashablePedal> o)
            : SimulatedPedal (productId), owner (std::move (o)) {}

    protected:
        void handleNormalFrame (const CommandFrame& frame, std::vector<CommandFrame>& replies) override
        {
            if (frame.code() != PedalCommand::EnterBootLoader)
            {
                SimulatedPedal::handleNormalFrame (frame, replies);
                return;
            }

            // No reply is sent. The restart is queued on afterFrame rather than run inside the
            // handler, and the weak owner turns it into a no-op once the FlashablePedal is
            // destroyed.
            afterFrame.push_back ([o = owner] { if (auto p = o.lock()) p->restartInto (Mode::bootLoader); });
        }

    private:
        // Weak, because the FlashablePedal owns this mode through a shared_ptr; a strong reference
        // back would keep both alive.
        std::weak_ptr<FlashablePedal> owner;
    };

    class FlashablePedal::BootLoaderMode : public SimulatedPedal
    {
    public:
        BootLoaderMode (unsigned short productId, std::weak_ptr<FlashablePedal> o)
            : SimulatedPedal (productId), owner (std::move (o)) {}

        using SimulatedPedal::afterFrame;

    protected:
        void handleBootLoaderFrame (const CommandFrame& frame, std::vector<CommandFrame>& replies) override
        {
            // Frames that arrive after the owner is gone get no reply.
            if (auto p = owner.lock())
                p->bootLoaderFrame (frame, replies);
        }

    private:
        std::weak_ptr<FlashablePedal> owner;
    };

    //==========================================================================
    std::shared_ptr<FlashablePedal> FlashablePedal::create (bool acModel)
    {
        // The constructor is private, so make_shared cannot reach it. The pedal must be owned by a
        // shared_ptr before the modes get their weak back-reference and before weak_from_this is
        // used.
        std::shared_ptr<FlashablePedal> pedal (new FlashablePedal (acModel));
        const std::weak_ptr<FlashablePedal> self = pedal;
        pedal->normal = std::make_shared<NormalMode> (acModel ? PedalProductId::AcNormal : PedalProductId::IrNormal, self);
        pedal->loader = std::make_shared<BootLoaderMode> (acModel ? PedalProductId::AcBootLoader : PedalProductId::IrBootLoader, self);
        return pedal;
    }

    FlashablePedal::FlashablePedal (bool acModel) : ac (acModel) {}

    FlashablePedal::BootLoaderMode* FlashablePedal::loaderAsMode() const
    {
        // Valid because create always makes loader a BootLoaderMode.
        return static_cast<BootLoaderMode*> (loader.get());
    }

    FlashablePedal::~FlashablePedal() = default;

    void FlashablePedal::plugInNormal (const juce::File& drive)
    {
        normal->drive = drive;
        SimulatedBus::instance().attach (normal);
    }

    void FlashablePedal::plugInBootLoader()
    {
        {
            const Lock lock (busLock());
            // Clears the update progress under the bus lock. Chunks and addresses are kept until
            // the next erase.
            identified = erased = imageComplete = codeHandedOut = echoed = false;
            tokensSeen = 0;
        }

        SimulatedBus::instance().attach (loader);
    }

    void FlashablePedal::unplug()
    {
        SimulatedBus::instance().detach (normal);
        SimulatedBus::instance().detach (loader);
    }

    FlashablePedal::Mode FlashablePedal::mode() const
    {
        // Takes a snapshot of the attached devices. If neither guise is present, the pedal is
        // gone.
        const auto attached = SimulatedBus::instance().attached();

        for (const auto& p : attached)
        {
            if (p == normal) return Mode::normal;
            if (p == loader) return Mode::bootLoader;
        }

        return Mode::gone;
    }

    bool FlashablePedal::waitForMode (Mode wanted, int timeoutMs) const
    {
        // Polls once a millisecond against the millisecond counter; a timeout of 0 still checks
        // the mode once.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (mode() != wanted)
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            juce::Thread::sleep (1);
        }

        return true;
    }

    //==========================================================================
    void FlashablePedal::restartInto (Mode target)
    {
        auto& bus = SimulatedBus::instance();

        if (target == Mode::bootLoader)
        {
            bus.detach (normal);

            // With neverComesBack, the normal mode is detached and nothing takes its place.
            if (faults.neverComesBack)
                return;

            const Lock lock (busLock());
            // The same reset as in plugInBootLoader, so each boot-loader session starts
            // unidentified.
            identified = erased = imageComplete = codeHandedOut = echoed = false;
            tokensSeen = 0;
        }
        else
        {
            bus.detach (loader);
            // Applies the flashed version to the normal mode before that mode can appear on the
            // bus again.
            runsFlashedImage();

            if (returnHeldBack)
            {
                // comeBack() later performs the showUp skipped here.
                returnPending = true;
                return;
            }
        }

        // A delay of zero or less attaches at once. Otherwise a detached thread sleeps and then
        // attaches through a weak pointer, so a pedal destroyed in the meantime never shows up.
        const auto delay = restartDelayMs.load();

        if (delay <= 0)
        {
            showUp (target);
            return;
        }

        // A real restart takes a while; the pedal may be gone by then.
        std::thread ([weak = weak_from_this(), target, delay]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (delay));

            if (auto p = weak.lock())
                p->showUp (target);
        }).detach();
    }

    void FlashablePedal::comeBack()
    {
        // The exchange lets only the first comeBack after a held-back return attach the pedal;
        // later calls do nothing.
        if (returnPending.exchange (false))
            showUp (Mode::normal);
    }

    void FlashablePedal::showUp (Mode target)
    {
        auto pedal = target == Mode::normal ? normal : loader;

        {
            const Lock lock (busLock());
            // Each appearance starts with the configured number of refused opens, copied under the
            // bus lock.
            pedal->refuseOpens = refusedOpens.load();
        }

        SimulatedBus::instance().attach (pedal);
    }

    void FlashablePedal::runsFlashedImage()
    {
        const auto bytes = flashedBytes();
        const Lock lock (busLock());

        // Only a payload that starts with the marker changes the version. The pair is stored minor
        // first, matching the header: major 2, minor 5 gives {5, 2}.
        if (bytes.size() >= markerLength + 2 && std::memcmp (bytes.data(), firmwareMarker, markerLength) == 0)
            normal->firmwareVersionData = { bytes[markerLength + 1], bytes[markerLength] };
    }

    void FlashablePedal::refuse (const std::string& why)
    {
        refused.push_back (why);
    }

    void FlashablePedal::bootLoaderFrame (const CommandFrame& frame, std::vector<CommandFrame>& replies)
    {
        // The expected identify, token and echo frames are built from the bus's current keys and
        // compared whole with the frame received.
        const auto keys = SimulatedBus::instance().keys();
        const DeviceType type = ac ? DeviceTypes::AcBootLoader : DeviceTypes::IrBootLoader;

        switch (frame.code())
        {
            case PedalCommand::BootIdentify:
                if (frame != BootLoaderFrames::bootIdentify (type, keys))
                    return refuse ("identification with another product text or token");

                identified = true;

                if (! faults.noIdentifyOk)
                    replies.emplace_back (PedalReply::BootIdentifyOk, 0);
                return;

            case PedalCommand::FlashErase:
                if (! identified)
                    return refuse ("erase before identification");

                if (frame != BootLoaderFrames::flashErase())
                    return refuse ("erase of another address or block count");

                erased = true;
                imageComplete = false;
                // An erase restarts the chunk sequence, so the next write may start at any index
                // on the grid.
                nextChunk = -1;
                chunks.clear();
                addresses.clear();
                ++eraseCount;

                if (! faults.eraseTimesOut)
                    replies.emplace_back (PedalReply::EraseDone, 0);
                return;

            case PedalCommand::FlashWrite:
            {
                if (! erased || imageComplete)
                    return refuse ("chunk written outside the erased flash");

                // A write frame carries a little-endian 32-bit address followed by a 20-byte
                // chunk, 24 bytes in all.
                const auto address = FrameBytes::readLe32 (frame.data());
                const auto offset = (long long) address - (long long) BootLoaderFrames::flashStart;

                if (frame.dataLength() != 24 || offset < 0 || offset % 20 != 0)
                    return refuse ("chunk at an address off the chunk grid");

                // For example, flashStart + 60 gives index 3.
                const auto index = (long) (offset / 20);

                // Chunks must arrive in descending order, each one directly below the last: after
                // index 3, only 2 is accepted.
                if (nextChunk >= 0 && index != nextChunk)
                    return refuse ("chunk " + std::to_string (index) + " out of order");

                if (nextChunk < 0)
                    chunks.assign ((std::size_t) index + 1, {});

                std::memcpy (chunks[(std::size_t) index].data(), frame.data() + 4, 20);
                addresses.push_back (address);
                nextChunk = index - 1;
                // Chunk 0 completes the image; further writes are refused until the next erase.
                imageComplete = index == 0;

                const auto written = (int) addresses.size();

                // noAckForChunk counts from 0, while written counts from 1: with noAckForChunk 2,
                // the third chunk gets no FlashWriteOk.
                if (faults.noAckForChunk != written - 1)
                    replies.emplace_back (PedalReply::FlashWriteOk, 0);

                // With unplugAfterChunks 2, the boot loader queues its own detach on afterFrame
                // while handling the second chunk.
                if (faults.unplugAfterChunks == written)
                    loaderAsMode()->afterFrame.push_back ([weak = weak_from_this()]
                                                          { if (auto p = weak.lock()) SimulatedBus::instance().detach (p->loader); });
                return;
            }

            case PedalCommand::FirstToken:
                // Tokens get no reply; they only advance tokensSeen from 0 to 1 to 2.
                if (! imageComplete || tokensSeen != 0 || frame != BootLoaderFrames::firstToken (keys))
                    return refuse ("first token out of turn or wrong");

                tokensSeen = 1;
                return;

            case PedalCommand::SecondToken:
                if (tokensSeen != 1 || frame != BootLoaderFrames::secondToken (keys))
                    return refuse ("second token out of turn or wrong");

                tokensSeen = 2;
                return;

            case PedalCommand::GetCode:
                if (tokensSeen != 2)
                    return refuse ("code asked for before the tokens");

                for (auto& b : code)
                    b = (std::uint8_t) random();

                codeHandedOut = true;
                // The code's 12 bytes go out as the reply's data.
                replies.emplace_back (PedalReply::CodeReply, code.size(), code.data());
                return;

            case PedalCommand::EchoCode:
                // The echo must match the latest code handed out.
                if (! codeHandedOut || frame != BootLoaderFrames::echoCode (code.data()))
                    return refuse ("code echoed wrongly");

                echoed = true;
                replies.emplace_back (PedalReply::EchoOk, 0);
                return;

            case PedalCommand::FinishUpdate:
                if (! echoed)
                    return refuse ("update finished before the code echo");

                ++finishedCount;
                // The restart into normal mode is queued like the one for EnterBootLoader;
                // FinishUpdate itself gets no reply.
                loaderAsMode()->afterFrame.push_back ([weak = weak_from_this()]
                                                      { if (auto p = weak.lock()) p->restartInto (Mode::normal); });
                return;

            default:
                // The refusal text includes the command number.
                return refuse ("unknown boot-loader command " + std::to_string (frame.code()));
        }
    }

    //==========================================================================
    std::vector<std::uint8_t> FlashablePedal::flashedBytes() const
    {
        const Lock lock (busLock());
        std::vector<std::uint8_t> bytes;

        // Chunk 0 comes first, 20 bytes each, so four chunks give 80 bytes at flash offsets 0 to
        // 79.
        for (const auto& c : chunks)
            bytes.insert (bytes.end(), c.begin(), c.end());

        return bytes;
    }

    std::vector<std::uint32_t> FlashablePedal::chunkAddresses() const { const Lock l (busLock()); return addresses; }
    std::vector<std::string> FlashablePedal::problems() const         { const Lock l (busLock()); return refused; }
    int FlashablePedal::erases() const                                { const Lock l (busLock()); return eraseCount; }
    int FlashablePedal::updatesFinished() const                       { const Lock l (busLock()); return finishedCount; }
}
