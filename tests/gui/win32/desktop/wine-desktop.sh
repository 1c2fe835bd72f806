#!/bin/sh
# Runs a Windows program of the desktop test under Wine, with what it needs around it:
#   wine-desktop.sh PREFIX PROGRAM.exe [ARGUMENT...]
# A Russian UTF-8 locale for the code pages (Wine's ANSI code page 1251, OEM 866) and English for
# Wine's own texts, so that every Russian word on screen is the program's; a Wine prefix of the
# desktop test's own, PREFIX, made once without the Mono and Gecko dialogs, so that its work log in C:\ and its
# Wine server (with the desktop it draws on) belong to no other test; the X display $DISPLAY,
# else a virtual one for this run.
set -eu
export WINEPREFIX="$1" WINEDEBUG="${WINEDEBUG:--all}"
shift
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}" LANG=ru_RU.UTF-8 LC_CTYPE=ru_RU.UTF-8 \
  LC_MESSAGES=en_US.UTF-8
unset LC_ALL
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  echo "wine-desktop.sh: the ru_RU.UTF-8 locale is missing (tools/deps-windows makes it)" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  # The virtual display lives as long as this run.
  QUORVEX_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" "$WINEPREFIX" "$@"
fi
# A prefix is whole once its system files are there; a start cut short (a busy machine, another
# Wine at work) leaves one without them, so it is made anew a few times.
whole() { [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ]; }
attempt=0
while ! whole && [ $attempt -lt 3 ]; do
  attempt=$((attempt + 1))
  echo "wine-desktop.sh: making the Wine prefix $WINEPREFIX"
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
done
whole || { echo "wine-desktop.sh: wineboot made no whole prefix at $WINEPREFIX" >&2; exit 1; }
# What Wine starts for itself (its desktop among them) may outlive the program: it gets a file to
# write to, not the caller's output, which a test runner waits to see closed.
output=$(mktemp)
status=0
wine "$@" >"$output" 2>&1 || status=$?
cat "$output"
rm -f "$output"
if [ -n "${QUORVEX_OWN_DISPLAY:-}" ]; then
  # Wine's own processes end before the display they draw on goes away.
  timeout 30 wineserver -w || wineserver -k
fi
exit $status
