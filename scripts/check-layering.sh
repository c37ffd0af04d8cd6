#!/usr/bin/env bash
# The layering rules of src/: see scripts/check_layering.py, which reads every
# file once. Takes the tree to check (default: this checkout). Debian's own
# interpreter first: a wrapper earlier on PATH can cost seconds a start.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$(dirname "$0")/check_layering.py" "$@"
