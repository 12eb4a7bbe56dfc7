#pragma once

// Moments of the program's start-up that the try-out program can report (to
// measure them): the start screen's and the editor's paints, and the first
// question after an initialisation. Nothing happens unless a receiver is set.
namespace StartupMarks
{
    inline constexpr const char* startScreenPainted = "start-screen";
    inline constexpr const char* editorPainted = "editor";
    inline constexpr const char* firstQuestion = "question";

    using Receiver = void (*) (const char* mark);

    // Called on the message thread with each mark, every time it is passed.
    void setReceiver (Receiver receiver);
    void mark (const char* mark);
}
