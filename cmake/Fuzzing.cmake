# Everything in a fuzzing build is instrumented for libFuzzer and checked by
# AddressSanitizer and UndefinedBehaviorSanitizer; any finding aborts the run.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KAVO_BUILD_FUZZERS needs clang: configure with CC=clang CXX=clang++")
endif()

set(KAVO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${KAVO_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
add_link_options(${KAVO_SANITIZER_FLAGS})

add_subdirectory(json)
add_subdirectory(tests/json/fuzz)
