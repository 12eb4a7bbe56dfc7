#include <PedalCodes.h>
#include <SimulatedPedalTest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
    // Holds the pedal's replies back until released: a slow pedal.
    class ReplyGate
    {
    public:
        void wait()
        {
            std::unique_lock<std::mutex> lock (mutex);
            reached = true;
            changed.notify_all();
            changed.wait (lock, [this] { return released; });
        }

        void waitUntilReached()
        {
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait (lock, [this] { return reached; });
        }

        void release()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            released = true;
            changed.notify_all();
        }

    private:
        std::mutex mutex;
        std::condition_variable changed;
        bool reached = false, released = false;
    };
}

class SessionThreads : public SimulatedPedalTest {};

// A close on the message thread while a worker waits for the pedal's reply: the
// close waits for the exchange, and the device is never used after it was freed.
TEST_F (SessionThreads, ACloseWaitsForTheExchangeInProgress)
{
    auto pedal = bus.attach (PedalProductId::IrNormal);
    ASSERT_EQ (session().connect(), DeviceTypes::IrPedal);

    ReplyGate gate;
    pedal->beforeRead = [&gate] { gate.wait(); };

    juce::String version;
    std::thread worker ([&] { session().readFirmwareVersion (version); });
    gate.waitUntilReached();

    std::atomic<bool> closed { false };
    std::thread closer ([&] { session().close(); closed = true; });

    juce::Thread::sleep (30);
    EXPECT_FALSE (closed.load()) << "the close came in under the exchange";

    gate.release();
    worker.join();
    closer.join();

    EXPECT_TRUE (closed.load());
    EXPECT_EQ (version, "1.0.4");
    EXPECT_EQ (bus.usesAfterClose(), 0);
    EXPECT_FALSE (session().isOpen());
}

// Senders on several threads, the pedal unplugged and plugged in again and the
// session closed and reopened meanwhile: no exchange uses a freed device, every
// frame reaches the pedal whole, and no exchange takes another one's reply.
TEST_F (SessionThreads, ExchangesFromManyThreadsWhileThePedalComesAndGoes)
{
    auto pedal = bus.attach (PedalProductId::IrNormal);
    ASSERT_EQ (session().connect(), DeviceTypes::IrPedal);

    std::atomic<bool> stop { false };
    std::atomic<int> versionsRead { 0 }, wrongVersions { 0 };
    std::vector<std::thread> senders;

    senders.emplace_back ([&]
    {
        while (! stop)
            session().notifyIrFilesChanged (12);
    });

    senders.emplace_back ([&]
    {
        while (! stop)
            session().setParameter (PedalParam::PresetVolume, 50);
    });

    for (int i = 0; i < 2; ++i)
    {
        senders.emplace_back ([&]
        {
            while (! stop)
            {
                juce::String text;

                if (session().readFirmwareVersion (text) == 1)
                {
                    ++versionsRead;

                    if (text != "1.0.4")
                        ++wrongVersions;
                }
            }
        });
    }

    std::thread plugger ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            bus.detach (pedal);
            bus.attach (pedal);
        }
    });

    // The watcher's part, on this thread.
    for (int i = 0; i < 200; ++i)
    {
        session().close();
        session().connect();
    }

    plugger.join();
    bus.attach (pedal);
    ASSERT_EQ (session().connect(), DeviceTypes::IrPedal);

    const auto before = versionsRead.load();
    juce::Thread::sleep (20);
    stop = true;

    for (auto& t : senders)
        t.join();

    EXPECT_EQ (bus.usesAfterClose(), 0);
    EXPECT_TRUE (pedal->frameErrors().empty());
    EXPECT_EQ (wrongVersions.load(), 0);
    EXPECT_GT (versionsRead.load(), before) << "exchanges go on once the pedal is back";
}
