"""The rounds of a benchmark pair as make bench runs them (scripts/bench-rounds.py):
rounds stop once each ratio is clearly on one side of its target, a ratio near
its target takes every round and is merged as undecided, repetitions of few
iterations are made longer, and over many runs a ratio sitting on its target
is called clearly within or clearly past it no more often than the rule
promises.
Usage: bench-rounds-test.py <scripts folder>
"""
import importlib.util
import json
import math
import os
import random
import subprocess
import sys
import tempfile

# The scripts' folder is the source tree's: nothing is cached there.
sys.dont_write_bytecode = True
os.environ["PYTHONDONTWRITEBYTECODE"] = "1"
scripts = os.path.abspath(sys.argv[1])
sys.path.insert(0, scripts)
spec = importlib.util.spec_from_file_location("bench_rounds", os.path.join(scripts, "bench-rounds.py"))
rounds_rule = importlib.util.module_from_spec(spec)
spec.loader.exec_module(rounds_rule)

MOST = 9
failures = 0


def fail(message):
    global failures
    failures += 1
    print("FAIL " + message)


def median_entry(name, time, **counters):
    return dict({"name": name + "_median", "run_name": name, "run_type": "aggregate", "aggregate_name": "median",
                 "threads": 1, "cpu_time": time, "real_time": time, "time_unit": "ns"}, **counters)


def round_entries(measured):
    """A round's file: each measured benchmark (name, ratio, counters) beside its baseline of 100 ns."""
    entries = []
    for name, ratio, counters in measured:
        head, _, tail = name.partition("/")
        entries.append(median_entry(name, 100 * ratio, **counters))
        entries.append(median_entry(head + "_Baseline" + ("/" + tail if tail else ""), 100))
    return entries


def write_rounds(folder, rounds):
    paths = []
    for number, measured in enumerate(rounds, 1):
        path = os.path.join(folder, "7.%d.json" % number)
        with open(path, "w") as f:
            json.dump({"benchmarks": round_entries(measured)}, f)
        paths.append(path)
    return paths


def run(command, paths):
    return subprocess.run([sys.executable, os.path.join(scripts, "bench-rounds.py"), command, str(MOST)] + paths,
                          capture_output=True, text=True)


def rounds_until_decided(folder, rounds):
    """The round after which run-bench.sh stops, as it asks after each round; None when none decides."""
    for count in range(1, len(rounds) + 1):
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        if run("decided", write_rounds(folder, rounds[:count])).returncode == 0:
            return count
    return None


target = {"target_ratio": 2.0}
# what, the rounds (each a list of measured benchmarks), the round that decides (None: none), decided in the merge
cases = [
    ("far within its target", [[("BM_A", 0.50, target)], [("BM_A", 0.51, target)]], 2, True),
    ("far past its target", [[("BM_A", 4.0, target)], [("BM_A", 4.1, target)]], 2, True),
    ("no target", [[("BM_A", 5.0, {})], [("BM_A", 9.0, {})]], 2, True),
    ("one round shows no spread", [[("BM_A", 0.50, target)]], None, False),
    ("near its target, every round", [[("BM_A", r, target)] for r in (1.90, 2.10, 1.95, 2.05, 2.00, 1.92, 2.08, 1.97, 2.03)], None, False),
    ("within, after a noisy start", [[("BM_A", r, target)] for r in (1.0, 1.9, 1.2, 1.3, 1.25, 1.2)], 6, True),
    ("one ratio of two near its target",
     [[("BM_A/1", 0.5, target), ("BM_A/2", r, target)] for r in (1.90, 2.10, 1.95, 2.05, 2.00, 1.92, 2.08, 1.97, 2.03)], None, False),
    ("allocations on both sides of their target",
     [[("BM_A", 0.5, dict(target, allocs_target=1.0, allocs_per_item=a))] for a in (0.5, 1.5, 0.5, 1.5, 0.5, 1.5, 0.5, 1.5, 0.5)],
     None, False),
    ("allocations on one side", [[("BM_A", 0.5, dict(target, allocs_target=1.0, allocs_per_item=0.5))]] * 2, 2, True),
]
with tempfile.TemporaryDirectory() as folder:
    for what, rounds, decides, settled in cases:
        got = rounds_until_decided(folder, rounds)
        if got != decides:
            fail("%s: decided after round %s, expected %s" % (what, got, decides))
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        merged = run("merge", write_rounds(folder, rounds))
        if merged.returncode != 0:
            fail("%s: merge ended with %d: %s" % (what, merged.returncode, merged.stderr))
            continue
        measured = [b for b in json.loads(merged.stdout)["benchmarks"] if "ratio_rounds" in b]
        if not measured or any(b["ratio_rounds"] != len(rounds) for b in measured):
            fail("%s: merged %s" % (what, measured))
        if all(b["ratio_decided"] for b in measured) != settled:
            fail("%s: merged as %s, expected %s" % (what, "decided" if not settled else "undecided", settled))

