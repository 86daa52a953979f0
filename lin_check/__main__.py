"""Runs the lin-check command: python -m lin_check FILE..."""

from lin_check.cli import main

raise SystemExit(main())
