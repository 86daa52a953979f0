"""Runs the lin-check command: python -m lin_tools FILE..."""

from lin_tools.cli import main

raise SystemExit(main())
