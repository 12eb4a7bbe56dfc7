#pragma once

#include <CommandFrame.h>
#include <PedalKeys.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

// A model of the pedal family behind the hidapi functions the program calls.
// Tests link this library in place of the system's hidapi, attach pedals to the
// bus, inject faults and then look at what the pedals received.
namespace sim
{
    enum class FaultKind
    {
        NoReply,        // the pedal takes the frame but never answers (the host times out)
        WrongReplyCode, // the answer carries another reply code
        BadChecksum,    // the answer's checksum does not match its bytes
        FailedWrite,    // hid_write fails; the frame never reaches the pedal
        FailedRead,     // the next hid_read fails with -1
        CustomReply     // the pedal answers with `reply` exactly as given
    };

    struct Fault
    {
        static constexpr int anyCommand = -1;

        FaultKind kind = FaultKind::NoReply;
        int command = anyCommand;          // the exchange it hits, by the frame's byte 0
        int times = 1;                     // how many such exchanges; -1 for all of them
        std::vector<std::uint8_t> reply;   // CustomReply: up to 64 bytes, sent as they are
    };

    class SimulatedPedal
    {
    public:
        explicit SimulatedPedal (unsigned short productId);
        virtual ~SimulatedPedal() = default;

        unsigned short productId() const noexcept { return pid; }
        bool isBootLoader() const noexcept;
        bool isAcModel() const noexcept;

        //======================================================================
        // Set up by the test before or while the pedal is attached
        std::wstring productString;
        std::vector<std::uint8_t> firmwareVersionData { 4, 0, 1 }; // least significant part first
        bool failOpen = false;
        bool failProductString = false;
        int unplugAfterFrames = -1;        // unplugged right after it received this many frames
        int refuseOpens = 0;               // open attempts still refused (a pedal that is starting up)
        // Called on the reading thread at the start of every read, outside the bus
        // lock: a test holds a reply back here, as a slow pedal would.
        std::function<void()> beforeRead;
        juce::File drive;                  // the pedal's drive, a folder (normal mode)
        // Normal mode: the desktop has not mounted the drive yet. The pedal's
        // events then wait for SimulatedDeviceEventSource::mount, as the
        // system's source waits for a pedal's drive before it announces it.
        std::atomic<bool> driveMountedLater { false };

        void inject (Fault fault);
        void seedReplyWords (std::uint32_t seed);

        //======================================================================
        // What it received (read under the bus lock; the accessors copy)
        std::vector<CommandFrame> received() const;
        std::vector<std::string> frameErrors() const;
        std::map<int, int> parameters() const;      // last value per parameter id, decoded
        std::vector<int> parameterOrder() const;    // parameter ids in the order received
        std::optional<std::pair<int, int>> footswitch() const;
        int lastIrFilesChanged() const;             // -1 before any notice
        int irFilesChangedNotices() const;
        // The drive's "FileList" as it was when the last files-changed notice came in.
        std::vector<std::uint8_t> fileListAtLastNotice() const;
        // Every files-changed notice: the slot count it carried and the drive's "FileList" then.
        struct IrFilesNotice
        {
            int slotCount;
            std::vector<std::uint8_t> fileList;
        };
        std::vector<IrFilesNotice> irFilesNotices() const;
        bool identified() const;                    // passed the handshake
        std::vector<int> readTimeouts() const;      // the time-outs the host waited with
        void clearRecords();

    protected:
        // Answers one valid frame. Runs under the bus lock.
        virtual void handleNormalFrame (const CommandFrame& frame, std::vector<CommandFrame>& replies);
        virtual void handleBootLoaderFrame (const CommandFrame& frame, std::vector<CommandFrame>& replies);

        // What the pedal does once the frame being handled has been taken, outside
        // the bus lock (plugging itself out or in); filled by the handlers.
        std::vector<std::function<void()>> afterFrame;

    private:
        friend class SimulatedBus;

        struct PendingRead
        {
            bool error = false;
            CommandFrame frame;
        };

