#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// Reading files that come from outside: the pedal's drive (a USB drive that may
// be damaged or tampered with) and files the user picks. Whatever such a place
// holds, a read here
//  - takes regular files only: the name is checked without following a link
//    (lstat), then opened without following one (O_NOFOLLOW) and without waiting
//    (O_NONBLOCK), and the opened file checked again (fstat, the same file);
//    named pipes, devices, sockets, folders and links are refused at once,
//    never opened in a way that could block;
//  - is bounded: a whole-file read refuses a file larger than the limit the
//    caller gives (the largest size its format can have), and a read of the
//    start of a file reads no more than asked, whatever the file's size;
//  - never leaves the place it was given: links are not followed, and the walk
//    of a folder does not enter linked folders and stops at a depth bound.
// Nothing here shows a message: the result says what went wrong.
namespace SafeFileReader
{
    enum class Problem
    {
        none,
        missing,        // nothing there (or an empty or relative path)
        notPlainFile,   // a folder, link, named pipe, device or socket
        tooLarge,       // larger than the caller's limit
        unreadable      // no permission, an input/output error, or read short
    };

    struct Result
    {
        Problem problem = Problem::missing;
        juce::MemoryBlock data;     // the bytes read
        juce::int64 fileSize = -1;  // the file's size once it was opened; -1 before

        bool wasOk() const noexcept { return problem == Problem::none; }
    };

    // The whole file; refused (tooLarge, with fileSize set) when it holds more than maxBytes.
    Result readWhole (const juce::File& file, juce::int64 maxBytes);

    // The file's first min(size, maxBytes) bytes, whatever its size.
    Result readStart (const juce::File& file, size_t maxBytes);

    // A stream over a regular file, opened as above; null (with the reason in
    // `problem` when given) for anything else. Its length is the file's size
    // when it was opened.
    std::unique_ptr<juce::InputStream> openStream (const juce::File& file, Problem* problem = nullptr);

    // True for a regular file that is not a link; nothing is opened.
    bool isPlainFile (const juce::File& file);

    // Calls `visit` for every regular file in `folder` and in its folders down to
    // `maxDepth` levels below it (0: the folder alone), hidden ones included, in
    // no particular order. Links below `folder` (to files or folders) are neither
    // visited nor followed, nor is anything that is not a regular file or a
    // folder; `folder` itself is taken as named. The file-system root is never walked.
    void forEachPlainFile (const juce::File& folder, int maxDepth,
                           const std::function<void (const juce::File&)>& visit);

    // A short English text for a problem, for logs and messages.
    juce::String describe (Problem problem);
}
