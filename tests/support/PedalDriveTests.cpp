/*
 * Tests PedalDrive's path checks and SafeFileWriter's file replacement. PedalDrive turns a root
 * into forward-slash form with one trailing slash and accepts as a root only an existing folder
 * other than '/'. It builds files in or below the root only from plain names, refusing separators,
 * dot names, control characters and links to folders, and gives an empty path or juce::File() as
 * the refusal. SafeFileWriter::replaceWithData leaves the target with exactly the new bytes and
 * its old permissions. Its Outcome reports failure and whether the rename took effect, and a
 * failure before the rename leaves the old file whole. removeLeftovers deletes only plain files
 * with the writer's temporary name pattern directly in the folder.
 */
#include <FailingFolderSync.h>
#include <PedalDrive.h>
#include <SafeFileWriter.h>
#include <TempProgramFolder.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // A drive root as callers give it: the folder's full path plus one trailing slash.
    juce::String rootOf (const TempProgramFolder& folder) { return folder.folder().getFullPathName() + "/"; }
}

TEST (PedalDrive, RootsAreNormalisedToForwardSlashesWithOneTrailingSlash)
{
    EXPECT_EQ (PedalDrive::normaliseRoot ("E:\\"), "E:/");
    EXPECT_EQ (PedalDrive::normaliseRoot ("/media/KAVO"), "/media/KAVO/");
    EXPECT_EQ (PedalDrive::normaliseRoot ("/media/KAVO/"), "/media/KAVO/");
    // An empty root stays empty rather than becoming "/".
    EXPECT_EQ (PedalDrive::normaliseRoot (""), "");
}

TEST (PedalDrive, OnlyAnExistingFolderOtherThanTheFileSystemRootIsADriveRoot)
{
    TempProgramFolder drive;
    EXPECT_TRUE (PedalDrive::isUsableRoot (rootOf (drive)));
    // The same folder without a trailing slash is accepted too.
    EXPECT_TRUE (PedalDrive::isUsableRoot (drive.folder().getFullPathName()));

    // Refused: empty, the file system root, a drive-letter root that does not exist here, relative
    // paths and a missing folder.
    const char* refused[] = { "", "/", "E:/", "relative/folder/", ".", "./", "/no/such/folder/" };

    for (const auto* root : refused)
        EXPECT_FALSE (PedalDrive::isUsableRoot (root)) << root;

    const auto file = drive.write ("plain-file", "x");
    // A plain file is no root.
    EXPECT_FALSE (PedalDrive::isUsableRoot (file.getFullPathName()));
}

