/*
 * Exercises SafeFileReader's whole-file and prefix reads, its stream opener, its plain-file check,
 * its folder walk and its problem texts against real files made in a temporary folder.
 * HostileFiles supplies the awkward inputs: a sparse file of 2^40 bytes, a named pipe, links, a
 * link to a device and a link loop. BoundedRun lets a case notice a call that blocks. Each read
 * reports a Problem value together with the file size, so the tests check both, including the -1
 * size given for a missing file.
 */
#include <HostileFiles.h>
#include <SafeFileReader.h>
#include <TempProgramFolder.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

#include <set>

using namespace std::chrono_literals;
using Problem = SafeFileReader::Problem;

namespace
{
    // Copies the block's bytes into a vector so that gtest can compare them element by element and
    // print both sides when they differ.
    std::vector<std::uint8_t> bytesOf (const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const std::uint8_t*> (block.getData());
        return { p, p + block.getSize() };
    }
}

TEST (SafeFileReader, WholeFilesWithinTheLimit)
{
    TempProgramFolder folder;
    const auto file = TestFiles::writeBytes (folder.file ("FunPara.inf"), { 1, 2, 3, 4, 5, 6 });
    const auto empty = TestFiles::writeBytes (folder.file ("empty"), {});

    // The limit is inclusive: a 6-byte file passes a limit of 6, while a limit of 5 reports
    // tooLarge with the true size and an empty block.
    auto read = SafeFileReader::readWhole (file, 6);
    EXPECT_EQ (read.problem, Problem::none);
    EXPECT_EQ (read.fileSize, 6);
    EXPECT_EQ (bytesOf (read.data), (std::vector<std::uint8_t> { 1, 2, 3, 4, 5, 6 }));

    read = SafeFileReader::readWhole (file, 5);
    EXPECT_EQ (read.problem, Problem::tooLarge);
    EXPECT_EQ (read.fileSize, 6);
    EXPECT_TRUE (read.data.isEmpty());

    read = SafeFileReader::readWhole (empty, 100);
    EXPECT_TRUE (read.wasOk()) << "an empty file is read, as nothing";
    EXPECT_EQ (read.fileSize, 0);

    // A missing name, an empty juce::File and a path under a folder that does not exist all report
    // missing, with -1 as the size.
    for (const auto& missing : { folder.file ("none"), juce::File(), folder.file ("none/deeper") })
    {
        read = SafeFileReader::readWhole (missing, 100);
        EXPECT_EQ (read.problem, Problem::missing) << missing.getFullPathName();
        EXPECT_EQ (read.fileSize, -1);
    }
}

TEST (SafeFileReader, TheStartOfAFileOfAnySize)
{
    TempProgramFolder folder;
    const auto small = TestFiles::writeBytes (folder.file ("small"), { 9, 8, 7 });
    const auto huge = folder.file ("huge");
    // A sparse file of 2^40 bytes whose first four bytes are RIFF; the rest reads as zeros without
    // taking disk space.
    ASSERT_TRUE (HostileFiles::makeSparse (huge, juce::int64 (1) << 40, juce::MemoryBlock ("RIFF", 4)));

    auto read = SafeFileReader::readStart (small, 1024);
    EXPECT_TRUE (read.wasOk());
    EXPECT_EQ (bytesOf (read.data), (std::vector<std::uint8_t> { 9, 8, 7 }));

    // Unlike readWhole, readStart has no size refusal. It returns the first 6 bytes, which are the
    // four written ones and two zeros, and still reports the full size.
    read = SafeFileReader::readStart (huge, 6);
    EXPECT_TRUE (read.wasOk());
    EXPECT_EQ (read.fileSize, juce::int64 (1) << 40);
    EXPECT_EQ (bytesOf (read.data), (std::vector<std::uint8_t> { 'R', 'I', 'F', 'F', 0, 0 }));
}

TEST (SafeFileReader, OnlyRegularFilesAreOpenedAndNothingWaits)
{
    TempProgramFolder folder;
    const auto target = TestFiles::writeBytes (folder.file ("target"), { 1 });
    const HostileFiles::NamedPipe pipe (folder.file ("pipe"));
    ASSERT_TRUE (pipe.wasMade());
    folder.file ("folder").createDirectory();
    // Every case refuses with notPlainFile, even a link whose target is a regular file, so a link
    // is never followed when opening.
    ASSERT_TRUE (HostileFiles::makeLink (folder.file ("link"), target.getFullPathName()));
    ASSERT_TRUE (HostileFiles::makeLink (folder.file ("dangling"), folder.file ("gone").getFullPathName()));
    ASSERT_TRUE (HostileFiles::makeLink (folder.file ("device"), "/dev/zero"));

    struct Case { juce::File file; Problem problem; };
    const Case cases[] = {
        { pipe.file, Problem::notPlainFile },
        { folder.file ("folder"), Problem::notPlainFile },
        { folder.file ("link"), Problem::notPlainFile },
        { folder.file ("dangling"), Problem::notPlainFile },
        { folder.file ("device"), Problem::notPlainFile },
        { juce::File ("/dev/null"), Problem::notPlainFile },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        // Each case runs inside a BoundedRun, so a call that blocks, such as opening the pipe for
        // reading, is detected instead of hanging the test.
        HostileFiles::BoundedRun run ([&]
        {
            EXPECT_EQ (SafeFileReader::readWhole (c.file, 100).problem, c.problem);
            EXPECT_EQ (SafeFileReader::readStart (c.file, 100).problem, c.problem);

            Problem problem = Problem::none;
            EXPECT_EQ (SafeFileReader::openStream (c.file, &problem), nullptr);
            EXPECT_EQ (problem, c.problem);
            EXPECT_FALSE (SafeFileReader::isPlainFile (c.file));
        });

        // The result is taken before the pipe is released, so a run that only ended because of
        // release() still fails. The loop then keeps releasing until the run has ended, so it
        // cannot outlive this case's variables.
        const auto finished = run.finishedWithin (5s);

        while (! run.finishedWithin (50ms))
            pipe.release();

        EXPECT_TRUE (finished);
    }

    EXPECT_TRUE (SafeFileReader::isPlainFile (target));
}

