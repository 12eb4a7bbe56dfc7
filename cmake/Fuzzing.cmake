# Everything in a fuzzing build is instrumented for libFuzzer and checked by
# AddressSanitizer and UndefinedBehaviorSanitizer; any finding aborts the run.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KAVO_BUILD_FUZZERS needs clang: configure with CC=clang CXX=clang++")
endif()

set(KAVO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${KAVO_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
add_link_options(${KAVO_SANITIZER_FLAGS})

# The readers of outside input use JUCE's core and its WAV reader: those
# modules alone are built here, instrumented like everything else (no display,
# no network, no GUI).
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)

add_library(juce_readers STATIC)
target_link_libraries(juce_readers
    PRIVATE juce::juce_audio_formats
    PUBLIC  juce::juce_recommended_config_flags)
target_compile_definitions(juce_readers
    PUBLIC JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0 JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_USE_MP3AUDIOFORMAT=0
           JUCE_STANDALONE_APPLICATION=1 JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    INTERFACE $<TARGET_PROPERTY:juce_readers,COMPILE_DEFINITIONS>)
target_include_directories(juce_readers INTERFACE $<TARGET_PROPERTY:juce_readers,INCLUDE_DIRECTORIES>)
# JUCE's WAV reader turns every bit of a file's channel mask into its channel
# enumeration, also bits it has no name for: a load of an enum value out of its
# range, harmless here and not ours to mend. Every other check stays on.
target_compile_options(juce_readers PRIVATE -w -fno-sanitize=enum)

# The readers, from the sources the program is built of.
add_library(fuzz_readers STATIC
    support/AppUtility.cpp
    support/AppUtilityFingerprint.cpp
    support/AppUtilityVersions.cpp
    support/Locks.cpp
    support/PedalDrive.cpp
    support/SafeFileReader.cpp
    support/SafeFileWriter.cpp
    library/AppUtilityIrConversion.cpp
    library/FactoryIrCatalogue.cpp
    library/FileList.cpp
    library/IrNameList.cpp
    library/PedalIrWav.cpp
    library/PedalPresetFiles.cpp
    library/PresetFile.cpp
    library/PresetLimits.cpp
    library/Resampler.cpp)
target_include_directories(fuzz_readers PUBLIC support library)
target_link_libraries(fuzz_readers PUBLIC juce_readers PRIVATE PkgConfig::SOXR kavo_warnings)

# Firmware packages: the unpacking of downloaded ZIP archives.
add_library(fuzz_packages STATIC
    support/ServiceSettings.cpp
    update/AppInfo.cpp
    update/FirmwarePackage.cpp
    update/ZipEntryCheck.cpp)
target_include_directories(fuzz_packages PUBLIC update)
target_link_libraries(fuzz_packages PUBLIC fuzz_readers json PRIVATE PkgConfig::ZLIB kavo_warnings)

# kavo_add_fuzz_target(name SOURCES ... [LIBS ...] [DEFINITIONS ...] CORPUS folder [DICT file] [MAX_LEN bytes])
# builds <name>_fuzzer and lists it, with its seeds, dictionary and largest
# input, in fuzz-targets.txt, from which scripts/fuzz.sh runs every target.
set(KAVO_FUZZ_MANIFEST "${CMAKE_BINARY_DIR}/fuzz-targets.txt")
file(WRITE "${KAVO_FUZZ_MANIFEST}" "")

function(kavo_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "CORPUS;DICT;MAX_LEN" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
    add_executable(${name}_fuzzer ${ARG_SOURCES})
    target_link_libraries(${name}_fuzzer PRIVATE ${ARG_LIBS} kavo_warnings)
    target_compile_definitions(${name}_fuzzer PRIVATE ${ARG_DEFINITIONS})
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)

    get_filename_component(corpus "${ARG_CORPUS}" ABSOLUTE)
    set(dict "")
    if(ARG_DICT)
        get_filename_component(dict "${ARG_DICT}" ABSOLUTE)
    endif()
    if(NOT ARG_MAX_LEN)
        set(ARG_MAX_LEN 4096)
    endif()
    file(APPEND "${KAVO_FUZZ_MANIFEST}" "${name}|${KAVO_PROGRAM_DIR}/${name}_fuzzer|${corpus}|${dict}|${ARG_MAX_LEN}\n")
endfunction()

add_subdirectory(json)
add_subdirectory(tests/json/fuzz)
add_subdirectory(tests/fuzz)
