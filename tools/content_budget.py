#!/usr/bin/env python3
"""The content budget: bytes of each folder under assets/, against its limit, and against the same
folders at an earlier commit (default: the merge base with main), so a change shows what it cost.

usage: content_budget.py [--against REV]   exits 1 when a folder is over its limit
"""
import argparse
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
MB = 1024 * 1024
# What a player downloads, folder by folder (the browser build fetches all of it before the game starts).
LIMITS = {"animations": 1 * MB, "animators": MB // 4, "demo": MB // 4, "fonts": 1 * MB, "map": 4 * MB,
          "models": 4 * MB, "physics": MB // 16, "sounds": 2 * MB, "ui": 1 * MB}


def sizes_now():
    out = {}
    for folder in sorted(os.listdir(ASSETS)):
        path = os.path.join(ASSETS, folder)
        if os.path.isdir(path):
            out[folder] = sum(os.path.getsize(os.path.join(d, f)) for d, _, files in os.walk(path) for f in files)
    return out


def sizes_at(rev):
    """Folder sizes of assets/ as committed at `rev`, or None when git cannot tell."""
    try:
        listing = subprocess.run(["git", "-C", ROOT, "ls-tree", "-r", "-l", rev, "--", "assets"], check=True,
                                 capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    out = {}
    for line in listing.splitlines():
        meta, path = line.split("\t", 1)
        parts = path.split("/")
        size = meta.split()[3]
        if len(parts) > 2 and size.isdigit():
            out[parts[1]] = out.get(parts[1], 0) + int(size)
    return out


def default_base():
    try:
        return subprocess.run(["git", "-C", ROOT, "merge-base", "HEAD", "main"], check=True, capture_output=True,
                              text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return None


def over_limit(now):
    return [f for f, size in now.items() if size > LIMITS.get(f, 1 * MB)]


def report(now, before, label):
    kib = lambda n: "%9.1f KiB" % (n / 1024.0)  # noqa: E731
    lines = ["%-11s %13s %13s %13s" % ("folder", "before", "now", "limit")]
    for f in sorted(set(now) | set(before or {})):
        was = kib(before[f]) if before and f in before else "-"
        lines.append("%-11s %13s %13s %13s" % (f, was, kib(now.get(f, 0)), kib(LIMITS.get(f, 1 * MB))))
    total_before = kib(sum(before.values())) if before else "-"
    lines.append("%-11s %13s %13s" % ("total", total_before, kib(sum(now.values()))))
    if before is not None:
        lines.append("before: assets/ at " + label)
    return "\n".join(lines)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--against", help="commit to compare with (default: merge base with main)")
    args = ap.parse_args(argv)
    rev = args.against or default_base()
    now = sizes_now()
    before = sizes_at(rev) if rev else None
    print(report(now, before, rev or ""))
    bad = over_limit(now)
    for f in bad:
        print("over budget: assets/%s" % f, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
