// A test program: the editor's application as the program runs it, with a
// simulated IR pedal whose drive is a folder the test gives. Once the editor
// shows, it starts one job on the drive as a user does (the side panel's or the
// settings menu's action, its chooser or question answered; the factory IRs'
// restore is offered by the editor itself), and while the job runs it asks the
// program to quit: it closes its own window as a window manager does when the
// user clicks the title bar's close button, or sends itself a signal as a
// desktop or a terminal does. It prints how many IR files the drive held, and
// how many files the job had written, when the quit was taken, and when the
// program had shut down:
//
//     QuitDuringJob --drive=FOLDER --job=import --files=FOLDER --close-at=list-changed|question|write-held
//     QuitDuringJob --drive=FOLDER --job=empty --close-at=list-changed
//     QuitDuringJob --drive=FOLDER --job=reset|factory-irs --close-at=write-held
//     ... [--quit-by=close|SIGTERM|SIGHUP|SIGINT] [--times=N] [--close-unheeded-after=MS]
//
// "list-changed" asks once the job has changed "FileList" for the first time,
// "question" while the import asks whether to overwrite an IR, "write-held"
// while the job is inside the writing of its third file (held there until the
// quit has been taken). The quit is asked for `times` times: once at that
// point, the others after it was taken, while the job goes on. A quit not
// taken within `close-unheeded-after` (a signal the program ignores) is asked
// for once more, by the window's close button, and the program says so.
#include "ChooserSteps.h"
#include "HeldFileWrite.h"

#include <ControlIds.h>
#include <IrFilesControl.h>
#include <KavoApplication.h>
#include <PedalCodes.h>
#include <SimulatedDeviceEventSource.h>
#include <SimulatedPedal.h>
#include <WindowManagerAtoms.h>

#include <X11/Xlib.h>

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace
{
    // Made before the framework looks them up, which it does once (see WindowManagerAtoms).
    const WindowManagerAtoms atoms;

    constexpr int scriptLimitMs = 60000;
    // The write the job is held in: its third file (an import's second IR file comes after its first "FileList").
    constexpr int heldWrite = 3;

    juce::String option (const juce::StringArray& arguments, const juce::String& name)
    {
        for (const auto& argument : arguments)
            if (argument.startsWith ("--" + name + "="))
                return argument.fromFirstOccurrenceOf ("=", false, false);

        return {};
    }

    int irFilesOn (const juce::File& drive)
    {
        return drive.getNumberOfChildFiles (juce::File::findFiles, "*.wav");
    }

    juce::MemoryBlock fileListOn (const juce::File& drive)
    {
        juce::MemoryBlock bytes;
        drive.getChildFile ("FileList").loadFileAsData (bytes);
        return bytes;
    }

    juce::DocumentWindow* editorWindow()
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = dynamic_cast<juce::DocumentWindow*> (juce::Desktop::getInstance().getComponent (i)))
                if (dynamic_cast<MainComponent*> (window->getContentComponent()) != nullptr)
                    return window;

        return nullptr;
    }

    MainComponent* editor()
    {
        auto* window = editorWindow();
        return window != nullptr ? dynamic_cast<MainComponent*> (window->getContentComponent()) : nullptr;
    }

    // Sends `window` a client message of `type` (with `protocol` as its first value).
    void sendClientMessage (juce::Component& window, const char* type, const char* protocol = nullptr)
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        if (window.getPeer() != nullptr)
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
            event.xclient.message_type = XInternAtom (display, type, False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = protocol != nullptr ? (long) XInternAtom (display, protocol, False) : 0;
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
        }

        XCloseDisplay (display);
    }

    // What a window manager sends when the user clicks a window's close button.
    void closeAsWindowManagerDoes (juce::Component& window)
    {
        sendClientMessage (window, "WM_PROTOCOLS", "WM_DELETE_WINDOW");
    }

    // An event the program ignores. The framework reads its X events when its
    // connection has data; events that Xlib read ahead while the program waited
    // for a reply (a repaint does) sit unread until the next one arrives. A
    // desktop sends events all the time (the pointer moves, windows repaint);
    // this test's display is quiet, so the test sends them itself until the
    // quit has been taken.
    void wakeAsDesktopDoes (juce::Component& window)
    {
        sendClientMessage (window, "KAVO_TEST_WAKE");
    }

    bool progressWindowUp()
    {
        auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        return window != nullptr && window->getNumButtons() == 0;
    }

    int signalNamed (const juce::String& name)
    {
        if (name == "SIGTERM") return SIGTERM;
        if (name == "SIGHUP")  return SIGHUP;
        if (name == "SIGINT")  return SIGINT;
        return 0;
    }

    bool overwriteQuestionInFront()
    {
        auto* box = MessageBoxes::front();
        return box != nullptr && MessageBoxes::messageOf (*box).endsWith (TRANS (IrFilesControl::overwriteKey));
    }
}

class QuitDuringJob : public KavoApplication
{
public:
    void initialise (const juce::String& commandLine) override
    {
        const auto arguments = getCommandLineParameterArray();
        drive = juce::File (option (arguments, "drive"));
        job = option (arguments, "job");
        closeAt = option (arguments, "close-at");
        quitBy = option (arguments, "quit-by");
        times = juce::jmax (1, option (arguments, "times").getIntValue());
        closeUnheededAfterMs = option (arguments, "close-unheeded-after").getIntValue();

        if (closeAt == "write-held")
            held = std::make_unique<HeldFileWrite> (drive, heldWrite);

        for (const auto& file : juce::File (option (arguments, "files")).findChildFiles (juce::File::findFiles, false, "*.wav"))
            files.add (file);

        files.sort();
        FileChoosers::useFrameworkChooserOnly (true);

        pedal = std::make_shared<sim::SimulatedPedal> (PedalProductId::IrNormal);
        pedal->drive = drive;
        sim::SimulatedBus::instance().attach (pedal);

        KavoApplication::initialise (commandLine);
        script = std::make_unique<ModalScript> (steps(), scriptLimitMs);
    }

