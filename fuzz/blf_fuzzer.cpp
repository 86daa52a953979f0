// libFuzzer target for the BLF object reader: every input is an object stream as a log's
// containers hold it once uncompressed, broken where the input chooses (as by a container that
// does not decompress) and fed in pieces cut at other chosen points, or in pieces of what the
// reader wants to end the object it holds. Each take must pass the checks of log_results.hpp,
// and the pieces must give what each unbroken stretch fed whole gives.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/input_pieces.hpp"
#include "fuzz/log_results.hpp"
#include "logs/blf_reader.hpp"

namespace {

using lin::fuzz::fail;
using lin::fuzz::LogResult;
using lin::logs::PositionUnit;

// The file offset a piece is fed with: the start of its unbroken stretch, as if each stretch
// were one container, or the piece's own start, as if each piece were one.
enum class Offsets { OfStretch, OfPiece };

struct Plan {
    const std::uint8_t* stream;
    std::vector<std::size_t> breaks;  // the stretches' bounds: 0, the points of damage, the size
    std::vector<std::size_t> cuts;    // where pieces end within the stretches
    std::optional<std::int64_t> cut_at;
};

// The bounds of the pieces of the stretch [start, end]: its ends and the cuts between them.
std::vector<std::size_t> pieces_of(std::size_t start, std::size_t end, const std::vector<std::size_t>& cuts) {
    std::vector<std::size_t> bounds{start};
    for (const std::size_t cut : cuts) {
        if (cut > start && cut < end) bounds.push_back(cut);
    }
    bounds.push_back(end);
    return bounds;
}

// Feeds [at, end) as one piece, or with `by_wanted` as many: each time only the bytes that
// end the object held, as a reader of a log's part does to stop right after it.
void feed(lin::logs::blf::BlfReader& reader, const std::uint8_t* stream, std::size_t at, std::size_t end,
          std::int64_t offset, bool by_wanted) {
    while (by_wanted && at < end && reader.wanted() != 0) {
        const std::size_t wanted = reader.wanted();
        if (wanted > lin::logs::blf::largest_object) fail("wanted", std::to_string(wanted));
        const std::size_t piece = std::min(wanted, end - at);
        reader.feed(stream + at, piece, offset);
        at += piece;
    }
    const std::size_t held = reader.feed(stream + at, end - at, offset);
    if (held != reader.frames().size()) fail("frames held", std::to_string(held));
}

LogResult read(const Plan& plan, const std::vector<std::size_t>& cuts, Offsets offsets, bool by_wanted = false) {
    lin::logs::blf::BlfReader reader;
    LogResult result;
    for (std::size_t stretch = 0; stretch + 1 < plan.breaks.size(); ++stretch) {
        const std::size_t start = plan.breaks[stretch];
        if (stretch != 0) reader.skip_broken(static_cast<std::int64_t>(start), "broken");
        const std::vector<std::size_t> bounds = pieces_of(start, plan.breaks[stretch + 1], cuts);
        for (std::size_t piece = 0; piece + 1 < bounds.size(); ++piece) {
            const std::size_t at = bounds[piece];
            const auto offset = static_cast<std::int64_t>(offsets == Offsets::OfStretch ? start : at);
            feed(reader, plan.stream, at, bounds[piece + 1], offset, by_wanted);
            result.take(reader.frames(), reader.events());
        }
    }
    reader.finish(plan.cut_at);
    result.take(reader.frames(), reader.events());
    return result;
}

// An object counts from 0 and comes no earlier than the one before of its kind; a byte of
// the file is the start of a piece fed or the place of the cut.
void check_places(const LogResult& result, const Plan& plan, const std::vector<std::int64_t>& starts) {
    for (const auto& kept : result.first) {
        std::int64_t before = 0;
        for (const lin::logs::Event& event : kept) {
            if (event.unit == PositionUnit::Object) {
                if (event.position < before) fail("event object", std::to_string(event.position));
                before = event.position;
            } else if (event.unit == PositionUnit::Byte) {
                const bool fed = std::find(starts.begin(), starts.end(), event.position) != starts.end();
                if (!fed && event.position != plan.cut_at) fail("event byte", std::to_string(event.position));
            } else {
                fail("event unit", "a line in a binary log");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const lin::fuzz::CutPoints breaks(input, 3);
    const lin::fuzz::CutPoints cuts(input, 8);
    const bool file_cut = input.ConsumeBool();
    const std::vector<std::uint8_t> stream = input.ConsumeRemainingBytes<std::uint8_t>();
    Plan plan{stream.data(), breaks.in(stream.size()), cuts.in(stream.size()), std::nullopt};
    if (file_cut) plan.cut_at = static_cast<std::int64_t>(stream.size());

    const LogResult whole = read(plan, plan.breaks, Offsets::OfStretch);
    if (!read(plan, plan.cuts, Offsets::OfStretch).same_as(whole)) {
        fail("pieces", "read differently from their stretch fed whole");
    }
    if (!read(plan, plan.cuts, Offsets::OfStretch, true).same_as(whole)) {
        fail("pieces", "read differently when fed only what the object held wants");
    }
    const LogResult own_offsets = read(plan, plan.cuts, Offsets::OfPiece);
    if (!own_offsets.same_as(whole, false)) fail("pieces", "read differently when fed as containers of their own");
    std::vector<std::int64_t> starts(plan.cuts.begin(), plan.cuts.end());
    starts.insert(starts.end(), plan.breaks.begin(), plan.breaks.end());
    check_places(own_offsets, plan, starts);
    return 0;
}
