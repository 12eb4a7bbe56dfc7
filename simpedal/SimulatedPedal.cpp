/*
 * Simulates pedals and the bus they are attached to, behind a handle-based
 * init/open/write/read/close/enumerate interface for tests. SimulatedBus is a process-wide
 * singleton that keeps the attached pedals, the open and closed handles, the keys and the
 * listeners behind one recursive mutex, and each pedal's recorded state is guarded by that same
 * mutex. A write passes from a handle to SimulatedPedal::receiveReport, which checks and records
 * the report, lets the normal or boot-loader handler build replies, alters them by any injected
 * fault and queues them; each read then returns one queued reply. Attaching, detaching and
 * resetting notify the listeners after the lock is released. Closed handles are kept, so a later
 * use is counted rather than touching freed memory.
 */
#include "SimulatedPedal.h"

#include <Handshake.h>
#include <PedalCodes.h>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

namespace sim
{
    namespace
    {
        using Lock = std::lock_guard<std::recursive_mutex>;

        std::wstring defaultProductString (unsigned short productId)
        {
            // An unknown product ID falls back to a generic name, so each pedal reports some
            // product string.
            switch (productId)
            {
                case PedalProductId::AcNormal:     return L"KAVO AC";
                case PedalProductId::AcBootLoader: return L"KAVO AC BOOT";
                case PedalProductId::IrNormal:     return L"KAVO IR";
                case PedalProductId::IrBootLoader: return L"KAVO IR BOOT";
                default:                           return L"KAVO";
            }
        }

        // Frequency parameters carry a 16-bit little-endian value. A gain byte is shifted down by
        // gainOffset, so a byte equal to gainOffset decodes to 0 and smaller bytes decode to
        // negative values. Every other parameter is one raw byte.
        int decodeParameter (const CommandFrame& frame)
        {
            const auto id = frame.code();

            if (PedalParam::isFrequency (id))
                return FrameBytes::readLe16 (frame.data());

            if (PedalParam::isGain (id))
                return (int) frame.data()[0] - PedalParam::gainOffset;

            return frame.data()[0];
        }

        // The pedal reads only a regular file where its list should be (a named
        // pipe there would make it wait for good, as a test's drive may hold one).
        bool isPlainFile (const juce::File& file)
        {
            struct stat info {};
            // lstat does not follow links, so a symbolic link is refused even if it points to a
            // regular file; a missing file fails lstat and also gives false.
            return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
        }
    }

    //==========================================================================
    SimulatedPedal::SimulatedPedal (unsigned short productId)
        : productString (defaultProductString (productId)), pid (productId)
    {
    }

    bool SimulatedPedal::isBootLoader() const noexcept
    {
        return pid == PedalProductId::AcBootLoader || pid == PedalProductId::IrBootLoader;
    }

    bool SimulatedPedal::isAcModel() const noexcept
    {
        return pid == PedalProductId::AcNormal || pid == PedalProductId::AcBootLoader;
    }

    void SimulatedPedal::inject (Fault fault)
    {
        const Lock lock (SimulatedBus::instance().lock());
        // Faults are kept in the order they were injected, and takeFault uses the first one that
        // matches.
        faults.push_back (std::move (fault));
    }

    void SimulatedPedal::seedReplyWords (std::uint32_t seed)
    {
        const Lock lock (SimulatedBus::instance().lock());
        // Seeding makes the challenge reply words repeat from run to run, so a test can predict
        // the handshake.
        random.seed (seed);
    }

