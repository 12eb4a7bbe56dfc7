#pragma once

#include <PedalKeys.h>
#include <PedalSession.h>
#include <SimulatedPedal.h>

#include <gtest/gtest.h>

// Base for tests that talk to the simulated pedal: every test starts with an
// empty bus, a closed session and the keys of the program folder.
class SimulatedPedalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PedalSession::getInstance()->close();
        PedalKeys::reload();
        bus.reset();
    }

    void TearDown() override
    {
        PedalSession::getInstance()->close();
        bus.reset();
        PedalKeys::reload();
    }

    PedalSession& session() { return *PedalSession::getInstance(); }

    sim::SimulatedBus& bus = sim::SimulatedBus::instance();
};

// Frames are compared through their masked dump, so a failing test never prints a token.
inline std::vector<std::string> describeAll (const std::vector<CommandFrame>& frames)
{
    std::vector<std::string> out;

    for (const auto& f : frames)
        out.push_back (f.describe());

    return out;
}
