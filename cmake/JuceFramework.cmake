# JUCE is compiled once, into one static library that every program and test links.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libcurl libpng libjpeg freetype2 fontconfig alsa)
pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)

add_library(juce_framework STATIC)
target_link_libraries(juce_framework
    PRIVATE juce::juce_gui_extra juce::juce_audio_formats juce::juce_audio_utils juce::juce_cryptography
    PUBLIC  juce::juce_recommended_config_flags PkgConfig::JUCE_SYSTEM_LIBS)
target_compile_definitions(juce_framework
    PUBLIC JUCE_MODAL_LOOPS_PERMITTED=1 JUCE_USE_CURL=1 JUCE_WEB_BROWSER=0 JUCE_USE_FLAC=0
           JUCE_USE_OGGVORBIS=0 JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_STANDALONE_APPLICATION=1
           JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_USE_XCURSOR=1 JUCE_USE_XRANDR=1
           JUCE_USE_XINERAMA=1 JUCE_JACK=0
    INTERFACE $<TARGET_PROPERTY:juce_framework,COMPILE_DEFINITIONS>)
target_include_directories(juce_framework INTERFACE $<TARGET_PROPERTY:juce_framework,INCLUDE_DIRECTORIES>)
# JUCE's own sources are not ours to warn about.
target_compile_options(juce_framework PRIVATE -w)