    // Each getter copies its record under the bus lock, so a test thread can read while the bus
    // thread writes.
    std::vector<CommandFrame> SimulatedPedal::received() const         { const Lock l (SimulatedBus::instance().lock()); return receivedFrames; }
    std::vector<std::string> SimulatedPedal::frameErrors() const       { const Lock l (SimulatedBus::instance().lock()); return errors; }
    std::map<int, int> SimulatedPedal::parameters() const              { const Lock l (SimulatedBus::instance().lock()); return params; }
    std::vector<int> SimulatedPedal::parameterOrder() const            { const Lock l (SimulatedBus::instance().lock()); return paramOrder; }
    std::optional<std::pair<int, int>> SimulatedPedal::footswitch() const { const Lock l (SimulatedBus::instance().lock()); return footswitchFunctions; }
    int SimulatedPedal::lastIrFilesChanged() const                     { const Lock l (SimulatedBus::instance().lock()); return irFilesChanged; }
    int SimulatedPedal::irFilesChangedNotices() const                  { const Lock l (SimulatedBus::instance().lock()); return irFilesChangedCount; }
    bool SimulatedPedal::identified() const                            { const Lock l (SimulatedBus::instance().lock()); return handshakePassed; }
    std::vector<std::uint8_t> SimulatedPedal::fileListAtLastNotice() const { const Lock l (SimulatedBus::instance().lock()); return noticedFileList; }
    std::vector<SimulatedPedal::IrFilesNotice> SimulatedPedal::irFilesNotices() const { const Lock l (SimulatedBus::instance().lock()); return notices; }
    std::vector<int> SimulatedPedal::readTimeouts() const              { const Lock l (SimulatedBus::instance().lock()); return timeouts; }

    // Only the records are cleared: injected faults, queued replies and the handshake state
    // remain. An irFilesChanged of -1 means that no notice has arrived.
    void SimulatedPedal::clearRecords()
    {
        const Lock lock (SimulatedBus::instance().lock());
        receivedFrames.clear();
        errors.clear();
        params.clear();
        paramOrder.clear();
        footswitchFunctions.reset();
        irFilesChanged = -1;
        irFilesChangedCount = 0;
        noticedFileList.clear();
        notices.clear();
        timeouts.clear();
    }

    std::optional<Fault> SimulatedPedal::takeFault (int command)
    {
        // A fault with times 0 is skipped, and any other fault applies to its own command or to
        // every command. A positive times counts down and the fault is erased at zero, while a
        // negative times never counts down and so matches every frame. For example, with times 2
        // the first matching frame leaves 1 and the second erases the fault. A copy is returned
        // because erasing ends the entry.
        for (auto it = faults.begin(); it != faults.end(); ++it)
        {
            if (it->times == 0 || (it->command != Fault::anyCommand && it->command != command))
                continue;

            auto fault = *it;

            if (it->times > 0 && --it->times == 0)
                faults.erase (it);

            return fault;
        }

        return std::nullopt;
    }

    std::optional<std::string> SimulatedPedal::checkReport (const std::uint8_t* report, std::size_t length) const
    {
        // The checks run in order and the first rule broken is returned as text: 65 bytes, report
        // id 0, a data length of at most 60, zero fill between the data and the checksum, and a
        // matching checksum.
        if (length != CommandFrame::reportSize)
            return "report of " + std::to_string (length) + " bytes, not 65";

        if (report[0] != 0)
            return "report id " + std::to_string (report[0]) + ", not 0";

        const auto frame = CommandFrame::fromBytes (report + 1);

        if (frame.dataLength() > CommandFrame::maxData)
            return "data length " + std::to_string (frame.dataLength()) + " beyond 60";

        for (auto i = CommandFrame::dataOffset + frame.dataLength(); i < CommandFrame::checksumOffset; ++i)
            if (frame.bytes[i] != 0)
                return "byte " + std::to_string (i) + " of the fill is not zero";

        if (! frame.checksumMatches())
            return "checksum mismatch";

        return std::nullopt;
    }

