"""What the save harnesses check in a data folder: the save's integrity, its keys, and the write journal."""
import os
import shutil
import sqlite3
import tempfile

# The whole persistent state of the game: nothing else may appear in the save.
KEYS = {
    "Money", "Tool", "OllDrum", "CurrentModelPath", "BuyedModel", "CurrentDance", "BuyedDance", "Best", "WinCount",
    "Achievement", "Help", "HelpImage", "AllHaveScene", "CurrentScene", "PlayMovie", "HaveStar",
    "SignNumber", "LastReceiveTime", "LastSignTIme",
}

# Events that spend coins: "Money" may fall only when one of them was logged since the last look.
PURCHASE_EVENTS = set()


def read_save(path):
    """(rows {key: value}, integrity text, error) of a copy of the save and its log, so that looking
    at it never checkpoints or repairs the real one."""
    if not os.path.exists(path):
        return {}, "ok", None
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "save.db")
        shutil.copyfile(path, copy)
        for side in ("-wal",):
            if os.path.exists(path + side):
                shutil.copyfile(path + side, copy + side)
        try:
            db = sqlite3.connect(copy)
            integrity = "; ".join(r[0] for r in db.execute("PRAGMA integrity_check"))
            rows = dict(db.execute("SELECT key, value FROM kv"))
            db.close()
            return rows, integrity, None
        except sqlite3.Error as e:
            return {}, "", str(e)


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "t": "\t", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


DELETED = object()


def parse_journal(path):
    """Per key: (the last committed value or None, the values tried after it). A kill may fall between a
    write's commit and its "ok" line, so a tried value may be what the save holds."""
    state = {}
    if not os.path.exists(path):
        return state
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line.endswith("\n"):
                break  # the kill cut the line short
            parts = line[:-1].split("\t")
            if len(parts) != 4:
                continue
            phase, key, kind, value = parts
            v = int(value) if kind == "i" else unescape(value) if kind == "s" else DELETED
            keys = list(state) if key == "*" else [key]
            for k in keys:
                done, tried = state.get(k, (None, []))
                if phase == "ok":
                    state[k] = (v, [])
                else:
                    state[k] = (done, tried + [v])
    return state


def lost_writes(rows, journal):
    """Keys whose committed write the save does not hold, with what it holds instead."""
    lost = []
    for key, (done, tried) in journal.items():
        have = rows.get(key, DELETED)
        allowed = [done] + tried if done is not None else [DELETED] + tried
        if not any(have is a if a is DELETED else have == a for a in allowed):
            lost.append(f"{key}: save holds {'nothing' if have is DELETED else repr(have)}, "
                        f"committed {'nothing' if done is None else 'deleted' if done is DELETED else repr(done)}")
    return lost


def purchases_since(events_path, offset):
    """(purchase events after byte offset, new offset) of events.jsonl."""
    import json
    if not os.path.exists(events_path):
        return 0, offset
    n = 0
    with open(events_path, "rb") as f:
        f.seek(offset)
        data = f.read()
    for line in data.splitlines():
        try:
            if json.loads(line).get("event") in PURCHASE_EVENTS:
                n += 1
        except ValueError:
            pass
    return n, offset + len(data)
