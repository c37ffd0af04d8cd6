#!/usr/bin/env bash
# Every source and header compiles on its own: see scripts/check_standalone.py.
# Takes the build to take the flags from (default: build/ of this checkout),
# and --jobs N, --tree DIR. Debian's own interpreter first: a wrapper earlier
# on PATH can cost seconds a start.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$(dirname "$0")/check_standalone.py" "$@"
