/*
 * Records each DeviceWatcher callback as a WatcherReport so tests can compare whole lists. The
 * static callback gets the WatcherReports object back as its context pointer. It raises depth,
 * stores the report, runs the optional whileReporting hook and lowers depth again. A report
 * triggered from inside that hook is therefore stored with depth 2.
 */
#pragma once

#include <DeviceWatcher.h>

#include <functional>
#include <ostream>
#include <vector>

// Records what a device watcher reports through its callback.
struct WatcherReport
{
    juce::String product, version, root;
    int connected = 0;
    DeviceType type = DeviceTypes::Disconnected;
    int depth = 0; // 1 for a report from the message loop, 2 for one from inside a report

    // Depth takes part in the comparison, so a nested report never equals the same report made
    // from the message loop.
    bool operator== (const WatcherReport& o) const
    {
        return product == o.product && version == o.version && root == o.root
            && connected == o.connected && type == o.type && depth == o.depth;
    }
};

inline std::ostream& operator<< (std::ostream& os, const WatcherReport& r)
{
    return os << "{ \"" << r.product << "\", \"" << r.version << "\", \"" << r.root << "\", "
              << r.connected << ", " << r.type << ", depth " << r.depth << " }";
}

struct WatcherReports
{
    std::vector<WatcherReport> reports;
    // Runs inside the callback, after the report was recorded.
    std::function<void (const WatcherReport&)> whileReporting;
    int depth = 0;

    // attach and init both register the static callback with this object as context. The object
    // must outlive the watcher's use of it.
    void attach (DeviceWatcher& watcher) { watcher.setCallback (&WatcherReports::callback, this); }
    void init (DeviceWatcher& watcher)   { watcher.init (&WatcherReports::callback, this); }

    // The shape of a removal report: empty strings, connected 0 and the Disconnected type.
    static WatcherReport removal (int depth = 1) { return { {}, {}, {}, 0, DeviceTypes::Disconnected, depth }; }

private:
    static void callback (const juce::String& product, const juce::String& version, const juce::String& root,
                          int connected, DeviceType type, void* context)
    {
        auto& self = *static_cast<WatcherReports*> (context);
        ++self.depth;
        self.reports.push_back ({ product, version, root, connected, type, self.depth });

        // Runs after push_back, so the hook already sees its own report at the end of reports.
        if (self.whileReporting)
            self.whileReporting (self.reports.back());

        --self.depth;
    }
};
