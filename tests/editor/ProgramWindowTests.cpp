// The try-out program itself, started on a virtual display of the test's own:
// its real window, looked at through the X server.
#include <PrivateDisplay.h>
#include <ScreenshotReference.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <set>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>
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

    // A child process that ends with the test, even when the test process dies:
    // the kernel sends it `deathSignal` then.
    class ChildProcess
    {
    public:
        ChildProcess (const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                      int deathSignal, const juce::File& output = {})
        {
            std::vector<char*> argv, envp;

            for (auto& a : arguments)   argv.push_back (const_cast<char*> (a.c_str()));
            for (auto& e : environment) envp.push_back (const_cast<char*> (e.c_str()));

            argv.push_back (nullptr);
            envp.push_back (nullptr);
            const auto outputPath = output.getFullPathName().toStdString();

            pid = fork();

            if (pid == 0)
            {
                prctl (PR_SET_PDEATHSIG, deathSignal);

                if (! outputPath.empty())
                {
                    const auto fd = open (outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    dup2 (fd, STDOUT_FILENO);
                    dup2 (fd, STDERR_FILENO);
                }

                execve (argv[0], argv.data(), envp.data());
                _exit (127);
            }
        }

        ~ChildProcess()
        {
            if (running())
            {
                ::kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
            }
        }

        bool started() const { return pid > 0; }
        bool running() const { return started() && ! exitStatus.has_value(); }

        // Asks the process to end, as a terminal does; its exit status, or nothing when it did not end.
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

    private:
        pid_t pid = -1;
        std::optional<int> exitStatus;
    };

    std::vector<std::string> environmentWith (const std::string& display)
    {
        std::vector<std::string> env;

        for (auto** e = environ; *e != nullptr; ++e)
            if (std::strncmp (*e, "DISPLAY=", 8) != 0 && std::strncmp (*e, "KAVO_SIM_PEDAL=", 15) != 0)
                env.emplace_back (*e);

        env.push_back ("DISPLAY=" + display);
        return env;
    }

    // The try-out program on a display, its output going to a file.
    class TryOutProgram
    {
    public:
        TryOutProgram (const std::string& display, const std::string& pedalArgument)
            : process ({ programFolder().getChildFile ("KavoEditorSimulated").getFullPathName().toStdString(), pedalArgument },
                       environmentWith (display), SIGTERM, output.getFile())
        {
        }

        bool started() const { return process.started(); }
        std::optional<int> terminate() { return process.terminate(); }
        juce::String printed() const { return output.getFile().loadFileAsString(); }

    private:
        juce::TemporaryFile output;
        ChildProcess process;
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
        // Connects to `name` and makes the atoms JUCE needs on a display without a window manager.
        explicit XDisplay (const std::string& name) : display (XOpenDisplay (name.c_str()))
        {
            if (display == nullptr)
                return;

            for (auto* atom : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE" })
                XInternAtom (display, atom, False);

            XSync (display, False);
        }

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

    // The side panel and the top bar left of the middle, where no other window comes.
    const juce::Rectangle<int> sidePanelArea { 0, 0, 280, 700 };

    bool waitFor (const std::function<bool()>& done, int timeoutMs = 15000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 50)
        {
            if (done())
                return true;

            pause (50);
        }

        return done();
    }

    juce::String driveFolderPrinted (const juce::String& output)
    {
        return output.fromFirstOccurrenceOf ("Simulated drive: ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    }
}

// The try-out program on a display of its own, once its first large window is up.
class ProgramWindow : public ::testing::Test
{
protected:
    void start (const std::string& pedalArgument)
    {
        ASSERT_TRUE (server.isRunning());
        display = std::make_unique<XDisplay> (server.name);
        ASSERT_TRUE (display->isOpen());

        program = std::make_unique<TryOutProgram> (server.name, pedalArgument);
        ASSERT_TRUE (program->started());

        window = display->waitForLargeWindow();
        ASSERT_TRUE (window.has_value()) << "no window came up";
        pause (500); // let it paint
    }

    PrivateDisplay server;
    std::unique_ptr<XDisplay> display;
    std::unique_ptr<TryOutProgram> program;
    std::optional<TopWindow> window;
};

TEST_F (ProgramWindow, TheTryOutProgramShowsTheEditorsWindow)
{
    ASSERT_NO_FATAL_FAILURE (start ("--pedal=ir"));
    EXPECT_EQ (window->title, "Kavo Editor V1.0.4");
    EXPECT_EQ (window->bounds.getWidth(), 1000);
    EXPECT_EQ (window->bounds.getHeight(), 700);

    // The simulated pedal's drive is a folder filled with the IR pedal's factory files.
    const auto drive = juce::File (driveFolderPrinted (program->printed()));
    EXPECT_TRUE (drive.getChildFile ("Para.inf").existsAsFile()) << program->printed();
    EXPECT_TRUE (drive.getChildFile ("FileList").existsAsFile());

    // Until the pedal's initialisation has run, the window shows its plain
    // background around the progress window in its middle.
    const auto plain = juce::LookAndFeel_V4().findColour (juce::ResizableWindow::backgroundColourId);
    const auto first = display->capture (window->id);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getPixelAt (100, 600).getARGB(), plain.getARGB());
    EXPECT_EQ (coloursIn (first, sidePanelArea), 1);

    // Then the editor shows the pedal, and asks whether to restore the factory
    // IRs that the drive holds (over the editor, in a window of its own).
    juce::Image shot;
    ASSERT_TRUE (waitFor ([&]
    {
        shot = display->capture (window->id);
        return shot.isValid() && coloursIn (shot, sidePanelArea) > 3;
    })) << "the editor did not show";
    ASSERT_TRUE (waitFor ([&] { return display->visibleWindows().size() >= 2; })) << "no question came up";

    pause (300); // let the question paint
    ScreenshotReference::writePng (display->capture (display->root()), snapshotFile ("program_window_ir"));
    shot = display->capture (window->id);
    EXPECT_NE (shot.getPixelAt (100, 600).getARGB(), plain.getARGB());

    // Ended from the terminal, also with the question open, it removes its drive folder.
    EXPECT_EQ (program->terminate(), 0);
    EXPECT_FALSE (drive.exists());
}

TEST_F (ProgramWindow, WithoutAPedalTheTryOutProgramShowsTheStartScreen)
{
    ASSERT_NO_FATAL_FAILURE (start ("--pedal=none"));
    EXPECT_TRUE (window->title.isEmpty()) << "the start screen's window has no title";

    // The start screen's picture is drawn in the window (on a busy machine some time after it maps).
    juce::Image shot;
    EXPECT_TRUE (waitFor ([&]
    {
        shot = display->capture (display->root());
        return shot.isValid() && coloursIn (shot, window->bounds.reduced (50)) > 50;
    })) << "the start screen was not drawn";
    ScreenshotReference::writePng (shot, snapshotFile ("program_start_screen"));

    // The editor's window is not shown before a pedal is there.
    for (const auto& w : display->visibleWindows())
        EXPECT_NE (w.title, "Kavo Editor V1.0.4");

    EXPECT_EQ (program->terminate(), 0);
}
