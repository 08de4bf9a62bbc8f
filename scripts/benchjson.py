"""Reading the JSON files of Google Benchmark, for bench-rounds.py and bench-ratios.py."""
import json


def load(path):
    """The file's benchmark entries; none when it is missing or not JSON (a run that died)."""
    try:
        with open(path) as f:
            return json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return []
