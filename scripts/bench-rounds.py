"""The rounds of one benchmark pair, each a Google Benchmark JSON file of a
process that measured both sides (the medians of their repetitions).

"steady <files>": exit status 0 when the median of the rounds' ratios holds
still: the newest round moves it by under 2 % for every pair in the files.
"merge <files>": prints one JSON file with each pair's two sides from the
round whose ratio is the median one (the lower of the two middle ones for an
even count), the measured side carrying "ratio_spread" (the least and the
greatest ratio of the rounds) and "ratio_rounds"; a round with an error is
printed instead, so that the error shows.
"""
import json
import statistics
import sys

from benchjson import load

STILL = 0.02


def ratios(entries):
    """Each measured benchmark's ratio to its baseline, by the rule of bench-ratios.py."""
    medians = [dict(b, name=b["run_name"]) for b in entries if b.get("aggregate_name") == "median"]
    runs = medians or [b for b in entries if b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred")]
    by_name = {b["name"]: b for b in runs}
    out = {}
    for name, b in by_name.items():
        head, _, tail = name.partition("/")
        if head.endswith("_Baseline"):
            continue
        base = by_name.get(head + "_Baseline" + ("/" + tail if tail else ""))
        if base is None:
            continue
        key = "real_time" if b.get("threads", 1) > 1 else "cpu_time"
        if base[key]:
            out[name] = b[key] / base[key]
    return out


def steady(rounds):
    if len(rounds) < 2:
        return False
    per_round = [ratios(r) for r in rounds]
    for name in per_round[-1]:
        now = [r[name] for r in per_round if name in r]
        before = now[:-1]
        if not before:
            return False
        previous = statistics.median(before)
        if previous and abs(statistics.median(now) - previous) / previous >= STILL:
            return False
    return True


def merge(rounds):
    for entries in rounds:
        if any(b.get("error_occurred") for b in entries):
            return entries
    per_round = [ratios(r) for r in rounds]
    # Each pair's two sides from the round of its median ratio; the rest from the last round.
    chosen = {}
    for name in per_round[-1]:
        seen = [(r[name], i) for i, r in enumerate(per_round) if name in r]
        _, index = sorted(seen)[(len(seen) - 1) // 2]
        head, _, tail = name.partition("/")
        spread = {"ratio_spread": [min(seen)[0], max(seen)[0]], "ratio_rounds": len(seen)}
        chosen[name] = (index, spread)
        chosen[head + "_Baseline" + ("/" + tail if tail else "")] = (index, {})
    out = []
    for i, entries in enumerate(rounds):
        for b in entries:
            name = b.get("run_name", b["name"])
            index, extra = chosen.get(name, (len(rounds) - 1, {}))
            if index == i:
                out.append(dict(b, **extra) if b.get("aggregate_name") == "median" else b)
    return out


def main(command, paths):
    # Rounds in the order they ran: the files are named <pair>.<round>.json.
    paths = sorted(paths, key=lambda p: int(p.rsplit(".", 2)[-2]))
    rounds = [load(p) for p in paths]
    if command == "steady":
        return 0 if steady(rounds) else 1
    json.dump({"benchmarks": merge(rounds)}, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