    int SimulatedPedal::receiveReport (const std::uint8_t* report, std::size_t length)
    {
        // The command is taken from the first byte after the report id, so a fault can match even
        // a report that is later rejected. A report of one byte or less gives -1, which only
        // anyCommand faults match. The fault is spent before the report is checked.
        const int command = length > 1 ? report[1] : -1;
        auto fault = takeFault (command);

        // A failed write records nothing and queues no reply.
        if (fault && fault->kind == FaultKind::FailedWrite)
            return -1;

        if (auto problem = checkReport (report, length))
        {
            // A rejected report still counts as fully written, but it appears only in errors, not
            // in receivedFrames, and gets no reply.
            errors.push_back (CommandFrame::fromBytes (report + 1).describe() + ": " + *problem);
            return (int) length;
        }

        const auto frame = CommandFrame::fromBytes (report + 1);
        receivedFrames.push_back (frame);

        std::vector<CommandFrame> replies;

        if (isBootLoader())
            handleBootLoaderFrame (frame, replies);
        else
            handleNormalFrame (frame, replies);

        // Faults are applied after the handler, so they alter the replies that the handler
        // actually built.
        if (fault)
        {
            switch (fault->kind)
            {
                case FaultKind::NoReply:
                    replies.clear();
                    break;

                case FaultKind::WrongReplyCode:
                    for (auto& r : replies)
                    {
                        // Flipping one bit changes the reply code, and recomputing the checksum
                        // leaves the code as the only thing wrong.
                        r.bytes[0] ^= 0x40;
                        r.updateChecksum();
                    }
                    break;

                case FaultKind::BadChecksum:
                    for (auto& r : replies)
                        FrameBytes::writeLe16 (r.bytes.data() + CommandFrame::checksumOffset, (std::uint16_t) (r.storedChecksum() + 1));
                    break;

                case FaultKind::FailedRead:
                    replies.clear();
                    // An error entry replaces the replies, so the next read returns -1 instead of
                    // a frame.
                    pendingReads.push_back ({ true, {} });
                    break;

                case FaultKind::CustomReply:
                {
                    CommandFrame custom;
                    // The injected reply replaces every reply, and at most one frame's worth of
                    // bytes is copied from it.
                    std::memcpy (custom.bytes.data(), fault->reply.data(), std::min (fault->reply.size(), CommandFrame::size));
                    replies = { custom };
                    break;
                }

                case FaultKind::FailedWrite:
                    break;
            }
        }

        // Replies are queued in order, and read returns one per call.
        for (auto& r : replies)
            pendingReads.push_back ({ false, r });

        return (int) length;
    }

    void SimulatedPedal::handleNormalFrame (const CommandFrame& frame, std::vector<CommandFrame>& replies)
    {
        const auto code = frame.code();

        // Every code from PresetSelect through IrSlot is treated as a parameter. params keeps the
        // last value per code, while paramOrder keeps every write, including repeats.
        if (code >= PedalParam::PresetSelect && code <= PedalParam::IrSlot)
        {
            params[code] = decodeParameter (frame);
            paramOrder.push_back (code);
            return;
        }

        switch (code)
        {
            case PedalCommand::Challenge:
            {
                const auto keys = SimulatedBus::instance().keys();
                const auto expected = Handshake::buildChallenge (keys);

                // Each challenge starts the handshake over, so a failed or silent challenge also
                // clears an earlier pass.
                handshakePassed = false;
                expectedAnswer.reset();

                // A challenge is answered only if the keys are valid and the data equals, byte for
                // byte and at the expected length, the challenge built from those keys; otherwise
                // no reply is sent.
                if (! keys.isValid() || frame.dataLength() != Handshake::challengeLength
                    || std::memcmp (frame.data(), expected.data(), expected.size()) != 0)
                    return; // a stranger: no answer

                std::uint8_t words[12];
                std::uint32_t w[3];

                for (int i = 0; i < 3; ++i)
                {
                    // Three 32-bit words from the seeded generator are written little-endian into
                    // the 12 reply bytes, and the expected answer is derived from the same words.
                    w[i] = (std::uint32_t) random();
                    FrameBytes::writeLe32 (words + 4 * i, w[i]);
                }

                expectedAnswer = Handshake::deriveAnswer (w[0], w[1], w[2]);
                replies.emplace_back (PedalReply::ChallengeReply, sizeof (words), words);
                return;
            }

            case PedalCommand::HandshakeAnswer:
                // The answer is four bytes read big-endian. The expected answer is cleared whether
                // or not it matched, so a second answer fails unless a new challenge comes first.
                if (expectedAnswer && frame.dataLength() == 4 && FrameBytes::readBe32 (frame.data()) == *expectedAnswer)
                {
                    handshakePassed = true;
                    replies.emplace_back (PedalReply::HandshakeOk, 0);
                }
                expectedAnswer.reset();
                return;

            case PedalCommand::GetFirmwareVersion:
                replies.emplace_back (PedalReply::FirmwareVersion, firmwareVersionData.size(), firmwareVersionData.data());
                return;

            case PedalCommand::SetFootswitch:
                // The two data bytes are recorded as one pair; the pedal sends no reply.
                footswitchFunctions = std::make_pair ((int) frame.data()[0], (int) frame.data()[1]);
                return;

            case PedalCommand::IrFilesChanged:
            {
                // The changed count is a 16-bit little-endian value, and every notice adds one to
                // the counter, even when the value repeats.
                irFilesChanged = FrameBytes::readLe16 (frame.data());
                ++irFilesChangedCount;

                // The pedal reads its drive when told: what it finds is what reached the drive by now.
                juce::MemoryBlock list;
                noticedFileList.clear();

                // A default File means that no drive is set. The list is read only when it is a
                // plain file and loads, otherwise the notice records an empty list. Each notice
                // keeps its own copy of the list.
                if (drive != juce::File() && isPlainFile (drive.getChildFile ("FileList"))
                    && drive.getChildFile ("FileList").loadFileAsData (list))
                    noticedFileList.assign (static_cast<const std::uint8_t*> (list.getData()),
                                            static_cast<const std::uint8_t*> (list.getData()) + list.getSize());

                notices.push_back ({ irFilesChanged, noticedFileList });
                return;
            }

            default:
                return;
        }
    }

