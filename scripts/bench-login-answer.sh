#!/usr/bin/env bash
# The long login answers: the real program logs in through the login window
# against a plain-HTTP login service (tests/support/answerloginservice.py)
# whose answer lists 10^5, then 10^6 characters on one world (each about 80
# bytes, as a login service writes them), and waits for the character list.
# Its floor, measured in the same run: the same login with an answer of one
# character.
#
# The program measures itself: the longest gap of its logic loop (a 10 ms
# cycle event, from the click on Log in until the list shows and two seconds
# after) and its peak resident memory (VmHWM) at that end. Each login runs
# in a program of its own, three times; a line an answer says the medians,
# with the time from the click to the list, and the medians are written
# as two benchmark pairs an answer in Google Benchmark's JSON form for
# scripts/bench-ratios.py:
# - "LoginAnswerGap/<characters>": the longest gap in milliseconds against
#   the one-character login's, with the target of at most 500 ms;
# - "LoginAnswerPeak/<characters>": the peak in MiB against the
#   one-character login's, with the target of at most ten times the answer's
#   size above it.
# Checked beside them: the list showed its first 100,000 characters.
# Usage: scripts/bench-login-answer.sh <program> <out.json> [runs, default 3]
set -euo pipefail
program=$(realpath "$1")
out=$2
runs=${3:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-loginanswer-XXXXXX")
service_pid=
stop_service() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
    service_pid=
  fi
}
trap 'stop_service; rm -rf "$work"' EXIT

# The answers, written from the login exchange's own form: a session and
# the playdata's worlds and characters.
python3 - "$work" <<'PY'
import sys
for count in (1, 100000, 1000000):
    with open("%s/answer-%d.json" % (sys.argv[1], count), "w") as f:
        f.write('{"session":{"sessionkey":"bench","ispremium":false},"playdata":{"worlds":[{"id":0,"name":"Bench",'
                '"externaladdressprotected":"127.0.0.1","externalportprotected":7172}],"characters":[')
        f.write(",".join('{"worldid":0,"name":"Character %07d","level":%d,"vocation":"Elite Knight","ismale":true}'
                         % (i, 8 + i % 500) for i in range(count)))
        f.write("]}}")
PY

mkdir "$work/game"
cp -r "$root/data/." "$work/game/"
cat >>"$work/game/init.lua" <<'LUA'
local port = os.getenv("BENCH_LOGIN_PORT")
local function status(key)
  local file = io.open("/proc/self/status")
  if not file then return 0 end
  local text = file:read("*a")
  file:close()
  return tonumber(text:match(key .. ":%s*(%d+)")) or 0
end
local last, longest, measuring, clickedAt, shownAt = nil, 0, false, nil, nil
g_dispatcher.cycleEvent(function()
  local now = g_clock.realMicros()
  if measuring and last then longest = math.max(longest, now - last) end
  last = now
  if measuring and not shownAt and CharacterList.getCount() > 0 then shownAt = now end
  if shownAt and now - shownAt > 2000000 then
    measuring = false
    print(string.format("login-answer shown %d gap-ms %.1f peak-kib %d list-ms %d", CharacterList.getCount(),
      longest / 1000, status("VmHWM"), math.floor((shownAt - clickedAt) / 1000)))
    g_app.exit()
  end
end, 10)
g_dispatcher.scheduleEvent(function()
  local window = EnterGame.getWindow()
  local fields = { accountEdit = "bench@test", passwordEdit = "bench", serverEdit = "http://127.0.0.1", portEdit = port,
                   versionEdit = "1100" }
  for id, value in pairs(fields) do window:getChildById(id):setText(value) end
  measuring = true
  clickedAt = g_clock.realMicros()
  EnterGame.doLogin()
end, 1500)
g_dispatcher.scheduleEvent(function()
  print("login-answer: no character list 120 s after the start")
  g_app.exit()
end, 120000)
LUA

export HOME="$work" ALSOFT_DRIVERS=null GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}
results="$work/results.txt"
: >"$results"
for run in $(seq "$runs"); do
  for count in 1 100000 1000000; do
    cp "$work/answer-$count.json" "$work/answer.json"
    rm -f "$work/port"
    python3 "$root/tests/support/answerloginservice.py" "$work/port" "$work/answer.json" &
    service_pid=$!
    for _ in $(seq 100); do
      [ -f "$work/port" ] && break
      sleep 0.1
    done
    rm -rf "$work/user"
    mkdir "$work/user"
    cat >"$work/run.sh" <<SH
cd "$work/game" && BENCH_LOGIN_PORT=\$(cat "$work/port") "$program" "--user-dir=$work/user" >"$work/client.txt" 2>&1
SH
    bash "$root/scripts/with-display.sh" bash "$work/run.sh" || true
    stop_service
    line=$(grep -m1 '^login-answer' "$work/client.txt" || true)
    echo "$count $(stat -c %s "$work/answer.json") $line" >>"$results"
  done
done

python3 - "$results" "$out" <<'PY'
import json, statistics, sys

figures = {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) >= 11 and parts[2] == "login-answer" and parts[3] == "shown":
        count, size = int(parts[0]), int(parts[1])
        figures.setdefault(count, []).append((size, int(parts[4]), float(parts[6]), int(parts[8]) / 1024.0,
                                              int(parts[10])))
if 1 not in figures:
    sys.exit("login-answer: the one-character login never showed its list")
median = lambda rows, i: statistics.median(row[i] for row in rows)
floor_gap, floor_peak = median(figures[1], 2), median(figures[1], 3)
entry = lambda name, value, unit, extra: dict({"name": name, "run_name": name, "run_type": "aggregate",
                                               "aggregate_name": "median", "threads": 1, "cpu_time": value,
                                               "real_time": value, "time_unit": unit, "repetitions": 1}, **extra)
benchmarks = []
for count in (100000, 1000000):
    rows = figures.get(count)
    if not rows:
        benchmarks.append(dict(entry("LoginAnswerGap/%d" % count, 0, "ms", {}), error_occurred=True,
                               error_message="the character list never showed"))
        continue
    size_mib = rows[0][0] / 1048576.0
    gap, peak = median(rows, 2), median(rows, 3)
    shown = min(row[1] for row in rows)
    print("login answer of %d characters (%.1f MiB): longest gap %.0f ms, peak %.0f MiB, list after %d ms; "
          "one character: %.0f ms, %.0f MiB" % (count, size_mib, gap, peak, median(rows, 4), floor_gap, floor_peak))
    benchmarks += [
        entry("LoginAnswerGap/%d" % count, gap, "ms", {"checks": [
            {"what": "longest gap of the loop, ms", "value": round(gap, 1), "at_most": 500},
            {"what": "characters shown", "value": shown, "at_least": 100000}]}),
        entry("LoginAnswerGap_Baseline/%d" % count, floor_gap, "ms", {}),
        entry("LoginAnswerPeak/%d" % count, peak, "MiB", {"checks": [
            {"what": "peak above the one-character login's, MiB (answer %.1f MiB)" % size_mib,
             "value": round(peak - floor_peak, 1), "at_most": round(10 * size_mib, 1)}]}),
        entry("LoginAnswerPeak_Baseline/%d" % count, floor_peak, "MiB", {}),
    ]
with open(sys.argv[2], "w") as f:
    json.dump({"benchmarks": benchmarks}, f)
PY
