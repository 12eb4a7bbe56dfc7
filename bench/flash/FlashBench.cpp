// How long the program's own work takes when a 256 KiB firmware image is
// flashed: the session's flash write (frame build, device-access lock, progress
// per chunk) against the simulated boot loader answering at once, compared with
// the bare exchange of the same frames with the same simulated pedal (no
// session, frames built beforehand), measured in the same run. Also what a real
// full-speed USB pedal would take for the same frames.
#include <BootLoaderFrames.h>
#include <PedalCodes.h>
#include <PedalKeys.h>
#include <PedalSession.h>
#include <SimulatedBootLoader.h>

#include <hidapi/hidapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr std::size_t imageBytes = 256 * 1024;
    constexpr int rounds = 7;

    double seconds (Clock::duration d) { return std::chrono::duration<double> (d).count(); }

    double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    }

    // A boot loader that has identified the program and erased its flash.
    std::shared_ptr<sim::FlashablePedal> readyBootLoader()
    {
        sim::SimulatedBus::instance().reset();
        auto pedal = sim::FlashablePedal::create (false);
        pedal->plugInBootLoader();

        auto& session = *PedalSession::getInstance();

        if (session.connect() != DeviceTypes::IrBootLoader || ! session.identifyToBootLoader (DeviceTypes::IrBootLoader)
            || ! session.eraseFlash())
        {
            std::fprintf (stderr, "the simulated boot loader did not get ready\n");
            std::exit (1);
        }

        return pedal;
    }

    // The program's flash write, whole.
    double timeFlashWrite (const std::vector<std::uint8_t>& image)
    {
        auto pedal = readyBootLoader();
        FlashProgress progress;
        const auto start = Clock::now();
        const auto ok = PedalSession::getInstance()->writeFirmwareImage (image.data(), image.size(), progress);
        const auto took = seconds (Clock::now() - start);

        if (! ok || pedal->flashedBytes().size() < image.size())
        {
            std::fprintf (stderr, "the flash write failed\n");
            std::exit (1);
        }

        PedalSession::getInstance()->close();
        return took;
    }

    // The reference: the same frames, built beforehand, written and answered
    // through hidapi directly, without the session.
    double timeBareExchange (const std::vector<std::uint8_t>& image)
    {
        const auto count = BootLoaderFrames::chunkCount (image.size());
        std::vector<std::array<std::uint8_t, CommandFrame::reportSize>> reports;

        for (auto i = count; i-- > 0;)
            reports.push_back (BootLoaderFrames::flashWrite (image.data(), image.size(), i).toReport());

        auto pedal = readyBootLoader();
        PedalSession::getInstance()->close();
        auto* dev = hid_open (PedalKeys::current()->vendorId, PedalProductId::IrBootLoader, nullptr);

        // The simulated boot loader wants its identification and erase again on this handle.
        const auto keys = *PedalKeys::current();
        std::uint8_t reply[CommandFrame::size];

        for (const auto& frame : { BootLoaderFrames::bootIdentify (DeviceTypes::IrBootLoader, keys), BootLoaderFrames::flashErase() })
        {
            const auto r = frame.toReport();
            hid_write (dev, r.data(), r.size());
            hid_read_timeout (dev, reply, sizeof (reply), 1000);
        }

        const auto start = Clock::now();

        for (const auto& r : reports)
        {
            hid_write (dev, r.data(), r.size());

            if (hid_read_timeout (dev, reply, sizeof (reply), 1000) <= 0 || reply[0] != PedalReply::FlashWriteOk)
            {
                std::fprintf (stderr, "the bare exchange failed\n");
                std::exit (1);
            }
        }

        const auto took = seconds (Clock::now() - start);
        hid_close (dev);
        return took;
    }

    // Parts of the program's own work, alone.
    double timeFrameBuilds (const std::vector<std::uint8_t>& image)
    {
        const auto count = BootLoaderFrames::chunkCount (image.size());
        unsigned sink = 0;
        const auto start = Clock::now();

        for (auto i = count; i-- > 0;)
            sink += BootLoaderFrames::flashWrite (image.data(), image.size(), i).toReport()[5];

        const auto took = seconds (Clock::now() - start);
        std::fprintf (stderr, "%s", sink == 1234567u ? " " : "");
        return took;
    }
}

int main()
{
    std::vector<std::uint8_t> image (imageBytes);

    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = (std::uint8_t) (i * 31 + 7);

    const auto chunks = (double) BootLoaderFrames::chunkCount (image.size());
    std::vector<double> flash, bare, build;

    for (int r = 0; r < rounds; ++r)
    {
        flash.push_back (timeFlashWrite (image));
        bare.push_back (timeBareExchange (image));
        build.push_back (timeFrameBuilds (image));
    }

    const auto flashS = median (flash), bareS = median (bare), buildS = median (build);
    const auto ownS = std::max (0.0, flashS - bareS);
    const auto perChunkUs = ownS / chunks * 1e6;

    // Full-speed USB: one 64-byte interrupt packet per 1 ms frame and direction.
    // Each chunk is one output report out and one input report back, the reply
    // at the earliest in the frame after the request.
    constexpr double frameMs = 1.0;
    const auto usbLowerS = chunks * frameMs / 1000.0;
    const auto usbTypicalS = chunks * 2.0 * frameMs / 1000.0;

    std::printf ("flash of a %zu-byte image in %.0f chunks of 20 bytes (median of %d runs)\n", imageBytes, chunks, rounds);
    std::printf ("  flash write through the session:     %8.2f ms  (%6.2f us per chunk)\n", flashS * 1e3, flashS / chunks * 1e6);
    std::printf ("  reference, bare simulated exchange:  %8.2f ms  (%6.2f us per chunk)\n", bareS * 1e3, bareS / chunks * 1e6);
    std::printf ("  program's own work (difference):     %8.2f ms  (%6.2f us per chunk; budget 50 us)\n", ownS * 1e3, perChunkUs);
    std::printf ("    of which frame building alone:     %8.2f ms  (%6.2f us per chunk)\n", buildS * 1e3, buildS / chunks * 1e6);
    std::printf ("  ratio session / bare exchange:       %8.2f\n", flashS / bareS);
    std::printf ("  a real full-speed USB pedal:         %8.1f s at the least (one 1 ms frame per chunk),\n"
                 "                                       %8.1f s typically (request and reply in successive frames)\n",
                 usbLowerS, usbTypicalS);
    std::printf ("  ratio real pedal (typical) / program's own work: %.0f\n", ownS > 0 ? usbTypicalS / ownS : 0.0);
    std::printf ("%s\n", perChunkUs < 50.0 ? "within the 50 us budget per chunk" : "OVER the 50 us budget per chunk");

    PedalSession::getInstance()->close();
    sim::SimulatedBus::instance().reset();
    return perChunkUs < 50.0 ? 0 : 1;
}