    void systemRequestedQuit() override
    {
        KavoApplication::systemRequestedQuit();

        if (quitTaken)
            return;

        // Counted once the quit has been asked for: the job may finish the file at hand, no more.
        quitTaken = true;
        std::cout << "quit " << irFilesOn (drive) << std::endl;

        if (held != nullptr)
            std::cout << "written at quit " << held->filesWritten() << std::endl;

        // Whether the quit waits for the job (a restore of the program's files), and its window is up.
        std::cout << "quit waits " << (ProgressWorker::anyJobHoldsQuit() ? 1 : 0)
                  << ", job window up " << (progressWindowUp() ? 1 : 0) << std::endl;

        quitAtMs = juce::Time::getMillisecondCounterHiRes();
    }

    void shutdown() override
    {
        script = nullptr;

        // A quit the program did not take as asked: the job is not kept waiting.
        if (held != nullptr)
            held->letGo();

        KavoApplication::shutdown();
        std::cout << "shut down after " << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - quitAtMs) << " ms" << std::endl;
        sim::SimulatedBus::instance().reset();
    }

protected:
    MainComponent::Environment makeEditorEnvironment() override
    {
        MainComponent::Environment environment;
        environment.deviceEvents = std::make_unique<sim::SimulatedDeviceEventSource>();
        return environment;
    }

private:
    std::vector<ModalScript::Step> steps()
    {
        std::vector<ModalScript::Step> list;

        if (job == "factory-irs")
        {
            // Offered once the editor shows, for the factory IRs found on the drive.
            list.push_back (ModalScript::answer ("the offer", TRANS ("IR Update"), TRANS ("OK")));
        }
        else
        {
            list.push_back (ModalScript::once ("the editor shows", []
            {
                auto* e = editor();
                return e != nullptr && e->isVisible() && ! e->isTimerRunning() && ProgressWorker::liveCount() == 0;
            }, [this]
            {
                listBefore = fileListOn (drive);
                const auto* id = job == "empty" ? ControlIds::emptyIrFiles
                               : job == "reset" ? ControlIds::factoryReset
                                                : ControlIds::importIrFiles;
                juce::MessageManager::callAsync ([id] { MainComponent::actionCallback (id, editor()); });
            }));

            if (job == "empty")
                list.push_back (ModalScript::answer ("the question", TRANS ("au_sure_empty_all_ir"), TRANS ("OK")));
            else if (job == "reset")
                list.push_back (ModalScript::answer ("the question", TRANS ("Are you sure reset your device?"), TRANS ("OK")));
            else
                list.push_back (ChooserSteps::pickFiles ("the import chooser", files.getFirst().getParentDirectory(), files));
        }

        list.push_back (ModalScript::once ("the job is under way", [this]
        {
            if (closeAt == "write-held")
                return held->isHolding();

            return closeAt == "question" ? overwriteQuestionInFront() : fileListOn (drive) != listBefore;
        }, [this]
        {
            askToQuit();
        }));

        list.push_back (ModalScript::once ("the quit has been taken", [this]
        {
            if (! quitTaken && juce::Time::getMillisecondCounter() - lastWakeMs >= wakeEveryMs)
            {
                lastWakeMs = juce::Time::getMillisecondCounter();

                if (auto* window = editorWindow())
                    wakeAsDesktopDoes (*window);
            }

            if (! quitTaken && closeUnheededAfterMs > 0 && ! closedUnheeded
                && juce::Time::getMillisecondCounter() - askedAtMs >= (juce::uint32) closeUnheededAfterMs)
            {
                closedUnheeded = true;
                std::cout << "unheeded for " << (juce::Time::getMillisecondCounter() - askedAtMs) << " ms, window closed" << std::endl;

                if (auto* window = editorWindow())
                    closeAsWindowManagerDoes (*window);
            }

            return quitTaken;
        }, [this]
        {
            if (held != nullptr)
                held->letGo();

            for (int i = 1; i < times; ++i)
                askToQuit();
        }));

        return list;
    }

    void askToQuit()
    {
        askedAtMs = juce::Time::getMillisecondCounter();

        if (const auto signal = signalNamed (quitBy); signal != 0)
            ::kill (::getpid(), signal);
        else
            closeAsWindowManagerDoes (*editorWindow());
    }

    juce::File drive;
    juce::String job, closeAt, quitBy;
    int times = 1;
    int closeUnheededAfterMs = 0;
    juce::uint32 askedAtMs = 0;
    bool closedUnheeded = false;
    juce::Array<juce::File> files;
    std::shared_ptr<sim::SimulatedPedal> pedal;
    std::unique_ptr<HeldFileWrite> held;
    std::unique_ptr<ModalScript> script;
    juce::MemoryBlock listBefore;
    bool quitTaken = false;
    double quitAtMs = 0;
    juce::uint32 lastWakeMs = 0;
    static constexpr juce::uint32 wakeEveryMs = 200;
};

START_JUCE_APPLICATION (QuitDuringJob)
