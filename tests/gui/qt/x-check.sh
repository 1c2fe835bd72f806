#!/bin/sh
# Under an X server: starts the desktop program with an empty home folder, lets the X helper
# check its start dialog and press Esc, and expects the program to end with status 0 having
# written no work log.   x-check.sh PROGRAM HELPER
set -u
program=$1
helper=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME=$home "$program" &
pid=$!
"$helper"
checked=$?
if [ $checked -ne 0 ]; then
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "the start dialog was not where it belongs" >&2
  exit 1
fi
# Esc ends the dialog and with it the program; a program still running a minute later did not.
tries=0
while kill -0 "$pid" 2>/dev/null && [ $tries -lt 600 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" 2>/dev/null
  echo "Esc did not end the program" >&2
  exit 1
fi
wait "$pid"
status=$?
if [ $status -ne 0 ]; then
  echo "the program ended with status $status" >&2
  exit 1
fi
if [ -n "$(find "$home" -name '__Quorvex.txt')" ]; then
  echo "a work log was written" >&2
  exit 1
fi
echo "the program left with Esc, status 0, nothing written"