    void SimulatedPedal::handleBootLoaderFrame (const CommandFrame&, std::vector<CommandFrame>&)
    {
        // A plain simulated pedal records the boot loader's commands and answers
        // none; the flashable pedal's boot loader (SimulatedBootLoader.cpp) answers them.
    }

    //==========================================================================
    struct SimulatedBus::Handle
    {
        // Shared ownership keeps the pedal alive while a handle to it exists, even after the pedal
        // has been detached.
        std::shared_ptr<SimulatedPedal> pedal;
        // Set by reset: the handle fails from then on, but its holder has not closed it, so a
        // later close is still accepted.
        bool closedByReset = false;
        bool closed = false; // by its holder; the handle is kept so that a later use is seen

        // The pedal behind an open handle, or null once the pedal or the handle is gone.
        SimulatedPedal* reachable() const { return closed || closedByReset || ! pedal->attached ? nullptr : pedal.get(); }
    };

    SimulatedBus& SimulatedBus::instance()
    {
        // A single bus for the whole process, created on first use.
        static SimulatedBus bus;
        return bus;
    }

    SimulatedBus::SimulatedBus() = default;

    void SimulatedBus::reset()
    {
        // Pedals are moved out under the lock, and their detach notices are sent after the lock is
        // released, so a listener can call back into the bus.
        std::vector<std::shared_ptr<SimulatedPedal>> unplugged;

        {
            const Lock lock (mutex);

            for (auto& p : pedals)
                p->attached = false;

            unplugged.swap (pedals);

            // A caller may still hold a handle (the session keeps its device): it
            // fails from now on.
            for (auto& h : handles)
            {
                // Handles move to closedHandles instead of being freed, so pointers held by
                // callers stay valid and simply fail.
                h->closedByReset = true;
                closedHandles.push_back (std::move (h));
            }

            handles.clear();
            // Clearing the keys makes the next keys() call load them from the file again.
            busKeys.reset();
            initialised = false;
            initCalls = 0;
            exitCalls = 0;
            lateUses = 0;
            attempts.clear();
        }

        for (auto& p : unplugged)
            notify (p, false);
    }

    std::shared_ptr<SimulatedPedal> SimulatedBus::attach (unsigned short productId, const std::wstring& productString)
    {
        auto pedal = std::make_shared<SimulatedPedal> (productId);

        // An empty string keeps the default name for the product ID.
        if (! productString.empty())
            pedal->productString = productString;

        attach (pedal);
        return pedal;
    }

    void SimulatedBus::attach (std::shared_ptr<SimulatedPedal> pedal)
    {
        {
            const Lock lock (mutex);

            // Attaching a pedal that is already on the bus does nothing and sends no second
            // notice.
            if (std::find (pedals.begin(), pedals.end(), pedal) != pedals.end())
                return;

            pedal->attached = true;
            pedals.push_back (pedal);
        }

        notify (pedal, true);
    }

    // The caller must hold the mutex; no listener is notified here.
    void SimulatedBus::detachLocked (const std::shared_ptr<SimulatedPedal>& pedal)
    {
        pedal->attached = false;
        pedals.erase (std::remove (pedals.begin(), pedals.end(), pedal), pedals.end());
    }

    void SimulatedBus::detach (const std::shared_ptr<SimulatedPedal>& pedal)
    {
        {
            const Lock lock (mutex);

            // Detaching a pedal that is already off the bus returns without sending a notice.
            if (! pedal->attached)
                return;

            detachLocked (pedal);
        }

        notify (pedal, false);
    }

