// A test program: the editor's application as the program runs it, with a
// simulated IR pedal whose drive is a folder the test gives. Once the editor
// shows, it starts one job on the IR library as a user does (the side panel's
// menu action, its chooser or question answered), and while the job runs it
// closes its own window as a window manager does when the user clicks the
// title bar's close button. It prints how many IR files the drive held when the
// quit was asked for, and when the program had shut down:
//
//     QuitDuringJob --drive=FOLDER --job=import --files=FOLDER --close-at=list-changed|question
//     QuitDuringJob --drive=FOLDER --job=empty --close-at=list-changed
//
// "list-changed" closes the window once the job has changed "FileList" for the
// first time, "question" while the import asks whether to overwrite an IR.
#include "ChooserSteps.h"

#include <ControlIds.h>
#include <IrFilesControl.h>
#include <KavoApplication.h>
#include <PedalCodes.h>
#include <SimulatedDeviceEventSource.h>
#include <SimulatedPedal.h>
#include <WindowManagerAtoms.h>

#include <X11/Xlib.h>

#include <iostream>

namespace
{
    // Made before the framework looks them up, which it does once (see WindowManagerAtoms).
    const WindowManagerAtoms atoms;

    constexpr int scriptLimitMs = 60000;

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

    // What a window manager sends when the user clicks a window's close button.
    void closeAsWindowManagerDoes (juce::Component& window)
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr || window.getPeer() == nullptr)
            return;

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
        XCloseDisplay (display);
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
        JUCEApplication::systemRequestedQuit();
        // Counted once the quit has been asked for: the job may finish the file at hand, no more.
        std::cout << "quit " << irFilesOn (drive) << std::endl;
        quitAtMs = juce::Time::getMillisecondCounterHiRes();
    }

    void shutdown() override
    {
        script = nullptr;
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

        list.push_back (ModalScript::once ("the editor shows", []
        {
            auto* e = editor();
            return e != nullptr && e->isVisible() && ! e->isTimerRunning() && ProgressWorker::liveCount() == 0;
        }, [this]
        {
            listBefore = fileListOn (drive);
            const auto* id = job == "empty" ? ControlIds::emptyIrFiles : ControlIds::importIrFiles;
            juce::MessageManager::callAsync ([id] { MainComponent::actionCallback (id, editor()); });
        }));

        if (job == "empty")
            list.push_back (ModalScript::answer ("the question", TRANS ("au_sure_empty_all_ir"), TRANS ("OK")));
        else
            list.push_back (ChooserSteps::pickFiles ("the import chooser", files.getFirst().getParentDirectory(), files));

        list.push_back (ModalScript::once ("the job is under way", [this]
        {
            return closeAt == "question" ? overwriteQuestionInFront() : fileListOn (drive) != listBefore;
        }, []
        {
            closeAsWindowManagerDoes (*editorWindow());
        }));

        return list;
    }

    juce::File drive;
    juce::String job, closeAt;
    juce::Array<juce::File> files;
    std::shared_ptr<sim::SimulatedPedal> pedal;
    std::unique_ptr<ModalScript> script;
    juce::MemoryBlock listBefore;
    double quitAtMs = 0;
};

START_JUCE_APPLICATION (QuitDuringJob)
