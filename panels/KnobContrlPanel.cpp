#include "KnobContrlPanel.h"

KnobContrlPanel::KnobContrlPanel (ValueCallback callback, void* context, int bandNumber)
    : band (bandNumber), valueCallback (callback), callbackContext (context)
{
}

void KnobContrlPanel::setValues (int newFrequency, int newGain)
{
    frequency = newFrequency;
    gain = newGain;
}
