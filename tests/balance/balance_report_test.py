"""The balance report's reading and sums (scripts/balance_report.py), on
small hand-made logs whose answers are known, and the whole page from them.

    /usr/bin/python3 -m unittest discover -s tests/balance -p '*_test.py'
"""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
import balance_report as br  # noqa: E402


def sample(t, level, gold=0, earned=0, spent=0, equip=()):
    return {"t": t, "ev": "sample", "heroLevel": level, "exp": 0, "gold": gold, "goldEarned": earned,
            "goldSpent": spent, "sales": 0, "kills": 0, "battles": 0, "equip": list(equip)}


def battle(start, end, level, outcome, potions=0):
    return {"t": end, "ev": "battle", "level": level, "start": start, "outcome": outcome, "kills": 5,
            "potions": potions, "heroLevelStart": 1, "heroLevelEnd": 2}


def item(name, star, level, crit=0):
    return {"name": name, "star": star, "level": level, "crit": crit, "attribute": 5 * level, "value": 10 * star}


def forge(t, ok):
    return {"t": t, "ev": "forge", "ok": ok, "item": "SwordStar1", "star": 1, "crit": 1 if ok else 0}


class Logs(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, lines, tail=""):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            for line in lines:
                f.write(json.dumps(line) + "\n")
            f.write(tail)
        return path

    def run_of(self, lines, seed=1):
        return br.load_run(self.write(f"seed{seed}.jsonl", [{"t": 0, "ev": "start", "seed": seed}] + lines))


class Reading(Logs):
    def test_a_line_cut_short_at_the_end_is_left_out_but_damage_inside_is_refused(self):
        good = [{"t": 0, "ev": "start", "seed": 4}, sample(0.1, 1)]
        run = br.load_run(self.write("a.jsonl", good, tail='{"t": 60, "ev": "sam'))
        self.assertEqual(run["seed"], 4)
        self.assertEqual(len(run["events"]["sample"]), 1)
        path = self.write("b.jsonl", good[:1], tail='{"t": 1, "ev\n' + json.dumps(sample(60, 2)) + "\n")
        with self.assertRaisesRegex(ValueError, "b.jsonl:2"):
            br.load_run(path)
        with self.assertRaisesRegex(ValueError, "without"):
            br.load_run(self.write("c.jsonl", [{"t": 0}]))

    def test_runs_are_ordered_by_seed(self):
        for seed in (10, 2, 7):
            self.write(f"seed{seed}.jsonl", [{"t": 0, "ev": "start", "seed": seed}])
        self.assertEqual([r["seed"] for r in br.load_runs(self.dir.name)], [2, 7, 10])


class PerRun(Logs):
    def test_hero_level_steps_and_the_first_time_each_milestone_is_reached(self):
        run = self.run_of([sample(0.1, 1)] + [{"t": 100.0 * n, "ev": "level", "heroLevel": 5 * n} for n in range(2, 5)])
        curve = br.level_curve(run)
        self.assertEqual(br.level_at(curve, 0), 1)
        self.assertEqual(br.level_at(curve, 199.9), 1)
        self.assertEqual(br.level_at(curve, 200), 10)
        self.assertEqual(br.level_at(curve, 1e6), 20)
        # Level 15 at 300 s also passes no milestone; 20 at 400 s does.
        self.assertEqual(br.first_hero_level_times(run), {10: 200.0, 20: 400.0})

    def test_battles_by_outcome_first_wins_and_potions_leave_out_the_battle_cut_off(self):
        run = self.run_of([battle(10, 100, "1", "won", 0), battle(110, 200, "10", "died", 7),
                           battle(210, 300, "10", "left", 2), battle(310, 400, "10", "won", 3),
                           battle(410, 500, "10", "won", 1), battle(510, 600, "20", "unfinished", 9)])
        self.assertEqual(br.battle_outcomes(run), {"1": {"battles": 1, "won": 1, "died": 0, "left": 0},
                                                   "10": {"battles": 4, "won": 2, "died": 1, "left": 1}})
        self.assertEqual(br.first_win_times(run), {"1": 100.0, "10": 400.0})
        self.assertEqual(br.potions_per_battle(run), {"1": [0], "10": [7, 2, 3, 1]})

    def test_forge_attempts_count_up_to_each_success_and_the_rest_stay_open(self):
        cases = [([], ([], 0)),
                 ([True], ([1], 0)),
                 ([False, False, True, False, True, False], ([3, 2], 1)),
                 ([False] * 4, ([], 4))]
        for oks, want in cases:
            with self.subTest(oks=oks):
                run = self.run_of([forge(i, ok) for i, ok in enumerate(oks)])
                self.assertEqual(br.forge_streaks(run), want)

    def test_gold_per_hour_is_the_difference_across_each_hour(self):
        # Earned 100 a minute for two hours; spent 600 in the second hour only.
        lines = [sample(60.0 * m, 1, gold=m, earned=100 * m, spent=0 if m <= 60 else 10 * (m - 60))
                 for m in range(0, 121)]
        run = self.run_of(lines)
        self.assertEqual(br.gold_per_hour(run, 2), [(6000, 0, 60), (6000, 600, 120)])
        # A run shorter than the hours asked for gives only the hours it covered.
        self.assertEqual(len(br.gold_per_hour(run, 3)), 2)
        # A run under an hour is one span, scaled to an hour.
        short = self.run_of([sample(60.0 * m, 1, earned=10 * m) for m in range(0, 7)])
        self.assertEqual(br.gold_per_hour(short, 0.1), [(600, 0, 0)])

    def test_enhance_levels_by_slot_at_a_time_and_at_the_end(self):
        run = self.run_of([sample(0, 1, equip=[item("SwordStar1", 1, 1)]),
                           sample(60, 1, equip=[item("SwordStar1", 1, 4), item("BootStar2", 2, 3)]),
                           {"t": 90, "ev": "end", "equip": [item("SwordStar1", 1, 5)],
                            "bag": [item("AxeStar4", 4, 1), item("BloodBottle", 1, 0)]}])
        self.assertEqual(br.enhance_curve(run, 30), {"Sword": 1})
        self.assertEqual(br.enhance_curve(run, 60), {"Sword": 4, "Boot": 3})
        self.assertEqual(br.worn_by_type(run)["Sword"]["level"], 5)


