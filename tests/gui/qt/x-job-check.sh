#!/bin/sh
# Under an X server: starts a window manager, then lets the X helper run a job through the
# desktop program and close it mid-job.   x-job-check.sh HELPER PROGRAM CLI
set -u
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
"$1" "$2" "$3"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit $status
