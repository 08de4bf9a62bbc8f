"""Prints each benchmark's time as a ratio of its baseline from the same run.

A benchmark "BM_Name/args" is compared with "BM_Name_Baseline/args"; its
optional target ratio is given by a counter named "target_ratio". Exits 1 when
a benchmark misses its target.
"""
import json
import sys


def main(path):
    with open(path) as f:
        runs = [b for b in json.load(f)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    by_name = {b["name"]: b for b in runs}
    missed = 0
    for b in runs:
        name = b["name"]
        head, _, tail = name.partition("/")
        if head.endswith("_Baseline"):
            continue
        base = by_name.get(head + "_Baseline" + ("/" + tail if tail else ""))
        if base is None:
            continue
        ratio = b["cpu_time"] / base["cpu_time"] if base["cpu_time"] else float("inf")
        target = b.get("target_ratio")
        verdict = ""
        if target:
            verdict = " ok" if ratio <= target else " MISSED (target %.2f)" % target
            missed += ratio > target
        print("%-60s ratio %7.2f%s" % (name, ratio, verdict))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
