"""Typed use of both modules, as a user's script would write it: must check clean.

Run directly with an LDF and an NCF file to print a short summary of each.
"""

import pathlib
import sys
from collections.abc import Iterable

import marvessa
import quillane

Finding = quillane.Diagnostic | marvessa.Diagnostic


def gravest_first(d: Finding) -> tuple[int, str, int, int]:
    return int(d.severity), d.file, d.line, d.column  # Error is 0


def describe(findings: Iterable[Finding]) -> list[str]:
    """Compiler-style lines, the gravest first, then by position."""
    ordered = sorted(findings, key=gravest_first)
    return [f"{d.file}:{d.line}:{d.column}: {d.severity.name.lower()}: {d.message}" for d in ordered]


def errors(findings: list[quillane.Diagnostic]) -> list[quillane.Diagnostic]:
    # Severity values are copies: compare them with ==, never with "is".
    return [d for d in findings if d.severity == quillane.Diagnostic.Error]


def frame_layout(ldf: quillane.LdfFile) -> dict[str, list[tuple[int, str]]]:
    """Each frame's signals as (bit offset, name), by frame name."""
    return {f.name: [(s.signal_offset, s.signal_name) for s in f.signals] for f in ldf.frames}


def signal_bits(ldf: quillane.LdfFile) -> int:
    return sum(signal.size for signal in ldf.signals)


def initial_value(value: quillane.LdfInitValue | marvessa.NcfInitValue) -> int | list[int]:
    return value.array_values if value.is_array else value.scalar


def node_addresses(ldf: quillane.LdfFile) -> dict[str, tuple[int, int]]:
    """(initial NAD, configured NAD) by node; the initial one defaults to the configured one."""
    result: dict[str, tuple[int, int]] = {}
    for attribute in ldf.node_attributes:
        initial = attribute.initial_nad
        if initial is None:
            initial = attribute.configured_nad
        result[attribute.name] = (initial, attribute.configured_nad)
    return result


def product_variant(attribute: quillane.LdfNodeAttribute) -> str:
    variant = attribute.product_id.variant
    if variant is None:
        return "no variant"
    return f"variant {variant:#04x}"


def schedule_time_ms(table: quillane.LdfScheduleTable) -> float:
    return sum(command.frame_time for command in table.commands)


def assigned_pids(command: quillane.LdfScheduleTableCommand) -> list[int]:
    pids = (command.pid1, command.pid2, command.pid3, command.pid4)
    return [pid for pid in pids if pid is not None]


def composite_nodes(ldf: quillane.LdfFile) -> list[str]:
    composition = ldf.node_composition
    if composition is None:
        return []
    configurations = composition.configurations
    return [item.composite_node for configuration in configurations for item in configuration.items]


def encoding_texts(encoding: quillane.LdfSignalEncodingType) -> dict[float, str]:
    return {value.signal_value: value.text for value in encoding.values if value.value_type == "logical"}


def summarize_ldf(ldf: quillane.LdfFile) -> list[str]:
    master: str = ldf.nodes.master
    lines = [f"{ldf.filename}: LIN {ldf.protocol_version} at {ldf.speed} kbit/s, master {master}"]
    if ldf.channel_name is not None:
        lines.append(f"channel {ldf.channel_name.upper()}")
    tolerance = ldf.nodes.tolerant
    lines.append(f"tolerance {tolerance:.1f} %" if tolerance is not None else "no tolerance given")
    lines.append(f"{len(ldf.signals)} signals, {signal_bits(ldf)} bits")
    for name, layout in frame_layout(ldf).items():
        placed = ", ".join(f"{signal}@{offset}" for offset, signal in sorted(layout))
        lines.append(f"frame {name}: {placed}")
    for signal in ldf.signals:
        lines.append(f"{signal.name} starts at {initial_value(signal.init_value)!r}")
    for node, (initial, configured) in node_addresses(ldf).items():
        lines.append(f"{node}: NAD {initial:#04x} -> {configured:#04x}")
    for attribute in ldf.node_attributes:
        p2_min = attribute.p2_min or 50.0
        lines.append(f"{attribute.name}: {product_variant(attribute)}, P2_min {p2_min} ms")
        for frame in attribute.configurable_frames:
            if frame.message_id is not None:
                lines.append(f"  {frame.frame_name} = {frame.message_id:#04x}")
    for table in ldf.schedule_tables:
        lines.append(f"table {table.name}: {schedule_time_ms(table)} ms")
        ranges = [c for c in table.commands if c.type == "AssignFrameIdRange"]
        lines.extend(f"  pids {assigned_pids(command)}" for command in ranges)
    lines.append(f"composite nodes: {composite_nodes(ldf)}")
    for encoding in ldf.signal_encoding_types:
        lines.append(f"{encoding.name}: {encoding_texts(encoding)}")
    return lines


def nad_range(diagnostic: marvessa.NcfDiagnosticDef) -> list[int]:
    if diagnostic.nad_rhs is not None:
        return list(range(diagnostic.nad_lhs, diagnostic.nad_rhs + 1))
    return [diagnostic.nad_lhs, *diagnostic.nad_list]


