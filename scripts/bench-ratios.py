"""Prints each benchmark's time as a ratio of its baseline from the same run.

A benchmark "BM_Name/args" is compared with "BM_Name_Baseline/args"; its
optional target ratio is given by a counter named "target_ratio", printed
beside the ratio. Medians of repeated runs are used when the run has them;
benchmarks of several threads compare wall-clock time (a lock that sleeps
uses little CPU time), the others CPU time. A benchmark's "allocs_per_item"
counter (heap allocations per item in its timed loop) is printed beside its
ratio; one that exceeds the benchmark's "allocs_target" counter misses its
target too. A benchmark's "checks" (each {"what", "value", and "at_least",
"at_most" or "below"}) are printed after it, each a target of its own. A benchmark
that ended with an error, or whose pair has no
result on one side, fails. The pairs named in the optional second argument
(a file, one name a line) did not finish at all and fail too. The summary
counts every pair; the exit status is 1 when one missed its target or failed.
A pair measured in rounds (scripts/bench-rounds.py) prints the spread of its
rounds' ratios after its own, and "undecided" when the rounds ran out before
its ratio was clearly on one side of its target (its verdict is then that of
the median round, which another run may turn); the summary counts those.
"""
import sys

from benchjson import load


def unfinished(path):
    if not path:
        return []
    try:
        with open(path) as f:
            return [line.strip() for line in f if line.strip()]
    except OSError:
        return []


def main(path, failed_path=None):
    entries = load(path)
    errors = {}
    for b in entries:
        if b.get("error_occurred"):
            errors[b.get("run_name", b["name"])] = b.get("error_message", "error")
    medians = [dict(b, name=b["run_name"]) for b in entries if b.get("aggregate_name") == "median"]
    runs = medians or [b for b in entries if b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred")]
    by_name = {b["name"]: b for b in runs}
    names = list(dict.fromkeys([b["name"] for b in runs] + list(errors)))
    met = missed = failed = lone = untargeted = undecided = 0
    for name in names:
        head, _, tail = name.partition("/")
        if head.endswith("_Baseline"):
            measured = head[: -len("_Baseline")] + ("/" + tail if tail else "")
            if measured not in by_name and measured not in errors:
                if name in errors:
                    print("%-60s FAILED (%s)" % (name, errors[name]))
                    failed += 1
                else:
                    print("%-60s FAILED (no result of the measured side)" % name)
                    failed += 1
            continue
        base_name = head + "_Baseline" + ("/" + tail if tail else "")
        if name in errors or base_name in errors:
            which = name if name in errors else base_name
            print("%-60s FAILED (%s: %s)" % (name, which, errors[which]))
            failed += 1
            continue
        b = by_name[name]
        base = by_name.get(base_name)
        if base is None:
            if b.get("target_ratio"):
                print("%-60s FAILED (no result of its baseline)" % name)
                failed += 1
            else:
                lone += 1
            continue
        key = "real_time" if b.get("threads", 1) > 1 else "cpu_time"
        ratio = b[key] / base[key] if base[key] else float("inf")
        target = b.get("target_ratio")
        verdict = ""
        miss = False
        if target:
            miss = ratio > target
            verdict = "  target %5.2f %s" % (target, "MISSED" if miss else "ok")
        if "allocs_per_item" in b:
            verdict += "  allocs/item %.4f" % b["allocs_per_item"]
            allocs_target = b.get("allocs_target")
            if allocs_target is not None:
                verdict += " (at most %.4f)" % allocs_target
                if b["allocs_per_item"] > allocs_target:
                    verdict += " MISSED"
                    miss = True
        if target or b.get("allocs_target") is not None:
            missed += miss
            met += not miss
        else:
            untargeted += 1
        if "ratio_spread" in b:
            verdict += "  rounds %d, ratios %.2f-%.2f" % (b["ratio_rounds"], b["ratio_spread"][0], b["ratio_spread"][1])
            if not b.get("ratio_decided", True):
                verdict += ", undecided"
                undecided += 1
        unit = b.get("time_unit", "ns")
        print("%-60s %10.1f %s vs %10.1f %s  ratio %7.2f%s" % (name, b[key], unit, base[key], unit, ratio, verdict))
        for check in b.get("checks", []):
            if "at_least" in check:
                ok, bound = check["value"] >= check["at_least"], "at least %g" % check["at_least"]
            elif "at_most" in check:
                ok, bound = check["value"] <= check["at_most"], "at most %g" % check["at_most"]
            else:
                ok, bound = check["value"] < check["below"], "below %g" % check["below"]
            missed += not ok
            met += ok
            print("    %s: %g%s" % (check["what"], check["value"], " ok" if ok else " MISSED (%s)" % bound))
    for pair in unfinished(failed_path):
        print("%-60s FAILED (did not finish, or ended with an error)" % pair)
        failed += 1
    print("bench: %d pairs within their targets, %d missed, %d failed, %d without a target%s%s"
          % (met, missed, failed, untargeted, ", %d without a baseline" % lone if lone else "",
             "; %d undecided after the most rounds, judged by their median round" % undecided if undecided else ""))
    return 1 if missed or failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None))
