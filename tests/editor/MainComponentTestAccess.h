#pragma once

#include <MainComponent.h>

// Lets tests set the main component's pedal state directly, as the pedal's
// files would after an initialisation, and read what the start-up recorded.
class MainComponentTestAccess
{
public:
    explicit MainComponentTestAccess (MainComponent& e) : editor (e) {}

    int initialisationsStarted() const          { return editor.initialisationsStarted; }
    // The last "Check Update" is still asking the service.
    bool versionCheckRunning() const            { return editor.versionCheck != nullptr && editor.versionCheck->work.isThreadRunning(); }

    void setFirmwareUpdateRunning (bool running) { editor.firmwareUpdateRunning = running; }
    juce::String& firmwareVersion()             { return editor.firmwareVersion; }
    DeviceType& deviceType()                    { return editor.deviceType; }
    int& currentPreset()                        { return editor.currentPreset; }
    int& previousPreset()                       { return editor.previousPreset; }
    bool reinitialisePending() const            { return editor.reinitialisePending; }
    const juce::Array<std::pair<juce::String, juce::String>>& irUpdatePairs() const { return editor.irUpdatePairs; }
    int& presetCount()                          { return editor.presetCount; }
    int& valuesPerPreset()                      { return editor.valuesPerPreset; }
    PresetTable& presetTable()                  { return editor.presetTable; }
    std::optional<FunPara>& funPara()           { return editor.funPara; }
    EditBuffer& editBuffer()                    { return editor.editBuffer; }

private:
    MainComponent& editor;
};
