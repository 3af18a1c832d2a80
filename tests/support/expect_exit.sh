#!/usr/bin/env bash
# expect_exit.sh CODE TEXT COMMAND...: passes when COMMAND exits with CODE and its output holds TEXT.
code=$1
expected=$2
shift 2
out=$("$@" 2>&1)
got=$?
printf '%s\n' "$out"
if [ "$got" -ne "$code" ]; then
  echo "expected exit code $code, got $got"
  exit 1
fi
case "$out" in
  *"$expected"*) exit 0 ;;
  *) echo "expected the output to contain: $expected"; exit 1 ;;
esac
