#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Feeds arbitrary bytes to the JSON library the way the fuzz target does:
// parses them; when they hold a document, writes it, parses the text again and
// compares the two values; also runs the scalar readers and the string decoder
// on the bytes. Rejections by the library (std::logic_error) are expected.
// Returns an empty string, or what went wrong.
std::string checkJsonRoundTrip (const std::uint8_t* data, std::size_t size);
