// The utility object's preset sender lives with the pedal session it drives.
#include "PedalCodes.h"
#include "PedalSession.h"

#include <AppUtility.h>

void AppUtility::sendPresetToPedal (const PresetTable& table, int presetCount, int index)
{
    if (index < 0 || index >= (int) table.size())
        return;

    const auto& values = table[(size_t) index].values;

    // Whole numbers stored as floats; truncated toward zero. A value the record
    // does not hold is sent as 0 rather than read past its end.
    auto value = [&values] (size_t i) { return i < values.size() ? presetValueToInt (values[i]) : 0; };

    PedalSession::getInstance()->setParameter (PedalParam::PresetVolume, value (0));
    PedalSession::getInstance()->setParameter (PedalParam::EqSwitch, value (1));

    for (int id = PedalParam::LowFreq; id <= PedalParam::IrSlot; ++id)
        PedalSession::getInstance()->setParameter (id, value ((size_t) (id - PedalParam::LowFreq + 2)));

    PedalSession::getInstance()->setParameter (PedalParam::PresetSelect, index);

    if (presetCount == PresetLayout::acPresetCount)
        PedalSession::getInstance()->setParameter (PedalParam::AcMode, value (12));
}
