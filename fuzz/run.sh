#!/usr/bin/env bash
# Runs each fuzz target for SECONDS (default 60), all three at once, on a corpus kept in the build
# folder and seeded from the session scripts and the seeds here. Exits non-zero if any target
# found a crash; its reproducer is left in BUILD/fuzz-artifacts/.
set -uo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
here="$(cd "$(dirname "$0")" && pwd)"
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
mkdir -p "$corpus/session_parser" "$corpus/culture_parse" "$corpus/profile_open" "$artifacts"
cp "$here"/../tests/sessions/*.session "$corpus/session_parser/" 2>/dev/null || true
cp "$here"/seeds/culture_parse/* "$corpus/culture_parse/" 2>/dev/null || true
export SD_FUZZ_WRITE_SEEDS="$corpus/profile_open"

pids=()
for target in session_parser culture_parse profile_open; do
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$corpus/$target" \
    >"$build/fuzz-$target.log" 2>&1 &
  pids+=($!)
done
failed=0
i=0
for target in session_parser culture_parse profile_open; do
  if wait "${pids[$i]}"; then
    runs=$(grep -m1 "stat::number_of_executed_units" "$build/fuzz-$target.log" | awk '{print $2}')
    echo "fuzz_$target: ${seconds} s, ${runs:-?} inputs, no crash"
  else
    echo "fuzz_$target: FAILED (see $build/fuzz-$target.log and $artifacts/)"
    grep -E "ERROR|SUMMARY|==[0-9]+==|deadly|uncaught" "$build/fuzz-$target.log" | head -20
    failed=1
  fi
  i=$((i + 1))
done
exit $failed
