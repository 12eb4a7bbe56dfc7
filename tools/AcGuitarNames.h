#pragma once

// The slot names of the AC pedal: the factory "FileList" of the AC pedal lists
// them, and each names a guitar picture "Image/Guitar/<name>.png". The picture
// generator and the factory-file generator both take them from here.
namespace AcGuitarNames
{
    constexpr const char* names[] = {
        "Dreadnought",
        "Jumbo",
        "Parlor",
        "Concert",
        "Auditorium",
        "Grand Concert",
        "Classical",
        "Flamenco",
        "Twelve String",
        "Resonator",
        "Archtop",
        "Baritone",
        "Travel",
        "Cutaway",
        "Mandolin",
    };

    constexpr int count = (int) (sizeof (names) / sizeof (names[0]));
}
