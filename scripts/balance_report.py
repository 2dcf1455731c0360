#!/usr/bin/python3
"""The balance report: reads the bot runs' --balance-log files and writes an
HTML page with PNG plots and their tables (medians and the spread over seeds).

    /usr/bin/python3 scripts/balance_report.py RUNS_DIR OUT_DIR [--meta FILE]

RUNS_DIR holds one seed<N>.jsonl per run (forest --balance-log); OUT_DIR gets
index.html and the plots. --meta names a JSON file of {"seeds", "hours",
"wallSeconds", "jobs", "load"} that the page shows in its heading.

Debian's python (/usr/bin/python3) with python3-matplotlib; the functions
that read and sum the logs need only the standard library, so the tests
import them without matplotlib.
"""

import argparse
import html
import json
import math
import os
import re
import statistics
import sys

LEVELS = ["1", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"]
EQUIP_TYPES = ["Sword", "Glove", "Shield", "Armor", "Helmet", "Boot"]
HERO_MILESTONES = [10, 20, 30, 40, 50, 60, 70, 80, 90, 100]


def level_name(level):
    return "boss" if level == "100" else "level " + level


# ---- reading -----------------------------------------------------------------


def load_run(path):
    """One run's log as {"seed", "events": {ev: [line...]}, "length"}; a cut-short last line is ignored."""
    events = {}
    seed = None
    length = 0.0
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            try:
                e = json.loads(line)
            except json.JSONDecodeError:
                # A run killed mid-write leaves half a line at the end; anything else is damage.
                if f.read().strip():
                    raise ValueError(f"{path}:{number}: not a JSON line")
                break
            if not isinstance(e, dict) or "ev" not in e or "t" not in e:
                raise ValueError(f"{path}:{number}: a line without \"ev\" and \"t\"")
            events.setdefault(e["ev"], []).append(e)
            length = max(length, float(e["t"]))
            if e["ev"] == "start":
                seed = e.get("seed")
    if seed is None:
        m = re.search(r"(\d+)", os.path.basename(path))
        seed = int(m.group(1)) if m else None
    return {"seed": seed, "events": events, "length": length, "path": path}


def load_runs(directory):
    names = sorted(n for n in os.listdir(directory) if n.endswith(".jsonl"))
    runs = [load_run(os.path.join(directory, n)) for n in names]
    runs.sort(key=lambda r: (r["seed"] is None, r["seed"]))
    return runs


# ---- per-run figures -------------------------------------------------------------


def level_curve(run):
    """The hero level as steps: [(t, level)], from the first sample on."""
    points = []
    for e in run["events"].get("sample", [])[:1]:
        points.append((float(e["t"]), int(e["heroLevel"])))
    for e in run["events"].get("level", []):
        points.append((float(e["t"]), int(e["heroLevel"])))
    points.sort()
    return points


def level_at(curve, t):
    level = curve[0][1] if curve else 0
    for ct, cl in curve:
        if ct > t:
            break
        level = cl
    return level


def first_hero_level_times(run):
    """{hero level: first game second it was reached} for HERO_MILESTONES."""
    out = {}
    for t, level in level_curve(run):
        for m in HERO_MILESTONES:
            if level >= m and m not in out:
                out[m] = t
    return out


def first_win_times(run):
    """{battle level: end time of its first won battle}."""
    out = {}
    for b in run["events"].get("battle", []):
        if b["outcome"] == "won" and b["level"] not in out:
            out[b["level"]] = float(b["t"])
    return out


def battle_outcomes(run):
    """{battle level: {"battles", "won", "died", "left"}}; battles cut off by the run's end are not counted."""
    out = {}
    for b in run["events"].get("battle", []):
        if b["outcome"] == "unfinished":
            continue
        row = out.setdefault(b["level"], {"battles": 0, "won": 0, "died": 0, "left": 0})
        row["battles"] += 1
        row[b["outcome"]] += 1
    return out


def battle_lengths(run):
    """{(battle level, outcome): [game seconds of each finished battle]}."""
    out = {}
    for b in run["events"].get("battle", []):
        if b["outcome"] != "unfinished":
            out.setdefault((b["level"], b["outcome"]), []).append(float(b["t"]) - float(b["start"]))
    return out


def potions_per_battle(run):
    """{battle level: [potions used in each finished battle]}."""
    out = {}
    for b in run["events"].get("battle", []):
        if b["outcome"] != "unfinished":
            out.setdefault(b["level"], []).append(int(b["potions"]))
    return out


def value_at(samples, key, t):
    """The last sample's `key` at or before game second t (samples are a minute apart)."""
    value = None
    for s in samples:
        if float(s["t"]) > t + 0.5:
            break
        value = s[key]
    return value


def gold_bins(hours):
    """The game-time spans gold is summed over: whole hours, or the whole run when it is shorter."""
    if hours < 1:
        return [(0.0, hours * 3600.0)]
    return [(h * 3600.0, (h + 1) * 3600.0) for h in range(int(hours + 1e-9))]


def gold_per_hour(run, hours):
    """[(earned, spent per game hour, held at the span's end)] for each span of gold_bins the run covered."""
    samples = run["events"].get("sample", [])
    out = []
    for a, b in gold_bins(hours):
        if not samples or float(samples[-1]["t"]) + 0.5 < b:
            break
        e0, e1 = value_at(samples, "goldEarned", a) or 0, value_at(samples, "goldEarned", b)
        s0, s1 = value_at(samples, "goldSpent", a) or 0, value_at(samples, "goldSpent", b)
        per = 3600.0 / (b - a)
        out.append(((e1 - e0) * per, (s1 - s0) * per, value_at(samples, "gold", b)))
    return out


def checkpoints(hours):
    """The game times the tables look at: each whole hour, and the end when it falls between."""
    out = [h * 3600.0 for h in range(int(hours + 1e-9) + 1)]
    if hours * 3600.0 - out[-1] > 1.0:
        out.append(hours * 3600.0)
    return out


def forge_streaks(run):
    """(attempts until each success, attempts after the last success that none ended)."""
    streaks = []
    since = 0
    for f in run["events"].get("forge", []):
        since += 1
        if f["ok"]:
            streaks.append(since)
            since = 0
    return streaks, since


def final_equipment(run):
    """The "end" line's worn equipment and backpack equipment (empty lists if the run did not end cleanly)."""
    end = (run["events"].get("end") or [{}])[-1]
    return end.get("equip", []), end.get("bag", [])


def item_type(name):
    return name.split("Star")[0]


def worn_by_type(run):
    """{type: item} of the worn equipment at the end."""
    worn, _ = final_equipment(run)
    return {item_type(i["name"]): i for i in worn}


def enhance_curve(run, t):
    """The worn equipment's enhance levels (by type) at the last sample at or before t."""
    value = {}
    for s in run["events"].get("sample", []):
        if float(s["t"]) > t + 0.5:
            break
        value = {item_type(i["name"]): i["level"] for i in s.get("equip", [])}
    return value


# ---- over seeds ---------------------------------------------------------------------


def spread(values):
    """{"n", "median", "min", "max", "q1", "q3"} of a list of numbers, or None when empty."""
    values = sorted(v for v in values if v is not None)
    if not values:
        return None
    if len(values) >= 2:
        q1, _, q3 = statistics.quantiles(values, n=4, method="inclusive")
    else:
        q1 = q3 = values[0]
    return {"n": len(values), "median": statistics.median(values), "min": values[0], "max": values[-1],
            "q1": q1, "q3": q3}


def summarise(runs, hours):
    """Every table of the page, from the runs; numbers only, no drawing."""
    n = len(runs)
    s = {"runs": n, "hours": hours, "seeds": [r["seed"] for r in runs]}

    # Hero level against time: each seed's level on the hour, and the median.
    grid = [m * 60.0 for m in range(0, int(hours * 60 + 1e-6) + 1)]
    curves = [level_curve(r) for r in runs]
    s["levelGrid"] = grid
    s["levelBySeed"] = [[level_at(c, t) for t in grid] for c in curves]
    s["levelOnTheHour"] = []
    for t in checkpoints(hours):
        s["levelOnTheHour"].append((t, spread([level_at(c, t) for c, r in zip(curves, runs) if r["length"] + 0.5 >= t])))
    heroTimes = [first_hero_level_times(r) for r in runs]
    s["heroLevelReached"] = [(m, spread([t.get(m) for t in heroTimes]), sum(m in t for t in heroTimes))
                             for m in HERO_MILESTONES]

    # First wins.
    winTimes = [first_win_times(r) for r in runs]
    s["firstWin"] = [(lv, spread([w.get(lv) for w in winTimes]), sum(lv in w for w in winTimes))
                     for lv in LEVELS]

    # Outcomes per level: pooled counts, and each seed's rates for their spread.
    outcomes = [battle_outcomes(r) for r in runs]
    lengths = {}
    for r in runs:
        for key, values in battle_lengths(r).items():
            lengths.setdefault(key, []).extend(values)
    s["battleLengths"] = {key: spread(values) for key, values in lengths.items()}
    rows = []
    for lv in LEVELS:
        pooled = {"battles": 0, "won": 0, "died": 0, "left": 0}
        winRates, deathRates = [], []
        for o in outcomes:
            row = o.get(lv)
            if not row:
                continue
            for k in pooled:
                pooled[k] += row[k]
            winRates.append(row["won"] / row["battles"])
            deathRates.append(row["died"] / row["battles"])
        if pooled["battles"]:
            rows.append((lv, pooled, spread(winRates), spread(deathRates)))
    s["outcomes"] = rows

    # Gold per hour.
    golds = [gold_per_hour(r, hours) for r in runs]
    s["goldPerHour"] = []
    for i, span in enumerate(gold_bins(hours)):
        rows = [g[i] for g in golds if i < len(g)]
        if rows:
            s["goldPerHour"].append((span, spread([x[0] for x in rows]), spread([x[1] for x in rows]),
                                     spread([x[2] for x in rows])))

    # Potions per battle, by level: the battles of all seeds, and the seeds' means.
    pot = [potions_per_battle(r) for r in runs]
    s["potions"] = []
    for lv in LEVELS:
        allBattles = [x for p in pot for x in p.get(lv, [])]
        means = [statistics.mean(p[lv]) for p in pot if p.get(lv)]
        if allBattles:
            s["potions"].append((lv, spread(allBattles), spread(means), allBattles))

    # Forging.
    streaks, open_, attempts, successes = [], [], [], []
    for r in runs:
        st, left = forge_streaks(r)
        streaks += st
        open_.append(left)
        attempts.append(len(r["events"].get("forge", [])))
        successes.append(len(st))
    s["forge"] = {"streaks": streaks, "streak": spread(streaks), "openStreaks": open_, "attempts": spread(attempts),
                  "successes": spread(successes), "attemptsTotal": sum(attempts), "successesTotal": sum(successes)}

    # Enhance levels and stars at the end, by slot, and the backpack's stars.
    worn = [worn_by_type(r) for r in runs]
    s["worn"] = []
    for ty in EQUIP_TYPES:
        items = [w[ty] for w in worn if ty in w]
        s["worn"].append((ty, spread([i["level"] for i in items]), spread([i["star"] for i in items]),
                          spread([i["crit"] for i in items]), spread([i["attribute"] for i in items])))
    s["enhanceOnTheHour"] = []
    for t in checkpoints(hours):
        per = [enhance_curve(r, t) for r in runs if r["length"] + 0.5 >= t]
        s["enhanceOnTheHour"].append((t, [spread([p.get(ty) for p in per]) for ty in EQUIP_TYPES]))
    # The same every ten game minutes, for the plot.
    s["enhanceFine"] = []
    for t in [m * 600.0 for m in range(int(hours * 6 + 1e-6) + 1)]:
        per = [enhance_curve(r, t) for r in runs if r["length"] + 0.5 >= t]
        s["enhanceFine"].append((t, [spread([p.get(ty) for p in per]) for ty in EQUIP_TYPES]))
    bagStars = {}
    wornStars = {}
    for r in runs:
        w, bag = final_equipment(r)
        for i in bag:
            if item_type(i["name"]) in EQUIP_TYPES:
                bagStars[i["star"]] = bagStars.get(i["star"], 0) + 1
        for i in w:
            wornStars[i["star"]] = wornStars.get(i["star"], 0) + 1
    s["bagStars"] = dict(sorted(bagStars.items()))
    s["wornStars"] = dict(sorted(wornStars.items()))
    bestBag = []
    for r in runs:
        _, bag = final_equipment(r)
        stars = [i["star"] for i in bag if item_type(i["name"]) in EQUIP_TYPES]
        bestBag.append(max(stars) if stars else None)
    s["bestBagStar"] = spread(bestBag)
    return s


# ---- the page ----------------------------------------------------------------------


def hours_text(seconds):
    return "–" if seconds is None else f"{seconds / 3600.0:.2f} h"


def spread_text(sp, fmt=lambda v: f"{v:g}"):
    if sp is None:
        return "–"
    if sp["min"] == sp["max"]:
        return fmt(sp["median"])
    return f"{fmt(sp['median'])} ({fmt(sp['min'])}–{fmt(sp['max'])})"


def pct(v):
    return f"{100.0 * v:.0f} %"


def facts(s):
    """The page's opening lines: what the runs show, in plain words."""
    lines = []
    end = s["levelOnTheHour"][-1][1]
    if end:
        lines.append(f"After {s['hours']:g} game hours the hero is at level {spread_text(end)} "
                     f"(median, and the range over {s['runs']} seeds).")
    for m, sp, count in s["heroLevelReached"]:
        if m == 90 and sp:
            lines.append(f"Hero level 90 is reached after {spread_text(sp, hours_text)} by {count} of {s['runs']} seeds.")
    for lv, sp, count in s["firstWin"]:
        if lv == "90" and sp:
            lines.append(f"Battle level 90 is first won after {spread_text(sp, hours_text)} ({count} of {s['runs']} seeds).")
        if lv == "100":
            boss = next((row for row in s["outcomes"] if row[0] == "100"), None)
            tries = f"; {boss[1]['won']} wins in {boss[1]['battles']} boss fights" if boss else ""
            if sp:
                lines.append(f"The boss is first beaten after {spread_text(sp, hours_text)} "
                             f"({count} of {s['runs']} seeds{tries}).")
            else:
                lines.append(f"No seed beat the boss in {s['hours']:g} game hours{tries}.")
    worn = [row for row in s["worn"] if row[1]]
    if worn:
        stars = ", ".join(f"{ty} star {spread_text(st)} at enhance {spread_text(lv)}" for ty, lv, st, _, _ in worn)
        lines.append(f"Worn at the end: {stars}.")
    if s["bagStars"]:
        bag = ", ".join(f"{n} of star {star}" for star, n in s["bagStars"].items())
        lines.append(f"Equipment left in the backpacks at the end (all seeds): {bag}; the best backpack item per seed is "
                     f"star {spread_text(s['bestBagStar'])}.")
    f = s["forge"]
    if f["streak"]:
        lines.append(f"Forging: {f['successesTotal']} successes in {f['attemptsTotal']} attempts; "
                     f"{spread_text(f['streak'])} attempts until a success.")
    return lines


def table(head, rows):
    out = ["<table><tr>" + "".join(f"<th>{html.escape(h)}</th>" for h in head) + "</tr>"]
    for row in rows:
        out.append("<tr>" + "".join(f"<td>{html.escape(str(c))}</td>" for c in row) + "</tr>")
    out.append("</table>")
    return "\n".join(out)


def sections(s):
    """[(id, title, note, table html)] in page order; the plot of each is <id>.png."""
    out = []
    out.append(("level", "Hero level against game time",
                "Each seed's hero level (thin lines), the median (thick) and the range between the quartiles.",
                table(["game time", "hero level: median (min–max)", "seeds"],
                      [(hours_text(t), spread_text(sp), sp["n"] if sp else 0) for t, sp in s["levelOnTheHour"]]) +
                table(["hero level", "first reached after: median (min–max)", "seeds that reached it"],
                      [(m, spread_text(sp, hours_text), n) for m, sp, n in s["heroLevelReached"]])))
    out.append(("firstwin", "When each level is first won",
                "The end of the first battle won at each level (the boss is level 100), per seed; "
                "a battle is won when the field is emptied or enough enemies fall without a death.",
                table(["battle level", "first won after: median (min–max)", "seeds that won it"],
                      [(level_name(lv), spread_text(sp, hours_text), n) for lv, sp, n in s["firstWin"]])))
    def length(lv, outcome):
        sp = s["battleLengths"].get((lv, outcome))
        return "–" if sp is None else f"{sp['median']:.0f}"

    out.append(("outcomes", "Win and death rates per level",
                "All battles of all seeds by how they ended. Won: the field emptied, or 15 kills without a death. "
                "Left: home alive before that, when the bot's timers ran out (150 s out, or 45 s without a kill "
                "or pick-up, which a long boss fight also trips) or the backpack was full. The rates' median and "
                "range are over the seeds that fought there; lengths are medians in game seconds.",
                table(["battle level", "battles", "won", "died", "left", "win rate: median (min–max)",
                       "death rate: median (min–max)", "length won", "length died", "length left"],
                      [(level_name(lv), p["battles"], p["won"], p["died"], p["left"], spread_text(w, pct),
                        spread_text(d, pct), length(lv, "won"), length(lv, "died"), length(lv, "left"))
                       for lv, p, w, d in s["outcomes"]])))
    out.append(("gold", "Gold earned and spent per game hour",
                "Earned: shop sales. Spent: the two workshops. Held: the hero's gold at the hour's end.",
                table(["game time", "earned per hour: median (min–max)", "spent per hour: median (min–max)",
                       "held at the end"],
                      [(f"{span[0] / 3600:g}–{span[1] / 3600:g} h", spread_text(e, lambda v: f"{v:.0f}"),
                        spread_text(sp, lambda v: f"{v:.0f}"), spread_text(held, lambda v: f"{v:.0f}"))
                       for span, e, sp, held in s["goldPerHour"]])))
    out.append(("potions", "Potions used per battle",
                "Potion units that left the potion bar during a battle (only a drink takes them there), "
                "over all battles of all seeds; the seeds' means give the spread over seeds.",
                table(["battle level", "battles", "per battle: median (min–max)", "per-seed mean: median (min–max)"],
                      [(level_name(lv), len(b), spread_text(a), spread_text(m, lambda v: f"{v:.1f}"))
                       for lv, a, m, b in s["potions"]])))
    f = s["forge"]
    out.append(("forge", "Forge attempts until a success",
                "Paid forging attempts counted up to each success (the chance is the same every press); "
                "the attempts after a seed's last success are listed apart, as they had not succeeded yet.",
                table(["", "median (min–max)"],
                      [("attempts until a success (all successes)", spread_text(f["streak"])),
                       ("attempts per seed", spread_text(f["attempts"])),
                       ("successes per seed", spread_text(f["successes"])),
                       ("attempts after the last success, per seed", spread_text(spread(f["openStreaks"])))])))
    out.append(("enhance", "Enhance levels reached",
                "The worn equipment's enhance level by slot over time (median over seeds), and what each slot "
                "wears at the end: star, enhance level (the cap is 20 × star), critical chance and attribute.",
                table(["slot", "star", "enhance level", "critical chance", "attribute"],
                      [(ty, spread_text(st), spread_text(lv), spread_text(cr), spread_text(at))
                       for ty, lv, st, cr, at in s["worn"]]) +
                table(["", "star 1", "star 2", "star 3", "star 4", "star 5"],
                      [("worn at the end (all seeds)",) + tuple(s["wornStars"].get(k, 0) for k in range(1, 6)),
                       ("in the backpacks at the end",) + tuple(s["bagStars"].get(k, 0) for k in range(1, 6))])))
    return out


def draw(s, out_dir):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    def save(fig, name):
        fig.tight_layout()
        fig.savefig(os.path.join(out_dir, name + ".png"), dpi=100)
        plt.close(fig)

    hoursGrid = [t / 3600.0 for t in s["levelGrid"]]
    fig, ax = plt.subplots(figsize=(11, 4.6))
    for seed, levels in zip(s["seeds"], s["levelBySeed"]):
        ax.plot(hoursGrid, levels, lw=0.8, alpha=0.5, drawstyle="steps-post", label=f"seed {seed}")
    columns = list(zip(*s["levelBySeed"])) if s["levelBySeed"] else []
    if columns:
        med = [statistics.median(c) for c in columns]
        q = [spread(list(c)) for c in columns]
        ax.fill_between(hoursGrid, [x["q1"] for x in q], [x["q3"] for x in q], step="post", color="k", alpha=0.12,
                        label="quartiles")
        ax.plot(hoursGrid, med, color="k", lw=2.2, drawstyle="steps-post", label="median")
    ax.set_xlabel("game hours")
    ax.set_ylabel("hero level")
    ax.set_xlim(0, s["hours"])
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8, ncol=2, loc="lower right")
    save(fig, "level")

    fig, ax = plt.subplots(figsize=(11, 4.6))
    ys = list(range(len(LEVELS)))
    for y, (lv, sp, n) in zip(ys, s["firstWin"]):
        if not sp:
            continue
        ax.plot([sp["min"] / 3600, sp["max"] / 3600], [y, y], color="tab:blue", lw=1.5)
        ax.plot([sp["q1"] / 3600, sp["q3"] / 3600], [y, y], color="tab:blue", lw=6, alpha=0.5)
        ax.plot([sp["median"] / 3600], [y], "o", color="k")
        ax.annotate(f"{n}/{s['runs']}", (sp["max"] / 3600, y), xytext=(6, -3), textcoords="offset points", fontsize=8)
    ax.set_yticks(ys, [level_name(lv) for lv in LEVELS])
    ax.set_xlabel("game hours until the first win (dot: median; bar: quartiles; line: range; n/seeds that won)")
    ax.set_xlim(0, s["hours"])
    ax.grid(axis="x", alpha=0.3)
    save(fig, "firstwin")

    fig, (ax, ax2) = plt.subplots(1, 2, figsize=(11, 4.6), gridspec_kw={"width_ratios": [3, 2]})
    names = [level_name(row[0]) for row in s["outcomes"]]
    counts = [row[1]["battles"] for row in s["outcomes"]]
    won = [100 * row[1]["won"] / n for row, n in zip(s["outcomes"], counts)]
    died = [100 * row[1]["died"] / n for row, n in zip(s["outcomes"], counts)]
    left = [100 * row[1]["left"] / n for row, n in zip(s["outcomes"], counts)]
    x = list(range(len(names)))
    ax.bar(x, won, color="tab:green", label="won")
    ax.bar(x, died, bottom=won, color="tab:red", label="died")
    ax.bar(x, left, bottom=[a + b for a, b in zip(won, died)], color="tab:gray", label="left")
    for i, n in zip(x, counts):
        ax.annotate(str(n), (i, 100), xytext=(0, 3), textcoords="offset points", ha="center", fontsize=8)
    ax.set_xticks(x, names, rotation=30, fontsize=8)
    ax.set_ylim(0, 110)
    ax.set_ylabel("% of all seeds' battles (number on top)")
    ax.legend(fontsize=8, loc="lower left")
    ax.grid(axis="y", alpha=0.3)
    for key, color, off in (("win", "tab:green", -0.15), ("death", "tab:red", 0.15)):
        idx = 2 if key == "win" else 3
        med = [100 * row[idx]["median"] for row in s["outcomes"]]
        lo = [100 * (row[idx]["median"] - row[idx]["min"]) for row in s["outcomes"]]
        hi = [100 * (row[idx]["max"] - row[idx]["median"]) for row in s["outcomes"]]
        ax2.errorbar([i + off for i in x], med, yerr=[lo, hi], fmt="o", color=color, capsize=3, label=f"{key} rate")
    ax2.set_xticks(x, names, rotation=30, fontsize=8)
    ax2.set_ylabel("% of a seed's battles (median, range)")
    ax2.set_ylim(-5, 105)
    ax2.legend(fontsize=8)
    ax2.grid(alpha=0.3)
    save(fig, "outcomes")

    fig, ax = plt.subplots(figsize=(11, 4.6))
    spans = [(a / 3600.0, b / 3600.0) for (a, b), _, _, _ in s["goldPerHour"]]
    for key, idx, color, off in (("earned", 1, "tab:olive", -0.2), ("spent", 2, "tab:purple", 0.2)):
        med = [row[idx]["median"] for row in s["goldPerHour"]]
        lo = [row[idx]["median"] - row[idx]["min"] for row in s["goldPerHour"]]
        hi = [row[idx]["max"] - row[idx]["median"] for row in s["goldPerHour"]]
        ax.bar([(a + b) / 2 + off * (b - a) for a, b in spans], med, width=[0.38 * (b - a) for a, b in spans],
               color=color, yerr=[lo, hi], capsize=3, label=key + " per hour")
    ax.set_xlabel("game hours (bars: median over seeds; whiskers: range)")
    ax.set_ylabel("gold per game hour")
    ax.set_xlim(0, s["hours"])
    held = [row[3]["median"] for row in s["goldPerHour"]]
    ax_held = ax.twinx()
    ax_held.plot([b for _, b in spans], held, "k--o", lw=1, label="held at the span's end (right axis)")
    ax_held.set_ylabel("gold held")
    ax_held.set_ylim(bottom=0)
    bars, labels = ax.get_legend_handles_labels()
    line, label = ax_held.get_legend_handles_labels()
    ax.legend(bars + line, labels + label, fontsize=8, loc="upper left")
    ax.grid(axis="y", alpha=0.3)
    save(fig, "gold")

    fig, ax = plt.subplots(figsize=(11, 4.6))
    data = [row[3] for row in s["potions"]]
    if data:
        ax.boxplot(data, labels=[level_name(row[0]) for row in s["potions"]], showmeans=True)
    ax.set_ylabel("potions used in one battle")
    ax.set_xlabel("battle level (box: quartiles of all battles; triangle: mean)")
    ax.grid(axis="y", alpha=0.3)
    save(fig, "potions")

    fig, ax = plt.subplots(figsize=(11, 4.6))
    streaks = s["forge"]["streaks"]
    unfinished = [n for n in s["forge"]["openStreaks"] if n > 0]
    if streaks or unfinished:
        top = max(streaks + unfinished)
        width = max(1, math.ceil(top / 30))
        ax.hist([streaks, unfinished], bins=range(1, top + width + 1, width), stacked=True,
                color=["tab:orange", "lightgray"], edgecolor="k",
                label=["attempts until a success", "attempts since the last success when the run ended"])
        if streaks:
            ax.axvline(statistics.median(streaks), color="k", ls="--",
                       label=f"median until a success: {statistics.median(streaks):g}")
        ax.legend(fontsize=8)
    else:
        ax.text(0.5, 0.5, "no forging in these runs", ha="center", transform=ax.transAxes)
    ax.set_xlabel("forging attempts")
    ax.set_ylabel("successes, or seeds (grey)")
    ax.grid(axis="y", alpha=0.3)
    save(fig, "forge")

    fig, ax = plt.subplots(figsize=(11, 4.6))
    hs = [row[0] / 3600.0 for row in s["enhanceFine"]]
    for i, ty in enumerate(EQUIP_TYPES):
        # Slots at the same level would hide each other: each line is lifted a little.
        lift = 0.4 * (i - 2.5)
        med = [row[1][i]["median"] + lift if row[1][i] else float("nan") for row in s["enhanceFine"]]
        lo = [row[1][i]["min"] if row[1][i] else float("nan") for row in s["enhanceFine"]]
        hi = [row[1][i]["max"] if row[1][i] else float("nan") for row in s["enhanceFine"]]
        line, = ax.plot(hs, med, "-", marker="os^vDx"[i], markevery=max(1, len(hs) // 12), label=ty)
        ax.fill_between(hs, lo, hi, color=line.get_color(), alpha=0.06)
    ax.set_xlabel("game hours (lines: median over seeds, each lifted a little so equal ones show; shade: range)")
    ax.set_ylabel("enhance level of the worn item")
    ax.set_xlim(0, s["hours"])
    ax.legend(fontsize=8, ncol=3)
    ax.grid(alpha=0.3)
    save(fig, "enhance")


def page(s, meta):
    head = f"{s['runs']} seeds ({', '.join(str(x) for x in s['seeds'])}) × {s['hours']:g} game hours"
    if meta.get("wallSeconds") is not None:
        head += f"; {meta['wallSeconds']:.0f} s of wall time with {meta.get('jobs', '?')} runs at once"
    if meta.get("load"):
        head += f" (load {meta['load']})"
    parts = ["<!DOCTYPE html>", "<html lang=\"en\"><head><meta charset=\"utf-8\">",
             "<title>Balance report</title>", "<style>",
             "body{font-family:sans-serif;max-width:1120px;margin:1.5em auto;color:#222}",
             "h2{margin-top:1.6em;border-bottom:1px solid #ccc}",
             "img{width:100%;max-width:1100px;border:1px solid #ddd}",
             "table{border-collapse:collapse;margin:0.6em 1.2em 0.6em 0;display:inline-table;vertical-align:top}",
             "td,th{border:1px solid #ccc;padding:2px 8px;font-size:13px;text-align:right}",
             "th{background:#f3f3f3}", "p.note{color:#555;font-size:14px}", "</style></head><body>",
             "<h1>Balance report</h1>", f"<p>The autoplay bot from a new game: {html.escape(head)}.</p>", "<ul>"]
    parts += [f"<li>{html.escape(line)}</li>" for line in facts(s)]
    parts.append("</ul>")
    parts.append("<p>" + " · ".join(f"<a href=\"#{i}\">{html.escape(t)}</a>" for i, t, _, _ in sections(s)) + "</p>")
    for ident, title, note, tables in sections(s):
        parts += [f"<h2 id=\"{ident}\">{html.escape(title)}</h2>", f"<img src=\"{ident}.png\" alt=\"{html.escape(title)}\">",
                  f"<p class=\"note\">{html.escape(note)}</p>", tables]
    parts.append("</body></html>")
    return "\n".join(parts) + "\n"


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("runs")
    ap.add_argument("out")
    ap.add_argument("--hours", type=float, help="game hours of each run (default: the longest run's)")
    ap.add_argument("--meta", help="JSON file with seeds, hours, wallSeconds, jobs, load")
    args = ap.parse_args(argv)
    runs = load_runs(args.runs)
    if not runs:
        print(f"balance: no .jsonl logs in {args.runs}", file=sys.stderr)
        return 1
    meta = {}
    if args.meta:
        with open(args.meta, encoding="utf-8") as f:
            meta = json.load(f)
    hours = args.hours or meta.get("hours") or max(r["length"] for r in runs) / 3600.0
    s = summarise(runs, float(hours))
    os.makedirs(args.out, exist_ok=True)
    draw(s, args.out)
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page(s, meta))
    with open(os.path.join(args.out, "summary.json"), "w", encoding="utf-8") as f:
        json.dump({k: v for k, v in s.items() if k not in ("levelGrid", "levelBySeed", "battleLengths")}, f,
                  indent=1)
    print(os.path.join(args.out, "index.html"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
