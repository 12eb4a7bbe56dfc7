# The runtime files of the program folder. Static files come from resources/;
# generators (pictures, factory files) add their outputs through kavo_add_generated_resource.
set(KAVO_RESOURCE_SOURCE_DIR "${PROJECT_SOURCE_DIR}/resources")
file(GLOB_RECURSE KAVO_STATIC_RESOURCES CONFIGURE_DEPENDS
     RELATIVE "${KAVO_RESOURCE_SOURCE_DIR}" "${KAVO_RESOURCE_SOURCE_DIR}/*")
list(FILTER KAVO_STATIC_RESOURCES EXCLUDE REGEX "^(fonts|src)/")

set(_kavo_resource_outputs "")
foreach(rel ${KAVO_STATIC_RESOURCES})
    set(out "${KAVO_PROGRAM_DIR}/${rel}")
    add_custom_command(OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${KAVO_RESOURCE_SOURCE_DIR}/${rel}" "${out}"
        DEPENDS "${KAVO_RESOURCE_SOURCE_DIR}/${rel}"
        VERBATIM)
    list(APPEND _kavo_resource_outputs "${out}")
endforeach()

add_custom_target(kavo_resources ALL DEPENDS ${_kavo_resource_outputs})

# Adds a target that makes runtime files in the program folder; programs depend on all of them.
function(kavo_add_generated_resource target)
    add_dependencies(kavo_resources ${target})
endfunction()

# Everything that runs from the program folder calls this.
function(kavo_uses_program_folder target)
    add_dependencies(${target} kavo_resources)
endfunction()

# Files built into the program as data: one static library per set, with a
# header `header` that declares each file in `namespace` (juceaide's binary data).
# Unlike juce_add_binary_data this takes files that the build itself makes.
function(kavo_add_embedded_data target namespace header)
    set(files ${ARGN})
    list(LENGTH files count)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")

    set(outputs "")
    foreach(i RANGE 1 ${count})
        list(APPEND outputs "${dir}/BinaryData${i}.cpp")
    endforeach()
    list(APPEND outputs "${dir}/${header}")

    string(REPLACE ";" "\n" file_list "${files}")
    file(CONFIGURE OUTPUT "${dir}/input_file_list" CONTENT "${file_list}\n" @ONLY)

    add_custom_command(OUTPUT ${outputs}
        COMMAND juce::juceaide binarydata ${namespace} ${header} "${dir}" "${dir}/input_file_list"
        DEPENDS ${files} "${dir}/input_file_list"
        COMMENT "Embedding ${target}"
        VERBATIM)

    add_library(${target} STATIC ${outputs})
    target_include_directories(${target} INTERFACE "${dir}")
    target_compile_features(${target} PRIVATE cxx_std_17)
endfunction()

# The interface typefaces are built into the program (KavoFonts.h); their licence
# is laid out beside the program.
set(KAVO_FONT_DIR "${KAVO_RESOURCE_SOURCE_DIR}/fonts")
kavo_add_embedded_data(kavo_fonts KavoFonts KavoFonts.h
    "${KAVO_FONT_DIR}/NotoSansCJKsc-Regular.otf"
    "${KAVO_FONT_DIR}/NotoSansCJKsc-Bold.otf")

set(_kavo_font_licence "${KAVO_PROGRAM_DIR}/licenses/NotoSansCJK-OFL.txt")
add_custom_command(OUTPUT "${_kavo_font_licence}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${KAVO_FONT_DIR}/LICENSE.txt" "${_kavo_font_licence}"
    DEPENDS "${KAVO_FONT_DIR}/LICENSE.txt"
    VERBATIM)
add_custom_target(kavo_font_licence DEPENDS "${_kavo_font_licence}")
add_dependencies(kavo_resources kavo_font_licence)
