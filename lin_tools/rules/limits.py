"""The limits LIN sets on what a cluster may hold, which the rules of both formats check."""

MIN_FRAME_BYTES, MAX_FRAME_BYTES = 1, 8
MAX_SCALAR_BITS = 16
MIN_ARRAY_BITS, MAX_ARRAY_BITS = 8, 64  # in whole bytes
FIRST_SLAVE_NAD, LAST_SLAVE_NAD = 0x01, 0x7D  # 0x00 is sleep, 0x7E functional, 0x7F broadcast
LAST_SUPPLIER_ID = 0x7FFE  # 0x7FFF is the wildcard
LAST_FUNCTION_ID = 0xFFFF
LAST_VARIANT = 0xFF
SLOWEST_KBPS, FASTEST_KBPS = 1.0, 20.0
