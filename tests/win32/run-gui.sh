#!/bin/sh
# Runs a Windows GUI program under wine on a virtual display of its own:
#   run-gui.sh WINEPREFIX PROGRAM.exe [ARGUMENTS...]
# The prefix is private to the build; it is made on first use and runs every
# program inside one wine desktop window, so the screenshots show the
# windows as the window system draws them. Only the Xvfb started here is
# ended, by its own pid.
set -u
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
finish() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "run-gui.sh: Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 125
    fi
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"

if [ ! -f "$prefix/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    wineserver -w
fi

wine "$@"
code=$?
# The wine server and its desktop go before their display does.
wineserver -w
exit $code
