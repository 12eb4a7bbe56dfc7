#pragma once

#include "SimulatedPedal.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A simulated pedal that can be flashed. It is one pedal in two guises on the
// simulated bus: its normal mode (product id 25 or 27) and its boot loader (26
// or 28). EnterBootLoader makes the normal-mode device go away and the boot
// loader come, after `restartDelayMs`; the boot loader checks every frame of an
// update (identification with the model's product text and the boot-loader
// token, the erase, each chunk's address and order, the two tokens, the code
// echo) and, after FinishUpdate, the pedal comes back in normal mode running
// the image it was given.
//
// Simulated firmware: an image is the editor's 48-byte header and a payload
// that starts with "SIMFW", the major and the minor version; the pedal reports
// that version once it runs the payload.
namespace sim
{
    // A firmware image for the model, with the version in its header and its payload.
    std::vector<std::uint8_t> makeFirmwareImage (bool acModel, int major, int minor, std::size_t payloadSize);

    class FlashablePedal : public std::enable_shared_from_this<FlashablePedal>
    {
    public:
        enum class Mode { normal, bootLoader, gone };

        // What the pedal does wrong, for the tests of a failing update.
        struct Faults
        {
            bool noIdentifyOk = false;     // the boot loader never acknowledges BootIdentify
            bool eraseTimesOut = false;    // the erase never reports done
            int noAckForChunk = -1;        // the k-th chunk written (0: the first) is not acknowledged
            int unplugAfterChunks = -1;    // unplugged right after this many chunks were written
            bool neverComesBack = false;   // gone for good after EnterBootLoader
        };

        static std::shared_ptr<FlashablePedal> create (bool acModel);
        ~FlashablePedal();

        // Before either guise shows up after a restart: a real delay, then open
        // attempts that are still refused (a pedal that is starting up).
        std::atomic<int> restartDelayMs { 0 };
        std::atomic<int> refusedOpens { 0 };
        // After an update the pedal stays away until comeBack() (a pedal that
        // takes its time, without a test waiting in real time).
        std::atomic<bool> returnHeldBack { false };
        void comeBack();
        Faults faults; // set before the update starts

        // Plugs the pedal in, in normal mode with `drive` as its drive, or in its boot loader.
        void plugInNormal (const juce::File& drive);
        void plugInBootLoader();
        void unplug();

        Mode mode() const;
        std::shared_ptr<SimulatedPedal> normalMode() const   { return normal; }
        std::shared_ptr<SimulatedPedal> bootLoader() const   { return loader; }

        //======================================================================
        // What the boot loader received in the last update
        std::vector<std::uint8_t> flashedBytes() const;      // chunk 0 onwards, padding included
        std::vector<std::uint32_t> chunkAddresses() const;   // in the order written
        std::vector<std::string> problems() const;           // frames it refused, and why
        int erases() const;
        int updatesFinished() const;
        // Returns once the pedal has come back (or `timeoutMs` passed); true when it is in `wanted`.
        bool waitForMode (Mode wanted, int timeoutMs) const;

    private:
        class NormalMode;
        class BootLoaderMode;
        friend class NormalMode;
        friend class BootLoaderMode;

        explicit FlashablePedal (bool acModel);
        void restartInto (Mode target);
        void showUp (Mode target);
        void bootLoaderFrame (const CommandFrame& frame, std::vector<CommandFrame>& replies);
        void refuse (const std::string& why);
        void runsFlashedImage();
        BootLoaderMode* loaderAsMode() const;

        bool ac;
        std::shared_ptr<SimulatedPedal> normal, loader;
        std::atomic<bool> returnPending { false };

        // The boot loader's state: under the bus lock.
        bool identified = false, erased = false, imageComplete = false, codeHandedOut = false, echoed = false;
        int tokensSeen = 0;
        long nextChunk = -1;
        std::vector<std::array<std::uint8_t, 20>> chunks;
        std::vector<std::uint32_t> addresses;
        std::vector<std::string> refused;
        std::array<std::uint8_t, 12> code {};
        int eraseCount = 0, finishedCount = 0;
        std::mt19937 random { 4711u };
    };
}
