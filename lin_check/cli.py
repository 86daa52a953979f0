"""The lin-check command (placeholder until the command lands)."""


def main() -> int:
    return 0
