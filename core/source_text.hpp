#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace lin {

// Reads the named file whole, byte for byte. A name that cannot be opened, names a
// directory or cannot be read to its end raises std::runtime_error: a half-read file
// must never parse as if it were complete. The file system sees a name only up to a
// NUL byte, so a name holding one would open some other file: it cannot be opened.
inline std::string read_source_file(const std::string& filename) {
    const auto fail = [&]() -> std::runtime_error { return std::runtime_error("Cannot open file " + filename); };
    if (filename.find('\0') != std::string::npos) throw fail();
    std::error_code ec;
    if (std::filesystem::is_directory(filename, ec)) throw fail();
    std::ifstream in(filename, std::ios::binary);
    if (!in) throw fail();
    std::string text;
    const auto size = std::filesystem::file_size(filename, ec);
    if (!ec) text.reserve(static_cast<std::size_t>(size));
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw fail();
    return text;
}

// The text a parser reads: `content` when given, else the named file, else nothing.
inline std::string choose_source_text(const std::string& filename, std::string content) {
    if (!content.empty()) return content;
    if (!filename.empty()) return read_source_file(filename);
    return {};
}

}  // namespace lin
