#!/usr/bin/env bash
# expect_failure.sh TEXT COMMAND...: passes when COMMAND exits non-zero and its output holds TEXT.
expected=$1
shift
out=$("$@" 2>&1)
code=$?
printf '%s\n' "$out"
if [ "$code" -eq 0 ]; then
  echo "expected a non-zero exit code"
  exit 1
fi
case "$out" in
  *"$expected"*) exit 0 ;;
  *) echo "expected the output to contain: $expected"; exit 1 ;;
esac
