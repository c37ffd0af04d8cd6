#!/usr/bin/env bash
# Installs what is missing, builds, checks that every source and header compiles
# on its own (scripts/check-standalone.sh), and runs every test; fails when the
# check or any test fails. Prints the wall time and CPU seconds (user + system,
# children included) of the install, the build, the check and the tests, and
# warns when the whole run passes its budget of 2,000 CPU seconds (about 17
# minutes on a two-core machine).
#
# On a shared machine limit what runs at once: BUILD_JOBS=N compilers in the
# build (default: one per core), CHECK_JOBS=N in the standalone check (default
# 2) and TEST_JOBS=N tests at a time (default: one per core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
budget=2000
ticks=$(getconf CLK_TCK)

# CPU seconds of this shell's finished children (user + system).
children_cpu() {
  awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%.1f", ($14 + $15) / t }' "/proc/$$/stat"
}

figures=()
# Runs a phase as a child and notes its wall time and CPU seconds.
phase() {
  local name=$1
  shift
  local wall0 cpu0 status=0
  wall0=$(date +%s.%N)
  cpu0=$(children_cpu)
  "$@" || status=$?
  figures+=("$(awk -v n="$name" -v w0="$wall0" -v w1="$(date +%s.%N)" -v c0="$cpu0" -v c1="$(children_cpu)" \
    'BEGIN { printf "%-10s %7.1f s wall %8.1f CPU s", n, w1 - w0, c1 - c0 }')")
  return $status
}

report() {
  local total
  total=$(children_cpu)
  echo "== CI figures (CPU seconds are user + system, children included) =="
  printf '%s\n' "${figures[@]}"
  printf 'total      %7d s wall %8.1f CPU s (budget %d CPU s)\n' "$SECONDS" "$total" "$budget"
  if awk -v t="$total" -v b="$budget" 'BEGIN { exit !(t > b) }'; then
    echo "warning: this run took $total CPU seconds, over the CI budget of $budget"
  fi
}
trap report EXIT

phase install "$root/scripts/install-deps.sh"
phase build "$root/scripts/build.sh"
# The tests run also when the check fails; the run fails at the end then.
standalone=0
# Two compilers at a time: many at once wait on memory, not on work (with every
# header compiled alone, the check cost 855 CPU s at two at a time and 1,770 at
# eight, for a minute and a half less of wall time).
phase standalone bash "$root/scripts/check-standalone.sh" --jobs "${CHECK_JOBS:-2}" \
  "${BUILD_DIR:-$root/build}" || standalone=$?
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-$root/build}"
phase tests ctest --output-on-failure --timeout 300 -j "${TEST_JOBS:-$(nproc 2>/dev/null || echo 2)}"
exit $standalone
