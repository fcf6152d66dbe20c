#!/usr/bin/env bash
# The virtual screens of testing/virtual_screen.sh are their own and answer:
# - a client midway through connecting when the last other client leaves is answered (a server
#   that resets then cuts it off, and the window manager or the program under test cannot open
#   the display);
# - a screen whose display's lock file another live process takes before the run takes it (as a
#   server started on that number would, between the picking and the locking) is given up for
#   one whose lock names its own server, and the other's lock is left as it is;
# - eight screens started at once, half with a window manager, beside servers killed outright
#   just before (their socket files left behind), are each reached by a client on a display of
#   their own, whose abstract socket their server holds and whose lock file names it; servers
#   then started on those numbers, by the lock, without it, and on the socket file alone, take
#   none of them and every screen still answers; the servers and their locks go with their runs.
# Exit 77 (skipped) without Xvfb, xdpyinfo, openbox, xprop or python3.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in Xvfb xdpyinfo openbox xprop python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$here/screen.sh"
work=$(mktemp -d)
started=()
holder=
finish() {
    # The runs stop waiting for the other servers, and end with their own.
    touch "$work/others.done"
    screen_end "${started[@]}"
    drop_taken
    rm -rf "$work"
}
# Ends the holder of the lock the test took, and the lock while it still names the holder.
drop_taken() {
    local n owner
    screen_end "$holder"
    read -r n owner 2>/dev/null <"$work/taken" && [ "$owner" = "$holder" ] &&
        [ "$(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock")" = "$holder" ] && rm -f "/tmp/.X$n-lock"
    rm -f "$work/taken"
}
trap finish EXIT
status=0
fail() { echo "$*"; status=1; }
# Waits for a condition of this test, up to SECONDS; when they run out, says what it waited for
# and what the runs said, and ends the test.
await() {
    local seconds=$1 what=$2 end=$((SECONDS + $1))
    shift 2
    until "$@"; do
        if [ "$SECONDS" -ge "$end" ]; then
            echo "waited $seconds s in vain for $what; the runs said:"
            tail -n 20 "$work"/*.out 2>/dev/null
            exit 1
        fi
        sleep 0.1
    done
}

# A client that has connected but not yet sent its setup while another comes and goes.
half_connected='
import os, socket, struct, subprocess
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect("\0/tmp/.X11-unix/X" + os.environ["DISPLAY"].lstrip(":"))
subprocess.run(["xdpyinfo"], stdout=subprocess.DEVNULL, check=True)
s.settimeout(30)
try:
    s.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0))
    reply = s.recv(8)
except OSError as e:
    reply = str(e).encode()
print("answered" if reply[:1] == b"\1" else "cut off: %r" % reply)'
answer=$(bash "$here/virtual_screen.sh" --size 320x240x24 python3 -c "$half_connected" 2>&1)
[ "$answer" = answered ] ||
    fail "a client connecting as the last other one left was not answered: $answer"

# What a run sees of its screen, as one line: its display, whether a client reaches the server
# of that display (one of 320x240, not a server on the socket file alone), whether the abstract
# socket is the server's own and whether the lock file names it.
look() {
    local n=${DISPLAY#:} reached=no own=no locked=no
    timeout -k 2 20 xdpyinfo 2>/dev/null | grep -q 'dimensions: *320x240 ' && reached=yes
    screen_holds "$VIRTUAL_SCREEN_SERVER" "@/tmp/.X11-unix/X$n" && own=yes
    [ "$(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock")" = "$VIRTUAL_SCREEN_SERVER" ] && locked=yes
    echo "$DISPLAY server $VIRTUAL_SCREEN_SERVER reached $reached own $own locked $locked"
}
export -f look screen_holds

# Another process takes the lock of the run's display right after its server picked it: the
# first client the run sends to its screen takes it first, for a process of the test that lives
# on, so that the run may not count the lock as stale.
sleep 600 &
holder=$!
started+=("$holder")
mkdir "$work/bin"
cat >"$work/bin/xdpyinfo" <<'TAKE'
#!/usr/bin/env bash
if mkdir "$LOCK_TAKEN.once" 2>/dev/null; then
    n=${DISPLAY#:}
    mine=$(mktemp "/tmp/.tX$n-lock.XXXXXX")
    printf '%10d\n' "$LOCK_HOLDER" >"$mine"
    chmod 444 "$mine"
    # A stale lock is replaced; a live process's stays, as it would for the run.
    until ln "$mine" "/tmp/.X$n-lock" 2>/dev/null; do
        other=$(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock")
        [ -n "$other" ] && kill -0 "$other" 2>/dev/null && break
        rm -f "/tmp/.X$n-lock" 2>/dev/null || break
    done
    rm -f "$mine"
    echo "$n $(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock")" >"$LOCK_TAKEN"
fi
exec "$REAL_XDPYINFO" "$@"
TAKE
chmod +x "$work/bin/xdpyinfo"
real=$(command -v xdpyinfo)
answer=$(PATH="$work/bin:$PATH" LOCK_TAKEN="$work/taken" LOCK_HOLDER="$holder" REAL_XDPYINFO="$real" \
    bash "$here/virtual_screen.sh" --size 320x240x24 bash -c look 2>&1)
rc=$?
read -r n owner 2>/dev/null <"$work/taken"
if [ -z "${n:-}" ]; then
    fail "the run sent no client to its screen before the command: $answer"
elif [ "$owner" != "$holder" ]; then
    fail "the lock of :$n could not be taken for the test's process $holder (it names ${owner:-nobody})"
else
    [ "$rc" = 0 ] && grep -q 'reached yes own yes locked yes' <<<"$answer" && ! grep -q "^:$n " <<<"$answer" ||
        fail "a run went on with the screen :$n whose lock process $holder took first (status $rc): $answer"
    now=$(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock")
    [ "$now" = "$holder" ] || fail "a run took away the lock of :$n that process $holder held; it names: $now"
fi
drop_taken

# Servers killed outright leave their socket files, and no lock.
for k in 1 2; do
    Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp 3>"$work/killed.$k" 2>/dev/null &
    killed=$!
    await 30 "a server to start" eval '[ -s "$work/killed.$k" ] || ! screen_ours "$killed"'
    screen_ours "$killed" && kill -KILL "$killed"
    wait "$killed" 2>/dev/null
done

# A run: looks, says it is up, and looks again once the other servers have come and gone.
run_body() {
    local w=$1 i=$2
    look >"$w/before.$i"
    # The server as a process: its number and when it started, which a later process of the same
    # number does not share.
    echo "$VIRTUAL_SCREEN_SERVER $(ps -o lstart= -p "$VIRTUAL_SCREEN_SERVER")" >"$w/server.$i"
    touch "$w/up.$i"
    local end=$((SECONDS + 240))
    until [ -e "$w/others.done" ]; do
        [ "$SECONDS" -ge "$end" ] && { echo "waited 240 s in vain for the other servers" >"$w/after.$i"; return; }
        sleep 0.1
    done
    look >"$w/after.$i"
}
export -f run_body
runs=8
run=()
for i in $(seq 1 $runs); do
    manager=()
    [ $((i % 2)) = 1 ] && manager=(--window-manager)
    bash "$here/virtual_screen.sh" "${manager[@]}" --size 320x240x24 bash -c 'run_body "$@"' _ "$work" "$i" \
        >"$work/$i.out" 2>&1 &
    run[$i]=$!
    started+=("${run[$i]}")
done
all_up() {
    local i
    for i in $(seq 1 $runs); do
        [ -e "$work/up.$i" ] || ! screen_ours "${run[$i]}" || return 1
    done
}
all_ended() {
    local i
    for i in $(seq 1 $runs); do
        ! screen_ours "${run[$i]}" || return 1
    done
}
await 120 "the $runs screens to start" all_up

# Other servers on the runs' numbers: by the lock, without it, and on the socket file alone
# (these run, all at once, until the runs have looked again). A server that ends by itself fails
# at once; the first that does not ends the tries.
displays=$(cat "$work"/before.* 2>/dev/null | cut -d' ' -f1 | tr -d : | sort -un)
fixed_fail() {
    local n=$1 options rc
    for options in "" "-nolock"; do
        timeout 10 Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp $options >"$work/other.log" 2>&1
        rc=$?
        [ "$rc" = 124 ] && { fail "a server started on :$n $options ran beside its screen"; return 1; }
        [ "$rc" = 0 ] && { fail "a server started on :$n $options ended well: $(cat "$work/other.log")"; return 1; }
    done
}
for n in $displays; do
    fixed_fail "$n" || break
done
squatters=()
for n in $displays; do
    Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp -nolisten local -nolock >/dev/null 2>&1 &
    squatters+=("$n:$!")
    started+=("$!")
done
squatting() {
    local s
    for s in "${squatters[@]}"; do
        screen_holds "${s#*:}" "/tmp/.X11-unix/X${s%%:*}" || return 1
    done
}
await 60 "servers to take the socket files of $(echo $displays)" squatting
touch "$work/others.done"
await 60 "the runs to end" all_ended

for i in $(seq 1 $runs); do
    wait "${run[$i]}" || fail "run $i failed: $(cat "$work/$i.out")"
    for when in before after; do
        grep -q 'reached yes own yes locked yes' "$work/$when.$i" 2>/dev/null ||
            fail "run $i $when the other servers: $(cat "$work/$when.$i" 2>/dev/null || echo 'saw nothing')"
    done
done
distinct=$(cat "$work"/before.* 2>/dev/null | cut -d' ' -f1 | sort -u | wc -l)
[ "$distinct" = "$runs" ] || fail "$runs runs at once had $distinct displays of their own: $(cat "$work"/before.*)"

# The server and its lock go with the run. Its display may already serve another test's server,
# so its process and the lock's content are asked, not the display.
for i in $(seq 1 $runs); do
    read -r server started_at <"$work/server.$i" 2>/dev/null
    n=$(cut -d' ' -f1 "$work/before.$i" 2>/dev/null | tr -d :)
    if [ -z "${server:-}" ]; then
        fail "run $i found no server process"
    elif [ "$(ps -o lstart= -p "$server")" = "$started_at" ]; then
        fail "the server of run $i (:$n) still runs"
    elif [ "$(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock")" = "$server" ]; then
        fail "the lock of run $i (:$n) is still there"
    fi
done
exit $status
