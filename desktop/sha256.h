// SHA-256 of a file, to tell an installed file from a damaged one.
#pragma once

#include <string>

// The digest as 64 lower-case hex digits; empty when the file cannot be read.
std::string sha256_of_file(const std::string& path);
// The digest of a buffer.
std::string sha256_of_bytes(const void* data, std::size_t length);