TEST (PedalDrive, OnlyPlainNamesMakePathsDirectlyInTheRoot)
{
    TempProgramFolder drive;
    const auto root = rootOf (drive);

    struct Case { juce::String name; bool accepted; };
    const Case cases[] = {
        { "FileList", true },
        { "MES STAT 4x12 .wav", true },
        { "[EMPTY].wav", true },
        { "..wav", true },
        { "a..b.wav", true },
        { "~Cab 1x12.wav", true },   // an ordinary character inside the root, not the home folder
        { "~", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../outside.wav", false },
        { "sub/inner.wav", false },
        { "/etc/passwd", false },
        { "back\\slash.wav", false },
        { juce::String ("tab\there.wav"), false },
        { juce::String ("line\nbreak.wav"), false },
        { juce::String::charToString (0x7F) + "del.wav", false },
        { juce::String::charToString (0x1F) + "unit.wav", false },
    };

    for (const auto& c : cases)
    {
        // file and path must agree: both accept or both refuse each name.
        const auto file = PedalDrive::file (root, c.name);
        EXPECT_EQ (file != juce::File(), c.accepted) << c.name;
        EXPECT_EQ (PedalDrive::path (root, c.name).isNotEmpty(), c.accepted) << c.name;

        if (c.accepted)
        {
            // An accepted name lands directly in the root under exactly that name.
            EXPECT_EQ (file.getParentDirectory(), drive.folder()) << c.name;
            EXPECT_EQ (file.getFileName(), c.name);
        }
    }
}

TEST (PedalDrive, ARefusedRootGivesNoPathWhateverTheName)
{
    // A root that isUsableRoot refuses gives nothing, even for a plain name.
    for (const auto* root : { "", "/", "relative/" })
    {
        EXPECT_EQ (PedalDrive::file (root, "FileList"), juce::File()) << root;
        EXPECT_TRUE (PedalDrive::path (root, "FileList").isEmpty()) << root;
    }
}

TEST (PedalDrive, PathsBelowTheRootAreMadeOfPlainNamesInFoldersOfTheDrive)
{
    TempProgramFolder drive;
    const auto root = rootOf (drive);
    // old and old/deeper exist, and away is a link to old, so away/Cab.wav names a real folder
    // reached through a link.
    drive.folder().getChildFile ("old/deeper").createDirectory();
    ASSERT_TRUE (drive.folder().getChildFile ("old").createSymbolicLink (drive.folder().getChildFile ("away"), true));

    struct Case { juce::String relativePath; bool accepted; };
    const Case cases[] = {
        { "Cab.wav", true },
        { "old/Cab.wav", true },
        { "old/deeper/Cab.wav", true },
        { "missing/Cab.wav", false },     // no such folder
        { "away/Cab.wav", false },        // a link, which may lead off the drive
        { "old/../Cab.wav", false },
        { "../Cab.wav", false },
        { "/etc/passwd", false },
        { "old//Cab.wav", false },
        { "old/", false },
        { "old\\Cab.wav", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        // fileBelow and pathBelow must agree case by case, as file and path do.
        const auto file = PedalDrive::fileBelow (root, c.relativePath);
        EXPECT_EQ (file != juce::File(), c.accepted) << c.relativePath;
        EXPECT_EQ (PedalDrive::pathBelow (root, c.relativePath).isNotEmpty(), c.accepted) << c.relativePath;

        if (c.accepted)
        {
            // An accepted path gives exactly the child file it names.
            EXPECT_EQ (file, drive.folder().getChildFile (c.relativePath)) << c.relativePath;
        }
    }

    // The file system root is refused even with a plain relative path below it.
    EXPECT_EQ (PedalDrive::fileBelow ("/", "etc/passwd"), juce::File());
}

//==============================================================================
TEST (SafeFileWriter, ReplacesTheTargetWithExactlyTheNewBytes)
{
    TempProgramFolder folder;
    // The old contents are longer than the new, so any leftover tail would show.
    const auto target = folder.write ("Para.inf", "old contents that are longer");

    // Holds a zero byte, so the write must go by the given length, not stop at a string end.
    const char fresh[] = { 'n', 'e', 'w', 0, 1 };
    ASSERT_TRUE (SafeFileWriter::replaceWithData (target, fresh, sizeof (fresh)).wasOk());

    juce::MemoryBlock got;
    target.loadFileAsData (got);
    EXPECT_EQ (got, juce::MemoryBlock (fresh, sizeof (fresh)));

    // Nothing is left beside it.
    EXPECT_EQ (folder.folder().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

TEST (SafeFileWriter, CreatesAMissingFileAndWritesEmptyFiles)
{
    TempProgramFolder folder;
    const auto target = folder.file ("FileList");

    // A null pointer with zero length creates an empty file.
    ASSERT_TRUE (SafeFileWriter::replaceWithData (target, nullptr, 0).wasOk());
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);
}

TEST (SafeFileWriter, AReplacedFileKeepsItsPermissions)
{
    TempProgramFolder folder;
    const auto target = folder.write ("FunPara.inf", "abcdef");
    ::chmod (target.getFullPathName().toRawUTF8(), 0640);

    ASSERT_TRUE (SafeFileWriter::replaceWithData (target, "123456", 6).wasOk());

    struct stat info {};
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // Only the permission bits are compared; 0640 must survive the replacement.
    EXPECT_EQ (info.st_mode & 0777, 0640u);
}

TEST (SafeFileWriter, AFolderSyncThatFailsAfterTheRenameIsReportedAsSuchWithTheNewFileInPlace)
{
    TempProgramFolder folder;
    const auto target = folder.write ("FileList", "old");

    SafeFileWriter::Outcome result = SafeFileWriter::Outcome::written();
    {
        // Lives only for this scope, so only this one call sees the folder sync fail.
        FailingFolderSync failing;
        result = SafeFileWriter::replaceWithData (target, "new", 3);
    }

    // The rename is the point of no return: the new bytes are the file's now.
    EXPECT_TRUE (result.failed());
    // failed and tookEffect are both true: the error came after the rename.
    EXPECT_TRUE (result.tookEffect());
    EXPECT_TRUE (result.getErrorMessage().contains ("did not confirm")) << result.getErrorMessage();
    EXPECT_EQ (target.loadFileAsString(), "new");
    // One file in the folder means no temporary file was left beside it.
    EXPECT_EQ (folder.folder().findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    // A failure before the rename did not take effect.
    EXPECT_FALSE (SafeFileWriter::replaceWithData (folder.file ("missing/FileList"), "x", 1).tookEffect());
}

TEST (SafeFileWriter, FailuresAreReportedAndLeaveTheTargetAsItWas)
{
    TempProgramFolder folder;

    // An empty File, a missing parent folder, a folder as target and a path under /proc must each
    // fail.
    EXPECT_TRUE (SafeFileWriter::replaceWithData (juce::File(), "x", 1).failed());
    EXPECT_TRUE (SafeFileWriter::replaceWithData (folder.file ("missing/FileList"), "x", 1).failed());
    EXPECT_TRUE (SafeFileWriter::replaceWithData (folder.folder(), "x", 1).failed());
    // A folder in which no file can be made, whoever runs the test.
    EXPECT_TRUE (SafeFileWriter::replaceWithData (juce::File ("/proc/kavo-Para.inf"), "x", 1).failed());

    // A folder the writer may not create files in: the old file stays whole.
    if (::geteuid() != 0) // root may write anywhere
    {
        const auto locked = folder.file ("locked");
        locked.createDirectory();
        const auto target = locked.getChildFile ("Para.inf");
        target.replaceWithText ("keep me");
        ::chmod (locked.getFullPathName().toRawUTF8(), 0500);

        // Runs while the folder is read-only; its permissions come back at once, before the
        // checks, so the temporary folder can still be removed if a check fails.
        const auto result = SafeFileWriter::replaceWithData (target, "lost", 4);
        ::chmod (locked.getFullPathName().toRawUTF8(), 0700);

        EXPECT_TRUE (result.failed());
        // The error message names the target file.
        EXPECT_TRUE (result.getErrorMessage().contains ("Para.inf"));
        EXPECT_EQ (target.loadFileAsString(), "keep me");
    }
}

//==============================================================================
TEST (SafeFileWriter, ItsOwnTemporaryNamesAreKnownAndNoOthers)
{
    // As the writer makes them: the hex digits of a 64-bit number.
    for (const auto n : { (juce::int64) 0, (juce::int64) 0x1234, (juce::int64) -1, (juce::int64) 0x0123456789abcdef })
        EXPECT_TRUE (SafeFileWriter::isTemporaryName (".kavo-" + juce::String::toHexString (n) + ".tmp")) << n;

    // Refused: too few or too many hex digits, uppercase or non-hex digits, extra or changed
    // suffixes, wrong prefix case, a missing leading dot, a space, a sign and text before the
    // prefix. Together with the cases above, the accepted form is ".kavo-", 1 to 16 lowercase hex
    // digits, ".tmp".
    const char* others[] = { ".kavo-.tmp", ".kavo-0123456789abcdef0.tmp", ".kavo-ABCDEF.tmp", ".kavo-12g4.tmp",
                             ".kavo-1234.tmp.wav", ".kavo-1234.TMP", ".kavo-1234.tmp~", "kavo-1234.tmp", ".KAVO-1234.tmp",
                             ".kavo-12 34.tmp", ".kavo--1234.tmp", "x.kavo-1234.tmp", "FileList", "" };

    for (const auto* name : others)
        EXPECT_FALSE (SafeFileWriter::isTemporaryName (name)) << name;
}

TEST (SafeFileWriter, LeftoversAreRemovedFromTheFolderItselfAndOnlyAsPlainFiles)
{
    TempProgramFolder drive;
    // A temporary file off the drive, used as the target of a link placed on the drive.
    const juce::TemporaryFile elsewhere (".tmp");

    // This and emptyLeftover are the only plain files of the pattern directly in the root: the 2
    // removed.
    const auto leftover = drive.write (".kavo-0123456789abcdef.tmp", "half a FileList");
    const auto emptyLeftover = drive.file (".kavo-7.tmp");
    ASSERT_TRUE (emptyLeftover.create());
    const auto usersFile = drive.write (".kavo-1234.tmp.wav", "the user's");
    const auto inSubFolder = drive.write ("Backup/.kavo-9abc.tmp", "below the root");
    // A folder with a temporary name is not removed.
    drive.file (".kavo-abcd.tmp").createDirectory();
    const auto linkTarget = elsewhere.getFile();
    ASSERT_TRUE (linkTarget.replaceWithText ("not the drive's"));
    const auto link = drive.file (".kavo-5678.tmp");
    // A link with a temporary name is kept, and the file it points to is left unchanged.
    ASSERT_EQ (::symlink (linkTarget.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (SafeFileWriter::removeLeftovers (drive.folder()), 2);

    EXPECT_FALSE (leftover.exists());
    EXPECT_FALSE (emptyLeftover.exists());
    // A user's file with a further extension and a match inside a sub folder both stay.
    EXPECT_TRUE (usersFile.existsAsFile());
    EXPECT_TRUE (inSubFolder.existsAsFile());
    EXPECT_TRUE (drive.file (".kavo-abcd.tmp").isDirectory());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (linkTarget.loadFileAsString(), "not the drive's");

    // A folder that is not there has nothing to remove.
    EXPECT_EQ (SafeFileWriter::removeLeftovers (drive.file ("missing")), 0);
}
