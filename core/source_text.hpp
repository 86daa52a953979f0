#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace lin {

// The text a parser reads: a string of its own, or a view of a buffer that no one
// changes and that `keeper` keeps alive (the caller's Python str, whose text a copy
// would only double). Either way a NUL follows the last byte.
class SourceText {
public:
    SourceText() = default;
    explicit SourceText(std::string owned) : owned_(std::move(owned)) {}
    SourceText(std::string_view borrowed, std::shared_ptr<const void> keeper)
        : borrowed_(borrowed), keeper_(std::move(keeper)) {}

    std::string_view view() const { return keeper_ ? borrowed_ : std::string_view(owned_); }

private:
    std::string owned_;
    std::string_view borrowed_;
    std::shared_ptr<const void> keeper_;
};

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
    // As much as the file's size says in one read straight into the text...
    const auto size = std::filesystem::file_size(filename, ec);
    if (!ec && size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    // ...then on to the end, for files whose size is not known beforehand or changes.
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw fail();
    return text;
}

// The text a parser reads: `content` when given, else the named file, else nothing.
inline SourceText choose_source_text(const std::string& filename, SourceText content) {
    if (!content.view().empty()) return content;
    if (!filename.empty()) return SourceText(read_source_file(filename));
    return {};
}

}  // namespace lin