    std::vector<std::shared_ptr<SimulatedPedal>> SimulatedBus::attached() const
    {
        const Lock lock (mutex);
        return pedals;
    }

    void SimulatedBus::setKeys (const PedalKeys& keys)
    {
        const Lock lock (mutex);
        busKeys = keys;
    }

    PedalKeys SimulatedBus::keys() const
    {
        const Lock lock (mutex);

        // Loaded at most once between resets or setKeys calls, from the file beside the running
        // program. The result is cached through const_cast so that const callers such as enumerate
        // can trigger the load.
        if (! busKeys)
        {
            // The pedal holds the same keys the program ships with.
            PedalKeys fromFile;
            const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                  .getSiblingFile (PedalKeys::fileName);
            PedalKeys::load (file, fromFile);
            const_cast<SimulatedBus*> (this)->busKeys = fromFile;
        }

        return *busKeys;
    }

    int SimulatedBus::openHandleCount() const                     { const Lock l (mutex); return (int) handles.size(); }
    int SimulatedBus::usesAfterClose() const                      { const Lock l (mutex); return lateUses; }
    void SimulatedBus::noteUseAfterClose()                        { const Lock l (mutex); ++lateUses; }
    int SimulatedBus::hidInitCalls() const                        { const Lock l (mutex); return initCalls; }
    int SimulatedBus::hidExitCalls() const                        { const Lock l (mutex); return exitCalls; }
    std::vector<unsigned short> SimulatedBus::openAttempts() const { const Lock l (mutex); return attempts; }

    int SimulatedBus::addListener (Listener listener)
    {
        const Lock lock (mutex);
        // Ids only grow and are never reused, so a removed listener's id cannot match a newer
        // listener.
        listeners[nextListenerId] = std::move (listener);
        return nextListenerId++;
    }

    void SimulatedBus::removeListener (int id)
    {
        const Lock lock (mutex);
        listeners.erase (id);
    }

    void SimulatedBus::notify (const std::shared_ptr<SimulatedPedal>& pedal, bool isAttached)
    {
        // Listeners are copied under the lock and called outside it, so a listener can add or
        // remove listeners or use the bus without deadlock. A listener removed during this round
        // is still called once.
        std::vector<Listener> toCall;

        {
            const Lock lock (mutex);

            for (auto& [id, l] : listeners)
                toCall.push_back (l);
        }

        for (auto& l : toCall)
            l (pedal, isAttached);
    }

    int SimulatedBus::init()
    {
        const Lock lock (mutex);

        // Only the change from uninitialised to initialised is counted, so repeated init calls add
        // nothing; exit counts every call.
        if (! initialised)
        {
            initialised = true;
            ++initCalls;
        }

        return 0;
    }

    int SimulatedBus::exit()
    {
        const Lock lock (mutex);
        initialised = false;
        ++exitCalls;
        return 0;
    }

    SimulatedBus::Handle* SimulatedBus::open (unsigned short vendorId, unsigned short productId)
    {
        // open initialises the bus itself, and every attempt is recorded, including one that
        // fails.
        init();

        const Lock lock (mutex);
        attempts.push_back (productId);

        // The vendor ID must equal the one in the keys, otherwise nothing opens.
        if (vendorId != keys().vendorId)
            return nullptr;

        for (auto& p : pedals)
        {
            // Pedals are tried in attach order. failOpen always skips a pedal, while refuseOpens
            // skips it once per attempt and counts down. For example, with refuseOpens set to 2,
            // the first two opens fail and the third succeeds, unless another pedal with the same
            // ID is tried first.
            if (p->productId() != productId || p->failOpen)
                continue;

            if (p->refuseOpens > 0)
            {
                --p->refuseOpens;
                continue;
            }

            handles.push_back (std::make_unique<Handle> (Handle { p }));
            return handles.back().get();
        }

        return nullptr;
    }

