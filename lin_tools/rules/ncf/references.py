"""References inside one NCF node: names that must resolve to the node's own items."""

from collections.abc import Iterator

from lin_tools.rules.catalogue import NCF_RULES, Finding
from lin_tools.rules.ncf.model import NcfModel
from lin_tools.rules.versions import LIN_2_1
from lin_tools.rules.wording import agreeing, quoted

UNDEFINED_ENCODING = NCF_RULES.rule(
    "NCF101", "undefined-encoding", "error",
    "A signal's encoding is defined in the node's encoding block.",
    "Speed { size = 8; offset = 0; Ghost; }",
)
UNDEFINED_RESPONSE_ERROR = NCF_RULES.rule(
    "NCF102", "undefined-response-error-signal", "error",
    "The response-error signal is a signal of the node.",
    "status_management { response_error = Ghost; }",
)
UNDEFINED_FAULT_STATE_SIGNAL = NCF_RULES.rule(
    "NCF103", "undefined-fault-state-signal", "error",
    "Every fault-state signal is a signal of the node.",
    "status_management { response_error = Err; fault_state_signals = Ghost; }",
)
MISSING_RESPONSE_ERROR = NCF_RULES.rule(
    "NCF104", "missing-response-error", "warning",
    "From LIN 2.1 a node names its response-error signal.",
    "status_management { response_error = ; }",
)
RESPONSE_ERROR_NOT_PUBLISHED = NCF_RULES.rule(
    "NCF105", "response-error-publisher", "error",
    "The response-error signal is carried by a frame the node publishes.",
    "subscribe Cmd { length = 1; signals { Err { size = 1; offset = 0; } } }\n"
    "status_management { response_error = Err; }",
)
UNUSED_ENCODING = NCF_RULES.rule(
    "NCF106", "unused-encoding", "warning",
    "Every encoding of the node is used by one of its signals.",
    "encoding { Spare { logical_value, 0, \"off\"; } }",
)


@NCF_RULES.check(UNDEFINED_ENCODING, UNUSED_ENCODING)
def encodings_resolve(model: NcfModel) -> Iterator[Finding]:
    for node in model.nodes:
        for item in node.signals:
            encoding = item.properties["encoding_name"]
            if encoding is not None and encoding not in node.encodings_by_name:
                yield UNDEFINED_ENCODING.at(
                    item.signal, f"signal '{item.signal['name']}' uses encoding '{encoding}', which node "
                                 f"'{node.name}' does not define"
                )
        for encoding in node.node["encodings"]:
            if encoding["name"] not in node.users_of_encoding:
                yield UNUSED_ENCODING.at(encoding, f"encoding '{encoding['name']}' of node '{node.name}' is used by "
                                                   f"no signal")


@NCF_RULES.check(
    UNDEFINED_RESPONSE_ERROR, UNDEFINED_FAULT_STATE_SIGNAL, MISSING_RESPONSE_ERROR, RESPONSE_ERROR_NOT_PUBLISHED
)
def status_signals_resolve(model: NcfModel) -> Iterator[Finding]:
    for node in model.nodes:
        status = node.node["status"]
        response_error = status["response_error"]
        if not response_error:
            if node.follows(LIN_2_1):
                yield MISSING_RESPONSE_ERROR.at(node.status, f"node '{node.name}' names no response-error signal")
        elif response_error not in node.signals_by_name:
            yield UNDEFINED_RESPONSE_ERROR.at(
                node.status, f"response-error signal '{response_error}' is not a signal of node '{node.name}'",
                "response_error"
            )
        elif node.signals_by_name[response_error].frame["kind"] != "publish":
            frame = node.signals_by_name[response_error].frame
            yield RESPONSE_ERROR_NOT_PUBLISHED.at(
                node.status,
                f"response-error signal '{response_error}' is carried by frame '{frame['name']}', which node "
                f"'{node.name}' does not publish",
                "response_error",
            )
        undefined = [name for name in status["fault_state_signals"] if name not in node.signals_by_name]
        if undefined:
            yield UNDEFINED_FAULT_STATE_SIGNAL.at(
                node.status,
                f"fault-state {agreeing(len(undefined), 'signal', 'signals')} {quoted(undefined)} "
                f"{agreeing(len(undefined), 'is not a signal', 'are not signals')} of node '{node.name}'",
                "fault_state_signals",
            )
