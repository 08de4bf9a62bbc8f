"""Prints each benchmark's time as a ratio of its baseline from the same run.

A benchmark "BM_Name/args" is compared with "BM_Name_Baseline/args"; its
optional target ratio is given by a counter named "target_ratio". Medians of
repeated runs are used when the run has them; benchmarks of several threads
compare wall-clock time (a lock that sleeps uses little CPU time), the others
CPU time. A benchmark's "allocs_per_item" counter (heap allocations per
item in its timed loop) is printed beside its ratio; one that exceeds the
benchmark's "allocs_target" counter misses its target too. A benchmark's
"checks" (each {"what", "value", and "at_least" or "below"}) are printed
after it, each a target of its own. Exits 1 when a benchmark misses its target.
"""
import json
import sys


def main(path):
    with open(path) as f:
        entries = json.load(f)["benchmarks"]
    medians = [dict(b, name=b["run_name"]) for b in entries if b.get("aggregate_name") == "median"]
    runs = medians or [b for b in entries if b.get("run_type", "iteration") == "iteration"]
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
        key = "real_time" if b.get("threads", 1) > 1 else "cpu_time"
        ratio = b[key] / base[key] if base[key] else float("inf")
        target = b.get("target_ratio")
        verdict = ""
        if target:
            verdict = " ok" if ratio <= target else " MISSED (target %.2f)" % target
            missed += ratio > target
        if "allocs_per_item" in b:
            verdict += "  allocs/item %.4f" % b["allocs_per_item"]
            allocs_target = b.get("allocs_target")
            if allocs_target is not None and b["allocs_per_item"] > allocs_target:
                verdict += " MISSED (at most %.4f)" % allocs_target
                missed += 1
        unit = b.get("time_unit", "ns")
        print("%-60s %10.1f %s vs %10.1f %s  ratio %7.2f%s" % (name, b[key], unit, base[key], unit, ratio, verdict))
        for check in b.get("checks", []):
            if "at_least" in check:
                met, bound = check["value"] >= check["at_least"], "at least %g" % check["at_least"]
            else:
                met, bound = check["value"] < check["below"], "below %g" % check["below"]
            missed += not met
            print("    %s: %g%s" % (check["what"], check["value"], " ok" if met else " MISSED (%s)" % bound))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
