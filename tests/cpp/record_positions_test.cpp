// Every record the grammars make keeps the line and column of the token it begins at:
// a named item its name, a root record the first token of the text, any other record
// the first token of the rule or statement that fills it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/source_position.hpp"
#include "ldf/ldf_parser.hpp"
#include "ncf/ncf_parser.hpp"

namespace lin::test {
namespace {

// "line:column" of the place marked by '@' in `snippet` (or of its start when it has no
// mark), where the snippet without the mark occurs exactly once in `text`.
std::string position_in(std::string_view text, std::string snippet) {
    const std::size_t mark = snippet.find('@');
    const std::size_t skip = mark == std::string::npos ? 0 : mark;
    if (mark != std::string::npos) snippet.erase(mark, 1);
    const std::size_t found = text.find(snippet);
    if (found == std::string_view::npos || text.find(snippet, found + 1) != std::string_view::npos) {
        ADD_FAILURE() << "snippet not found exactly once: " << snippet;
        return "";
    }
    const std::size_t offset = found + skip;
    const std::size_t line_start = text.rfind('\n', offset);
    const std::uint64_t line = 1 + static_cast<std::uint64_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    const std::uint64_t column = offset - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
    return std::to_string(line) + ":" + std::to_string(column);
}

std::string shown(const SourcePosition& position) {
    return std::to_string(position.line) + ":" + std::to_string(position.column);
}

struct PositionCase {
    const char* record;
    SourcePosition position;
    std::string snippet;
};

void expect_positions(std::string_view text, const std::vector<PositionCase>& cases) {
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(shown(c.position), position_in(text, c.snippet));
    }
}

constexpr std::string_view ldf_text = R"(LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = 19.2 kbps;
Nodes {
  Master: Gateway, 5 ms, 0.1 ms;
  Slaves: Door;
}
composite {
  configuration Cfg1 {
    Door { DoorL, DoorR }
  }
}
Signals {
  Speed: 16, 0, Gateway, Door;
  Mirror: 8, {1, 2}, Door, Gateway;
}
Diagnostic_signals {
  MasterReqB0: 8, 0;
}
Frames {
  SpeedFrame: 0x10, Gateway, 2 {
    Speed, 0;
  }
}
Sporadic_frames {
  SporadicA: SpeedFrame;
}
Event_triggered_frames {
  EventA: MainTable, 0x3A, SpeedFrame;
}
Diagnostic_frames {
  MasterReq: 0x3C {
    MasterReqB0, 0;
  }
  SlaveResp: 0x3D {
    SlaveRespB0, 0;
  }
}
Node_attributes {
  Door {
    LIN_protocol = "2.1";
    configured_NAD = 0x01;
    product_id = 0x1234, 0x5678;
    response_error = Speed;
    configurable_frames {
      SpeedFrame = 0x01;
    }
  }
}
Schedule_tables {
  MainTable {
    SpeedFrame delay 10 ms;
    AssignNAD { Door } delay 5 ms;
  }
}
Signal_groups {
  GroupA: 16 {
    Mirror, 0;
  }
}
Signal_encoding_types {
  SpeedEnc {
    physical_value, 0, 100, 1, 0, "km/h";
  }
}
Signal_representation {
  SpeedEnc: Speed;
}
)";

TEST(RecordPositions, EveryLdfRecordStartsAtItsFirstToken) {
    ldf::LdfParser parser("", std::string(ldf_text));
    const ldf::LdfFile file = parser.parse();
    ASSERT_TRUE(parser.diagnostics().empty()) << parser.diagnostics()[0].message;
    const ldf::LdfNodeAttribute& door = file.node_attributes.at(0);
    const ldf::LdfDiagnosticFrame& diagnostic = file.diagnostic_frames.at(0);
    const ldf::LdfConfiguration& configuration = file.node_composition.value().configurations.at(0);
    expect_positions(
        ldf_text,
        {
            {"LdfFile", file.position, "LIN_description_file"},
            {"LdfNodeDefinition", file.nodes.position, "Nodes"},
            {"LdfNodeComposition", file.node_composition->position, "composite"},
            {"LdfConfiguration", configuration.position, "Cfg1"},
            {"LdfConfigurationItem", configuration.items.at(0).position, "Door { DoorL"},
            {"LdfSignal", file.signals.at(0).position, "Speed: 16"},
            {"LdfInitValue (scalar)", file.signals.at(0).init_value.position, "Speed: 16, @0,"},
            {"LdfInitValue (array)", file.signals.at(1).init_value.position, "{1, 2}"},
            {"LdfDiagnosticSignal", file.diagnostic_signals.at(0).position, "MasterReqB0: 8"},
            {"LdfInitValue (diagnostic)", file.diagnostic_signals.at(0).init_value.position, "MasterReqB0: 8, @0"},
            {"LdfFrame", file.frames.at(0).position, "SpeedFrame: 0x10"},
            {"LdfFrameSignal", file.frames.at(0).signals.at(0).position, "Speed, 0;"},
            {"LdfSporadicFrame", file.sporadic_frames.at(0).position, "SporadicA"},
            {"LdfEventTriggeredFrame", file.event_triggered_frames.at(0).position, "EventA"},
            {"LdfDiagnosticFrame", diagnostic.position, "MasterReq:"},
            {"LdfDiagnosticFrameSignal (master)", diagnostic.master_signals.at(0).position, "MasterReqB0, 0"},
            {"LdfDiagnosticFrameSignal (slave)", diagnostic.slave_signals.at(0).position, "SlaveRespB0, 0"},
            {"LdfNodeAttribute", door.position, "Door {\n    LIN_protocol"},
            {"LdfProductId", door.product_id.position, "product_id"},
            {"LdfConfigurableFrame", door.configurable_frames.at(0).position, "SpeedFrame = 0x01"},
            {"LdfScheduleTable", file.schedule_tables.at(0).position, "MainTable {"},
            {"LdfScheduleTableCommand (frame)", file.schedule_tables.at(0).commands.at(0).position,
             "SpeedFrame delay"},
            {"LdfScheduleTableCommand (command)", file.schedule_tables.at(0).commands.at(1).position, "AssignNAD"},
            {"LdfSignalGroup", file.signal_groups.at(0).position, "GroupA"},
            {"LdfSignalGroupItem", file.signal_groups.at(0).items.at(0).position, "Mirror, 0"},
            {"LdfSignalEncodingType", file.signal_encoding_types.at(0).position, "SpeedEnc {"},
            {"LdfSignalEncodingValue", file.signal_encoding_types.at(0).values.at(0).position, "physical_value"},
            {"LdfSignalRepresentation", file.signal_representations.at(0).position, "SpeedEnc: Speed"},
        });
}

