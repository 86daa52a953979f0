"""Runs the lin-check command: python -m lin_tools FILE..."""

from lin_tools.check.command import main

raise SystemExit(main())