    void SimulatedBus::close (Handle* handle)
    {
        const Lock lock (mutex);

        // Closing a null handle or closing a handle twice does nothing.
        if (handle == nullptr || handle->closed)
            return;

        // Input reports nobody read are gone with the handle.
        if (! handle->closedByReset && handle->pedal)
            handle->pedal->pendingReads.clear();

        handle->closed = true;

        // Kept, never freed: a use after this close is counted instead of reading freed memory.
        const auto isThisOne = [handle] (const auto& h) { return h.get() == handle; };
        const auto open = std::find_if (handles.begin(), handles.end(), isThisOne);

        if (open != handles.end())
        {
            closedHandles.push_back (std::move (*open));
            handles.erase (open);
        }
    }

    int SimulatedBus::write (Handle* handle, const std::uint8_t* data, std::size_t length)
    {
        std::shared_ptr<SimulatedPedal> unplugged;
        std::vector<std::function<void()>> actions;
        int result = -1;

        {
            const Lock lock (mutex);

            // Only a handle closed by its holder counts as a late use. A handle cut off by a reset
            // or by detaching fails without being counted.
            if (handle->closed)
            {
                ++lateUses;
                return -1;
            }

            auto* pedal = handle->reachable();

            if (pedal == nullptr)
                return -1;

            result = pedal->receiveReport (data, length);
            // Swapping out the after-frame actions runs each one once, after the lock is released,
            // so an action can call back into the bus.
            actions.swap (pedal->afterFrame);

            // Only accepted frames are counted. For example, with unplugAfterFrames set to 3, the
            // third accepted frame still queues its replies and then unplugs the pedal.
            if (pedal->unplugAfterFrames >= 0 && (int) pedal->receivedFrames.size() >= pedal->unplugAfterFrames)
            {
                unplugged = handle->pedal;
                detachLocked (unplugged);
            }
        }

        if (unplugged)
            notify (unplugged, false);

        for (auto& action : actions)
            action();

        return result;
    }

    int SimulatedBus::read (Handle* handle, std::uint8_t* data, std::size_t length, int timeoutMs)
    {
        // The gate is called outside the lock so that it can block or use the bus. The handle is
        // checked again afterwards, because the gate may have closed it or unplugged the pedal.
        std::function<void()> gate;

        {
            const Lock lock (mutex);

            if (! handle->closed && handle->pedal)
                gate = handle->pedal->beforeRead;
        }

        if (gate)
            gate();

        const Lock lock (mutex);

        if (handle->closed)
        {
            ++lateUses;
            return -1;
        }

        auto* pedal = handle->reachable();

        if (pedal == nullptr)
            return -1;

        // The time-out is recorded on every read that reaches the pedal, including one that finds
        // nothing to read.
        pedal->timeouts.push_back (timeoutMs);

        // Nothing to read: the time-out, reported at once so tests never wait.
        if (pedal->pendingReads.empty())
            return 0;

        const auto next = pedal->pendingReads.front();
        pedal->pendingReads.pop_front();

        if (next.error)
            return -1;

        // At most one frame is copied, and a smaller buffer receives only its first length bytes.
        const auto n = std::min (length, CommandFrame::size);
        std::memcpy (data, next.frame.bytes.data(), n);
        return (int) n;
    }

    int SimulatedBus::productString (Handle* handle, wchar_t* text, std::size_t capacity)
    {
        const Lock lock (mutex);
        auto* pedal = handle->reachable();

        // A zero capacity fails, because the terminating zero would have no room.
        if (pedal == nullptr || pedal->failProductString || capacity == 0)
            return -1;

        // At most capacity - 1 characters are copied, then a terminating zero. For example, a
        // capacity of 4 with a 7-character name gives 3 characters and a zero.
        const auto n = std::min (pedal->productString.size(), capacity - 1);
        std::wmemcpy (text, pedal->productString.data(), n);
        text[n] = 0;
        return 0;
    }

    std::vector<SimulatedBus::DeviceInfo> SimulatedBus::enumerate (unsigned short vendorId, unsigned short productId) const
    {
        const Lock lock (mutex);
        std::vector<DeviceInfo> found;
        const auto vid = keys().vendorId;

        for (size_t i = 0; i < pedals.size(); ++i)
        {
            const auto& p = pedals[i];

            // A vendor or product ID of 0 matches any value. The path uses the pedal's index in
            // attach order, so the paths shift when an earlier pedal is detached.
            if ((vendorId == 0 || vendorId == vid) && (productId == 0 || productId == p->productId()))
                found.push_back ({ vid, p->productId(), p->productString, "sim:" + std::to_string (i) });
        }

        return found;
    }
}