        // Called by the bus for every report written; returns what hid_write returns.
        int receiveReport (const std::uint8_t* report, std::size_t length);
        std::optional<Fault> takeFault (int command);
        std::optional<std::string> checkReport (const std::uint8_t* report, std::size_t length) const;

        unsigned short pid;
        std::vector<Fault> faults;
        std::deque<PendingRead> pendingReads;
        std::vector<CommandFrame> receivedFrames;
        std::vector<std::string> errors;
        std::map<int, int> params;
        std::vector<int> paramOrder;
        std::optional<std::pair<int, int>> footswitchFunctions;
        int irFilesChanged = -1;
        int irFilesChangedCount = 0;
        std::vector<std::uint8_t> noticedFileList;
        std::vector<IrFilesNotice> notices;
        bool handshakePassed = false;
        std::optional<std::uint32_t> expectedAnswer;
        std::vector<int> timeouts;
        std::mt19937 random { 20261212u };
        bool attached = false;
    };

    // The USB bus the pedals hang on: which are attached, and the library state
    // of the hidapi functions (open handles, init and exit calls).
    class SimulatedBus
    {
    public:
        static SimulatedBus& instance();

        // Detaches every pedal, closes every handle (one still held fails from
        // then on, also when its pedal is attached again), clears the counters
        // and takes the keys of the program folder again.
        void reset();

        std::shared_ptr<SimulatedPedal> attach (unsigned short productId, const std::wstring& productString = {});
        void attach (std::shared_ptr<SimulatedPedal> pedal);
        // Unplugs a pedal: its handles fail from now on.
        void detach (const std::shared_ptr<SimulatedPedal>& pedal);
        std::vector<std::shared_ptr<SimulatedPedal>> attached() const;

        void setKeys (const PedalKeys& keys);
        PedalKeys keys() const;

        int openHandleCount() const;
        // Writes and reads through a handle after its holder closed it: a device
        // freed under an exchange. Closed handles are kept, so such a use is seen.
        int usesAfterClose() const;
        void noteUseAfterClose();
        int hidInitCalls() const;
        int hidExitCalls() const;
        std::vector<unsigned short> openAttempts() const; // product ids asked for, in order

        // Called with (pedal, attached) whenever a pedal is plugged in or out, outside the bus lock.
        using Listener = std::function<void (const std::shared_ptr<SimulatedPedal>&, bool)>;
        int addListener (Listener listener);
        void removeListener (int id);

        //======================================================================
        // The hidapi functions' side
        struct Handle;
        int init();
        int exit();
        Handle* open (unsigned short vendorId, unsigned short productId);
        void close (Handle* handle);
        int write (Handle* handle, const std::uint8_t* data, std::size_t length);
        int read (Handle* handle, std::uint8_t* data, std::size_t length, int timeoutMs);
        int productString (Handle* handle, wchar_t* text, std::size_t capacity);

        struct DeviceInfo
        {
            unsigned short vendorId, productId;
            std::wstring productString;
            std::string path;
        };
        std::vector<DeviceInfo> enumerate (unsigned short vendorId, unsigned short productId) const;

        // The lock every pedal's state is kept under.
        std::recursive_mutex& lock() const { return mutex; }

    private:
        SimulatedBus();
        void notify (const std::shared_ptr<SimulatedPedal>& pedal, bool isAttached);
        void detachLocked (const std::shared_ptr<SimulatedPedal>& pedal);

        mutable std::recursive_mutex mutex;
        std::vector<std::shared_ptr<SimulatedPedal>> pedals;
        std::vector<std::unique_ptr<Handle>> handles;
        std::vector<std::unique_ptr<Handle>> closedHandles; // closed by reset, not yet by their holder
        std::optional<PedalKeys> busKeys;
        bool initialised = false;
        int initCalls = 0, exitCalls = 0;
        int lateUses = 0;
        std::vector<unsigned short> attempts;
        std::map<int, Listener> listeners;
        int nextListenerId = 1;
    };
}