def bitrate_text(bitrate: marvessa.NcfBitrateDefinition) -> str:
    if bitrate.fixed_rate is not None:
        return f"{bitrate.fixed_rate} kbit/s"
    if bitrate.rates:
        return " or ".join(f"{rate} kbit/s" for rate in bitrate.rates)
    low = bitrate.min_br if bitrate.min_br is not None else 1.0
    high = bitrate.max_br if bitrate.max_br is not None else 20.0
    return f"automatic, {low} to {high} kbit/s"


def physical_value(value: marvessa.NcfEncodingValue, raw: int) -> float | None:
    physical = value.physical_range
    if physical is None or not physical.min_value <= raw <= physical.max_value:
        return None
    return raw * physical.scale + physical.offset_val


def signal_encodings(node: marvessa.NcfNodeDef) -> dict[str, str | None]:
    return {s.name: s.properties.encoding_name for frame in node.frames for s in frame.signals}


def summarize_ncf(ncf: marvessa.NcfFile) -> list[str]:
    lines = [f"{ncf.filename}: language {ncf.language_version}, {len(ncf.nodes)} node(s)"]
    for node in ncf.nodes:
        general = node.general
        wakes = general.sends_wake_up_signal
        lines.append(f"{node.name}: supplier {general.supplier_id:#06x}, {bitrate_text(general.bitrate)}")
        lines.append(f"  wake-up: {'unknown' if wakes is None else ('yes' if wakes else 'no')}")
        if general.volt_from is not None and general.volt_to is not None:
            lines.append(f"  supply {general.volt_from}-{general.volt_to} V")
        lines.append(f"  NADs {[hex(nad) for nad in nad_range(node.diagnostic)]}")
        for frame in node.frames:
            period = frame.properties.max_period
            every = f"every {period} ms" if period is not None else "no period"
            lines.append(f"  {frame.kind} {frame.name}: {frame.properties.length} bytes, {every}")
        for entry in node.encodings:
            for value in entry.values:
                logical = value.logical_value
                if logical is not None and logical.text_info is not None:
                    lines.append(f"  {entry.name}[{logical.signal_value}] = {logical.text_info!r}")
                converted = physical_value(value, 100)
                if converted is not None:
                    lines.append(f"  {entry.name}(100) = {converted}")
        lines.append(f"  encodings {signal_encodings(node)}")
        lines.append(f"  fault signals {node.status.fault_state_signals}")
        if node.free_text:
            lines.append(f"  {node.free_text.strip()}")
    return lines


def read_ldf(path: str) -> tuple[quillane.LdfFile, list[quillane.Diagnostic]]:
    parser = quillane.LdfParser(path)
    parser.set_trace(False)
    return parser.parse(), parser.get_diagnostics()


def read_ncf(path: pathlib.Path) -> tuple[marvessa.NcfFile, list[marvessa.Diagnostic]]:
    parser = marvessa.NcfParser(filename=path)
    return parser.parse(), parser.get_diagnostics()


def filled_in(parser: quillane.LdfParser | marvessa.NcfParser) -> list[str]:
    """The fields a lenient parse filled in, as record.field at the record's place."""
    return [f"{f.record}.{f.field} at {f.line}:{f.column}" for f in parser.get_filled_fields()]


def lenient_stand_ins() -> list[str]:
    parser = quillane.LdfParser("inline.ldf", "LIN_description_file;\nNodes { Master: M; }\n", lenient=True)
    parser.parse()
    return filled_in(parser)


def comment_lines(parser: quillane.LdfParser | marvessa.NcfParser) -> list[str]:
    """Each comment's first line at its place and depth, marked where it ends a line of code."""
    comments = parser.get_comments()
    return [f"{c.line}:{c.column}/{c.depth}{' after code' if c.trailing else ''} {c.text.splitlines()[0]}"
            for c in comments]


def broken_text_findings() -> list[str]:
    parser = quillane.LdfParser("inline.ldf", content="LIN_description_file;\nLIN_speed = 19.2 kbps;\n")
    parser.parse()
    findings = parser.get_diagnostics()
    assert errors(findings) == findings != []
    assert quillane.Diagnostic.Severity(0) == quillane.Diagnostic.Error
    assert sorted(quillane.Diagnostic.Severity.__members__) == ["Error", "Info", "Warning"]
    return describe(findings[:3])


def main(argv: list[str]) -> int:
    ldf_path, ncf_path = argv
    try:
        ldf, ldf_findings = read_ldf(ldf_path)
        ncf, ncf_findings = read_ncf(pathlib.Path(ncf_path))
    except RuntimeError as error:  # a file that cannot be read
        print(error, file=sys.stderr)
        return 2
    findings: list[Finding] = [*ldf_findings, *ncf_findings]
    print("\n".join([*describe(findings), *summarize_ldf(ldf), *summarize_ncf(ncf)]))
    print("\n".join(broken_text_findings()))
    print("\n".join(lenient_stand_ins()))
    print("\n".join(comment_lines(quillane.LdfParser(ldf_path))))
    print(repr(ldf.frames[0]), str(ncf.nodes[0]))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
