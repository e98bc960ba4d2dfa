#!/usr/bin/env bash
# Runs a command and passes when it ends with the expected exit code.
# Usage: expect_exit.sh CODE command [args...]
expected=$1
shift
"$@"
code=$?
if [ "$code" -ne "$expected" ]; then
  echo "expected exit code $expected, got $code"
  exit 1
fi
