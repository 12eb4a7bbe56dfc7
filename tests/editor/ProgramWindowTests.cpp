// The try-out program itself, started on the test's display: its real window,
// looked at through the X server.
#include <ScreenshotReference.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
    juce::File programFolder()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    }

    juce::File snapshotFile (const juce::String& name)
    {
        return programFolder().getSiblingFile ("snapshots").getChildFile (name + ".png");
    }

    void pause (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }

    // The try-out program as a child process whose output goes to a file.
    class TryOutProgram
    {
    public:
        explicit TryOutProgram (const juce::StringArray& arguments)
        {
            const auto program = programFolder().getChildFile ("KavoEditorSimulated").getFullPathName();
            std::vector<std::string> args { program.toStdString() };

            for (const auto& a : arguments)
                args.push_back (a.toStdString());

            std::vector<char*> argv;

            for (auto& a : args)
                argv.push_back (a.data());

            argv.push_back (nullptr);

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, output.getFile().getFullPathName().toRawUTF8(),
                                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
            started = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
            posix_spawn_file_actions_destroy (&actions);
        }

        ~TryOutProgram()
        {
            if (running())
            {
                ::kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
            }
        }

        bool running() const { return started && ! exitStatus.has_value(); }

        // Asks the program to end, as the terminal does; its exit status, or nothing when it did not end.
        std::optional<int> terminate()
        {
            ::kill (pid, SIGTERM);

            for (int i = 0; i < 500 && ! exitStatus; ++i)
            {
                int status = 0;

                if (waitpid (pid, &status, WNOHANG) == pid)
                    exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
                else
                    pause (10);
            }

            return exitStatus;
        }

        juce::String printed() const { return output.getFile().loadFileAsString(); }

        bool started = false;

    private:
        pid_t pid = 0;
        std::optional<int> exitStatus;
        juce::TemporaryFile output;
    };

    // The visible top-level windows on the display.
    struct TopWindow
    {
        ::Window id;
        juce::String title;
        juce::Rectangle<int> bounds;
    };

    class XDisplay
    {
    public:
        XDisplay() : display (XOpenDisplay (nullptr)) {}
        ~XDisplay() { if (display != nullptr) XCloseDisplay (display); }

        bool isOpen() const { return display != nullptr; }
        ::Window root() const { return DefaultRootWindow (display); }

        std::vector<TopWindow> visibleWindows() const
        {
            std::vector<TopWindow> found;
            ::Window rootReturn, parent, *children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (display, root(), &rootReturn, &parent, &children, &count) == 0)
                return found;

            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes attributes;

                if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                    continue;

                // The title as the window carries it (JUCE writes it as UTF-8).
                juce::String title;
                XTextProperty name {};

                if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
                {
                    title = juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), (int) name.nitems);
                    XFree (name.value);
                }

                found.push_back ({ children[i], title, { attributes.x, attributes.y, attributes.width, attributes.height } });
            }

            if (children != nullptr)
                XFree (children);

            return found;
        }

        // What a window shows now, read from the server.
        juce::Image capture (::Window window) const
        {
            XWindowAttributes attributes;

            if (XGetWindowAttributes (display, window, &attributes) == 0)
                return {};

            auto* pixels = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                                      AllPlanes, ZPixmap);
            if (pixels == nullptr)
                return {};

            juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);

            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                    image.setPixelAt (x, y, colourOf (*pixels, XGetPixel (pixels, x, y)));

            XDestroyImage (pixels);
            return image;
        }

        // Waits for a visible window at least as large as the editor's.
        std::optional<TopWindow> waitForLargeWindow (int timeoutMs = 20000) const
        {
            for (int waited = 0; waited < timeoutMs; waited += 20)
            {
                for (const auto& w : visibleWindows())
                    if (w.bounds.getWidth() >= 1000 && w.bounds.getHeight() >= 700)
                        return w;

                pause (20);
            }

            return std::nullopt;
        }

    private:
        static juce::uint8 channel (unsigned long pixel, unsigned long mask)
        {
            if (mask == 0)
                return 0;

            int shift = 0;

            while (((mask >> shift) & 1) == 0)
                ++shift;

            const auto maximum = mask >> shift;
            return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
        }

        static juce::Colour colourOf (const XImage& image, unsigned long pixel)
        {
            return juce::Colour (channel (pixel, image.red_mask), channel (pixel, image.green_mask),
                                 channel (pixel, image.blue_mask));
        }

        ::Display* display;
    };

    // The number of different colours in a sample of the image: a drawn screen has many.
    int coloursIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        std::set<juce::uint32> colours;

        for (int y = area.getY(); y < area.getBottom(); y += 4)
            for (int x = area.getX(); x < area.getRight(); x += 4)
                colours.insert (image.getPixelAt (x, y).getARGB());

        return (int) colours.size();
    }

    juce::String driveFolderPrinted (const juce::String& output)
    {
        return output.fromFirstOccurrenceOf ("Simulated drive: ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    }
}

TEST (ProgramWindow, TheTryOutProgramShowsTheEditorsWindow)
{
    XDisplay display;
    ASSERT_TRUE (display.isOpen());

    TryOutProgram program ({ "--pedal=ir" });
    ASSERT_TRUE (program.started);

    const auto window = display.waitForLargeWindow();
    ASSERT_TRUE (window.has_value()) << "no window came up";
    EXPECT_EQ (window->title, "Kavo Editor V1.0.4");
    EXPECT_EQ (window->bounds.getWidth(), 1000);
    EXPECT_EQ (window->bounds.getHeight(), 700);

    // The simulated pedal's drive is a folder filled with the IR pedal's factory files.
    const auto drive = juce::File (driveFolderPrinted (program.printed()));
    EXPECT_TRUE (drive.getChildFile ("Para.inf").existsAsFile()) << program.printed();
    EXPECT_TRUE (drive.getChildFile ("FileList").existsAsFile());

    pause (500); // let it paint
    const auto shot = display.capture (window->id);
    ASSERT_TRUE (shot.isValid());
    ScreenshotReference::writePng (shot, snapshotFile ("program_window_ir"));

    // Until the pedal's initialisation has run, the window shows its plain background.
    const auto plain = juce::LookAndFeel_V4().findColour (juce::ResizableWindow::backgroundColourId);
    EXPECT_EQ (shot.getPixelAt (500, 350).getARGB(), plain.getARGB());

    // Ended from the terminal, it removes its drive folder.
    EXPECT_EQ (program.terminate(), 0);
    EXPECT_FALSE (drive.exists());
}

TEST (ProgramWindow, WithoutAPedalTheTryOutProgramShowsTheStartScreen)
{
    XDisplay display;
    ASSERT_TRUE (display.isOpen());

    TryOutProgram program ({ "--pedal=none" });
    ASSERT_TRUE (program.started);

    const auto window = display.waitForLargeWindow();
    ASSERT_TRUE (window.has_value()) << "no start screen came up";
    EXPECT_TRUE (window->title.isEmpty()) << "the start screen's window has no title";

    pause (500);
    const auto shot = display.capture (display.root());
    ASSERT_TRUE (shot.isValid());
    ScreenshotReference::writePng (shot, snapshotFile ("program_start_screen"));

    // The start screen's picture is drawn in the window.
    EXPECT_GT (coloursIn (shot, window->bounds.reduced (50)), 50);

    // The editor's window is not shown before a pedal is there.
    for (const auto& w : display.visibleWindows())
        EXPECT_NE (w.title, "Kavo Editor V1.0.4");

    EXPECT_EQ (program.terminate(), 0);
}
