"""One decoding function per frame and set of options, made once, so that decoding runs
no Python loop over the signals: each signal is one expression of the function's body.

Only integers that we computed (the payload length, the index of a signal, its shift and
its mask) are written into the generated source. Names, texts and conversions from the
file are bound values that the expressions refer to by index, never text in the source.
"""

from collections.abc import Callable, Sequence

from lin_tools.codec.encoding import Payload, Value
from lin_tools.codec.signal import Conversion
FrameDecoder = Callable[[Payload], dict[str, Value]]


def frame_decoder(length: int, check_payload: Callable[[object], None], names: Sequence[str],
                  shifts: Sequence[int], masks: Sequence[int],
                  conversions: Sequence[Conversion]) -> FrameDecoder:
    """A function from a payload to the dict of every signal's value in signal order. A
    payload that is not bytes of `length` goes to `check_payload` first, which raises for
    one that is not bytes-like or not `length` bytes long."""
    # The generated factory takes every bound value as a parameter, so the decoding function
    # reads them as fast closure variables: N<i> is a name, T<i> a table, C<i> a function.
    parameters = ["CHECK_PAYLOAD", "BYTES", "FROM_BYTES"]
    values: list[object] = [check_payload, bytes, int.from_bytes]
    items = []
    for index, (name, shift, mask, conversion) in enumerate(zip(names, shifts, masks, conversions, strict=True)):
        raw = "(payload >> %d) & %d" % (int(shift), int(mask))
        parameters.append("N%d" % index)
        values.append(name)
        if conversion is None:
            value = raw
        elif isinstance(conversion, tuple):
            parameters.append("T%d" % index)
            values.append(conversion)
            value = "T%d[%s]" % (index, raw)
        else:
            parameters.append("C%d" % index)
            values.append(conversion)
            value = "C%d(%s)" % (index, raw)
        items.append("N%d: %s" % (index, value))
    source = ("def make(%s):\n"
              "    def decode(data):\n"
              "        if type(data) is not BYTES or len(data) != %d:\n"
              "            CHECK_PAYLOAD(data)\n"
              "        payload = FROM_BYTES(data, 'little')\n"
              "        return {%s}\n"
              "    return decode\n") % (", ".join(parameters), int(length), ", ".join(items))
    namespace: dict[str, object] = {}
    exec(compile(source, "<frame decoder>", "exec"), namespace)
    make = namespace["make"]
    assert callable(make)
    decode: FrameDecoder = make(*values)
    return decode
