"""The rounds of one benchmark pair, each a Google Benchmark JSON file of a
process that measured both sides (the medians of their repetitions).

"decided <max rounds> <files>": exit status 0 when every ratio of the files
that has a target is clearly on one side of it, so that more rounds would not
change its verdict: the confidence interval of the rounds' mean log ratio
(Student's t) lies wholly below the target's log or wholly above it. The
rounds are looked at after each one, from the second up to the most allowed,
so each look is made at the level ERROR divided by the number of looks
(Bonferroni): over all the looks, a pair whose true ratio sits on its target
is called clearly within it, or clearly past it, in at most ERROR of runs
each. An allocation count with a target is decided when every round is on
the same side of it. A ratio without a target is decided at once.
"min-time <seconds> <file>": prints the time a repetition must last in the
pair's rounds, from its first round's file, which ran repetitions of the
seconds given: that time, or longer where a repetition held fewer than
FEWEST_ITERATIONS iterations of a side (at most LONGEST seconds), or what a
benchmark of the pair asks for in its "repetition_seconds" counter, for a
pair whose first iterations of a call are cold whatever their count. The first
iterations of a repetition are its coldest (each repetition calls the
benchmark again), so a repetition of a few long iterations measures them.
"merge <max rounds> <files>": prints one JSON file with each pair's two sides
from the round whose ratio is the median one (the lower of the two middle
ones for an even count), the measured side carrying "ratio_spread" (the least
and the greatest ratio of the rounds), "ratio_rounds" and "ratio_decided"
(false when the rounds ran out before the ratio was clearly on one side of
its target: the verdict is then the median round's, and another run may give
the other); a round with an error is printed instead, so that the error shows.
"""
import json
import math
import statistics
import sys

from benchjson import load

# The chance, over all the looks of a pair, that a ratio sitting on its target
# is called clearly within it (and the same again for clearly past it).
ERROR = 0.05
# The rounds' spread of log ratios is taken as at least this (1 %): rounds
# that happen to agree exactly would otherwise decide a ratio a hair from its
# target.
LEAST_SPREAD = 0.01
# The first look is after this many rounds: one round shows no spread.
FIRST_LOOK = 2
# A repetition holds at least this many iterations of each side, unless that
# would take longer than LONGEST seconds.
FEWEST_ITERATIONS = 20
LONGEST = 0.5


def figures(entries):
    """Each benchmark's figures by name: the medians of its repetitions, or
    its one run, by the rule of bench-ratios.py."""
    medians = [dict(b, name=b["run_name"]) for b in entries if b.get("aggregate_name") == "median"]
    runs = medians or [b for b in entries if b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred")]
    return {b["name"]: b for b in runs}


def ratios(entries):
    """Each measured benchmark's ratio to its baseline, by the rule of bench-ratios.py."""
    by_name = figures(entries)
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


def t_within(t, df):
    """P(|T| < t) for Student's t with an integer number of degrees of freedom
    (the closed forms of the integer cases)."""
    theta = math.atan(t / math.sqrt(df))
    c2 = math.cos(theta) ** 2
    if df % 2:
        term, total = math.cos(theta), 0.0
        for k in range(1, (df - 1) // 2 + 1):
            total += term
            term *= c2 * (2 * k) / (2 * k + 1)
        return 2 / math.pi * (theta + math.sin(theta) * total)
    term, total = 1.0, 0.0
    for k in range(1, df // 2 + 1):
        total += term
        term *= c2 * (2 * k - 1) / (2 * k)
    return math.sin(theta) * total


def t_quantile(p, df):
    """The t with P(T < t) = p, for p above one half."""
    within = 2 * p - 1
    low, high = 0.0, 1.0
    while t_within(high, df) < within:
        high *= 2
    for _ in range(100):
        middle = (low + high) / 2
        if t_within(middle, df) < within:
            low = middle
        else:
            high = middle
    return high


def side(values, target, looks):
    """-1 when the ratios are clearly within the target, 1 when clearly past
    it, 0 while undecided."""
    logs = [math.log(v) for v in values if v > 0]
    if len(logs) < max(2, FIRST_LOOK) or target <= 0:
        return 0
    mean = statistics.fmean(logs)
    spread = max(statistics.stdev(logs), LEAST_SPREAD)
    half = t_quantile(1 - ERROR / looks, len(logs) - 1) * spread / math.sqrt(len(logs))
    if mean + half < math.log(target):
        return -1
    if mean - half > math.log(target):
        return 1
    return 0


def decisions(rounds, most):
    """Each targeted ratio's side (see side()), and each allocation target's:
    -1 or 1 when every round is on that side, 0 otherwise."""
    looks = max(1, most - FIRST_LOOK + 1)
    per_round = [ratios(r) for r in rounds]
    per_round_figures = [figures(r) for r in rounds]
    out = {}
    for name in per_round[-1]:
        last = per_round_figures[-1][name]
        if last.get("target_ratio"):
            out[name] = side([r[name] for r in per_round if name in r], last["target_ratio"], looks)
        if last.get("allocs_target") is not None:
            counts = [f[name].get("allocs_per_item") for f in per_round_figures if name in f]
            sides = {1 if count > last["allocs_target"] else -1 for count in counts if count is not None}
            out[name + " allocations"] = sides.pop() if len(sides) == 1 else 0
    return out


def decided(rounds, most):
    if len(rounds) < FIRST_LOOK:
        return False
    return all(decisions(rounds, most).values())


def repetition_time(seconds, entries):
    """The seconds a repetition must last, after a round of repetitions of
    `seconds`: longer for few iterations, and at least what a benchmark of the
    pair asks for in its "repetition_seconds" counter."""
    iterations = [b for b in entries if b.get("run_type") == "iteration"]
    asked = max([b.get("repetition_seconds", 0) for b in iterations] + [seconds])
    counts = [b["iterations"] for b in iterations if b.get("iterations")]
    if not counts or min(counts) >= FEWEST_ITERATIONS or asked >= LONGEST:
        return asked
    return max(asked, min(LONGEST, seconds * FEWEST_ITERATIONS / min(counts)))


def merge(rounds, most):
    for entries in rounds:
        if any(b.get("error_occurred") for b in entries):
            return entries
    per_round = [ratios(r) for r in rounds]
    sides = decisions(rounds, most)
    # Each pair's two sides from the round of its median ratio; the rest from the last round.
    chosen = {}
    for name in per_round[-1]:
        seen = [(r[name], i) for i, r in enumerate(per_round) if name in r]
        _, index = sorted(seen)[(len(seen) - 1) // 2]
        head, _, tail = name.partition("/")
        settled = sides.get(name, 1) != 0 and sides.get(name + " allocations", 1) != 0
        spread = {"ratio_spread": [min(seen)[0], max(seen)[0]], "ratio_rounds": len(seen), "ratio_decided": settled}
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


def main(command, number, paths):
    if command == "min-time":
        print("%.3g" % repetition_time(number, load(paths[0])))
        return 0
    most = int(number)
    # Rounds in the order they ran: the files are named <pair>.<round>.json.
    paths = sorted(paths, key=lambda p: int(p.rsplit(".", 2)[-2]))
    rounds = [load(p) for p in paths]
    if command == "decided":
        return 0 if decided(rounds, most) else 1
    json.dump({"benchmarks": merge(rounds, most)}, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], float(sys.argv[2]), sys.argv[3:]))
