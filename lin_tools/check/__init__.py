"""The lin-check command: reads each file named (`parsing`), applies the consistency rules of
`lin_tools.rules` to what was read (`applying_rules`) and writes the findings as text, JSON or
SARIF (`report_formats`). `command.main` is the command's entry point."""