TEST (SafeFileReader, AStreamReadsAndSeeksTheFileAsOpened)
{
    TempProgramFolder folder;
    std::vector<std::uint8_t> bytes (10000);

    // Byte i holds i*13 modulo 256, so neighbouring bytes differ; byte 99, for example, holds 1287
    // - 1280 = 7.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (std::uint8_t) (i * 13);

    const auto file = TestFiles::writeBytes (folder.file ("ir.wav"), bytes);
    const auto stream = SafeFileReader::openStream (file);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (stream->getTotalLength(), 10000);

    std::uint8_t block[100] {};
    EXPECT_EQ (stream->read (block, 100), 100);
    EXPECT_EQ (block[99], bytes[99]);
    // From 9950 only 50 of the 10000 bytes remain, so the read is short and its last byte is the
    // file's byte 9999. After that the stream is exhausted, reads return 0 and a negative position
    // is refused.
    EXPECT_TRUE (stream->setPosition (9950));
    EXPECT_EQ (stream->read (block, 100), 50);
    EXPECT_EQ (block[49], bytes[9999]);
    EXPECT_TRUE (stream->isExhausted());
    EXPECT_EQ (stream->read (block, 100), 0);
    EXPECT_FALSE (stream->setPosition (-1));
}

TEST (SafeFileReader, TheWalkStaysInItsFolderAndWithinItsDepth)
{
    TempProgramFolder outside;
    TestFiles::writeBytes (outside.file ("outside.wav"), { 1 });

    TempProgramFolder folder;
    const auto root = folder.folder();
    TestFiles::writeBytes (folder.file ("top.wav"), { 1 });
    TestFiles::writeBytes (folder.file (".hidden.wav"), { 1 });
    TestFiles::writeBytes (folder.file ("a/b/two.wav"), { 1 });
    TestFiles::writeBytes (folder.file ("a/b/c/three.wav"), { 1 });
    // These are links to the filesystem root, to another folder, to an outside file and back to
    // the walked folder, plus a pipe named like a wave file; none of them may be reported.
    ASSERT_TRUE (HostileFiles::makeLink (folder.file ("to-root"), "/"));
    ASSERT_TRUE (HostileFiles::makeLink (folder.file ("to-outside"), outside.folder().getFullPathName()));
    ASSERT_TRUE (HostileFiles::makeLink (folder.file ("linked.wav"), outside.file ("outside.wav").getFullPathName()));
    ASSERT_TRUE (HostileFiles::makeLink (folder.file ("a/loop"), folder.folder().getFullPathName()));
    const HostileFiles::NamedPipe pipe (folder.file ("a/pipe.wav"));

    const auto walk = [&] (int depth)
    {
        std::set<juce::String> found;
        SafeFileReader::forEachPlainFile (root, depth, [&] (const juce::File& f) { found.insert (f.getRelativePathFrom (root)); });
        return found;
    };

    // Depth counts folder levels below the root: 0 lists only the root's own files, hidden ones
    // included, 2 reaches a/b and 3 reaches a/b/c.
    EXPECT_EQ (walk (0), (std::set<juce::String> { "top.wav", ".hidden.wav" }));
    EXPECT_EQ (walk (2), (std::set<juce::String> { "top.wav", ".hidden.wav", "a/b/two.wav" }));
    EXPECT_EQ (walk (3), (std::set<juce::String> { "top.wav", ".hidden.wav", "a/b/two.wav", "a/b/c/three.wav" }));

    // The folder named is walked even when it is named through a link; what it links to stays out.
    std::set<juce::String> throughLink;
    SafeFileReader::forEachPlainFile (folder.file ("to-outside"), 1, [&] (const juce::File& f) { throughLink.insert (f.getFileName()); });
    EXPECT_EQ (throughLink, std::set<juce::String> { "outside.wav" });

    // None of these gets a single visit: the filesystem root, an empty file object, a regular file
    // and a missing name.
    for (const auto& notAFolder : { juce::File ("/"), juce::File(), folder.file ("top.wav"), folder.file ("none") })
    {
        int visits = 0;
        SafeFileReader::forEachPlainFile (notAFolder, 3, [&] (const juce::File&) { ++visits; });
        EXPECT_EQ (visits, 0) << notAFolder.getFullPathName();
    }
}

TEST (SafeFileReader, EveryProblemHasAText)
{
    // Each of the five listed problems, none included, must give some text.
    for (auto problem : { Problem::none, Problem::missing, Problem::notPlainFile, Problem::tooLarge, Problem::unreadable })
        EXPECT_TRUE (SafeFileReader::describe (problem).isNotEmpty());
}