constexpr std::string_view ncf_text = R"(node_capability_file;
LIN_language_version = "2.1";
node Door {
  general {
    LIN_protocol_version = "2.1";
    supplier = 0x1234;
    function = 0x0001;
    variant = 1;
    bitrate = automatic min 10 kbps max 20 kbps;
    sends_wake_up_signal = "yes";
  }
  diagnostic {
    NAD = 1 to 3;
  }
  frames {
    publish DoorStatus {
      length = 2;
      min_period = 10 ms;
      signals {
        Open {
          size = 1;
          init_value = 0;
          offset = 0;
          OpenEnc;
        }
        Angle { init_value = {1, 2}; size = 16; offset = 8; }
      }
    }
  }
  encoding {
    OpenEnc {
      logical_value, 0, "closed";
      physical_value, 0, 100, 1, 0, "deg";
      bcd_value;
    }
  }
  status_management {
    response_error = Open;
  }
}
)";

TEST(RecordPositions, EveryNcfRecordStartsAtItsFirstToken) {
    ncf::NcfParser parser("", std::string(ncf_text));
    const ncf::NcfFile file = parser.parse();
    ASSERT_TRUE(parser.diagnostics().empty()) << parser.diagnostics()[0].message;
    const ncf::NcfNodeDef& node = file.nodes.at(0);
    const ncf::NcfSingleFrame& frame = node.frames.at(0);
    const ncf::NcfEncodingEntry& encoding = node.encodings.at(0);
    expect_positions(
        ncf_text,
        {
            {"NcfFile", file.position, "node_capability_file"},
            {"NcfNodeDef", node.position, "Door {"},
            {"NcfGeneralDef", node.general.position, "general"},
            {"NcfBitrateDefinition", node.general.bitrate.position, "automatic"},
            {"NcfDiagnosticDef", node.diagnostic.position, "diagnostic {"},
            {"NcfSingleFrame", frame.position, "DoorStatus"},
            {"NcfFrameProperties", frame.properties.position, "length"},
            {"NcfSignalDef", frame.signals.at(0).position, "Open {"},
            {"NcfSignalProperties", frame.signals.at(0).properties.position, "size = 1;"},
            {"NcfInitValue (scalar)", frame.signals.at(0).properties.init_value.position, "init_value = @0"},
            {"NcfSignalDef (one line)", frame.signals.at(1).position, "Angle"},
            {"NcfSignalProperties (one line)", frame.signals.at(1).properties.position, "Angle { @init_value"},
            {"NcfInitValue (array)", frame.signals.at(1).properties.init_value.position, "{1, 2}"},
            {"NcfEncodingEntry", encoding.position, "OpenEnc {"},
            {"NcfEncodingValue (logical)", encoding.values.at(0).position, "logical_value"},
            {"NcfLogicalValue", encoding.values.at(0).logical_value.value().position, "logical_value"},
            {"NcfEncodingValue (physical)", encoding.values.at(1).position, "physical_value"},
            {"NcfPhysicalRange", encoding.values.at(1).physical_range.value().position, "physical_value"},
            {"NcfEncodingValue (bcd)", encoding.values.at(2).position, "bcd_value"},
            {"NcfStatusManagement", node.status.position, "status_management"},
        });
}

}  // namespace
}  // namespace lin::test