class OverSeeds(Logs):
    def test_spread_gives_median_quartiles_and_range(self):
        self.assertIsNone(br.spread([None]))
        self.assertEqual(br.spread([3]), {"n": 1, "median": 3, "min": 3, "max": 3, "q1": 3, "q3": 3})
        sp = br.spread([5, 1, None, 3, 2, 4])
        self.assertEqual((sp["n"], sp["median"], sp["min"], sp["max"], sp["q1"], sp["q3"]), (5, 3, 1, 5, 2, 4))

    def make_runs(self):
        runs = []
        for seed, win_at in ((1, 1200.0), (2, 2400.0), (3, None)):
            lines = [sample(60.0 * m, 1 + m // 10, earned=5 * m, equip=[item("SwordStar1", 1, 1 + m // 20)])
                     for m in range(0, 61)]
            lines += [{"t": 600.0 * seed, "ev": "level", "heroLevel": 10}]
            lines += [battle(0, 500, "90", "died", 4)]
            if win_at:
                lines += [battle(win_at - 100, win_at, "100", "won", 2)]
            lines += [forge(10, False), forge(11, True), forge(12, False)]
            lines += [{"t": 3600.0, "ev": "end", "equip": [item("SwordStar1", 1, 4)],
                       "bag": [item("SwordStar4", 4, 1), item("BootStar2", 2, 1)]}]
            runs.append(self.run_of(lines, seed))
        return runs

    def test_summary_over_seeds(self):
        s = br.summarise(self.make_runs(), 1)
        boss = dict((lv, (sp, n)) for lv, sp, n in s["firstWin"])["100"]
        self.assertEqual((boss[0]["median"], boss[0]["min"], boss[0]["max"], boss[1]), (1800.0, 1200.0, 2400.0, 2))
        out = {lv: (p, w, d) for lv, p, w, d in s["outcomes"]}
        self.assertEqual(out["90"][0], {"battles": 3, "won": 0, "died": 3, "left": 0})
        self.assertEqual(out["100"][1]["median"], 1.0)
        self.assertEqual(s["forge"]["streaks"], [2, 2, 2])
        self.assertEqual(s["forge"]["openStreaks"], [1, 1, 1])
        self.assertEqual(s["goldPerHour"][0][1]["median"], 300)
        self.assertEqual(s["bagStars"], {2: 3, 4: 3})
        self.assertEqual(s["bestBagStar"]["median"], 4)
        self.assertEqual(dict((m, n) for m, _, n in s["heroLevelReached"])[10], 3)
        self.assertEqual(s["levelOnTheHour"][-1][1]["median"], 10)

    def test_the_page_names_every_plot_and_says_the_facts(self):
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            self.skipTest("no matplotlib (python3-matplotlib)")
        runs_dir = os.path.join(self.dir.name, "runs")
        os.makedirs(runs_dir)
        for r in self.make_runs():
            os.replace(r["path"], os.path.join(runs_dir, os.path.basename(r["path"])))
        out = os.path.join(self.dir.name, "out")
        self.assertEqual(br.main([runs_dir, out, "--hours", "1"]), 0)
        with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
            page = f.read()
        for ident in ("level", "firstwin", "outcomes", "gold", "potions", "forge", "enhance"):
            with self.subTest(plot=ident):
                self.assertIn(f'src="{ident}.png"', page)
                with open(os.path.join(out, ident + ".png"), "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        self.assertIn("The boss is first beaten after 0.50 h (0.33 h–0.67 h) (2 of 3 seeds; 2 wins in 2 boss fights)", page)


@unittest.skipUnless(os.environ.get("FOREST_BIN"), "FOREST_BIN names the forest binary for a tiny real run")
class TinyRun(Logs):
    """The game's own log of a few game minutes, through the whole report: the writer and the reader agree."""

    def test_a_few_game_minutes_of_one_seed(self):
        import subprocess
        runs = os.path.join(self.dir.name, "runs")
        os.makedirs(runs)
        subprocess.run([os.environ["FOREST_BIN"], "--headless", "--autoplay", "--seed", "3", "--seconds", "200",
                        "--data-dir", os.path.join(self.dir.name, "data"),
                        "--balance-log", os.path.join(runs, "seed3.jsonl")], check=True, capture_output=True)
        run = br.load_runs(runs)[0]
        self.assertEqual(run["seed"], 3)
        s = br.summarise([run], 200 / 3600)
        # Level 1 is won in the first battle, and the hero levels as it goes.
        self.assertEqual(dict((lv, n) for lv, _, n in s["firstWin"])["1"], 1)
        self.assertGreater(s["levelOnTheHour"][-1][1]["median"], s["levelOnTheHour"][0][1]["median"])
        self.assertTrue(all(row[1] for row in s["worn"]), s["worn"])
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            return
        out = os.path.join(self.dir.name, "out")
        self.assertEqual(br.main([runs, out]), 0)
        self.assertTrue(os.path.exists(os.path.join(out, "index.html")))


if __name__ == "__main__":
    unittest.main()
