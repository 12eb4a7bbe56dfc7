#pragma once

#include <InterfaceSetup.h>
#include <MessageLoop.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

// The program folder of one interface language with every picture of the
// program, and the program's look-and-feel.
class PanelSetup : public InterfaceSetup
{
public:
    explicit PanelSetup (Language language = Language::english) : InterfaceSetup (language)
    {
        folder().copyFromProgramFolder ("Image");
    }
};

// What a panel reported through its callbacks, in order.
struct Report
{
    std::string id;
    int value = noValue; // an action carries none

    static constexpr int noValue = INT_MIN;

    bool operator== (const Report& other) const { return id == other.id && value == other.value; }
    friend std::ostream& operator<< (std::ostream& os, const Report& r)
    {
        os << r.id;
        return r.value == noValue ? os : os << " = " << r.value;
    }
};

using Reports = std::vector<Report>;

// The callbacks of a panel under test, recording every report.
class ReportLog
{
public:
    static void valueCallback (const juce::String& id, int value, void* context)
    {
        static_cast<ReportLog*> (context)->reports.push_back ({ id.toStdString(), value });
    }

    static void actionCallback (const juce::String& id, void* context)
    {
        static_cast<ReportLog*> (context)->reports.push_back ({ id.toStdString(), Report::noValue });
    }

    // The reports so far, after the changes notified later (by the message loop) have arrived.
    Reports take()
    {
        deliverPendingNotifications();
        auto taken = reports;
        reports.clear();
        return taken;
    }

    // Lets the notifications posted so far (asynchronous changes of knobs and drop-downs) arrive.
    static void deliverPendingNotifications()
    {
        runMessageLoopFor (20);
    }

private:
    Reports reports;
};

inline Report value (const char* id, int v)  { return { id, v }; }
inline Report action (const char* id)        { return { id, Report::noValue }; }
