// The main of the update tests: GoogleTest's, ending as the program does, with
// no connection left in the network library once the exit handlers run.
#include <OpenConnections.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    return OpenConnections::endAllBeforeExit (RUN_ALL_TESTS());
}