# A first round of repetitions too short for their iterations asks for longer
# ones: a repetition holds at least FEWEST_ITERATIONS iterations of each side,
# up to LONGEST seconds.
iteration = lambda count: {"run_type": "iteration", "run_name": "BM_A", "iterations": count}
for seconds, counts, expected in [(0.05, (400, 1000), 0.05), (0.05, (5, 1000), 0.05 * rounds_rule.FEWEST_ITERATIONS / 5),
                                  (0.05, (1, 3), rounds_rule.LONGEST), (rounds_rule.LONGEST, (1,), rounds_rule.LONGEST)]:
    got = rounds_rule.repetition_time(seconds, [iteration(count) for count in counts])
    if abs(got - expected) > 1e-9:
        fail("repetitions of %g s holding %s iterations: %g s next, expected %g" % (seconds, counts, got, expected))
# A benchmark that asks for longer repetitions gets them, whatever its count.
asking = dict(iteration(1000), repetition_seconds=0.5)
for seconds, entries, expected in [(0.05, [asking, iteration(1000)], 0.5), (0.05, [asking, iteration(5)], 0.5), (0.5, [asking], 0.5)]:
    got = rounds_rule.repetition_time(seconds, entries)
    if abs(got - expected) > 1e-9:
        fail("repetitions of %g s asked to last 0.5 s: %g s next, expected %g" % (seconds, got, expected))
with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "7.1.json")
    with open(path, "w") as f:
        json.dump({"benchmarks": [iteration(4), iteration(500)]}, f)
    answer = subprocess.run([sys.executable, os.path.join(scripts, "bench-rounds.py"), "min-time", "0.05", path],
                            capture_output=True, text=True).stdout.strip()
    if answer != "0.25":
        fail("min-time after 4 iterations in 0.05 s: %r, expected '0.25'" % answer)

# Student's t against printed tables.
for p, df, expected in [(0.975, 1, 12.706), (0.975, 2, 4.303), (0.975, 5, 2.571), (0.995, 3, 5.841), (0.95, 7, 1.895), (0.995, 10, 3.169)]:
    if abs(rounds_rule.t_quantile(p, df) - expected) > 0.001:
        fail("t quantile %g with %d degrees of freedom: %.4f, expected %.3f" % (p, df, rounds_rule.t_quantile(p, df), expected))

# The promise: a ratio whose rounds scatter about its target (log-normally, a
# tenth in spread) is called clearly within it in at most ERROR of the runs,
# and clearly past it as often, when the rounds go on as run-bench.sh runs them.
generator = random.Random(127)
runs, within, past = 4000, 0, 0
for _ in range(runs):
    values = []
    for count in range(1, MOST + 1):
        values.append(2.0 * math.exp(generator.gauss(0, 0.1)))
        if count < rounds_rule.FIRST_LOOK:
            continue
        side = rounds_rule.side(values, 2.0, MOST - rounds_rule.FIRST_LOOK + 1)
        if side:
            within += side < 0
            past += side > 0
            break
for what, count in (("within", within), ("past", past)):
    if count > rounds_rule.ERROR * runs:
        fail("a ratio on its target was called clearly %s in %d of %d runs (at most %d)" % (what, count, runs, rounds_rule.ERROR * runs))

if failures:
    sys.exit(1)
print("bench rounds: all cases hold")
