// libFuzzer target for the ASC reader: every input is the text of a log, read whole and in
// pieces cut at points the input chooses. Each take must pass the checks of log_results.hpp,
// and the pieces must give what the whole gives.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/input_pieces.hpp"
#include "fuzz/log_results.hpp"
#include "logs/asc_reader.hpp"

namespace {

using lin::fuzz::fail;
using lin::fuzz::LogResult;
using lin::logs::asc::AscReader;

// The frames and events, and what the header said about the lines after it.
struct AscResult {
    LogResult log;
    std::optional<std::string> start_text;
    bool hex_base = true;
    bool absolute_timestamps = true;

    bool same_as(const AscResult& other) const {
        return log.same_as(other.log) && start_text == other.start_text && hex_base == other.hex_base &&
               absolute_timestamps == other.absolute_timestamps;
    }
};

// The text between each two cut points, fed in turn; the result is taken after every feed,
// as the Python side does, so that taking in between is checked to change nothing.
AscResult read(std::string_view text, const std::vector<std::size_t>& points) {
    AscReader reader;
    AscResult result;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        reader.feed(text.substr(points[i], points[i + 1] - points[i]));
        result.log.take(reader.frames(), reader.events());
    }
    reader.finish();
    result.log.take(reader.frames(), reader.events());
    result.start_text = reader.lines().start_text();
    result.hex_base = reader.lines().hex_base();
    result.absolute_timestamps = reader.lines().absolute_timestamps();
    return result;
}

// A line counts from 1 and the text has no more lines than line feeds and one more; a time
// read from digits is never NaN.
void check_places(const LogResult& result, std::string_view text) {
    const auto lines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const auto& kept : result.first) {
        for (const lin::logs::Event& event : kept) {
            if (event.unit != lin::logs::PositionUnit::Line || event.position < 1 || event.position > lines) {
                fail("event line", std::to_string(event.position));
            }
            if (event.detail.size() > lin::logs::asc::AscLines::detail_limit) fail("event detail", event.detail);
        }
    }
    for (const double time : result.frames.time) {
        if (std::isnan(time)) fail("frame time", "NaN");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Now and then the first line repeated past the longest line kept whole, so that lines
    // cut to their start are reached from small inputs.
    const bool repeated = input.ConsumeIntegralInRange<int>(0, 15) == 0;
    const lin::fuzz::CutPoints cuts(input, 8);
    const std::string once = input.ConsumeRemainingBytesAsString();
    const std::string_view first_line = std::string_view(once).substr(0, once.find('\n'));
    std::string text;
    while (repeated && !first_line.empty() && text.size() <= AscReader::line_limit) text += first_line;
    text += once;
    const std::vector<std::size_t> points = cuts.in(text.size());

    const AscResult whole = read(text, {0, text.size()});
    check_places(whole.log, text);
    if (!read(text, points).same_as(whole)) fail("pieces", "read differently from the whole text");
    return 0;
}
