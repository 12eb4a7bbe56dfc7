#pragma once

// The editor's own version: shown in its title and matched against the app
// records of the app-info service.
namespace ProgramVersion
{
    inline constexpr const char* text = "1.0.4";
}
