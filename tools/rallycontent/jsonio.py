"""Deterministic, compact JSON output: floats rounded to a fixed number of decimals."""
import json
import os

DECIMALS = 4


def _clean(v, dec):
    if isinstance(v, float):
        r = round(v, dec)
        if r == 0:
            return 0
        if r == int(r) and abs(r) < 1e15:
            return int(r)
        return r
    if isinstance(v, dict):
        return {k: _clean(x, dec) for k, x in v.items()}
    if isinstance(v, (list, tuple)):
        return [_clean(x, dec) for x in v]
    return v


def dumps(obj, dec=DECIMALS):
    return json.dumps(_clean(obj, dec), separators=(",", ":"), ensure_ascii=False)


def write(path, obj, dec=DECIMALS):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(obj, dec))
        f.write("\n")
