# The runtime files of the program folder. Static files come from resources/;
# generators (pictures, factory files) add their outputs through kavo_add_generated_resource.
set(KAVO_RESOURCE_SOURCE_DIR "${CMAKE_SOURCE_DIR}/resources")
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
